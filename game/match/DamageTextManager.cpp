/*
 * Shows damage, heal and coin numbers that fly over the world canvas, and reuses their objects. A
 * request finds the canvas, takes an idle popup or makes one, works out its path in canvas units
 * and starts one tween, whose callback places the popup and retires it at the end. The records
 * belong to a service of the world, not to the manager, because the tweens hold plain pointers to
 * them. Each show gets its own number, and a tween whose number is no longer current does nothing.
 * The show methods return the popup's life in seconds, or 0 when nothing appears.
 */
#include "game/match/DamageTextManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderMode.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <vector>

namespace game {

// A damage or heal text, kept for the next one once it has gone: a text rises, falls and fades in
// one tween whose callback reaches this record, so showing a number makes nothing new.
struct DamageTextPopup {
    engine::Ref<engine::GameObject> object;
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::Text> text;
    engine::Color templateColor;   // as the template made it, for the next damage text
    // The three points of the curve, as anchored positions on the canvas the text was shown on.
    engine::Vector2 start;
    engine::Vector2 control;
    engine::Vector2 end;
    float flightSeconds = 0.0f;    // rise and fall
    float fadeSeconds = 0.0f;
    uint32_t showing = 0;          // the number of the current show; 0 while it is idle
    // Counts the shows of this record and is never set back, even when the record gets a new
    // object, so an old tween's number doesn't match a new show.
    uint32_t shows = 0;
};

// A coin popup, kept like a damage text: it rises, falls and fades in one tween.
struct CoinPopup {
    engine::Ref<engine::GameObject> object;
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::CanvasGroup> group;
    engine::Ref<engine::Text> label;   // empty when the template has no text
    engine::Vector2 start;
    engine::Vector2 top;
    engine::Vector2 landing;
    float riseSeconds = 0.0f;
    float fallSeconds = 0.0f;
    float fadeSeconds = 0.0f;
    // Set once the landing place has been written, so the fade steps after it change only the
    // alpha.
    bool landed = false;
    uint32_t showing = 0;
    uint32_t shows = 0;
};

namespace {

constexpr const char* WORLD_CANVAS_NAME = "游戏内Canvas";
// Coin popups measure their offsets in tenths of a world unit, whatever the canvas's scale.
constexpr float COIN_REFERENCE_SCALE = 0.1f;
// Stops the divisions by the canvas's scale from blowing up when a canvas is scaled to zero.
constexpr float MIN_CANVAS_SCALE = 0.0001f;

// Off at the settings page's word; lasts as long as the program.
bool showDamageEnabled = true;

// Shared by the managers of one world: a manager that takes over from another finds the same
// records and idle lists.
struct CurrentDamageTextManager : engine::WorldService {
    engine::Ref<DamageTextManager> manager;
    // The named world canvas last found, so a popup does not scan the scene while it stays usable.
    engine::Ref<engine::Canvas> namedCanvas;
    // Every text made; the world's tweens point at them, so they last as long as the world.
    std::vector<std::unique_ptr<DamageTextPopup>> popups;
    // Points into the list above; each record is allocated on its own, so its address holds while
    // that list grows.
    std::vector<DamageTextPopup*> idle;   // gone from sight, kept under the manager
    std::vector<std::unique_ptr<CoinPopup>> coinPopups;
    std::vector<CoinPopup*> idleCoins;
    std::string label;              // the text being shown, built in place
};

// The popup's place and alpha at `seconds` into its life.
void ShowPopupAt(DamageTextPopup& popup, float seconds) {
    engine::RectTransform* rect = popup.rect.get();
    engine::Text* text = popup.text.get();
    if (rect == nullptr || text == nullptr) return;
    // A flight of no length goes straight to the end of the curve instead of dividing by zero. The
    // cap keeps the text at the end while it fades.
    const float flight = popup.flightSeconds > 0.0f ? std::min(seconds / popup.flightSeconds, 1.0f) : 1.0f;
    rect->SetAnchoredPosition(DamageTextManager::EvaluateQuadraticBezier(popup.start, popup.control, popup.end, flight));
    if (seconds < popup.flightSeconds) return;
    // With a flight of 0.6 seconds and a fade of 0.4, second 0.8 is halfway through the fade.
    const float fade = popup.fadeSeconds > 0.0f ? std::min((seconds - popup.flightSeconds) / popup.fadeSeconds, 1.0f) : 1.0f;
    engine::Color c = text->color();
    // OutQuad is quick at first: halfway through the fade it gives 0.75, so the alpha is already
    // down to 0.25.
    c.a = 1.0f - engine::EaseCurve::Evaluate(engine::Ease::OutQuad, fade);
    text->SetColor(c);
}

// Puts a popup that has gone under the current manager, returning its keeper's record to add
// it to; destroys it (nullptr) when there is no manager to keep it.
CurrentDamageTextManager* Retire(engine::GameObject* object) {
    // An object that is gone or going can't be kept; its record stays off the idle list, and
    // FreeRecord hands it out again once the object is gone.
    if (object == nullptr || object->IsPendingDestroy()) return nullptr;
    engine::World* world = engine::World::Current();
    auto* current = world != nullptr ? world->FindService<CurrentDamageTextManager>() : nullptr;
    DamageTextManager* keeper = current != nullptr ? current->manager.get() : nullptr;
    if (keeper == nullptr || keeper->IsPendingDestroy()) {
        engine::Object::Destroy(object);
        return nullptr;
    }
    object->SetActive(false);
    // Takes the popup off the canvas, so it stays with the keeper when that canvas goes.
    object->transform()->SetParent(keeper->transform(), false);
    return current;
}

void RetirePopup(DamageTextPopup& popup) {
    // Show numbers are never 0, so from here on the tween of the finished show no longer matches.
    popup.showing = 0;
    if (CurrentDamageTextManager* current = Retire(popup.object.get())) current->idle.push_back(&popup);
}

void RetireCoinPopup(CoinPopup& popup) {
    popup.showing = 0;
    if (CurrentDamageTextManager* current = Retire(popup.object.get())) current->idleCoins.push_back(&popup);
}

// The coin popup's place and alpha at `seconds` into its life: it rises, falls, then fades.
void ShowCoinPopupAt(CoinPopup& popup, float seconds) {
    engine::RectTransform* rect = popup.rect.get();
    engine::CanvasGroup* group = popup.group.get();
    if (rect == nullptr || group == nullptr) return;
    // The tween counts from 0, so a rise of zero seconds never gets in here and the divisor is
    // positive. The same holds for the fall below.
    if (seconds < popup.riseSeconds) {
        const float t = engine::EaseCurve::Evaluate(engine::Ease::OutQuad, seconds / popup.riseSeconds);
        rect->SetAnchoredPosition(popup.start + (popup.top - popup.start) * t);
        return;
    }
    const float fallEnd = popup.riseSeconds + popup.fallSeconds;
    if (seconds < fallEnd) {
        const float t = engine::EaseCurve::Evaluate(engine::Ease::InQuad, (seconds - popup.riseSeconds) / popup.fallSeconds);
        rect->SetAnchoredPosition(popup.top + (popup.landing - popup.top) * t);
        return;
    }
    // A long frame can step from the middle of the fall into the fade, so the exact landing place
    // is written here once.
    if (!popup.landed) {
        rect->SetAnchoredPosition(popup.landing);
        popup.landed = true;
    }
    const float fade = popup.fadeSeconds > 0.0f ? std::min((seconds - fallEnd) / popup.fadeSeconds, 1.0f) : 1.0f;
    // The group's alpha fades the whole popup, picture and number together.
    group->SetAlpha(1.0f - engine::EaseCurve::Evaluate(engine::Ease::OutQuad, fade));
}

// Checks the kept canvas again on each use, since it may have been switched off, renamed or
// destroyed after it was found.
bool IsUsableNamedCanvas(const engine::Canvas* canvas) {
    return canvas != nullptr && canvas->IsAlive() && canvas->gameObject()->activeInHierarchy() &&
           canvas->renderMode() == engine::RenderMode::WorldSpace && canvas->gameObject()->name() == WORLD_CANVAS_NAME;
}

// A record whose object is gone, or a new one at the end.
template <class Record>
Record* FreeRecord(std::vector<std::unique_ptr<Record>>& records) {
    // An idle popup still has its object, so it isn't taken here; a new record is added when no
    // object has gone.
    for (const auto& record : records) {
        if (record->object.get() == nullptr) return record.get();
    }
    return records.emplace_back(std::make_unique<Record>()).get();
}

engine::Text* TextOn(engine::GameObject* object) {
    if (auto* text = object->GetComponent<engine::Text>()) return text;
    return object->GetComponentInChildren<engine::Text>(true);
}

}  // namespace

DamageTextManager* DamageTextManager::Instance() {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    auto& current = world->Service<CurrentDamageTextManager>();
    // Looks at the kept manager, then in the scene, then makes one, so nullptr comes back only
    // when there is no world. A manager about to be destroyed counts as absent.
    if (DamageTextManager* manager = current.manager.get(); manager != nullptr && !manager->IsPendingDestroy()) {
        return manager;
    }
    if (auto* found = engine::FindObjectOfType<DamageTextManager>(); found != nullptr && !found->IsPendingDestroy()) {
        current.manager = found;
        return found;
    }
    auto* created = engine::GameObject::Create("DamageTextManager")->AddComponent<DamageTextManager>();
    current.manager = created;
    return created;
}

bool DamageTextManager::ShowDamageEnabled() { return showDamageEnabled; }

void DamageTextManager::SetShowDamageEnabled(bool enabled) { showDamageEnabled = enabled; }

void DamageTextManager::Awake() {
    auto& current = engine::World::Current()->Service<CurrentDamageTextManager>();
    // The first manager stays. A later one removes its whole game object, along with whatever else
    // sits on it.
    if (DamageTextManager* other = current.manager.get(); other != nullptr && other != this && !other->IsPendingDestroy()) {
        engine::Object::Destroy(gameObject());
        return;
    }
    current.manager = this;
}

void DamageTextManager::Start() {
    auto& current = engine::World::Current()->Service<CurrentDamageTextManager>();
    // A manager that lost its place to another must not fill the shared lists.
    if (current.manager.get() != this) return;
    engine::Canvas* canvas = FindWorldCanvas();
    if (canvas == nullptr) return;
    int texts = 0;
    // Counts texts that still have their object, so the loop tops the stock up: with 3 alive and a
    // target of 8 it makes 5.
    for (const auto& popup : current.popups) texts += popup->object ? 1 : 0;
    for (; texts < prewarmDamageTexts && !damageTextPrefab.empty(); ++texts) {
        DamageTextPopup* popup = MakePopup(canvas->transform());
        if (popup == nullptr) break;
        // Each new text goes to the idle list at once, hidden, ready for TakePopup.
        RetirePopup(*popup);
    }
    int coins = 0;
    for (const auto& popup : current.coinPopups) coins += popup->object ? 1 : 0;
    // Asked once before the loop, so a missing coin template means that no popups are tried at
    // all.
    const bool coinTemplate = !coinDropPrefab.empty() && engine::Templates::Exists(coinDropPrefab);
    for (; coins < prewarmCoinPopups && coinTemplate; ++coins) {
        CoinPopup* popup = MakeCoinPopup(*canvas);
        if (popup == nullptr) break;
        RetireCoinPopup(*popup);
    }
}

void DamageTextManager::OnDestroy() {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return;
    auto* current = world->FindService<CurrentDamageTextManager>();
    // A surplus manager on its way out must leave the reference to the real one alone.
    if (current != nullptr && current->manager.rawPointer() == this) current->manager.Reset();
}

float DamageTextManager::ShowDamage(const engine::Component* monster, int damage) {
    if (!showDamageEnabled || monster == nullptr || damage <= 0) return 0.0f;
    return ShowDamageAt(monster->transform()->position(), damage);
}

float DamageTextManager::ShowDamage(const engine::Component* monster, float damage) {
    // Rounds down before the test for zero: 7.8 shows as 7, and 0.9 becomes 0 and shows nothing.
    return ShowDamage(monster, static_cast<int>(std::floor(damage)));
}

float DamageTextManager::ShowDamageAt(const engine::Vector3& position, float damage) {
    return ShowDamageAt(position, static_cast<int>(std::floor(damage)));
}

float DamageTextManager::ShowHealAt(const engine::Vector3& position, float amount) {
    return ShowHealAt(position, static_cast<int>(std::floor(amount)));
}

float DamageTextManager::ShowDamageAt(const engine::Vector3& position, int damage) {
    if (damage <= 0 || !showDamageEnabled || damageTextPrefab.empty()) return 0.0f;
    // No colour means the colour the template was made with.
    return ShowPopupText(position, '-', damage, std::nullopt);
}

float DamageTextManager::ShowHealAt(const engine::Vector3& position, int amount) {
    // The damage switch hides heal texts as well; coin popups don't ask it.
    if (amount <= 0 || !showDamageEnabled || damageTextPrefab.empty()) return 0.0f;
    return ShowPopupText(position, '+', amount, healTextColor);
}

float DamageTextManager::ShowCoinDrop(const engine::Vector3& position, int amount) {
    if (amount <= 0) return 0.0f;
    return CreateCoinPopup(position, amount);
}

engine::Text* DamageTextManager::CreateDamageText(engine::Transform* parent) const {
    engine::GameObject* copy = damageTextPrefab.empty() ? nullptr : engine::Templates::Instantiate(damageTextPrefab, parent);
    if (copy == nullptr) {
        engine::Log::Error("DamageTextManager 没有配置 Damage Text Prefab。", this);
        return nullptr;
    }
    // This copy gets no record, so no tween here moves it and it never joins the idle list.
    return TextOn(copy);
}

engine::Vector2 DamageTextManager::EvaluateQuadraticBezier(engine::Vector2 start, engine::Vector2 control,
                                                           engine::Vector2 end, float t) {
    const float u = 1.0f - t;
    // At t = 0.5 the weights are 0.25, 0.5 and 0.25: heights of 0, 4 and 1 give 2.25. The curve
    // bends towards the control point without reaching it.
    return start * (u * u) + control * (2.0f * u * t) + end * (t * t);
}

engine::Canvas* DamageTextManager::FindWorldCanvas() {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    auto& current = world->Service<CurrentDamageTextManager>();
    if (engine::Canvas* cached = current.namedCanvas.get(); IsUsableNamedCanvas(cached)) return cached;
    // The kept canvas failed the test, so it is dropped before the search.
    current.namedCanvas.Reset();
    engine::Canvas* firstRoot = nullptr;
    for (engine::Canvas* canvas : engine::FindObjectsOfType<engine::Canvas>()) {
        if (canvas->renderMode() != engine::RenderMode::WorldSpace) continue;
        if (canvas->gameObject()->name() == WORLD_CANVAS_NAME) {
            current.namedCanvas = canvas;
            return canvas;
        }
        // A fallback for scenes without the named canvas. It isn't kept, so the search runs again
        // next time and a named canvas that turns up later is found.
        if (firstRoot == nullptr && canvas->transform()->parent() == nullptr) firstRoot = canvas;
    }
    return firstRoot;
}

engine::Vector2 DamageTextManager::ProjectToCanvas(const engine::Canvas& canvas, const engine::Vector3& position) {
    const engine::RectTransform* rect = canvas.rectTransform();
    const engine::Camera* camera = canvas.worldCamera() != nullptr ? canvas.worldCamera() : engine::Camera::main();
    if (rect == nullptr) return {};
    if (camera != nullptr) {
        const engine::Vector3 screen = camera->WorldToScreenPoint(position);
        engine::Vector2 local;
        // Going through the screen with one camera puts the text where the player sees the object,
        // even when object and canvas lie at different depths.
        if (engine::RectTransform::ScreenPointToLocalPointInRectangle(rect, {screen.x, screen.y}, camera, local)) {
            return local;
        }
    }
    // Without a camera, or when the screen point has no place on the canvas, the position is taken
    // straight into canvas space and its depth dropped.
    const engine::Vector3 local = rect->InverseTransformPoint(position);
    return {local.x, local.y};
}

float DamageTextManager::ShowPopupText(const engine::Vector3& position, char sign, int amount,
                                       std::optional<engine::Color> color) {
    engine::Canvas* canvas = FindWorldCanvas();
    if (canvas == nullptr) return 0.0f;
    DamageTextPopup* popup = TakePopup(canvas->transform());
    if (popup == nullptr) return 0.0f;
    engine::RectTransform* rect = popup->rect.get();
    engine::Text* text = popup->text.get();

    // Makes up for the canvas's own scale: with a reference of 0.01, a canvas scaled 0.02 gives s
    // = 0.5. Size and offsets are multiplied by s, so the text covers the same stretch of the
    // world on either canvas.
    const float s = damageTextReferenceCanvasScale / std::max(std::fabs(canvas->transform()->lossyScale().x), MIN_CANVAS_SCALE);
    rect->SetLocalScale({s, s, s});
    const engine::Vector2 start = ProjectToCanvas(*canvas, position) + startOffset * s;
    rect->SetAnchoredPosition(start);
    auto& current = engine::World::Current()->Service<CurrentDamageTextManager>();
    char digits[16];
    // to_chars writes no terminator, so the end it returns marks the length. The buffer has room
    // for the 10 digits of the largest 32-bit amount.
    const auto written = std::to_chars(digits, digits + sizeof digits, amount);
    current.label.assign(1, sign);
    current.label.append(digits, written.ptr);
    text->SetText(current.label);
    // A reused text still has the colour of its last show and the zero alpha of its fade, so both
    // are set again.
    engine::Color shown = color.value_or(popup->templateColor);
    shown.a = 1.0f;
    text->SetColor(shown);
    // Moves the newest text to the end of the canvas's children, so that it is drawn over the
    // older ones.
    rect->SetAsLastSibling();

    const float drift = engine::Random::Range(-horizontalRandomRange, horizontalRandomRange);
    popup->start = start;
    // With s = 1, a rise of 60 and a fall of 20, the end lies 40 above the start and the control
    // point 120 above it. The height is then 240t - 200t*t, which peaks at 72 when t = 0.6.
    popup->end = {start.x + s * drift, start.y + s * (riseDistance - fallDistance)};
    // With a quarter of the drift here, the text goes mostly up at first and sideways later.
    popup->control = {start.x + s * drift * 0.25f, start.y + s * riseDistance * 2.0f};
    popup->flightSeconds = riseDuration + fallDuration;
    popup->fadeSeconds = fadeDuration;
    // When the counter wraps round to 0 it steps on to 1, because 0 means idle.
    popup->showing = ++popup->shows == 0 ? ++popup->shows : popup->shows;
    const float life = popup->flightSeconds + popup->fadeSeconds;
    // Runs from 0 to life in life seconds without easing, so the callback gets plain elapsed
    // seconds; ShowPopupAt does its own easing.
    engine::Tween::Virtual(0.0f, life, life,
                           [popup, show = popup->showing](float seconds) {
                               if (popup->showing != show) return;   // an earlier show's tween
                               ShowPopupAt(*popup, seconds);
                               // This is the same sum as life, so the tween's last value meets it
                               // and the text is retired.
                               if (seconds >= popup->flightSeconds + popup->fadeSeconds) RetirePopup(*popup);
                           })
        .SetEase(engine::Ease::Linear)
        .SetLink(popup->object.get());
    return life;
}

DamageTextPopup* DamageTextManager::TakePopup(engine::Transform* canvas) {
    auto& current = engine::World::Current()->Service<CurrentDamageTextManager>();
    while (!current.idle.empty()) {
        DamageTextPopup* popup = current.idle.back();
        current.idle.pop_back();
        engine::GameObject* object = popup->object.get();
        // A record that fails here just leaves the idle list, and the loop tries the next one.
        if (object == nullptr || object->IsPendingDestroy() || popup->rect.get() == nullptr || popup->text.get() == nullptr) {
            continue;
        }
        object->transform()->SetParent(canvas, false);
        object->SetActive(true);
        return popup;
    }
    return MakePopup(canvas);
}

DamageTextPopup* DamageTextManager::MakePopup(engine::Transform* canvas) {
    auto& current = engine::World::Current()->Service<CurrentDamageTextManager>();
    engine::GameObject* copy = engine::Templates::Instantiate(damageTextPrefab, canvas);
    if (copy == nullptr) return nullptr;
    auto* rect = dynamic_cast<engine::RectTransform*>(copy->transform());
    engine::Text* text = TextOn(copy);
    // Without a rect or a text the copy can't be shown, so it is destroyed before a record is
    // taken for it.
    if (rect == nullptr || text == nullptr) {
        engine::Object::Destroy(copy);
        return nullptr;
    }
    // A record whose text went with its canvas (a scene left) takes the new one; the number of
    // the next show keeps a tween of the old text off it.
    DamageTextPopup* record = FreeRecord(current.popups);
    record->object = copy;
    record->rect = rect;
    record->text = text;
    // Read while the copy is fresh; after a heal the text would have the heal colour.
    record->templateColor = text->color();
    return record;
}

engine::Text* DamageTextManager::FindAmountText(engine::Transform* root) {
    const auto texts = root->gameObject()->GetComponentsInChildren<engine::Text>(true);
    for (engine::Text* text : texts) {
        const std::string& name = text->gameObject()->name();
        // Either name marks the amount. Without one the first text found is used, and nullptr
        // means that the template has no text.
        if (name == "coinnum" || name == "coinum") return text;
    }
    return texts.empty() ? nullptr : texts.front();
}

float DamageTextManager::CreateCoinPopup(const engine::Vector3& position, int amount) {
    if (coinDropPrefab.empty() || !engine::Templates::Exists(coinDropPrefab)) {
        engine::Log::Error("DamageTextManager 没有配置飘字预制体。", this);
        return 0.0f;
    }
    engine::Canvas* worldCanvas = FindWorldCanvas();
    if (worldCanvas == nullptr) {
        engine::Log::Warning("没有找到 World Space Canvas，无法显示飘字。", this);
        return 0.0f;
    }
    CoinPopup* popup = TakeCoinPopup(*worldCanvas);
    if (popup == nullptr) return 0.0f;
    engine::RectTransform* rect = popup->rect.get();
    engine::Canvas* ownCanvas = popup->canvas.get();
    // The popup is sorted by its own order within the world canvas's layer, and not by its place
    // among that canvas's children.
    ownCanvas->SetOverrideSorting(true);
    ownCanvas->SetSortingLayerName(worldCanvas->sortingLayerName());
    ownCanvas->SetSortingOrder(coinPopupSortingOrder);

    // A popup without a label still flies, just without its number.
    if (engine::Text* label = popup->label.get()) {
        auto& current = engine::World::Current()->Service<CurrentDamageTextManager>();
        char digits[16];
        const auto written = std::to_chars(digits, digits + sizeof digits, amount);
        current.label.assign(1, '+');
        current.label.append(digits, written.ptr);
        label->SetText(current.label);
    } else {
        engine::Log::Warning("飘字预制体中没有名为 coinnum 或 coinum 的文本组件。", this);
    }

    const engine::Vector2 projected = ProjectToCanvas(*worldCanvas, position);
    rect->SetAnchoredPosition(projected);
    // A reused popup comes back fully faded, so it has to be made visible again.
    popup->group->SetAlpha(1.0f);

    // A scale of 0.01 gives b = 0.1 / 0.01 = 10, so a rise of 8 becomes 80 canvas units.
    const float b = COIN_REFERENCE_SCALE / std::max(std::fabs(ownCanvas->transform()->lossyScale().y), MIN_CANVAS_SCALE);
    const engine::Vector2 start = projected + coinStartOffset * b;
    rect->SetAnchoredPosition(start);
    rect->SetAsLastSibling();

    popup->start = start;
    popup->top = start + engine::Vector2{0.0f, b * coinRiseDistance};
    // Measured down from the top: a rise of 8 and a fall of 3 land the popup 5 above its start,
    // times b.
    popup->landing = popup->top - engine::Vector2{0.0f, b * coinFallDistance};
    popup->riseSeconds = coinRiseDuration;
    popup->fallSeconds = coinFallDuration;
    popup->fadeSeconds = coinFadeDuration;
    // Left true from the last show, it would keep this one from being set on its landing place.
    popup->landed = false;
    popup->showing = ++popup->shows == 0 ? ++popup->shows : popup->shows;
    const float life = coinRiseDuration + coinFallDuration + coinFadeDuration;
    engine::Tween::Virtual(0.0f, life, life,
                           [popup, show = popup->showing](float seconds) {
                               if (popup->showing != show) return;   // an earlier show's tween
                               ShowCoinPopupAt(*popup, seconds);
                               // Added in the same order as life, so rounding can't leave the last
                               // step just short of the end.
                               const float end = popup->riseSeconds + popup->fallSeconds + popup->fadeSeconds;
                               if (seconds >= end) RetireCoinPopup(*popup);
                           })
        .SetEase(engine::Ease::Linear)
        .SetLink(popup->object.get());
    return life;
}

CoinPopup* DamageTextManager::TakeCoinPopup(engine::Canvas& canvas) {
    auto& current = engine::World::Current()->Service<CurrentDamageTextManager>();
    while (!current.idleCoins.empty()) {
        CoinPopup* popup = current.idleCoins.back();
        current.idleCoins.pop_back();
        engine::GameObject* object = popup->object.get();
        // The label isn't asked for, since a popup may do without one, but the show writes to the
        // other parts without a test of its own.
        if (object == nullptr || object->IsPendingDestroy() || popup->rect.get() == nullptr ||
            popup->canvas.get() == nullptr || popup->group.get() == nullptr) {
            continue;
        }
        object->transform()->SetParent(canvas.transform(), false);
        object->SetActive(true);
        return popup;
    }
    return MakeCoinPopup(canvas);
}

CoinPopup* DamageTextManager::MakeCoinPopup(engine::Canvas& canvas) {
    auto& current = engine::World::Current()->Service<CurrentDamageTextManager>();
    engine::GameObject* copy = engine::Templates::Instantiate(coinDropPrefab, canvas.transform());
    if (copy == nullptr) return nullptr;
    auto* rect = dynamic_cast<engine::RectTransform*>(copy->transform());
    if (rect == nullptr) {
        engine::Log::Error("飘字预制体的根节点必须是 RectTransform。", this);
        engine::Object::Destroy(copy);
        return nullptr;
    }
    // The show needs both a canvas, for sorting, and a group, for fading, so a template that lacks
    // one gets it added to the copy.
    auto* ownCanvas = copy->GetComponent<engine::Canvas>();
    if (ownCanvas == nullptr) ownCanvas = copy->AddComponent<engine::Canvas>();
    auto* group = copy->GetComponent<engine::CanvasGroup>();
    if (group == nullptr) group = copy->AddComponent<engine::CanvasGroup>();
    CoinPopup* record = FreeRecord(current.coinPopups);
    record->object = copy;
    record->rect = rect;
    record->canvas = ownCanvas;
    record->group = group;
    // Looked up once and kept with the record, so a reused popup doesn't search its children
    // again.
    record->label = FindAmountText(rect);
    return record;
}

}  // namespace game
