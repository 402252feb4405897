/*
 * Lets the player browse avatars in a carousel and confirm one that is unlocked. Each open cancels
 * a waiting refresh and starts a new one, which marks the unlocked entries, selects the current
 * avatar and updates the lock text. Later selection changes reach only the lock text and the
 * confirm picture. Confirm writes the choice to the held profile, posts it, passes the picture to
 * the start page and closes. The profile is fetched anew from NetManager each time, so the page
 * also works without one.
 */
#include "game/ui/UIAvatarSelect.h"

#include "game/online/NetManager.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/ui/AvatarCarouselSelector.h"
#include "game/ui/AvatarItem.h"
#include "game/ui/AvatarUnlockHelper.h"
#include "game/ui/ProfileInfoConfig.h"
#include "game/ui/UIGameStart.h"
#include "game/ui/UIManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <string>
#include <vector>

namespace game {

using engine::Log;

namespace {

constexpr const char* UNLOCKED_TEXT = "已解锁";

PlayerNetworkInfo* CurrentInfo() {
    NetManager* net = NetManager::Instance();
    return net != nullptr ? net->NetWorkInfo() : nullptr;
}

}  // namespace

void UIAvatarSelect::Awake() {
    PageBase::Awake();
    Bind();
}

void UIAvatarSelect::OnDestroy() {
    if (carousel) carousel->SelectionChanged.Remove(this, &UIAvatarSelect::OnSelectionChanged);
    PageBase::OnDestroy();
}

void UIAvatarSelect::Open() { OpenAndRefresh(); }
void UIAvatarSelect::Open(int) { OpenAndRefresh(); }

void UIAvatarSelect::OpenAndRefresh() {
    gameObject()->SetActive(true);
    Bind();
    // Drops a refresh still waiting from an earlier open, so two quick opens end in one refresh.
    StopAllRoutines();
    StartRoutine(RefreshRoutine());
}

void UIAvatarSelect::Bind() {
    // Awake and every open call this; the flag keeps each callback registered once, so a click
    // cannot confirm twice.
    if (bound_) return;
    bound_ = true;
    if (carousel) carousel->SelectionChanged.Add(this, &UIAvatarSelect::OnSelectionChanged);
    if (confirmButton) confirmButton->onClick.Add(this, &UIAvatarSelect::Confirm);
    if (closeButton) closeButton->onClick.Add(this, &UIAvatarSelect::ClosePage);
    // Taken while binding, ahead of the refresh that may put the locked picture on the button. A
    // normal icon that is already set is kept.
    if (!confirmNormalIcon) {
        if (const engine::Image* image = ConfirmImage()) confirmNormalIcon = image->sprite();
    }
}

// An image on the button's own object wins over one found among its children.
engine::Image* UIAvatarSelect::ConfirmImage() const {
    if (!confirmButton) return nullptr;
    if (auto* own = confirmButton->GetComponent<engine::Image>()) return own;
    return confirmButton->GetComponentInChildren<engine::Image>(true);
}

// The pages' own layout lands over the first two frames; the carousel centres only after that.
engine::Routine UIAvatarSelect::RefreshRoutine() {
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    Refresh();
}

void UIAvatarSelect::Refresh() {
    PlayerNetworkInfo* info = CurrentInfo();
    if (carousel) {
        if (info != nullptr) AvatarUnlockHelper::RefreshUnlocked(info, ProfileInfoConfig::Instance().get());
        std::vector<std::string> unlocked = info != nullptr ? info->unlockedAvatarIds : std::vector<std::string>();
        const std::string defaultId = AvatarUnlockHelper::DefaultAvatarId;
        // The default avatar counts as unlocked even without a profile. It is added to a local
        // copy, so the profile's list stays as it was.
        if (std::find(unlocked.begin(), unlocked.end(), defaultId) == unlocked.end()) unlocked.push_back(defaultId);
        carousel->ApplyUnlockStates(&unlocked);
        const std::string current = info != nullptr && !info->currentAvatarId.empty() ? info->currentAvatarId : defaultId;
        carousel->SelectByProfileId(current, false);
        ShowOnHost(ProfileInfoConfig::Instance() ? ProfileInfoConfig::Instance()->Find(current) : nullptr);
    }
    // Called directly, so the text is right whether or not the selection above raised
    // SelectionChanged. Without a carousel it gets null and clears the text.
    RefreshLockState(carousel ? carousel->Selected() : nullptr);
}

void UIAvatarSelect::OnSelectionChanged(AvatarItem* item) { RefreshLockState(item); }

void UIAvatarSelect::RefreshLockState(const AvatarItem* item) {
    if (!lockStateText) return;
    if (item == nullptr || item->Data() == nullptr) {
        lockStateText->SetText("");
        return;
    }
    // The entry's own state is this account's; the row only says what is unlocked for everybody.
    const bool unlocked = item->IsUnlocked();
    lockStateText->SetText(unlocked ? std::string(UNLOCKED_TEXT)
                                    : AvatarUnlockHelper::GetProgressText(item->Data(), CurrentInfo()));
    // The confirm picture changes only when a locked version exists; otherwise the button keeps
    // its own for every entry.
    if (!confirmButton || !lockedConfirmIcon) return;
    if (engine::Image* image = ConfirmImage()) image->SetSprite(unlocked ? confirmNormalIcon : lockedConfirmIcon);
}

void UIAvatarSelect::Confirm() {
    if (!carousel) {
        ClosePage();
        return;
    }
    const AvatarItem* item = carousel->Selected();
    if (item == nullptr || item->Data() == nullptr) return;
    if (!item->IsUnlocked()) {
        Log::Info("该头像未解锁，无法设置。", this);
        return;
    }
    const ProfileInfo& row = *item->Data();
    NetManager* net = NetManager::Instance();
    PlayerNetworkInfo* info = net != nullptr ? net->NetWorkInfo() : nullptr;
    // Without a profile or login key nothing is stored or posted, yet the picture is still passed
    // on and the page closes. With both, the profile takes the new id before the service answers,
    // and a failed post is only logged.
    if (info != nullptr && !info->key.empty()) {
        info->currentAvatarId = row.profileId;
        net->PostSetCurrentAvatar(
            info->key, row.profileId, [](const std::string&) {},
            [](const std::string& error) { Log::Error("设置当前头像失败：" + error); }, info->unlockedAvatarIds);
    }
    // A row with an empty se gives null, which PassPictureOn ignores, so the pictures already
    // shown stay.
    PassPictureOn(row.se.empty() ? nullptr : row.LoadSprite());
    ClosePage();
}

void UIAvatarSelect::ClosePage() {
    if (UIManager* manager = UIManager::Instance()) {
        manager->ClosePage<UIAvatarSelect>();
    } else {
        Close();
    }
}

// The page's own picture shows the avatar in use until another is confirmed.
void UIAvatarSelect::ShowOnHost(const ProfileInfo* row) {
    if (!hostAvatarImage || row == nullptr || row->se.empty()) return;
    const std::shared_ptr<engine::Sprite> picture = row->LoadSprite();
    if (!picture) return;
    // Sprite and override get the same picture, so the image shows it whichever of the two it
    // draws from.
    hostAvatarImage->SetSprite(picture);
    hostAvatarImage->SetOverrideSprite(picture);
}

void UIAvatarSelect::PassPictureOn(const std::shared_ptr<engine::Sprite>& picture) {
    if (!picture) return;
    if (hostAvatarImage) {
        hostAvatarImage->SetSprite(picture);
        hostAvatarImage->SetOverrideSprite(picture);
    }
    UIGameStart* start = nullptr;
    // TryGetPage fills start when it succeeds, so start is used only in this branch. The warning
    // covers a missing manager as well as a missing page.
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && manager->TryGetPage(start)) {
        start->SetAvatar(picture);
    } else {
        Log::Warning("头像已保存，但没有找到当前打开的 UIGameStart 页面实例。", this);
    }
}

}  // namespace game
