/*
 * Shows a dropped fragment for a while and recycles its object afterwards. Initialize books the
 * loot with the match manager straight away and dresses the pickup; a timer or the player's tap
 * then only removes the marker through Collect. A removed object goes into a per-world store if
 * AcceptIdle finds it unchanged, and KeepIdle strips it of its component while saving the
 * template's values. TakeIdle wakes such an object with a new component that gets those values
 * back. The store serves one template at a time, and its generation number keeps out objects of
 * earlier ones.
 */
#include "game/heroes/WeaponFragmentPickup.h"

#include "game/heroes/WeaponItemBase.h"
#include "game/match/GameManager.h"
#include "game/online/PlayerBag.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"

#include <utility>
#include <vector>

namespace game {

namespace {

// These sizes are only reserved up front to avoid later allocations; the lists may still grow past
// them.
constexpr size_t IDLE_ROOM = 4;    // pickups showing at once
constexpr size_t ICON_ROOM = 16;   // the droppable fragments' icons
constexpr size_t ITEM_ID_ROOM = 63;   // bytes of a fragment's item id

// Every live sprite renderer under the object, itself included, inactive ones too, depth first;
// with withPending also those of an object on its way out (as when a keeper looks at it).
template <class F>
void ForEachSpriteRenderer(engine::GameObject& object, F&& f, bool withPending = false) {
    // The visiting order matters: KeepForReuse records the looks by position in this walk, and
    // GiveParts hands them back by the same position.
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        engine::Component* component = object.ComponentAt(i);
        if ((!withPending && component->IsPendingDestroy()) || !component->IsAlive()) continue;
        if (auto* renderer = engine::ComponentCast<engine::SpriteRenderer>(component)) f(*renderer);
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) ForEachSpriteRenderer(*object.ChildAt(i), f, withPending);
}

}  // namespace

// The world's pickups whose drops went, all of one template, each with what the template gave it.
struct IdlePickups : engine::WorldService {
    struct Entry {
        engine::Ref<engine::GameObject> object;
        WeaponFragmentPickup::TemplateParts parts;
    };
    struct Icon {
        std::string path;
        std::shared_ptr<engine::Sprite> sprite;
    };
    IdlePickups() {
        entries.reserve(IDLE_ROOM);
        icons.reserve(ICON_ROOM);
    }
    // The preloaded icon at this path, or nullptr.
    const Icon* FindIcon(const std::string& path) const {
        // The returned pointer goes into the vector, so use it before another icon is added.
        for (const Icon& icon : icons) {
            if (icon.path == path) return &icon;
        }
        return nullptr;
    }
    // Switches to another template, destroying the idle pickups of the last; true when it did.
    bool UseTemplate(const std::string& path) {
        if (prefab == path) return false;
        for (const Entry& entry : entries) {
            if (engine::GameObject* object = entry.object.get()) engine::Object::Destroy(object);
        }
        entries.clear();
        prefab = path;
        // A path alone could not tell old pickups from new ones. If the store goes from A (1) to B
        // (2) and back to A (3), a pickup of the first A still on the board carries 1 and is
        // refused.
        ++generation;
        return true;
    }
    std::string prefab;
    uint64_t generation = 0;   // counts the templates used
    std::vector<Entry> entries;
    std::vector<Icon> icons;   // loaded once per world, before the drops
};

// Hands out the idle object kept last, placed and dressed like a new copy, or nullptr when there
// is none and the caller has to instantiate. The caller still has to call Initialize.
engine::GameObject* WeaponFragmentPickup::TakeIdle(const std::string& prefab, const engine::Vector3& position) {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    IdlePickups& idle = world->Service<IdlePickups>();
    // Right after a switch the store is empty. The switch also makes the caller's KeepForReuse
    // with this path match.
    if (idle.UseTemplate(prefab)) return nullptr;
    while (!idle.entries.empty()) {
        IdlePickups::Entry entry = std::move(idle.entries.back());
        idle.entries.pop_back();
        engine::GameObject* object = entry.object.get();
        // An object may have been destroyed while idle; its entry is already off the list, so the
        // loop just tries the next.
        if (object == nullptr || object->IsPendingDestroy()) continue;
        // Woken as a new copy is: the component's Awake sees the template's values.
        world->BeginConstruction();
        object->transform()->SetPosition(position);
        object->transform()->SetRotation(engine::Quaternion::identity());
        object->SetActive(true);
        auto* pickup = object->AddComponent<WeaponFragmentPickup>();
        pickup->GiveParts(std::move(entry.parts));
        // Set directly instead of through KeepForReuse, because the recorded look has just come
        // back with the parts.
        pickup->reusable_ = true;
        pickup->templateGeneration_ = idle.generation;
        world->EndConstruction();
        return object;
    }
    return nullptr;
}

void WeaponFragmentPickup::PrewarmIdle(const std::string& prefab) {
    engine::World* world = engine::World::Current();
    if (world == nullptr || prefab.empty() || !engine::Templates::Exists(prefab)) return;
    IdlePickups& idle = world->Service<IdlePickups>();
    // UseTemplate has to run first for its effect. Only an unchanged template with an idle pickup
    // at hand leaves nothing to do.
    if (!idle.UseTemplate(prefab) && !idle.entries.empty()) return;
    engine::GameObject* object = engine::Templates::Instantiate(prefab, engine::Vector3::zero(), engine::Quaternion::identity());
    WeaponFragmentPickup* pickup = object != nullptr ? object->GetComponent<WeaponFragmentPickup>() : nullptr;
    if (pickup != nullptr) pickup->KeepForReuse(prefab);
    // Passes the same test as a pickup that ends in play, since KeepIdle relies on it. A template
    // that cannot be reused leaves no object behind.
    if (pickup == nullptr || !AcceptIdle(*object, *object)) {
        if (object != nullptr) engine::Object::DestroyImmediate(object);
        return;
    }
    // Hidden while it waits; TakeIdle activates it again.
    object->SetActive(false);
    KeepIdle(*object, *object);
}

void WeaponFragmentPickup::PreloadIcon(const std::string& iconPath) {
    engine::World* world = engine::World::Current();
    if (world == nullptr || iconPath.empty()) return;
    IdlePickups& idle = world->Service<IdlePickups>();
    if (idle.FindIcon(iconPath) != nullptr) return;
    // A sprite that fails to load is not stored, so Initialize tries to load it again when the
    // item drops.
    if (auto sprite = engine::Sprites::Load(iconPath)) idle.icons.push_back({iconPath, std::move(sprite)});
}

void WeaponFragmentPickup::KeepForReuse(const std::string& prefab) {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return;
    IdlePickups& idle = world->Service<IdlePickups>();
    // The store has moved on to another template, so this pickup is not marked for reuse.
    if (idle.prefab != prefab) return;
    templateLook_.count = 0;
    bool fits = true;
    ForEachSpriteRenderer(*gameObject(), [this, &fits](engine::SpriteRenderer& renderer) {
        // With more renderers than the look can hold, the rest could not be restored, so the
        // pickup stays unfit for reuse and Collect destroys it.
        if (templateLook_.count == MaxRenderers) {
            fits = false;
            return;
        }
        templateLook_.sprites[templateLook_.count] = renderer.sprite();
        templateLook_.colors[templateLook_.count] = renderer.color();
        ++templateLook_.count;
    });
    reusable_ = fits;
    templateGeneration_ = idle.generation;
}

// Moves the template's values out of a pickup that is about to end, leaving it unusable. The order
// of the quality sprites (white, green, blue, purple, gold) must match the indices in GiveParts.
WeaponFragmentPickup::TemplateParts WeaponFragmentPickup::TakeParts() {
    TemplateParts parts;
    parts.iconRenderer = std::move(iconRenderer);
    parts.qualityBackgroundRenderer = std::move(qualityBackgroundRenderer);
    parts.qualitySprites = {std::move(whiteQualitySprite), std::move(greenQualitySprite), std::move(blueQualitySprite),
                            std::move(purpleQualitySprite), std::move(goldQualitySprite)};
    parts.autoCollectDelay = autoCollectDelay;
    parts.look = std::move(templateLook_);
    // Passes on the string for its buffer, not its text: once cleared and given room for 63 bytes,
    // it can take the next id without allocating.
    parts.itemIdRoom = std::move(fragmentItemId_);
    parts.itemIdRoom.clear();
    parts.itemIdRoom.reserve(ITEM_ID_ROOM);
    return parts;
}

void WeaponFragmentPickup::GiveParts(TemplateParts parts) {
    iconRenderer = std::move(parts.iconRenderer);
    qualityBackgroundRenderer = std::move(parts.qualityBackgroundRenderer);
    whiteQualitySprite = std::move(parts.qualitySprites[0]);
    greenQualitySprite = std::move(parts.qualitySprites[1]);
    blueQualitySprite = std::move(parts.qualitySprites[2]);
    purpleQualitySprite = std::move(parts.qualitySprites[3]);
    goldQualitySprite = std::move(parts.qualitySprites[4]);
    autoCollectDelay = parts.autoCollectDelay;
    templateLook_ = std::move(parts.look);
    fragmentItemId_ = std::move(parts.itemIdRoom);
    // Undoes what the last drop did to the renderers. Without it an old icon could stay on, and a
    // dimmed enemy pickup would be dimmed a second time.
    size_t index = 0;
    ForEachSpriteRenderer(*gameObject(), [this, &index](engine::SpriteRenderer& renderer) {
        if (index >= templateLook_.count) return;
        renderer.SetSprite(templateLook_.sprites[index]);
        renderer.SetColor(templateLook_.colors[index]);
        ++index;
    });
}

// Tells whether the object is still as its template made it, apart from what TakeIdle and
// GiveParts restore. They do not restore the parent or the scale, so a parented or scaled object
// is refused.
bool WeaponFragmentPickup::AcceptIdle(engine::GameObject& object, engine::Object&) {
    engine::World* world = engine::World::Current();
    if (world == nullptr || object.transform()->parent() != nullptr) return false;
    const engine::Vector3 scale = object.transform()->localScale();
    if (scale.x != 1.0f || scale.y != 1.0f || scale.z != 1.0f) return false;
    WeaponFragmentPickup* pickup = nullptr;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        auto* found = engine::ComponentCast<WeaponFragmentPickup>(object.ComponentAt(i));
        if (found == nullptr) continue;
        if (pickup != nullptr) return false;   // one pickup only
        pickup = found;
    }
    if (pickup == nullptr || !pickup->reusable_) return false;
    size_t renderers = 0;
    // Counts the renderers of an object on its way out too, hence the true. A different number
    // means one was added or lost, and the recorded looks would land on the wrong renderers.
    ForEachSpriteRenderer(object, [&renderers](engine::SpriteRenderer&) { ++renderers; }, true);
    return renderers == pickup->templateLook_.count &&
           pickup->templateGeneration_ == world->Service<IdlePickups>().generation;
}

// Runs only after AcceptIdle has agreed, so neither the pickup nor the world is checked for null
// here.
void WeaponFragmentPickup::KeepIdle(engine::GameObject& object, engine::Object&) {
    WeaponFragmentPickup* pickup = object.GetComponent<WeaponFragmentPickup>();
    IdlePickups::Entry entry;
    // Has to happen before the pickup is destroyed on the next step, as its members are gone after
    // that.
    entry.parts = pickup->TakeParts();
    // The pickup ends as a destroyed one does; the next drop gets a new one.
    engine::Object::DestroyImmediate(pickup);
    // Whoever held the pickup or its object sees them gone.
    object.TakeNewIdentity();
    for (size_t i = 0; i < object.ComponentCount(); ++i) object.ComponentAt(i)->TakeNewIdentity();
    // The reference is taken after the object got its new identity; one taken earlier would count
    // as gone like the others.
    entry.object = &object;
    engine::World::Current()->Service<IdlePickups>().entries.push_back(std::move(entry));
}

void WeaponFragmentPickup::Initialize(const std::string& itemId, GridFaction faction, std::function<void()> callback) {
    fragmentItemId_ = itemId;
    ownerFaction_ = faction;
    onCollected_ = std::move(callback);
    // Reads the template's delay, so a reused pickup must have its parts back before this.
    remainingTime_ = autoCollectDelay;

    // The bag's lookup of an entry (itemId, 1): the match manager's weapon-item library.
    const WeaponItemBase* item = PlayerBag::FindWeaponItemInfo(itemId);
    if (item == nullptr) {
        // An empty marker that still goes after its delay; the drop has counted already.
        engine::Log::Error("武器掉落物找不到配置，itemId=" + itemId, this);
        return;
    }
    // The loot is booked now, not when the pickup is collected. If the manager refuses it, the
    // marker goes at once; without a manager it is still shown.
    if (GameManager* manager = GameManager::Instance(); manager != nullptr && !manager->AddWeaponLoot(faction, item)) {
        Collect();
        return;
    }
    if (engine::SpriteRenderer* icon = iconRenderer.get(); icon != nullptr && !item->icon.empty()) {
        const engine::World* world = engine::World::Current();
        const IdlePickups* idle = world != nullptr ? world->FindService<IdlePickups>() : nullptr;
        const IdlePickups::Icon* loaded = idle != nullptr ? idle->FindIcon(item->icon) : nullptr;
        // An icon that was not preloaded is loaded on the spot.
        icon->SetSprite(loaded != nullptr ? loaded->sprite : engine::Sprites::Load(item->icon));
    }
    if (engine::SpriteRenderer* frame = qualityBackgroundRenderer.get()) frame->SetSprite(QualitySprite(item->quality));
    if (faction == GridFaction::Enemy) DimForOpponent();
}

// The colours do not follow the order in which the qualities are listed: 卓越 is blue, between green
// 稀有 and purple 史诗. 普通 and unknown values get white. The result refers to a member, so it lives no
// longer than the pickup.
const std::shared_ptr<engine::Sprite>& WeaponFragmentPickup::QualitySprite(ItemQuality quality) const {
    switch (quality) {
        case ItemQuality::稀有: return greenQualitySprite;
        case ItemQuality::史诗: return purpleQualitySprite;
        case ItemQuality::传说: return goldQualitySprite;
        case ItemQuality::卓越: return blueQualitySprite;
        default: return whiteQualitySprite;
    }
}

void WeaponFragmentPickup::DimForOpponent() {
    ForEachSpriteRenderer(*gameObject(), [](engine::SpriteRenderer& renderer) {
        // Scales the current colour and leaves alpha alone, so it may run only once per drop.
        engine::Color color = renderer.color();
        color.r *= EnemyDimFactor;
        color.g *= EnemyDimFactor;
        color.b *= EnemyDimFactor;
        renderer.SetColor(color);
    });
}

void WeaponFragmentPickup::Update() {
    if (collected_) return;
    remainingTime_ -= engine::Time::deltaTime();
    // A delay of zero or less ends the pickup on its first update.
    if (remainingTime_ <= 0.0f) Collect();
}

void WeaponFragmentPickup::OnPointerDown(engine::PointerEventData& eventData) {
    // Taps on the opponent's pickups do nothing; those go by the timer.
    if (ownerFaction_ == GridFaction::Player) Collect();
}

void WeaponFragmentPickup::Collect() {
    // A tap and the timer can both get here, and only the first counts. The flag is never reset,
    // because a reused object gets a new component.
    if (collected_) return;
    collected_ = true;
    static constexpr engine::KeepHooks HOOKS{&WeaponFragmentPickup::AcceptIdle, &WeaponFragmentPickup::KeepIdle};
    engine::GameObject* object = gameObject();
    if (reusable_) {
        // The hooks decide: KeepIdle stores the object if AcceptIdle agrees.
        engine::Object::DestroyOrKeep(object, object, HOOKS);   // the object keeps itself
    } else {
        engine::Object::Destroy(object);
    }
}

}  // namespace game
