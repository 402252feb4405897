// GameManager: battle tips, the unit selection with its range circle, and the drag markers and
// placement overlays.

#include "game/match/GameManager.h"

#include "game/enemies/HighMingDarknessController.h"
#include "game/heroes/CommonAndHeChengBase.h"
#include "game/match/BagSlot.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"
#include "game/match/IItemSlot.h"
#include "game/match/PlacedItemBase.h"
#include "game/ui/CharactorDataUI.h"
#include "game/ui/GameInUI.h"
#include "game/ui/ItemPropBtnUIBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/RenderMode.h"
#include "engine/time/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace game {

using engine::Log;

namespace {

// Shows short-lived feedback during a match: floating text tips, a range circle around the
// selected unit, drag markers and overlays on board cells. Tips come from a pool, play a
// move-and-fade sequence, and go back when it completes. Clicks pass through one selection
// handler, which opens or closes the unit's data panel and drives a single circle that remembers
// its owner. Markers are shared objects that are moved and toggled, with base scales that must be
// cached before they are first shown, while overlays are copies made for each showing and
// destroyed on hiding.
constexpr const char* REFRESH_INSUFFICIENT_TEXT = "馒头不足";
constexpr const char* AI_ITEM_USED_PREFIX = "敌方使用：";
// A tip's label keeps room for a tip of about twenty characters: tips are shown in play.
constexpr size_t BATTLE_TIP_TEXT_ROOM = 64;
// A tip never plays faster than this, so a zero duration still shows it for a moment.
constexpr float MIN_TIP_SECONDS = 0.01f;
// The tip starts fading after 30% of its life and fades for the rest.
constexpr float TIP_FADE_START_SHARE = 0.3f;
// The smallest radius the drawn circle takes, so a zero radius still draws a dot.
constexpr float MIN_RUNTIME_RADIUS = 0.01f;
// The look of the range circle drawn at run time.
constexpr const char* RUNTIME_RANGE_NAME = "RuntimeAttackRangePreview";
constexpr float RUNTIME_RANGE_WIDTH = 0.035f;
constexpr int RUNTIME_RANGE_ROUNDING_VERTICES = 4;
constexpr engine::Color RUNTIME_RANGE_COLOR{1.0f, 0.85f, 0.15f, 0.9f};
constexpr int RUNTIME_RANGE_SORTING_ORDER = 30;
constexpr float TWO_PI = 6.28318530717958647692f;

// The object is activated last, after its pose is set, so it never appears at the place where it
// was last used. Callers pass a live object, as there is no null check here.
void Place(engine::GameObject* object, const engine::Vector3& position, const engine::Quaternion& rotation,
           const engine::Vector3& scale) {
    object->transform()->SetPosition(position);
    object->transform()->SetRotation(rotation);
    object->transform()->SetLocalScale(scale);
    object->SetActive(true);
}

// Puts the base scale back as well as hiding, so a scale applied during one showing does not carry
// over into the next.
void HideMarker(engine::GameObject* object, const engine::Vector3& baseScale) {
    if (object == nullptr) return;
    object->SetActive(false);
    object->transform()->SetLocalScale(baseScale);
}

// Whether the hit object, or one above it, is something the match is operated through. A prop
// button counts: dragging a prop onto a unit keeps the selected unit's circle until it takes it.
bool IsOperable(const engine::GameObject* hit) {
    return hit != nullptr && (hit->GetComponentInParent<PlacedItemBase>(true) != nullptr ||
                              hit->GetComponentInParent<GridCell>(true) != nullptr ||
                              hit->GetComponentInParent<BagSlot>(true) != nullptr ||
                              hit->GetComponentInParent<ItemPropBtnUIBase>(true) != nullptr);
}

// Gives a board only when its map data exists too, so both callers check for null once and then
// read GetGridMapData() without a second check.
GridMap* SceneBoard() {
    GridMap* board = engine::FindObjectOfType<GridMap>();
    return board != nullptr && board->GetGridMapData() != nullptr ? board : nullptr;
}

}  // namespace

// ---- battle tips ----

void GameManager::InitializeBattleTipPool() {
    // The flag is set before any tip is built, so prewarming is tried once even if no canvas is
    // found yet. ShowBattleTip then builds tips on demand. An empty template path leaves the flag
    // unset, so a later call can still prewarm.
    if (battleTipPoolInitialized || refreshInsufficientTip.empty()) return;
    battleTipPoolInitialized = true;
    // At least one tip is prewarmed, even when the configured count is zero or negative.
    const int count = std::max(battleTipPrewarmCount, 1);
    for (int i = 0; i < count; ++i) {
        if (engine::Transform* tip = CreateBattleTipInstance()) battleTipPool.push_back(tip);
    }
}

// Builds one hidden tip, or returns null when the template or a canvas to hold it is missing. It
// does not add the tip to the pool: the prewarm loop stores it, while ShowBattleTip uses it at
// once.
engine::Transform* GameManager::CreateBattleTipInstance() {
    if (refreshInsufficientTip.empty() || !engine::Templates::Exists(refreshInsufficientTip)) return nullptr;
    engine::Transform* canvasParent = ResolveBattleTipCanvasParent();
    if (canvasParent == nullptr) return nullptr;
    engine::GameObject* tip = engine::Templates::Instantiate(refreshInsufficientTip, canvasParent);
    if (tip == nullptr) return nullptr;
    // The fade drives a CanvasGroup, so one is added when the template has none.
    auto* group = tip->GetComponent<engine::CanvasGroup>();
    if (group == nullptr) group = tip->AddComponent<engine::CanvasGroup>();
    auto* canvas = tip->GetComponent<engine::Canvas>();
    if (canvas == nullptr) canvas = tip->AddComponent<engine::Canvas>();
    if (auto* label = tip->GetComponentInChildren<engine::Text>(true)) label->ReserveText(BATTLE_TIP_TEXT_ROOM);
    // With its own sorting order the tip is layered by battleTipSortingOrder, not by its place
    // among the parent canvas's children.
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(battleTipSortingOrder);
    group->SetAlpha(1.0f);
    tip->SetActive(false);
    return tip->transform();
}

// Looks first for the canvas above the in-game UI, then takes the first screen-space overlay
// canvas found in the scene. A hit is kept in battleTipCanvasParent, and the search runs again
// once that reference is no longer live.
engine::Transform* GameManager::ResolveBattleTipCanvasParent() {
    if (battleTipCanvasParent) return battleTipCanvasParent.get();
    engine::Canvas* found = nullptr;
    if (GameInUI) found = GameInUI->gameObject()->GetComponentInParent<engine::Canvas>(true);
    if (found == nullptr) {
        for (engine::Canvas* canvas : engine::FindObjectsOfType<engine::Canvas>()) {
            if (canvas->renderMode() == engine::RenderMode::ScreenSpaceOverlay) {
                found = canvas;
                break;
            }
        }
    }
    // A miss is not cached: the canvas may exist by the next tip.
    battleTipCanvasParent = found != nullptr ? found->transform() : nullptr;
    return battleTipCanvasParent.get();
}

void GameManager::ShowBattleTip(const std::string& message, engine::Transform* canvasParent) {
    if (refreshInsufficientTip.empty()) {
        Log::Warning("GameManager 未配置局内提示预制体。", this);
        return;
    }
    InitializeBattleTipPool();
    engine::Transform* tip = nullptr;
    // Pool entries are references whose tip may have been destroyed, for example along with its
    // canvas. Dead ones are dropped until a live tip turns up. With entries dead, dead, live, the
    // third is used and the first two are gone from the pool.
    while (tip == nullptr && !battleTipPool.empty()) {
        tip = battleTipPool.front().get();
        battleTipPool.erase(battleTipPool.begin());
    }
    if (tip == nullptr) tip = CreateBattleTipInstance();
    if (tip == nullptr) return;
    // A canvas given by the caller wins over the shared one, so a pooled tip may change parent
    // from one showing to the next.
    engine::Transform* canvas = canvasParent != nullptr ? canvasParent : ResolveBattleTipCanvasParent();
    if (canvas == nullptr) {
        // The tip was already taken out of the pool above, so it has to be handed back here or it
        // would be lost to later calls.
        ReturnBattleTipToPoolWithoutAnimation(tip);
        return;
    }

    tip->SetParent(canvas, false);
    tip->SetAsLastSibling();
    // Read after reparenting, since the local position is relative to the new parent. The move
    // starts here and the tip is put back here when it finishes.
    const engine::Vector3 start = tip->localPosition();
    engine::GameObject* tipObject = tip->gameObject();
    auto* group = tipObject->GetComponent<engine::CanvasGroup>();
    if (group == nullptr) group = tipObject->AddComponent<engine::CanvasGroup>();
    if (auto* label = tipObject->GetComponentInChildren<engine::Text>(true)) label->SetText(message);
    // A tip must have at most one play running. An older entry for the same tip is killed and
    // removed, so its sequence cannot move this showing or return the tip to the pool halfway
    // through.
    for (auto running = activeBattleTipSequences.begin(); running != activeBattleTipSequences.end(); ++running) {
        if (running->tip == tip) {
            running->sequence.Kill();
            activeBattleTipSequences.erase(running);
            break;
        }
    }
    // Tweens on both targets are stopped before position and alpha are reset. In the other order a
    // tween still running could overwrite the reset values.
    engine::Tween::KillTweensOf(tip);
    engine::Tween::KillTweensOf(group);
    tip->SetLocalPosition(start);
    group->SetAlpha(1.0f);
    tipObject->SetActive(true);

    const float seconds = std::max(refreshInsufficientTipDuration, MIN_TIP_SECONDS);
    // Each play gets a fresh number, and the completion callback looks its entry up by that
    // number. The tip pointer would not do, because the same tip is used for many plays, and
    // neither would a reference into a list that changes meanwhile.
    const uint64_t serial = ++nextBattleTipSerial;
    BattleTipPlay& play = activeBattleTipSequences.emplace_back();
    play.tip = tip;
    play.group = group;
    play.start = start;
    play.serial = serial;
    // Fade and move end together. For a duration of 2 seconds the fade is inserted at 0.6 and
    // lasts 1.4, so both finish at 2.0 and the completion callback runs with the tip fully faded.
    engine::Tween fade = engine::UiTweens::Fade(group, 0.0f, (1.0f - TIP_FADE_START_SHARE) * seconds);
    engine::Sequence sequence = engine::Sequence::Create();
    sequence.Append(engine::Tween::LocalMoveY(tip, start.y + refreshInsufficientTipMoveDistance, seconds)
                        .SetEase(engine::Ease::OutCubic))
        .Insert(TIP_FADE_START_SHARE * seconds, fade)
        .SetUpdate(true)
        .SetLink(gameObject())
        // Linked to the manager: it never runs once the manager is gone.
        .OnComplete([this, serial] {
            const BattleTipPlay* found = FindBattleTipPlay(serial);
            if (found == nullptr || !found->tip) return;
            ReturnBattleTipToPool(found->tip.get(), found->group.get(), found->start);
        });
    play.sequence = sequence;
}

// Returns null once the play has been removed, which the completion callback takes as nothing left
// to do. The pointer is good only until the list next changes.
GameManager::BattleTipPlay* GameManager::FindBattleTipPlay(uint64_t serial) {
    for (BattleTipPlay& play : activeBattleTipSequences) {
        if (play.serial == serial) return &play;
    }
    return nullptr;
}

void GameManager::ShowRefreshInsufficientTip() { ShowBattleTip(REFRESH_INSUFFICIENT_TEXT); }

void GameManager::ShowAIItemUsedTip(const std::string& itemName) {
    // Without a name the message would be the bare prefix, so no tip is shown.
    if (itemName.empty()) return;
    battleTipText.assign(AI_ITEM_USED_PREFIX).append(itemName);
    ShowBattleTip(battleTipText);
}

// Ends a finished play: drops its entry, resets the tip and pools it. The start position is taken
// by value because the caller reads it from the very entry that is erased here.
void GameManager::ReturnBattleTipToPool(engine::Transform* tip, engine::CanvasGroup* canvasGroup,
                                        engine::Vector3 startPosition) {
    if (tip == nullptr) return;
    for (auto running = activeBattleTipSequences.begin(); running != activeBattleTipSequences.end(); ++running) {
        if (running->tip == tip) {
            activeBattleTipSequences.erase(running);
            break;
        }
    }
    // The next showing reads its start from the tip's current position. If a tip starting at y 100
    // and moving by 50 were pooled at 150, its next play would run from 150 to 200, creeping
    // further each time.
    tip->SetLocalPosition(startPosition);
    if (canvasGroup != nullptr) canvasGroup->SetAlpha(1.0f);
    tip->gameObject()->SetActive(false);
    battleTipPool.push_back(tip);
}

// For a tip that was taken from the pool but never played: position and alpha are untouched, and
// there is no active entry to remove.
void GameManager::ReturnBattleTipToPoolWithoutAnimation(engine::Transform* tip) {
    if (tip == nullptr) return;
    tip->gameObject()->SetActive(false);
    battleTipPool.push_back(tip);
}

void GameManager::ClearBattleTips() {
    // Sequences are killed before their entries go, so none of them is left running without a
    // record.
    for (BattleTipPlay& play : activeBattleTipSequences) play.sequence.Kill();
    activeBattleTipSequences.clear();
    battleTipPool.clear();
}

// ---- shared preview objects ----

void GameManager::CacheSharedPreviewState() {
    // Records each marker's authored scale and hides it. This has to run before the markers are
    // shown or resized, because the scale read here is the one every later showing and hiding goes
    // back to. Markers that are not set are skipped.
    const auto cache = [](const engine::Ref<engine::GameObject>& object, engine::Vector3& baseScale) {
        if (engine::GameObject* live = object.get()) {
            baseScale = live->transform()->localScale();
            live->SetActive(false);
        }
    };
    cache(attackRangePreviewObject, attackRangePreviewBaseScale);
    cache(fangKuaiPreviewObject, fangKuaiPreviewBaseScale);
    cache(yuanQuanPreviewObject, yuanQuanPreviewBaseScale);
    if (dragGuideLine) {
        dragGuideLine->SetWidthMultiplier(1.0f);
        dragGuideLine->gameObject()->SetActive(false);
    }
}

// ---- selection ----

void GameManager::HandleCharacterClick(CommonAndHeChengBase* character) {
    if (character != nullptr) {
        // The unit's own click and the board's release can both deliver one tap.
        const int frame = engine::Time::frameCount();
        // Without this check a tap delivered twice in one frame would select the unit and at once
        // deselect it. A second click on the same unit in a later frame does count.
        if (lastClickedCharacter.get() == character && lastCharacterClickFrame == frame) return;
        lastClickedCharacter = character;
        lastCharacterClickFrame = frame;
        // A unit the player may not operate is ignored, and whatever was selected before stays
        // selected.
        if (!CanManuallyOperate(character)) return;
    }
    if (character == nullptr || selectedCharacter.get() == character) {
        DeselectCharacter();
        return;
    }
    selectedCharacter = character;
    if (GameInUI && GameInUI->charactorDataUI) GameInUI->charactorDataUI->Open(character);
    // The unit itself is passed as the circle's owner, so the circle moves over from any
    // previously selected unit. It is placed at the unit's position at this moment; nothing here
    // makes it follow.
    ToggleAttackRangePreview(character, character->transform()->position(), engine::Quaternion::identity(),
                             character->GetAttackRadius());
}

bool GameManager::CanManuallyOperate(const CommonAndHeChengBase* character) const {
    return HighMingDarknessController::CanManuallyOperate(character);
}

// A null slot, an empty slot or an item that is not a character all become null, so clicking them
// clears the selection.
void GameManager::HandleSlotClick(IItemSlot* slot) {
    PlacedItemBase* item = slot != nullptr ? slot->CurrentItem() : nullptr;
    HandleCharacterClick(dynamic_cast<CommonAndHeChengBase*>(item));
}

void GameManager::DeselectCharacter() {
    selectedCharacter.Reset();
    // A null owner hides the circle whoever showed it.
    HideAttackRangePreview(nullptr);
    if (GameInUI && GameInUI->charactorDataUI) GameInUI->charactorDataUI->Close();
}

// Hides the circle when a press lands on nothing operable. The selection and the data panel are
// left alone, unlike in DeselectCharacter.
void GameManager::HideRangeOnEmptyPress() {
    if (!engine::Input::GetMouseButtonDown(0)) return;
    engine::EventSystem* eventSystem = engine::EventSystem::current();
    if (eventSystem == nullptr) return;
    engine::PointerEventData pointer(eventSystem);
    const engine::Vector3 mouse = engine::Input::mousePosition();
    pointer.position = {mouse.x, mouse.y};
    pointer.pressPosition = pointer.position;
    pointerRaycastResults.clear();
    eventSystem->RaycastAll(pointer, pointerRaycastResults);
    // The whole stack of hits is searched, not just the topmost, so a unit or cell lying under
    // some other UI element still keeps the circle.
    for (const engine::RaycastResult& hit : pointerRaycastResults) {
        if (IsOperable(hit.gameObject)) return;
    }
    HideAttackRangePreview(nullptr);
}

// ---- the range circle ----

bool GameManager::EnsureAttackRangePreview() {
    // A configured circle object is used as it is; one is built only when there is none. This
    // choice also decides how SetAttackRangePreviewSize changes the size.
    if (attackRangePreviewObject) return true;
    engine::GameObject* object = engine::GameObject::Create(RUNTIME_RANGE_NAME);
    auto* line = object->AddComponent<engine::LineRenderer>();
    // Points are in local space, so moving the object moves the circle without redrawing it.
    line->SetUseWorldSpace(false);
    line->SetLoop(true);
    line->SetPositionCount(RuntimeAttackRangeSegmentCount);
    line->SetWidthMultiplier(RUNTIME_RANGE_WIDTH);
    line->SetNumCornerVertices(RUNTIME_RANGE_ROUNDING_VERTICES);
    line->SetNumCapVertices(RUNTIME_RANGE_ROUNDING_VERTICES);
    line->SetMaterial(engine::Material::Create(engine::Shader::Find("Sprites/Default")));
    line->SetStartColor(RUNTIME_RANGE_COLOR);
    line->SetEndColor(RUNTIME_RANGE_COLOR);
    line->SetSortingOrder(RUNTIME_RANGE_SORTING_ORDER);
    runtimeAttackRangeLine = line;
    attackRangePreviewObject = object;
    // The built circle gets its radius from its points, so its base scale must be one or hiding it
    // would restore a wrong scale.
    attackRangePreviewBaseScale = engine::Vector3::one();
    object->SetActive(false);
    return true;
}

void GameManager::SetAttackRangePreviewSize(float radius) {
    engine::GameObject* object = attackRangePreviewObject.get();
    if (object == nullptr) return;
    // The built circle is redrawn at the wanted radius with scale one, which also keeps its line
    // width constant. A configured object is scaled instead.
    if (runtimeAttackRangeLine && runtimeAttackRangeLine->gameObject() == object) {
        DrawRuntimeAttackRange(radius);
        object->transform()->SetLocalScale(engine::Vector3::one());
        return;
    }
    // A non-positive reference radius would scale the object to infinity; keep its base scale then.
    const float ratio = attackRangeRadiusAtScaleOne > 0.0f ? radius / attackRangeRadiusAtScaleOne : 0.0f;
    // The ratio multiplies the authored scale. With a reference radius of 2 and a wanted radius of
    // 3 the ratio is 1.5, so a base scale of 0.4 becomes 0.6. A zero or negative radius also falls
    // back to the base scale.
    const engine::Vector3 scale = ratio > 0.0f ? attackRangePreviewBaseScale * ratio : attackRangePreviewBaseScale;
    object->transform()->SetLocalScale(scale);
}

void GameManager::DrawRuntimeAttackRange(float radius) {
    engine::LineRenderer* line = runtimeAttackRangeLine.get();
    if (line == nullptr) return;
    const float r = std::max(radius, MIN_RUNTIME_RADIUS);
    line->SetPositionCount(RuntimeAttackRangeSegmentCount);
    for (int i = 0; i < RuntimeAttackRangeSegmentCount; ++i) {
        // The angle stops one step short of a full turn, because the looping line joins the last
        // point to the first. With 4 segments the points would lie at 0, 90, 180 and 270 degrees.
        const float angle = TWO_PI * static_cast<float>(i) / static_cast<float>(RuntimeAttackRangeSegmentCount);
        line->SetPosition(i, {r * std::cos(angle), r * std::sin(angle), 0.0f});
    }
}

void GameManager::ShowAttackRangePreview(engine::Object* owner, const engine::Vector3& position,
                                         const engine::Quaternion& rotation, float radius) {
    if (!EnsureAttackRangePreview()) return;
    engine::GameObject* object = attackRangePreviewObject.get();
    if (object == nullptr) return;
    // A new owner takes over the circle without asking the old one, whose later request to hide it
    // is then ignored.
    attackRangePreviewOwner = owner;
    object->transform()->SetPosition(position);
    object->transform()->SetRotation(rotation);
    SetAttackRangePreviewSize(radius);
    object->SetActive(true);
}

void GameManager::HideAttackRangePreview(engine::Object* owner) {
    engine::GameObject* object = attackRangePreviewObject.get();
    if (object == nullptr) return;
    // An owner may not hide a circle that now belongs to another live owner. A null owner, or a
    // circle whose owner is unset or gone, passes this check.
    if (owner != nullptr && attackRangePreviewOwner && attackRangePreviewOwner.get() != owner) return;
    object->SetActive(false);
    object->transform()->SetLocalScale(attackRangePreviewBaseScale);
    attackRangePreviewOwner.Reset();
}

// Returns whether the circle is showing afterwards. It is switched off only when the same non-null
// owner already has it visible; otherwise it is shown or moved, so a null owner never toggles it
// off.
bool GameManager::ToggleAttackRangePreview(engine::Object* owner, const engine::Vector3& position,
                                           const engine::Quaternion& rotation, float radius) {
    if (!EnsureAttackRangePreview()) return false;
    const engine::GameObject* object = attackRangePreviewObject.get();
    if (owner != nullptr && attackRangePreviewOwner.get() == owner && object != nullptr && object->activeSelf()) {
        HideAttackRangePreview(owner);
        return false;
    }
    ShowAttackRangePreview(owner, position, rotation, radius);
    return true;
}

// ---- drag markers ----

void GameManager::ShowYuanQuanPreview(const engine::Vector3& position, const engine::Quaternion& rotation) {
    if (engine::GameObject* object = yuanQuanPreviewObject.get()) {
        Place(object, position, rotation, yuanQuanPreviewBaseScale);
    }
}

void GameManager::HideYuanQuanPreview() { HideMarker(yuanQuanPreviewObject.get(), yuanQuanPreviewBaseScale); }

void GameManager::ShowFangKuaiPreview(const engine::Vector3& position, const engine::Quaternion& rotation) {
    if (engine::GameObject* object = fangKuaiPreviewObject.get()) {
        Place(object, position, rotation, fangKuaiPreviewBaseScale);
    }
}

void GameManager::HideFangKuaiPreview() { HideMarker(fangKuaiPreviewObject.get(), fangKuaiPreviewBaseScale); }

void GameManager::ShowDragGuideLinePreview(const engine::Vector3& start, const engine::Vector3& end) {
    engine::LineRenderer* line = dragGuideLine.get();
    if (line == nullptr) return;
    line->gameObject()->SetActive(true);
    line->SetPositionCount(2);
    line->SetPosition(0, start);
    line->SetPosition(1, end);
}

void GameManager::HideDragGuideLinePreview() {
    if (dragGuideLine) dragGuideLine->gameObject()->SetActive(false);
}

// ---- placement overlays ----

std::vector<GridRowColumn> GameManager::GetPlayerPositions(GridCellType cellType) const {
    std::vector<GridRowColumn> cells;
    const GridMap* board = SceneBoard();
    if (board == nullptr) return cells;
    const GridMapData* map = board->GetGridMapData();
    for (int row = 0; row < map->Height(); ++row) {
        for (int column = 0; column < map->Width(); ++column) {
            const GridCellData data = board->GetCellData(column, row);
            if (data.Faction != GridFaction::Player || data.Type != cellType) continue;
            const GridCell* view = board->GetCellView(column, row);
            // Results are stored as row then column, while the board's calls take column then row.
            // Swapping the two would point at the wrong cell.
            if (view != nullptr && view->CurrentItem() == nullptr) cells.emplace_back(row, column);
        }
    }
    return cells;
}

std::vector<GridRowColumn> GameManager::GetPlayerGrassPositions() const {
    return GetPlayerPositions(GridCellType::Grass);
}

std::vector<GridRowColumn> GameManager::GetPlayerRoadPositions() const {
    return GetPlayerPositions(GridCellType::Road);
}

std::vector<GridRowColumn> GameManager::GetPlayerBuildablePositions() const {
    return GetPlayerPositions(GridCellType::Buildable);
}

// Adds one overlay copy at a cell and records it in the given list, through which
// HideAlllCanSetPosition later destroys it. A cell without a world position is skipped. A null
// baseScale leaves the copy's scale as instantiated.
void GameManager::PlaceOverlay(const GridMap& board, const std::string& templatePath, const engine::Vector3* baseScale,
                               int row, int column, std::vector<engine::Ref<engine::GameObject>>& previews) {
    engine::Vector3 position;
    if (!board.TryGetCellWorldPosition(column, row, position)) return;
    engine::GameObject* copy = engine::Templates::Instantiate(templatePath, position, engine::Quaternion::identity());
    if (copy == nullptr) return;
    if (baseScale != nullptr) copy->transform()->SetLocalScale(*baseScale);
    copy->SetActive(true);
    previews.emplace_back(copy);
}

void GameManager::ShowAllCanSetPosition(const std::vector<GridRowColumn>& cells) {
    // Overlays from an earlier call are removed first, so repeated calls do not stack copies on
    // the same cells. This happens even when no board is found.
    HideAlllCanSetPosition();
    const GridMap* board = SceneBoard();
    if (board == nullptr) {
        Log::Warning("显示可放置位置失败：场景中没有 GridMap。", this);
        return;
    }
    const bool hasSquare = !fangKuaiPreviewTemplate.empty() && engine::Templates::Exists(fangKuaiPreviewTemplate);
    std::set<GridRowColumn> possible;
    for (const GridRowColumn& cell : cells) {
        // The cell is recorded before the template check, so a missing square template does not
        // cause permitted cells to be marked as impossible below.
        possible.insert(cell);
        if (!hasSquare) continue;
        PlaceOverlay(*board, fangKuaiPreviewTemplate, &fangKuaiPreviewBaseScale, cell.first, cell.second,
                     allCanSetPositionPreviews);
    }
    if (cannotPlacePreviewObject.empty() || !engine::Templates::Exists(cannotPlacePreviewObject)) return;
    const GridMapData* map = board->GetGridMapData();
    for (int row = 0; row < map->Height(); ++row) {
        for (int column = 0; column < map->Width(); ++column) {
            const GridCellData data = board->GetCellData(column, row);
            // Marks go on player cells that are neither road nor in the given list. If the player
            // has 10 non-road cells and 4 of them were passed in, 6 get the mark.
            if (data.Faction != GridFaction::Player || data.Type == GridCellType::Road) continue;
            if (possible.count({row, column}) != 0) continue;
            // The impossible marks keep their template's own scale.
            PlaceOverlay(*board, cannotPlacePreviewObject, nullptr, row, column, allCannotSetPositionPreviews);
        }
    }
}

void GameManager::HideAlllCanSetPosition() {
    HideFangKuaiPreview();
    for (auto* previews : {&allCanSetPositionPreviews, &allCannotSetPositionPreviews}) {
        for (auto it = previews->rbegin(); it != previews->rend(); ++it) {
            // A copy may already be gone, for example destroyed with its scene, so each reference
            // is checked before it is destroyed. Clearing the lists afterwards makes a repeated
            // call harmless.
            if (engine::GameObject* copy = it->get()) engine::Object::Destroy(copy);
        }
        previews->clear();
    }
}

}  // namespace game
