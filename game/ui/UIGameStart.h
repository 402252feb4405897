#pragma once
// The start page of the login scene, from which every match begins and to which every match
// returns. It shows the player's coins, rank and avatar, a scrolling line with the rewarded-ad
// status and the animated main character, and carries the buttons to the notice, leaderboard,
// weapon, settings and avatar pages. Its start button spends the match's energy with the game
// service, has the opponent's preset chosen and starts the match routine, which shows the matching
// page while the battle scene loads behind it. That routine runs on the persistent page runner, so
// hiding the page does not stop it. Opened by the page manager; keeps the base Open and Close.

#include "game/ui/PageBase.h"

#include "engine/core/Object.h"
#include "engine/time/Routine.h"

#include <memory>
#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class SkeletonGraphic;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace game {

class AIDifficultyPresetLibrarySO;
class ItemLibrarySO;
class UIEnergy;
class UIPiPei;
class UISelectProfile;
class WeaponLibrarySO;

class UIGameStart : public PageBase {
public:
    static constexpr const char* BattleSceneName = "KORMScene";
    // Real seconds between the start of the matching page's exit and the battle scene's activation.
    static constexpr float ExitSceneSwitchDelaySeconds = 0.3f;
    // The shortest time the matching page is shown, in real seconds.
    static constexpr float MatchDurationSeconds = 1.5f;

    // The start button's action.
    void OnStartGameClicked();
    // Called by the avatar page after the player saved a new avatar: the profile's avatar no
    // longer replaces it on this page instance. Nothing without the image or the sprite.
    void SetAvatar(const std::shared_ptr<engine::Sprite>& avatar);
    // The avatar panel's picture of the profile's current avatar: shown unless an avatar was set
    // by hand on this page instance.
    void ShowProfileAvatar(const std::shared_ptr<engine::Sprite>& avatar);

    // Parts of the page's display, run on every show.
    void UpdateRank();
    void SyncAvatarDisplay();
    void RefreshCoinText();
    // The ad status of the scrolling line; true when the line changed.
    bool RefreshCarouselAdStatus();
    // The status part of the line for a count of watched ads and the time to the daily reset.
    static std::string CarouselStatusText(int watchedAdsToday, long long millisecondsUntilReset);

    bool IsMatchRoutineRunning() const { return static_cast<bool>(matchRoutine); }
    bool IsAvatarManuallySet() const { return avatarManuallySet; }
    UIPiPei* ActiveMatchPage() const { return activeMatchPage.get(); }

    engine::Ref<engine::Button> profile;             // opens the avatar panel
    engine::Ref<engine::GameObject> selectprofile;   // holds the avatar panel
    engine::Ref<UISelectProfile> uiselectprofile;
    engine::Ref<UIEnergy> uienergy;                  // not driven by this page
    engine::Ref<engine::Button> StartGameBn;
    engine::Ref<engine::Button> RankBn;
    engine::Ref<engine::Button> NoticeBn;
    engine::Ref<engine::Button> WeaponBn;
    engine::Ref<engine::Button> SettingBn;
    engine::Ref<engine::Button> AvatarSelectBn;
    std::string matchPageTemplate;                   // template path of the matching page
    engine::Ref<engine::Image> avatarImage;
    engine::Ref<engine::SkeletonGraphic> mainCharacterAnimation;
    engine::Ref<engine::Text> carouselText;          // its parent must be a rectangle
    float carouselMoveSpeed = 80.0f;                 // canvas units per second
    float carouselEdgePadding = 20.0f;
    // Handed to the AI preset selection; each may be unset.
    std::shared_ptr<const AIDifficultyPresetLibrarySO> aiDifficultyPresetLibrary;
    std::shared_ptr<const ItemLibrarySO> itemLibrary;
    std::shared_ptr<const WeaponLibrarySO> weaponLibrary;
    engine::Ref<engine::Text> coinText;
    engine::Ref<engine::Text> rankNameText;
    engine::Ref<engine::Transform> rankStarParent;   // its children are the star icons
    engine::Ref<engine::GameObject> normalRankStarPanel;
    engine::Ref<engine::GameObject> emperorRankStarPanel;
    engine::Ref<engine::Text> emperorRankStarCountText;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void WireButtons();
    template <class TPage> void OpenPageOfButton();
    void SetStartButtonUsable(bool usable);
    void OnEnergyConsumed();
    void OnCoinsChanged();
    // Step 2 of the match routine; the page made, or nullptr.
    UIPiPei* ShowMatchPage();
    static engine::Routine MatchRoutine(engine::Ref<UIGameStart> page);
    void StartTextCarousel();
    engine::Routine CarouselRoutine();
    void MeasureCarousel(float& startX, float& endX) const;
    void StartMainCharacterAnimation();
    engine::Routine SkillAnimationRoutine();

    engine::Ref<UIPiPei> activeMatchPage;
    engine::RoutineHandle matchRoutine;
    engine::RoutineHandle carouselRoutine;
    engine::RoutineHandle skillAnimationRoutine;
    std::string carouselBaseText;
    bool carouselBaseTextCaptured = false;
    float nextCarouselStatusRefreshTime = 0.0f;
    bool avatarManuallySet = false;
    bool listeningToCoins_ = false;
};

}  // namespace game
