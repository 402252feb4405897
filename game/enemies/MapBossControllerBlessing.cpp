// The blessing aura of MapBossController: every blessingCooldown seconds, for blessingDuration
// seconds, monsters of the boss's side within blessingRadius get a health bonus once per boss and
// walk faster while they stay inside.

#include "game/enemies/MapBossController.h"

#include "game/enemies/MapBossConfig.h"
#include "game/enemies/Monster.h"
#include "game/match/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// The name is how an aura is recognised again, both by CreateBlessingAura when it looks for one to
// reuse and by MapBossPool when it leaves auras out of a copy's shape.
constexpr const char* AURA_NAME = "庇佑范围";
constexpr int CIRCLE_TEXTURE_SIZE = 64;
constexpr float CIRCLE_CENTRE = 31.5f;
constexpr float CIRCLE_RADIUS = 32.0f;
const engine::Color AURA_COLOR(0.35f, 0.8f, 1.0f, 0.22f);
constexpr int AURA_SORTING_ORDER = 20;

float PlanarDistance(const engine::Vector3& a, const engine::Vector3& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

using MonsterList = MapBossController::List<engine::Ref<Monster>>;

bool Contains(const MonsterList& monsters, const Monster* monster) {
    return std::any_of(monsters.begin(), monsters.end(),
                       [monster](const engine::Ref<Monster>& entry) { return entry == monster; });
}

// True when the monster was not in the list and is now.
bool AddOnce(MonsterList& monsters, Monster* monster) {
    // The early return is what makes a bonus apply once: the caller acts only on true. It also
    // means that the list is tidied only when a monster is added.
    if (Contains(monsters, monster)) return false;
    // Entries of monsters gone since are dropped here, so the list stays the size of the living.
    monsters.erase(std::remove_if(monsters.begin(), monsters.end(), [](const engine::Ref<Monster>& m) { return !m; }),
                   monsters.end());
    monsters.push_back(monster);
    return true;
}

// True when the monster was in the list and is no more.
bool RemoveIfPresent(MonsterList& monsters, const Monster* monster) {
    const auto it = std::find_if(monsters.begin(), monsters.end(),
                                 [monster](const engine::Ref<Monster>& entry) { return entry == monster; });
    if (it == monsters.end()) return false;
    monsters.erase(it);
    return true;
}

// The aura's circle, drawn once per world and shown by every boss's aura.
struct BlessingAuraSprite : engine::WorldService {
    std::shared_ptr<engine::Sprite> sprite;
};

}  // namespace

std::shared_ptr<engine::Sprite> MapBossController::CreateCircleSprite() {
    auto texture = engine::Texture2D::Create(CIRCLE_TEXTURE_SIZE, CIRCLE_TEXTURE_SIZE);
    const engine::Color inside(1.0f, 1.0f, 1.0f, 1.0f);
    // White even where it is transparent, so that any blending between neighbouring pixels can't
    // darken the circle's edge.
    const engine::Color outside(1.0f, 1.0f, 1.0f, 0.0f);
    for (int y = 0; y < CIRCLE_TEXTURE_SIZE; ++y) {
        for (int x = 0; x < CIRCLE_TEXTURE_SIZE; ++x) {
            const float distance = std::hypot(static_cast<float>(x) - CIRCLE_CENTRE, static_cast<float>(y) - CIRCLE_CENTRE);
            texture->SetPixel(x, y, distance <= CIRCLE_RADIUS ? inside : outside);
        }
    }
    texture->Apply();
    const float size = static_cast<float>(CIRCLE_TEXTURE_SIZE);
    // The last argument is the pixels per unit: 64 pixels at 64 per unit make the sprite one unit
    // across. CreateBlessingAura relies on that to use the diameter directly as a scale. The pivot
    // is the middle, which keeps the circle centred on the boss.
    return engine::Sprite::Create(texture, engine::Rect(0.0f, 0.0f, size, size), {0.5f, 0.5f}, size);
}

bool MapBossController::IsBlessingAura(const engine::GameObject& object) { return object.name() == AURA_NAME; }

// The world's circle, drawn on first use.
std::shared_ptr<engine::Sprite> MapBossController::BlessingCircle() {
    engine::World* world = engine::World::Current();
    // With no current world there is nowhere to share the circle, so each such call draws a new
    // one.
    if (world == nullptr) return CreateCircleSprite();
    // A reference into the service, so the assignment below stores the circle for later callers.
    std::shared_ptr<engine::Sprite>& circle = world->Service<BlessingAuraSprite>().sprite;
    if (!circle) circle = CreateCircleSprite();
    return circle;
}

// Adds only the named child with a bare renderer. Sprite, colour and size are left to
// CreateBlessingAura, which lets the pool add the child to a copy before the boss's own set-up
// runs.
engine::GameObject* MapBossController::AddBlessingAura(engine::GameObject& boss) {
    engine::GameObject* aura = engine::GameObject::Create(AURA_NAME, &boss);
    aura->AddComponent<engine::SpriteRenderer>();
    return aura;
}

void MapBossController::CreateBlessingAura() {
    if (!definition_) return;
    engine::GameObject* aura = nullptr;
    // A boss from the pool may already carry an aura, which is reused so that a second one isn't
    // stacked on it. One that is about to be destroyed is passed over. Everything below is set
    // again for a reused aura as well.
    for (size_t i = 0; i < gameObject()->ChildCount() && aura == nullptr; ++i) {
        engine::GameObject* child = gameObject()->ChildAt(i);
        if (IsBlessingAura(*child) && !child->IsPendingDestroy() && child->GetComponent<engine::SpriteRenderer>() != nullptr) {
            aura = child;
        }
    }
    if (aura == nullptr) aura = AddBlessingAura(*gameObject());
    aura->transform()->SetLocalPosition(engine::Vector3::zero());
    // The sprite is one unit across; the boss's own scale must not change the aura's world size.
    const float bossScale = std::max(std::fabs(transform()->lossyScale().x), 0.0001f);
    const float diameter = 2.0f * definition_->blessingRadius / bossScale;
    aura->transform()->SetLocalScale({diameter, diameter, 1.0f});
    auto* sprite = aura->GetComponent<engine::SpriteRenderer>();
    sprite->SetSprite(BlessingCircle());
    sprite->SetColor(AURA_COLOR);
    sprite->SetSortingOrder(AURA_SORTING_ORDER);
    // Stays hidden until BlessingSkillLoop starts a blessing through SetBlessingVisualActive.
    aura->SetActive(false);
    blessingAuraTransform_ = aura->transform();
}

void MapBossController::SetBlessingVisualActive(bool active) {
    // The effect and the aura are each optional here; whichever is missing or gone is skipped.
    if (engine::GameObject* effect = blessingSkillEffect.get()) effect->SetActive(active);
    if (engine::Transform* aura = blessingAuraTransform_.get()) aura->gameObject()->SetActive(active);
}

engine::Routine MapBossController::BlessingSkillLoop() {
    // Both times are read once, so a later change to the definition doesn't affect a running loop.
    // The first blessing waits a full cooldown: with a cooldown of 10 and a duration of 4,
    // blessings run from about 10 to 14 and again from about 20.
    const float cooldown = definition_->blessingCooldown;
    const float duration = definition_->blessingDuration;
    co_await engine::WaitSeconds(cooldown);
    while (CanKeepCasting()) {
        SetBlessingVisualActive(true);
        float elapsed = 0.0f;
        while (elapsed < duration && CanKeepCasting()) {
            // Runs every frame, so monsters that walk in or out during the blessing gain or lose
            // the speed bonus as they cross the edge.
            ApplyBlessing();
            elapsed += engine::Time::deltaTime();
            co_await engine::NextFrame{};
        }
        // Reached when the time is up and also when the boss can no longer cast, so the speed
        // bonus is taken back in both cases.
        EndBlessing();
        // One blessing starts every cooldown.
        const float rest = std::max(0.0f, cooldown - duration);
        if (rest > 0.0f) co_await engine::WaitSeconds(rest);
    }
}

void MapBossController::ApplyBlessing() {
    const Monster* boss = monster_.get();
    GameManager* manager = GameManager::Instance();
    if (!definition_ || boss == nullptr || manager == nullptr) return;
    const float radius = definition_->blessingRadius;
    // The bonus is a fraction: 0.25 gives a factor of 1.25, and leaving scales by 1 / 1.25 = 0.8,
    // which cancels it. The factor is worked out anew each time, so the definition's bonus must
    // not change while monsters are boosted.
    const float speedFactor = 1.0f + definition_->blessingMoveSpeedBonus;
    const engine::Vector3 centre = transform()->position();
    ReserveOnFirstUse(blessedMonsters_);
    ReserveOnFirstUse(speedBoostedMonsters_);
    for (const engine::Ref<Monster>& entry : manager->currentWaveMonsters) {
        Monster* monster = entry.get();
        // The boss doesn't bless itself, and monsters of the other side are ignored.
        if (monster == nullptr || monster == boss || monster->Faction != boss->Faction) continue;
        if (PlanarDistance(monster->transform()->position(), centre) <= radius) {
            // EndBlessing leaves this list alone, so a monster that is still listed gets no second
            // health bonus in a later blessing. The speed list is separate because that bonus
            // comes and goes.
            if (AddOnce(blessedMonsters_, monster)) monster->IncreaseHealthPercent(definition_->blessingHealthBonus);
            if (AddOnce(speedBoostedMonsters_, monster)) monster->ScaleMoveSpeedMultiplier(speedFactor);
        } else if (RemoveIfPresent(speedBoostedMonsters_, monster)) {
            // Undone only for a monster that was on the list, so one that was never inside is not
            // slowed down.
            monster->ScaleMoveSpeedMultiplier(1.0f / speedFactor);
        }
    }
}

void MapBossController::EndBlessing() {
    SetBlessingVisualActive(false);
    if (!definition_) return;
    const float speedFactor = 1.0f + definition_->blessingMoveSpeedBonus;
    // Covers the monsters still inside at the end. Those that walked out earlier were removed from
    // the list by ApplyBlessing and so are not slowed twice.
    for (const engine::Ref<Monster>& entry : speedBoostedMonsters_) {
        if (Monster* monster = entry.get()) monster->ScaleMoveSpeedMultiplier(1.0f / speedFactor);
    }
    // Emptied so that the next blessing can boost the same monsters again, and so that a second
    // call finds nothing left to undo.
    speedBoostedMonsters_.clear();
}

}  // namespace game
