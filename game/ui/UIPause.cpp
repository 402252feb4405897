/*
 * Drives a page that is refilled whenever it is enabled and polled from Update. Going on, by
 * button or by a press outside the panel, ends in UIPause::Close, the one path here that may
 * restart time; surrender calls PageBase::Close directly and leaves the time scale alone. Both
 * loot lists are read from GameManager on each Refresh, so the page keeps no loot of its own.
 */
#include "game/ui/UIPause.h"

#include "game/heroes/WeaponItemBase.h"
#include "game/match/GameManager.h"
#include "game/online/TapTapSdkManager.h"
#include "game/props/ItemLibrarySO.h"
#include "game/ui/UIPauseLootList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"

namespace game {

namespace {

// Passed on when there is no GameManager, so both lists are still rebuilt and show as empty.
const std::vector<const WeaponItemBase*> NO_LOOT;

}  // namespace

void UIPause::Awake() {
    // Read once, so a change of the setting does not reach a page that is already awake.
    developerKeys_ = engine::Settings::GetBool(GameManager::DeveloperKeysSetting, false);
    if (endgame_bn) endgame_bn->onClick.Add(this, &UIPause::OnSurrender);
    if (continuegame_bn) continuegame_bn->onClick.Add(this, &UIPause::OnContinue);
}

void UIPause::OnDestroy() {
    if (endgame_bn) endgame_bn->onClick.Remove(this, &UIPause::OnSurrender);
    if (continuegame_bn) continuegame_bn->onClick.Remove(this, &UIPause::OnContinue);
}

void UIPause::OnEnable() { Refresh(); }

// The age gate stops time while its check is pending; going on must not lift that hold.
void UIPause::Close() {
    if (TapTapSdkManager::IsGameAccessAllowed()) engine::Time::SetTimeScale(1.0f);
    PageBase::Close();
}

void UIPause::Refresh() {
    const GameManager* manager = GameManager::Instance();
    if (enemyLootList) {
        enemyLootList->Refresh(manager != nullptr ? manager->EnemyWeaponLoot() : NO_LOOT, lootItemTemplate);
    }
    if (playerLootList) {
        playerLootList->Refresh(manager != nullptr ? manager->PlayerWeaponLoot() : NO_LOOT, lootItemTemplate);
    }
}

void UIPause::GainWeapon(GridFaction faction, const WeaponItemBase* weaponItem) {
    // The loot is stored before the refresh, which reads it back from the manager.
    if (GameManager* manager = GameManager::Instance()) manager->AddWeaponLoot(faction, weaponItem);
    Refresh();
}

// The defeat page opens over a stopped match. The pause page goes without starting time again,
// or the next press outside its panel would run the match on behind the result.
void UIPause::OnSurrender() {
    if (GameManager* manager = GameManager::Instance()) manager->GameFail();
    PageBase::Close();
}

void UIPause::OnContinue() { Close(); }

void UIPause::Update() {
    ClosePageOnOutsidePress();
    // The press handled just above may have closed the page in this same call; the test key is
    // then not read.
    if (!gameObject()->activeInHierarchy()) return;
    ReadTestKey();
}

void UIPause::ClosePageOnOutsidePress() {
    if (!engine::Input::GetMouseButtonDown(0)) return;
    const engine::Vector3 pointer = engine::Input::mousePosition();
    if (!PressHitsPanel({pointer.x, pointer.y})) Close();
}

// Any hit inside the panel counts, not just the topmost one. With no event system or no panel
// assigned the answer is false, so every press then closes the page.
bool UIPause::PressHitsPanel(engine::Vector2 screenPoint) {
    engine::EventSystem* events = engine::EventSystem::current();
    if (events == nullptr) return false;
    engine::PointerEventData pointer(events);
    pointer.position = screenPoint;
    raycastResults_.clear();
    events->RaycastAll(pointer, raycastResults_);
    if (!weapon) return false;
    for (const engine::RaycastResult& hit : raycastResults_) {
        if (hit.gameObject != nullptr && hit.gameObject->transform()->IsChildOf(weapon.get())) return true;
    }
    return false;
}

void UIPause::ReadTestKey() {
    if (!developerKeys_ || !engine::Input::GetKeyDown(engine::KeyCode::Q)) return;
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr || manager->WeaponitemLibrary() == nullptr) return;
    std::vector<const WeaponItemBase*> weapons;
    for (const auto& item : manager->WeaponitemLibrary()->Items()) {
        if (const auto* weaponItem = dynamic_cast<const WeaponItemBase*>(item.get())) weapons.push_back(weaponItem);
    }
    if (weapons.empty()) {
        engine::Log::Warning("武器道具库中没有可供测试的武器。", this);
        return;
    }
    // The upper bound is exclusive: 3 weapons give index 0, 1 or 2. The empty check above is
    // needed because an empty list has no valid index.
    const WeaponItemBase* picked = weapons[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(weapons.size())))];
    const GridFaction side = engine::Random::value() < 0.5f ? GridFaction::Player : GridFaction::Enemy;
    GainWeapon(side, picked);
}

}  // namespace game
