#pragma once
// The armory of the login scene, opened from the start page's weapon button: the coins, one slot
// per mythological hero with the weapon the loadout gives it, and the weapon bag as cards, paged
// twelve to a page. Cards and slots are dragged to equip, swap and unequip (UIWeaponItem,
// UISoliderItem); the page keeps the one drag in progress, tints the slots that cannot take the
// dragged weapon and holds bag rebuilds back until the drag ends. A click on a card opens the
// detail panel, a click on a hero the character popup. The sell panel (UIRecycle) lives inside.

#include "game/online/HasItemData.h"
#include "game/ui/PageBase.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace game {

class AvatarConfigSO;
class CharactorDataUI;
class CharacterLibrarySO;
class ItemLibrarySO;
class PlayerBag;
class UIRecycle;
class UIWeaponShow;
class UiWeaponScrollView;
class WeaponBase;
class WeaponItemBase;
class WeaponLibrarySO;
class YingLing;

class UIWeapon : public PageBase {
public:
    static constexpr float DragScale = 1.25f;   // a dragged card's size against its own

    static constexpr const char* CharacterDetailTemplate = "UI/角色详情弹窗";
    static constexpr const char* CharacterDetailName = "角色详情弹窗";
    // The grade of a card whose weapon is unknown: it sorts last within its group.
    static constexpr int UnknownGrade = -2147483647 - 1;
    static const engine::Color IncompatibleSoliderColor;

    // One card as the sort sees it.
    struct WeaponSortEntry {
        engine::Transform* Transform = nullptr;
        HasItemDataPtr ItemData;
        const WeaponItemBase* ItemInfo = nullptr;
        int Grade = 0;
        int OriginalSiblingIndex = 0;
    };

    // The libraries the page reads: the match manager's when one exists, else the shipped assets.
    static const WeaponLibrarySO* WeaponLibrary();
    static const ItemLibrarySO* WeaponItemLibrary();
    static const CharacterLibrarySO* CharacterLibrary();
    // The library template of a stack's weapon; nullptr when the definition or template is missing.
    static const WeaponBase* WeaponOf(const HasItemData* stack);

    void LoadSoliders();
    void LoadWeapons();
    // A card for the stack under parent; nullptr (logged) without stack, definition, template or card.
    engine::GameObject* CreateWeaponItem(const HasItemDataPtr& stack, engine::Transform* parent,
                                         bool worldPositionStays);
    void RefreshWeaponOrder();
    // Called after every rebuild of the cards: the sell panel's selection starts over.
    void OnCardsRebuilt();
    static int GetWeaponGrade(const HasItemData* stack);

    void OpenWeaponShow(const WeaponBase* weapon, const std::shared_ptr<engine::Sprite>& icon);
    void CloseWeaponShow();
    void OpenCharacterDetail(const YingLing* hero);

    void OnCoinChange();
    void OnWeaponsChanged();

    // -- the one drag in progress (source: a card or a hero slot; visual: the card that follows
    // the pointer) --
    void BeginWeaponDrag(engine::GameObject* source, engine::GameObject* visual);
    // Records the drag, tints the heroes that cannot take a weapon of the type and grows the visual
    // to DragScale over scaleSeconds of unscaled time.
    void StartWeaponDrag(engine::GameObject* source, engine::GameObject* visual, int weaponType, float scaleSeconds);
    void CompleteWeaponDrag();
    // Nothing when an expected source is given and another drag is recorded.
    void CancelWeaponDrag(engine::GameObject* expectedSource = nullptr);
    void ShowSoliderWeaponCompatibility(int weaponType);
    void RestoreSoliderColors();
    void FlushPendingWeaponRefresh();
    bool IsDragRecorded() const { return static_cast<bool>(CurDragWeapon) || static_cast<bool>(ShowingDragWeapon); }
    // A drag visual for a one-weapon record: a card under the root canvas at the source's place,
    // drawn last, not clickable and not hit by rays. nullptr when no card can be made.
    engine::GameObject* CreateDragVisual(const HasItemDataPtr& record, engine::Transform* source,
                                         const std::string& name);
    // While a sale waits for the service nothing may be equipped: its rollback restores the whole
    // inventory, which would duplicate a weapon equipped meanwhile.
    bool IsEquippingBlocked() const;

    void ConfigureWeaponScrollView(UiWeaponScrollView* scrollView);
    UiWeaponScrollView* WeaponScrollView() const { return weaponScrollView.get(); }
    UIRecycle* RecyclePanel() const;
    CharactorDataUI* CharacterDetailPopup() const { return characterDetailPopup.get(); }
    bool IsWeaponRefreshPending() const { return weaponRefreshPending; }
    const std::vector<engine::Ref<engine::GameObject>>& BuiltWeapons() const { return Weapons; }

    // Sends the inventory, then the loadout; only logs the outcome.
    static void SyncWeaponDataToServer();
    // The developer key's action: one more weapon, preferring one the bag lacks.
    void TryAddQuickWeapon();

    // -- scene references, set by the template --
    engine::Ref<engine::Text> coin;
    engine::Ref<engine::Button> CloseBn;
    engine::Ref<engine::Transform> WeaponPa;         // the cards' container without a paged list
    engine::Ref<engine::Transform> SoliderPa;
    engine::Ref<engine::GameObject> WeaponShowUI;    // carries UIWeaponShow
    engine::Ref<engine::Transform> WeaponDistrict;   // a slot's weapon dropped here goes back to the bag
    std::string weaponItemTemplate;                  // card of a complete weapon
    std::string fragmentItemTemplate;                // card of a fragment stack
    std::string soliderItemTemplate;                 // hero slot
    std::shared_ptr<const AvatarConfigSO> avatarConfig;
    engine::Ref<engine::Button> previousPageButton;
    engine::Ref<engine::Button> nextPageButton;
    engine::Ref<engine::Text> pageText;
    float weaponShowDuration = 0.25f;   // seconds, unscaled

    // -- drag state --
    engine::Ref<engine::GameObject> CurDragWeapon;
    engine::Ref<engine::GameObject> ShowingDragWeapon;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Routine DeferredRefreshRoutine();
    void WriteCoins();

    engine::Ref<CharactorDataUI> characterDetailPopup;
    bool weaponRefreshPending = false;
    engine::RoutineHandle weaponRefreshRoutine;
    std::vector<engine::Ref<engine::GameObject>> Weapons;
    std::vector<std::pair<engine::Ref<engine::Image>, engine::Color>> soliderImageColors;
    PlayerBag* subscribedPlayerBag = nullptr;
    engine::Ref<UiWeaponScrollView> weaponScrollView;
    bool listeningToCoins_ = false;
};

}  // namespace game
