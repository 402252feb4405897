/*
 * Drives the start page from two directions. Each show refreshes coins, rank and avatar and starts
 * the scrolling line and the character animation, and each hide stops those two routines. A start
 * click first checks scene, energy and network, then locks the button and posts the energy cost.
 * The success callback lowers the local energy, picks the opponent's preset and hands MatchRoutine
 * to the page runner, which waits behind the matching page and then lets the battle scene in. The
 * callbacks and that routine can outlive the page, so they hold a Ref to it and test it before
 * every use.
 */
#include "game/ui/UIGameStart.h"

#include "game/ai/AIDifficultyPresetLibrarySO.h"
#include "game/ai/AIMatchSelection.h"
#include "game/audio/AudioManager.h"
#include "game/audio/MusicController.h"
#include "game/heroes/WeaponLibrarySO.h"
#include "game/match/EventCenter.h"
#include "game/match/GameManager.h"
#include "game/online/GameAdService.h"
#include "game/online/GameData.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerBag.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/props/ItemLibrarySO.h"
#include "game/ui/CurLevelInfo.h"
#include "game/ui/LevelData.h"
#include "game/ui/PageRoutineRunner.h"
#include "game/ui/ProfileInfoConfig.h"
#include "game/ui/UIAvatarSelect.h"
#include "game/ui/UIManager.h"
#include "game/ui/UINotice.h"
#include "game/ui/UIPiPei.h"
#include "game/ui/UIRank.h"
#include "game/ui/UISelectProfile.h"
#include "game/ui/UISetting.h"
#include "game/ui/UIWeapon.h"

#include "engine/anim/SkeletonGraphic.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace game {

using engine::Log;

namespace {

constexpr const char* DEFAULT_AVATAR_ID = "avatar_001";
constexpr const char* LOW_ENERGY_TEXT = "体力不足";
// MatchRoutine takes the held-back scene as loaded from this progress on. The comparison there is
// a strict less-than, so reaching 0.9 itself ends the wait.
constexpr float LOADED_PROGRESS = 0.9f;
constexpr float CAROUSEL_STATUS_REFRESH_SECONDS = 1.0f;
// Counted from the start of one skill animation to the start of the next, not from its end.
constexpr float SKILL_INTERVAL_SECONDS = 10.0f;
constexpr const char* RUN_ANIMATION = "run";
constexpr const char* SKILL_ANIMATION = "skill";

// Returns nullptr both when there is no network manager and when it has no profile to give.
// UpdateRank and SyncAvatarDisplay then show their defaults.
const PlayerNetworkInfo* Profile() {
    const NetManager* net = NetManager::Instance();
    return net != nullptr ? net->NetWorkInfo() : nullptr;
}

}  // namespace

// ---- creation, show and hide ----

void UIGameStart::Awake() { WireButtons(); }

// Bound as a click handler, one instantiation for each page type. Without a page manager the click
// does nothing.
template <class TPage>
void UIGameStart::OpenPageOfButton() {
    if (UIManager* pages = UIManager::Instance()) pages->OpenPage<TPage>();
}

// Runs once, from Awake. Called from OnEnable it would add the handlers again on every show, and
// one click would act several times. Each button is optional, so a layout may leave some out.
void UIGameStart::WireButtons() {
    const engine::Ref<UIGameStart> self = this;
    if (profile) {
        // The panel is looked up at click time, not at wiring time, so selectprofile may be
        // assigned or destroyed after Awake.
        profile->onClick.Add([self] {
            if (!self || !self->selectprofile) return;
            if (UISelectProfile* panel = self->selectprofile->GetComponent<UISelectProfile>()) panel->Open();
        });
    }
    if (NoticeBn) NoticeBn->onClick.Add(this, &UIGameStart::OpenPageOfButton<UINotice>);
    if (RankBn) RankBn->onClick.Add(this, &UIGameStart::OpenPageOfButton<UIRank>);
    if (WeaponBn) WeaponBn->onClick.Add(this, &UIGameStart::OpenPageOfButton<UIWeapon>);
    if (SettingBn) SettingBn->onClick.Add(this, &UIGameStart::OpenPageOfButton<UISetting>);
    if (AvatarSelectBn) AvatarSelectBn->onClick.Add(this, &UIGameStart::OpenPageOfButton<UIAvatarSelect>);
    if (StartGameBn) StartGameBn->onClick.Add(this, &UIGameStart::OnStartGameClicked);
}

// No coin event reaches the page while it is hidden, because OnDisable drops the listener. The
// refresh calls below therefore run on every show to pick up what changed meanwhile.
void UIGameStart::OnEnable() {
    if (EventCenter* hub = EventCenter::Instance()) {
        listeningToCoins_ = hub->AddEventListener(GameEvent::金币变化, this, &UIGameStart::OnCoinsChanged);
    }
    if (uiselectprofile) {
        uiselectprofile->Open();
        uiselectprofile->Init();
    }
    RefreshCoinText();
    UpdateRank();
    SyncAvatarDisplay();
    StartTextCarousel();
    StartMainCharacterAnimation();
}

// The match routine runs on the page runner and goes on.
void UIGameStart::OnDisable() {
    // The listener is removed only if registering it succeeded. The flag is cleared even when the
    // event hub is already gone, so the next show starts from a clean state.
    if (listeningToCoins_) {
        if (EventCenter* hub = EventCenter::Instance()) {
            hub->RemoveEventListener(GameEvent::金币变化, this, &UIGameStart::OnCoinsChanged);
        }
        listeningToCoins_ = false;
    }
    // Both routines belong to the visible page and are started afresh by the next OnEnable.
    // matchRoutine is left alone here on purpose: stopping it would strand a match whose energy is
    // already spent.
    if (carouselRoutine) StopRoutine(carouselRoutine);
    if (skillAnimationRoutine) StopRoutine(skillAnimationRoutine);
    carouselRoutine = {};
    skillAnimationRoutine = {};
}

void UIGameStart::OnCoinsChanged() { RefreshCoinText(); }

// ---- starting a match ----

void UIGameStart::SetStartButtonUsable(bool usable) {
    if (StartGameBn) StartGameBn->SetInteractable(usable);
}

// All checks come before the first side effect, so a refused click spends nothing and leaves the
// button usable. The cost may use up the last energy: with a cost of 5, a player holding 4 is
// refused, while one holding 5 passes and ends at 0.
void UIGameStart::OnStartGameClicked() {
    // Energy spent on a scene that cannot load would be lost.
    if (!engine::SceneManager::Exists(BattleSceneName)) {
        Log::Error(std::string("无法加载战斗场景：") + BattleSceneName, this);
        return;
    }
    GameData* data = GameData::Instance();
    if (data == nullptr) return;
    if (data->CurrentEnergy() < data->StartGameNeedNum) {
        Log::Info("体力不足，无法开始游戏。", this);
        // The tip is shown once: by the GameManager when there is one, otherwise as a toast of the
        // page manager.
        if (GameManager* manager = GameManager::Instance()) {
            manager->ShowBattleTip(LOW_ENERGY_TEXT);
        } else if (UIManager* pages = UIManager::Instance()) {
            pages->PlayFailTip(LOW_ENERGY_TEXT);
        }
        return;
    }
    NetManager* net = NetManager::Instance();
    if (net == nullptr) {
        Log::Error("扣除体力失败：网络登录尚未完成。", this);
        return;
    }
    // Locked before the request goes out, so a second click cannot post a second charge while the
    // first is pending. The error callback unlocks it. After a success it stays locked, unless
    // MatchRoutine finds that the scene load cannot start.
    SetStartButtonUsable(false);
    const engine::Ref<UIGameStart> self = this;
    net->PostConsumeEnergy(
        net->PlayerKey(), data->StartGameNeedNum,
        [self](const std::string&) {
            if (self) self->OnEnergyConsumed();
        },
        [self](const std::string& error) {
            // The error is logged even when the page is gone, which is why the log call does not
            // pass the page as its context.
            if (self) self->SetStartButtonUsable(true);
            Log::Error("扣除体力失败：" + error);
        });
}

// Mirrors the charge in the local count, using the same amount that was posted. The opponent's
// preset is chosen before the routine starts, so the choice is made before the battle scene begins
// to load.
void UIGameStart::OnEnergyConsumed() {
    if (GameData* data = GameData::Instance()) data->SetCurrentEnergy(data->CurrentEnergy() - data->StartGameNeedNum);
    // Without a preset the opponent plays with its own defaults: the result does not matter here.
    AIMatchSelection::SelectForMatch(aiDifficultyPresetLibrary.get(), itemLibrary.get(), weaponLibrary.get());
    PageRoutineRunner* runner = PageRoutineRunner::Instance();
    if (runner == nullptr) return;
    // The routine receives the page as a Ref rather than a plain pointer, because the runner keeps
    // it going after the page is hidden or destroyed.
    matchRoutine = runner->StartRoutine(MatchRoutine(this));
}

// A nullptr from here does not cancel the match. MatchRoutine still waits its full time, skips the
// exit animation and enters the battle scene.
UIPiPei* UIGameStart::ShowMatchPage() {
    if (matchPageTemplate.empty() || !engine::Templates::Exists(matchPageTemplate)) {
        Log::Error("匹配页面预制体未配置，无法显示匹配页面。", this);
        return nullptr;
    }
    const engine::Canvas* canvas = gameObject()->GetComponentInParent<engine::Canvas>(true);
    if (canvas == nullptr) {
        Log::Error("开始界面找不到 Canvas，无法显示匹配页面。", this);
        return nullptr;
    }
    engine::GameObject* copy = engine::Templates::Instantiate(matchPageTemplate, canvas->transform());
    UIPiPei* page = copy != nullptr ? copy->GetComponent<UIPiPei>() : nullptr;
    if (page == nullptr) {
        Log::Error("匹配页面预制体上没有 UIPiPei 组件：" + matchPageTemplate, this);
        // A copy without the component could never be closed by the match routine, so it is
        // removed instead of staying on top of the page.
        if (copy != nullptr) Destroy(copy);
        return nullptr;
    }
    // Names the copy after the last part of its path: "ui/Match" gives "Match", and a path without
    // a slash is used whole.
    const size_t slash = matchPageTemplate.rfind('/');
    copy->SetName(slash == std::string::npos ? matchPageTemplate : matchPageTemplate.substr(slash + 1));
    copy->transform()->SetAsLastSibling();
    activeMatchPage = page;
    page->Open();
    if (const AudioManager* clips = AudioManager::Instance(); clips != nullptr && clips->MatchSuccess) {
        if (MusicController* music = MusicController::Instance()) music->PlayEffectByFrame(clips->MatchSuccess, true);
    }
    Log::Info(engine::Format("开始匹配，等待 {0:0.0} 秒后进入战斗场景。", MatchDurationSeconds), this);
    return page;
}

// Runs on the page runner: the page may be hidden or gone at any step, and the login scene goes
// when the battle scene activates at the end.
engine::Routine UIGameStart::MatchRoutine(engine::Ref<UIGameStart> page) {
    std::shared_ptr<engine::AsyncOperation> load = engine::SceneManager::LoadSceneAsync(BattleSceneName);
    if (!load) {
        Log::Error(std::string("无法加载战斗场景：") + BattleSceneName);
        if (page) {
            page->SetStartButtonUsable(true);
            page->matchRoutine = {};
        }
        co_return;
    }
    // Holds the loaded scene back. Otherwise it would replace the login scene, and the matching
    // page with it, as soon as loading finished.
    load->allowSceneActivation = false;
    const engine::Ref<UIPiPei> matchPage = page ? page->ShowMatchPage() : nullptr;

    // The clock starts once the matching page is up and ignores the time scale. The two waits run
    // one after the other, so the longer one decides: a load that is ready after 0.8 s still
    // leaves at 1.5 s, and one that needs 4 s leaves at about 4 s.
    const double shownAt = engine::Time::unscaledTimeAsDouble();
    while (engine::Time::unscaledTimeAsDouble() - shownAt < static_cast<double>(MatchDurationSeconds)) {
        co_await engine::NextFrame{};
    }
    while (load->progress() < LOADED_PROGRESS) co_await engine::NextFrame{};
    // A result above zero means that an exit animation is playing. The wait is the fixed delay,
    // not the returned value, so the scene may switch before a longer animation ends.
    if (matchPage && matchPage->PlayEnterGameExitAnimation() > 0.0f) {
        co_await engine::WaitRealtime(ExitSceneSwitchDelaySeconds);
    }
    // Cleared before activation, because activating the battle scene takes this page away with the
    // login scene.
    if (page) page->matchRoutine = {};
    load->allowSceneActivation = true;
}

// ---- what the page shows ----

void UIGameStart::RefreshCoinText() {
    if (!coinText) return;
    const PlayerBag* bag = PlayerBag::Instance();
    coinText->SetText(bag != nullptr ? std::to_string(bag->GoldNum()) : "0");
}

// Without a profile, or with a rank that has no level data, the name is empty and no star is lit.
void UIGameStart::UpdateRank() {
    std::string name;
    int stars = 0;
    bool unlimited = false;
    if (const PlayerNetworkInfo* info = Profile()) {
        const CurLevelInfo rank(info->rankName, info->rankStars);
        if (rank.data != nullptr) {
            name = rank.data->GetDisplayName();
            stars = rank.CurStars;
            unlimited = rank.data->unlimitedStars;
        }
    }
    if (rankNameText) rankNameText->SetText(name);
    // The star icons' own parent stands in when no separate panel is set, so ordinary stars can
    // still be hidden for an unlimited rank.
    engine::GameObject* normalPanel =
        normalRankStarPanel ? normalRankStarPanel.get() : rankStarParent ? rankStarParent->gameObject() : nullptr;
    if (normalPanel != nullptr) normalPanel->SetActive(!unlimited);
    if (emperorRankStarPanel) emperorRankStarPanel->SetActive(unlimited);
    if (emperorRankStarCountText) emperorRankStarCountText->SetText(std::to_string(stars));
    // An unlimited rank shows its stars as a number, so there are no icons to light.
    if (unlimited || !rankStarParent) return;
    const int icons = rankStarParent->childCount();
    // Clamped to the icons that exist. With 5 icons, 3 stars light indices 0 to 2, and 7 stars
    // light all 5.
    const int lit = std::clamp(stars, 0, icons);
    for (int i = 0; i < icons; ++i) rankStarParent->GetChild(i)->gameObject()->SetActive(i < lit);
}

// A missing profile or an empty avatar id falls back to the default avatar. Only the first row
// with the id is tried: if its sprite does not load, or no row matches, the picture stays as it
// was.
void UIGameStart::SyncAvatarDisplay() {
    if (!avatarImage || avatarManuallySet) return;
    const PlayerNetworkInfo* info = Profile();
    const std::string id = info != nullptr && !info->currentAvatarId.empty() ? info->currentAvatarId : DEFAULT_AVATAR_ID;
    const std::shared_ptr<const ProfileInfoConfig> catalogue = ProfileInfoConfig::Instance();
    if (!catalogue) return;
    for (const ProfileInfo& row : catalogue->profileInfos) {
        if (row.profileId != id) continue;
        if (std::shared_ptr<engine::Sprite> sprite = row.LoadSprite()) {
            // Both sprites are set, so an override left from an earlier call cannot go on covering
            // the new picture.
            avatarImage->SetSprite(sprite);
            avatarImage->SetOverrideSprite(sprite);
        }
        return;
    }
}

// Prefers an Image found through the profile button and uses avatarImage only when there is none,
// so it may change a different picture from the one SyncAvatarDisplay sets.
void UIGameStart::ShowProfileAvatar(const std::shared_ptr<engine::Sprite>& avatar) {
    if (!avatar || avatarManuallySet) return;
    engine::Image* image = profile ? profile->gameObject()->GetComponentInChildren<engine::Image>(true) : nullptr;
    if (image == nullptr) image = avatarImage.get();
    if (image == nullptr) return;
    image->SetSprite(avatar);
    image->SetOverrideSprite(avatar);
}

void UIGameStart::SetAvatar(const std::shared_ptr<engine::Sprite>& avatar) {
    if (!avatarImage || !avatar) return;
    avatarImage->SetOverrideSprite(avatar);
    // Set only after the picture was really replaced. A call that returned early leaves the
    // automatic avatar updates working.
    avatarManuallySet = true;
}

// ---- the scrolling line ----

std::string UIGameStart::CarouselStatusText(int watchedAdsToday, long long millisecondsUntilReset) {
    // Below the threshold the line counts watched ads. From the threshold on it shows the
    // countdown instead.
    if (watchedAdsToday < GameAdService::DailyAdFreeThreshold) return engine::Format("已观看：{0}次", watchedAdsToday);
    // Whole seconds only, and a reset time already past gives 00:00:00. For 3,725,999 ms this is
    // 3725 s, shown as 01:02:05.
    const long long seconds = std::max(0LL, millisecondsUntilReset / 1000);
    return engine::Format("免广倒计时：{0:00}:{1:00}:{2:00}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

bool UIGameStart::RefreshCarouselAdStatus() {
    if (!carouselText) return false;
    const std::string status =
        CarouselStatusText(GameAdService::WatchedAdCountToday(), GameAdService::TimeUntilDailyReset().count());
    // Always built from the captured base text, never from the label's current text, which already
    // ends in the previous status. The result tells CarouselRoutine whether the width may have
    // changed and must be measured again.
    const std::string line = carouselBaseText.empty() ? status : carouselBaseText + " " + status;
    if (line == carouselText->text()) return false;
    carouselText->SetText(line);
    return true;
}

void UIGameStart::StartTextCarousel() {
    if (carouselRoutine) StopRoutine(carouselRoutine);
    carouselRoutine = {};
    if (!carouselText) return;
    // Captured once per instance. On a later show the label already holds base text plus status,
    // and capturing that would add another status each time.
    if (!carouselBaseTextCaptured) {
        carouselBaseText = carouselText->text();
        carouselBaseTextCaptured = true;
    }
    RefreshCarouselAdStatus();
    // MeasureCarousel casts the parent to RectTransform without a check and relies on this test. A
    // label without a parent fails it too.
    if (dynamic_cast<const engine::RectTransform*>(carouselText->transform()->parent()) == nullptr) {
        Log::Warning("滚动文字必须放在带 RectTransform 的父节点下。", this);
        return;
    }
    if (gameObject()->activeInHierarchy()) carouselRoutine = StartRoutine(CarouselRoutine());
}

// Finds the label positions just outside both edges, allowing for its pivot. The larger of box and
// preferred width counts, so text overflowing its box is fully hidden too. With a parent from -400
// to 400, a width of 300, pivot 0.5 and padding 20, startX is 400 + 150 + 20 = 570 and endX is
// -570.
void UIGameStart::MeasureCarousel(float& startX, float& endX) const {
    const auto* label = static_cast<const engine::RectTransform*>(carouselText->transform());
    const auto* parent = static_cast<const engine::RectTransform*>(label->parent());
    const float width = std::max(label->rect().width, carouselText->preferredWidth());
    const engine::Rect bounds = parent->rect();
    startX = bounds.xMax() + width * label->pivot().x + carouselEdgePadding;
    endX = bounds.xMin() - width * (1.0f - label->pivot().x) - carouselEdgePadding;
}

engine::Routine UIGameStart::CarouselRoutine() {
    // Measuring waits one frame and then forces a canvas update, so that the sizes read belong to
    // the text set just before the start.
    co_await engine::NextFrame{};
    if (!carouselText || carouselText->transform()->parent() == nullptr) co_return;
    engine::Canvas::ForceUpdateCanvases();
    float startX = 0.0f;
    float endX = 0.0f;
    MeasureCarousel(startX, endX);
    engine::Transform* label = carouselText->transform();
    engine::Vector3 position = label->localPosition();
    position.x = startX;
    label->SetLocalPosition(position);
    nextCarouselStatusRefreshTime = engine::Time::unscaledTime() + CAROUSEL_STATUS_REFRESH_SECONDS;
    while (true) {
        co_await engine::NextFrame{};
        // Checked again after every wait, because the label can be destroyed or detached between
        // frames.
        if (!carouselText || carouselText->transform()->parent() == nullptr) co_return;
        const float now = engine::Time::unscaledTime();
        if (now >= nextCarouselStatusRefreshTime) {
            nextCarouselStatusRefreshTime = now + CAROUSEL_STATUS_REFRESH_SECONDS;
            // A changed text can have another width, which moves both end points. The label keeps
            // its present position, so the line does not jump when the status changes.
            if (RefreshCarouselAdStatus()) {
                engine::Canvas::ForceUpdateCanvases();
                MeasureCarousel(startX, endX);
            }
        }
        position = label->localPosition();
        // The floor of 1 keeps the line moving left even with a zero or negative speed setting, so
        // it does reach endX and wrap. At the default 80 units per second, a path of 1140 units
        // takes 14.25 s.
        position.x -= engine::Time::unscaledDeltaTime() * std::max(carouselMoveSpeed, 1.0f);
        if (position.x <= endX) position.x = startX;
        label->SetLocalPosition(position);
    }
}

// ---- the main character ----

void UIGameStart::StartMainCharacterAnimation() {
    // An earlier routine is stopped first. Two running at once would each trigger the skill, and
    // it would play more often than the interval says.
    if (skillAnimationRoutine) StopRoutine(skillAnimationRoutine);
    skillAnimationRoutine = {};
    if (!mainCharacterAnimation || mainCharacterAnimation->animationState() == nullptr) return;
    mainCharacterAnimation->animationState()->SetAnimation(0, RUN_ANIMATION, true);
    if (gameObject()->activeInHierarchy()) skillAnimationRoutine = StartRoutine(SkillAnimationRoutine());
}

engine::Routine UIGameStart::SkillAnimationRoutine() {
    while (true) {
        co_await engine::WaitRealtime(SKILL_INTERVAL_SECONDS);
        if (!mainCharacterAnimation || mainCharacterAnimation->animationState() == nullptr) co_return;
        engine::AnimationState* state = mainCharacterAnimation->animationState();
        // Replaces the run loop on track 0 with a single skill, then queues the loop behind it on
        // the same track. Without the queued entry the character would not go back to running.
        state->SetAnimation(0, SKILL_ANIMATION, false);
        state->AddAnimation(0, RUN_ANIMATION, true, 0.0f);
    }
}

}  // namespace game
