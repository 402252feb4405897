/*
 * Runs the result page around its star sequence: creation, opening and the coin claim. Opening
 * sets the title, shows the page, applies the result to the rank while building the sequence, and
 * then sends that rank. A button press locks both buttons and ends in one shared claim; a paid
 * claim leads back to the start scene, while a failed one frees the buttons for another try. The
 * star lists built at creation run in parallel, index i meaning the same star in each, and the
 * sequence code relies on that.
 */
#include "game/ui/UIGameResult.h"

#include "game/match/GameManager.h"
#include "game/online/GameAdService.h"
#include "game/online/GameData.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/online/TapTapSdkManager.h"
#include "game/ui/CurLevelInfo.h"
#include "game/ui/PageRoutineRunner.h"
#include "game/ui/UIManager.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace game {

using engine::Log;

namespace {
constexpr const char* VICTORY_TITLE = "胜利";
constexpr const char* DEFEAT_TITLE = "失败";
constexpr const char* CLAIM_FAILED_TIP = "金币领取失败，请重试";
}  // namespace

// ---- creation ----

void UIGameResult::Awake() {
    // The resting scale and position must be read before a sequence runs, because ResetPieces
    // flattens the picture's x scale to 0 and later steps scale and move back to these stored
    // values.
    if (StarPic) starPicInitialScale = StarPic->transform()->localScale();
    if (LevelContent) levelContentInitialLocalPosition = LevelContent->localPosition();
    RebuildStarLists();
    ResetStars();
    if (ReceiveBn) ReceiveBn->onClick.Add(this, &UIGameResult::OnReceiveClicked);
    if (DoubleReceiveBn) DoubleReceiveBn->onClick.Add(this, &UIGameResult::OnDoubleReceiveClicked);
}

// Star i is the container's child i; its slot is the container parent's child i when that comes
// before the container and is a rectangle.
void UIGameResult::RebuildStarLists() {
    starList.clear();
    starSlotList.clear();
    starInitialLocalPositions.clear();
    if (!hasstarpa) return;
    const engine::Transform* parent = hasstarpa->parent();
    const int containerPlace = hasstarpa->GetSiblingIndex();
    for (int i = 0; i < hasstarpa->childCount(); ++i) {
        engine::Transform* star = hasstarpa->GetChild(i);
        engine::RectTransform* slot = nullptr;
        // With the container at sibling place 3 and five stars, stars 0 to 2 get the parent's
        // children 0 to 2, and stars 3 and 4 get an empty entry that keeps the lists in step.
        if (parent != nullptr && i < containerPlace) slot = dynamic_cast<engine::RectTransform*>(parent->GetChild(i));
        starList.emplace_back(star->gameObject());
        starSlotList.emplace_back(slot);
        if (slot != nullptr && dynamic_cast<engine::RectTransform*>(star) != nullptr &&
            dynamic_cast<engine::RectTransform*>(hasstarpa.get()) != nullptr) {
            // PutOnSlot reads both lists at i, so the two entries have to be added before this
            // call.
            PutOnSlot(i);
        }
        // Recorded after the alignment, so ResetStars brings a star back onto its slot and not to
        // where it first stood.
        starInitialLocalPositions.push_back(star->localPosition());
    }
}

// ---- opening ----

void UIGameResult::Open() {
    if (titleText) titleText->SetText(victory ? VICTORY_TITLE : DEFEAT_TITLE);
    PageBase::Open();
    // The rank has changed by the time this returns and only the animation plays on afterwards, so
    // SendRank must stay behind it. Opening again would apply the result again.
    RunResultSequence(1);
    SendRank();
}

void UIGameResult::Open(int para) {
    if (titleText) titleText->SetText(victory ? VICTORY_TITLE : DEFEAT_TITLE);
    PageBase::Open();
    RunResultSequence(std::max(1, para));
    SendRank();
}

// The service client reads the changed rank itself.
void UIGameResult::SendRank() {
    NetManager* net = NetManager::Instance();
    const PlayerNetworkInfo* info = net != nullptr ? net->NetWorkInfo() : nullptr;
    GameData* data = GameData::Instance();
    // Without a login key or a current level nothing is sent. A non-null info also proves that net
    // is not null for the call below.
    if (info == nullptr || info->key.empty() || data == nullptr || data->curLevelInfo().data == nullptr) return;
    net->PostUpdateRank(
        info->key,
        [](const std::string& rankName, int stars) {
            Log::Info(engine::Format("段位数据同步成功: {0}, 星数: {1}", rankName, stars));
        },
        [](const std::string& error) { Log::Error("段位数据同步失败: " + error); });
}

// ---- the reward ----

void UIGameResult::SetButtonsUsable(bool usable) {
    if (ReceiveBn) ReceiveBn->SetInteractable(usable);
    if (DoubleReceiveBn) DoubleReceiveBn->SetInteractable(usable);
}

void UIGameResult::OnReceiveClicked() {
    SetButtonsUsable(false);
    Claim(false);
}

void UIGameResult::OnDoubleReceiveClicked() {
    if (doubleRewardRequestPending) return;
    // Stays set through the ad and the claim after it; a failed ad or a failed claim clears it,
    // and a paid claim leaves it set.
    doubleRewardRequestPending = true;
    SetButtonsUsable(false);
    const engine::Ref<UIGameResult> self = this;
    GameAdService::ShowRewardedAd(
        [self] {
            if (self) self->Claim(true);
        },
        [self] {
            if (!self) return;
            self->doubleRewardRequestPending = false;
            self->SetButtonsUsable(true);
        });
}

void UIGameResult::Claim(bool doubled) {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) {
        OnClaimFailed();
        return;
    }
    const engine::Ref<UIGameResult> self = this;
    manager->ClaimResultMetaCoinReward(doubled, [self](bool paid) {
        if (paid) {
            // The return outlives the page, which goes with the battle scene.
            if (self) {
                self->ReturnToStartScene();
            } else if (PageRoutineRunner* runner = PageRoutineRunner::Instance()) {
                runner->ReturnToStartScene();
            }
        } else if (self) {
            self->OnClaimFailed();
        }
    });
}

void UIGameResult::OnClaimFailed() {
    doubleRewardRequestPending = false;
    SetButtonsUsable(true);
    if (UIManager* pages = UIManager::Instance()) pages->PlayFailTip(CLAIM_FAILED_TIP);
    Log::Warning("结算金币领取失败。", this);
}

// The age gate's hold (time scale 0 until the check passes) stays when access is not allowed.
void UIGameResult::ReturnToStartScene() {
    Close();
    if (TapTapSdkManager::IsGameAccessAllowed()) engine::Time::SetTimeScale(1.0f);
    if (PageRoutineRunner* runner = PageRoutineRunner::Instance()) runner->ReturnToStartScene();
}

}  // namespace game
