/*
 * Runs the avatar picker: a horizontal list whose chosen entry is brought under a fixed mark, with
 * requests to unlock an avatar or make it the current one. Awake builds one entry per catalogue
 * row, and Init must come later, as it applies the player's unlocked ids to those entries. Clicks,
 * drags and Init all choose through ChooseProfile; the scroll position is then computed from the
 * laid out rects, so the layout is rebuilt before it is measured. Service answers come back later
 * and find their entry again by avatar id, since the choice may have changed meanwhile.
 */
#include "game/ui/UISelectProfile.h"

#include "game/online/NetManager.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/ui/ProfileItemView.h"
#include "game/ui/UIGameStart.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/input/EventTrigger.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

#include <algorithm>
#include <cfloat>
#include <map>

namespace game {

using engine::GameObject;
using engine::Log;
using engine::RectTransform;
using engine::Vector3;

namespace {

constexpr const char* UNLOCKED_TEXT = "已解锁";
constexpr const char* LOCKED_TEXT = "未解锁";
constexpr const char* UNKNOWN_TEXT = "未知状态";

// Turns a backslash followed by the letter n into a real line break, so the four characters a,
// backslash, n, b become three. Any other backslash stays as it is, also one at the very end,
// where the length check keeps the look ahead inside the text.
std::string ConditionText(const std::string& condition) {
    std::string text;
    text.reserve(condition.size());
    for (size_t i = 0; i < condition.size(); ++i) {
        if (condition[i] == '\\' && i + 1 < condition.size() && condition[i + 1] == 'n') {
            text += '\n';
            ++i;
        } else {
            text += condition[i];
        }
    }
    return text;
}

// The midpoint of a rect's bottom-left and top-right world corners; the position without a rect.
Vector3 WorldCentre(const engine::Transform& transform) {
    const auto* rect = dynamic_cast<const RectTransform*>(&transform);
    if (rect == nullptr) return transform.position();
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    return (corners[0] + corners[2]) * 0.5f;
}

// The profile of the client when logged in (a profile with a key); nullptr otherwise.
PlayerNetworkInfo* LoggedInProfile() {
    // Callers that get a profile from here may use NetManager::Instance() without a check, because
    // the profile was reached through it.
    NetManager* net = NetManager::Instance();
    PlayerNetworkInfo* info = net != nullptr ? net->NetWorkInfo() : nullptr;
    return info != nullptr && !info->key.empty() ? info : nullptr;
}

}  // namespace

// ---- creation ----

void UISelectProfile::Awake() {
    if (unlockBn) unlockBn->onClick.Add(this, &UISelectProfile::UnlockCurrentProfile);
    const std::shared_ptr<const ProfileInfoConfig> catalogue = ProfileInfoConfig::Instance();
    // Without these no entry is built and the list stays empty; the methods below must therefore
    // cope with zero entries.
    if (!catalogue || !ContentPa || entryTemplate.empty()) {
        Log::Error("头像目录（ProfileInfoConfig）、ContentPa 或头像条目模板未正确设置。", this);
        return;
    }
    if (selectbackground) {
        const auto* rect = static_cast<const RectTransform*>(selectbackground->transform());
        // The highlight's home: its place in the scene plus the horizontal offset. Taken once,
        // before any tween moves it, and used as the target of every later move.
        selectBackgroundAnchoredPosition_ = rect->anchoredPosition() + engine::Vector2(selectBackgroundOffsetX, 0.0f);
    }
    contentLayoutGroup_ = ContentPa->gameObject()->GetComponent<engine::HorizontalLayoutGroup>();
    if (!scrollView) scrollView = ContentPa->gameObject()->GetComponentInParent<engine::ScrollRect>(true);
    WireScrollViewEvents();
    if (!contentLayoutGroup_) {
        Log::Error("ContentPa 缺少水平布局组件（HorizontalLayoutGroup）。", this);
        return;
    }
    BuildEntries(*catalogue);
}

void UISelectProfile::WireScrollViewEvents() {
    // A scroll view on the panel's own object gets no handlers here; OnEndDrag below does the same
    // snap as the one added for a separate object.
    if (!scrollView || scrollView->gameObject() == gameObject()) return;
    GameObject* scrollObject = scrollView->gameObject();
    auto* trigger = scrollObject->GetComponent<engine::EventTrigger>();
    if (trigger == nullptr) trigger = scrollObject->AddComponent<engine::EventTrigger>();
    // The handlers live on another object and may outlast the panel, so they hold a reference and
    // test it before use.
    const engine::Ref<UISelectProfile> self = this;
    trigger->AddEntry(engine::EventTriggerType::EndDrag).Add([self](engine::PointerEventData&) {
        if (self) self->SnapScrollViewToCurrentProfile(true);
    });
    // The choice follows the entry nearest to the mark while the player drags the list.
    trigger->AddEntry(engine::EventTriggerType::Drag).Add([self](engine::PointerEventData&) {
        if (self) self->OnDragSlide();
    });
}

// Fills three containers that belong together: allProfiles_ and pictures_ share one index, and
// profileInfoDict_ finds an entry's data by its object. An entry must be added to all three or the
// indices drift apart.
void UISelectProfile::BuildEntries(const ProfileInfoConfig& catalogue) {
    allProfiles_.clear();
    profileInfoDict_.clear();
    pictures_.clear();
    // Counted before anything is added, so the entries follow the children already there: with 2
    // of them the first entry gets sibling index 2.
    int place = ContentPa->childCount();
    int n = 0;
    for (const ProfileInfo& row : catalogue.profileInfos) {
        // The lock state differs per player and changes while the game runs, so it is kept in a
        // copy and the shared catalogue stays untouched.
        ProfileInfo copy;
        copy.profileId = row.profileId;
        copy.unlockCondition = row.unlockCondition;
        copy.se = row.se;
        GameObject* entry = engine::Templates::Instantiate(entryTemplate, ContentPa.get());
        if (entry == nullptr) {
            Log::Error("头像条目模板不存在：" + entryTemplate, this);
            // The template is the same for every row, so the next ones would fail too; entries
            // built so far remain usable.
            break;
        }
        entry->SetActive(true);
        entry->transform()->SetSiblingIndex(place++);
        entry->SetName(engine::Format("Profile_{0}", ++n));
        // A row without a picture still gets a null in pictures_, which keeps its index equal to
        // the one in allProfiles_.
        std::shared_ptr<engine::Sprite> picture = copy.se.empty() ? nullptr : copy.LoadSprite();
        if (const ProfileItemView* view = entry->GetComponent<ProfileItemView>()) {
            if (engine::Image* image = view->AvatarImage()) image->SetSprite(picture);
            if (engine::Text* condition = view->NameText()) condition->SetText(ConditionText(copy.unlockCondition));
            // Shown as locked until Init brings the player's unlocked ids.
            if (GameObject* lock = view->LockedDisplay()) lock->SetActive(true);
        }
        // Taken before the entry is appended, so it is the position the entry is about to get; the
        // click handler keeps this number.
        const int index = static_cast<int>(allProfiles_.size());
        auto* button = entry->GetComponent<engine::Button>();
        if (button == nullptr) {
            button = entry->AddComponent<engine::Button>();
            button->SetTransition(engine::Selectable::Transition::None);
        }
        const engine::Ref<UISelectProfile> self = this;
        button->onClick.Add([self, index] {
            if (self) self->OnClickProfile(index);
        });
        profileInfoDict_.emplace(entry, std::move(copy));
        allProfiles_.emplace_back(entry);
        pictures_.push_back(std::move(picture));
    }
    if (!allProfiles_.empty()) RebuildContentLayout();
}

// Positions and corners read before this can still be those of the old layout, so the code that
// measures the list calls it first.
void UISelectProfile::RebuildContentLayout() {
    engine::Canvas::ForceUpdateCanvases();
    if (ContentPa) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(ContentPa.get());
}

// ---- lookups ----

const ProfileInfo* UISelectProfile::CopyOf(const GameObject* entry) const {
    if (entry == nullptr) return nullptr;
    // The map is keyed by a non-const reference; the cast only builds the key for the lookup and
    // the entry is not changed.
    const auto it = profileInfoDict_.find(engine::Ref<GameObject>(const_cast<GameObject*>(entry)));
    return it != profileInfoDict_.end() ? &it->second : nullptr;
}

int UISelectProfile::CurrentIndex() const {
    for (size_t i = 0; i < allProfiles_.size(); ++i) {
        // An unset choice must not match, as an entry whose object is gone could otherwise compare
        // equal to it; the result is then -1.
        if (curSelectProfile_ && allProfiles_[i] == curSelectProfile_) return static_cast<int>(i);
    }
    return -1;
}

int UISelectProfile::IndexOfId(const std::string& id) const {
    for (size_t i = 0; i < allProfiles_.size(); ++i) {
        const ProfileInfo* copy = CopyOf(allProfiles_[i].get());
        // If an id occurs twice in the catalogue, the first entry is found.
        if (copy != nullptr && copy->profileId == id) return static_cast<int>(i);
    }
    return -1;
}

// ---- the profile's state ----

void UISelectProfile::Init() {
    if (const PlayerNetworkInfo* info = LoggedInProfile()) {
        // Copied because OnCurrentAvatarAccepted writes to the very field this comes from.
        const std::string current = info->currentAvatarId;
        // The locks are set before the current avatar is chosen, so the state text shown for it is
        // already right.
        OnGetUnlockedAvatarsSuccess(info->unlockedAvatarIds);
        OnCurrentAvatarAccepted(current);
    }
    Close();
}

// The service lists unlocked ids only: each one is marked as unlocked, and an id that is absent
// counts as locked in Init.
void UISelectProfile::OnGetUnlockedAvatarsSuccess(const std::vector<std::string>& unlockedIds) {
    ProfileSelectionData data;
    const NetManager* net = NetManager::Instance();
    if (const PlayerNetworkInfo* info = net != nullptr ? net->NetWorkInfo() : nullptr) {
        data.currentProfileId = info->currentAvatarId;
    }
    for (const std::string& id : unlockedIds) data.profiles.push_back({id, true});
    Init(&data);
}

void UISelectProfile::Init(const ProfileSelectionData* data) {
    if (data == nullptr) {
        Log::Error("头像后端数据不能为空。", this);
        return;
    }
    std::map<std::string, bool> unlocked;
    // If an id is given twice, the later state wins.
    for (const ProfileUnlockData& entry : data->profiles) unlocked[entry.profileId] = entry.unlocked;
    int firstUnlocked = -1;
    int current = -1;
    for (size_t i = 0; i < allProfiles_.size(); ++i) {
        const engine::Ref<GameObject>& entry = allProfiles_[i];
        auto it = profileInfoDict_.find(entry);
        if (!entry || it == profileInfoDict_.end()) continue;
        ProfileInfo& copy = it->second;
        const auto state = unlocked.find(copy.profileId);
        // Set in both directions, so calling this again with new data also locks what is no longer
        // unlocked.
        copy.unlocked = state != unlocked.end() && state->second;
        if (const ProfileItemView* view = entry->GetComponent<ProfileItemView>()) {
            if (GameObject* lock = view->LockedDisplay()) lock->SetActive(!copy.unlocked);
        }
        if (copy.unlocked && firstUnlocked < 0) firstUnlocked = static_cast<int>(i);
        if (copy.profileId == data->currentProfileId) current = static_cast<int>(i);
    }
    int index = current;
    if (index < 0) {
        // With an unknown current id, the first unlocked entry is used: if entries 0 and 1 are
        // locked and 2 is not, the index is 2. With nothing unlocked it is 0.
        index = firstUnlocked >= 0 ? firstUnlocked : 0;
        Log::Warning(engine::Format("没有找到当前头像 ID：{0}，已使用下标 {1}。", data->currentProfileId, index), this);
    }
    // With an empty list the index is 0 and points at nothing.
    if (allProfiles_.empty()) return;
    ChooseProfile(index, true);
    if (index >= 0 && static_cast<size_t>(index) < pictures_.size()) ShowOnStartPage(pictures_[static_cast<size_t>(index)]);
    // A routine still waiting from an earlier call would choose its old index a frame later and
    // undo the choice just made.
    if (initialPositionRoutine_) StopRoutine(initialPositionRoutine_);
    initialPositionRoutine_ = {};
    // Started only while the panel is visible; a hidden one has no fresh layout to wait for.
    if (gameObject()->activeInHierarchy()) initialPositionRoutine_ = StartRoutine(InitialPositionRoutine(index));
}

// The first layout of a freshly shown panel lands a frame later; choose again once it has.
engine::Routine UISelectProfile::InitialPositionRoutine(int index) {
    co_await engine::NextFrame{};
    RebuildContentLayout();
    ChooseProfile(index, true);
}

// ---- choosing and scrolling ----

void UISelectProfile::ChooseProfile(int index, bool setScroll) {
    // The single way to change the chosen entry. A new choice slides the highlight home; setScroll
    // also jumps the list there, while callers that scroll smoothly or are in the middle of a drag
    // pass false. An index out of range leaves the choice as it was.
    if (index < 0 || static_cast<size_t>(index) >= allProfiles_.size()) {
        Log::Warning(engine::Format("头像下标 {0} 超出范围。", index), this);
        return;
    }
    GameObject* entry = allProfiles_[static_cast<size_t>(index)].get();
    if (entry == nullptr) return;
    const bool changed = entry != curSelectProfile_.get();
    if (changed) curSelectProfile_ = entry;
    // Also when the same entry is chosen again: its lock state may have changed meanwhile.
    RefreshLockStateText(entry);
    if (changed) {
        if (!selectbackground || !contentLayoutGroup_) return;
        MoveHighlightHome();
    }
    // When the jump succeeds it also puts the highlight home at once, which ends the slide started
    // above. When there is nothing to scroll, the slide runs on.
    if (setScroll) SetScrollAtOnce();
}

void UISelectProfile::RefreshLockStateText(const GameObject* entry) {
    if (!text_lockstate) return;
    const ProfileInfo* copy = CopyOf(entry);
    // An entry without data, or no entry at all, shows the unknown state.
    text_lockstate->SetText(copy == nullptr ? UNKNOWN_TEXT : copy->unlocked ? UNLOCKED_TEXT : LOCKED_TEXT);
}

void UISelectProfile::PutHighlightHome() {
    if (!selectbackground) return;
    auto* rect = static_cast<RectTransform*>(selectbackground->transform());
    // A tween still running would pull the highlight away again on its next step.
    engine::Tween::KillTweensOf(rect);
    rect->SetAnchoredPosition(selectBackgroundAnchoredPosition_);
}

void UISelectProfile::MoveHighlightHome() {
    if (!selectbackground) return;
    auto* rect = static_cast<RectTransform*>(selectbackground->transform());
    // One tween at a time may move the highlight; the new one starts from wherever the old one
    // left it.
    engine::Tween::KillTweensOf(rect);
    engine::UiTweens::AnchorPos(rect, selectBackgroundAnchoredPosition_, selectMoveDuration)
        .SetEase(engine::Ease::Linear)
        .SetUpdate(true)
        .SetLink(selectbackground->gameObject());
}

void UISelectProfile::StopScrollMotion() {
    // Both sources of motion have to end, the panel's own snap and the scroll view's momentum, or
    // they would shift the list away from the position set next.
    if (scrollSnapTween_.IsActive()) scrollSnapTween_.Kill();
    if (scrollView) {
        scrollView->StopMovement();
        scrollView->SetVelocity(engine::Vector2::zero());
    }
}

// The guard keeps the panel's own scroll moves from re-choosing the entry under the mark.
void UISelectProfile::SetScrollValue(float value) {
    if (!scrollView) return;
    // Raised only for the length of the call, so it covers events the scroll view sends from
    // inside it and leaves the player's own drags alone.
    isSettingScrollValue_ = true;
    scrollView->SetHorizontalNormalizedPosition(value);
    isSettingScrollValue_ = false;
}

void UISelectProfile::SetScrollAtOnce() {
    // The target is computed from world corners, which must belong to the current layout.
    RebuildContentLayout();
    float target = 0.0f;
    if (!TryGetTargetNormalizedPosition(target)) return;
    StopScrollMotion();
    SetScrollValue(target);
    PutHighlightHome();
}

// Works out the scroll position, 0 to 1, that brings the chosen entry under the mark. Returns
// false and leaves target untouched when a needed object is missing or the content fits into the
// view.
bool UISelectProfile::TryGetTargetNormalizedPosition(float& target) const {
    if (!curSelectProfile_ || !CenterSelectPoint || !scrollView || scrollView->content() == nullptr) return false;
    // Everything is measured in the viewport's space, so scaling of the canvas cancels out;
    // without a viewport the scroll view's own rect serves.
    const RectTransform* reference = scrollView->viewport() != nullptr
                                         ? scrollView->viewport()
                                         : dynamic_cast<const RectTransform*>(scrollView->transform());
    if (reference == nullptr) return false;
    Vector3 corners[4];
    scrollView->content()->GetWorldCorners(corners);
    float minX = FLT_MAX;
    float maxX = -FLT_MAX;
    for (const Vector3& corner : corners) {
        const float x = reference->InverseTransformPoint(corner).x;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
    }
    const float hidden = (maxX - minX) - reference->rect().width;
    // Content no wider than the view cannot be scrolled, and the division below needs a positive
    // width. Written as a negation so that a NaN is refused as well.
    if (!(hidden > FLT_MIN)) return false;
    const float entryX = reference->InverseTransformPoint(WorldCentre(*curSelectProfile_->transform())).x;
    const float markX = reference->InverseTransformPoint(CenterSelectPoint->position()).x;
    // The normalized position covers the hidden width, so a distance is divided by it. With
    // content 1500 wide in a view of 500, 1000 is hidden; an entry 200 right of the mark moves
    // position 0.3 to 0.5. The clamp means entries near either end may stop short of the mark.
    target = std::clamp(scrollView->horizontalNormalizedPosition() + (entryX - markX) / hidden, 0.0f, 1.0f);
    return true;
}

void UISelectProfile::OnDragSlide() {
    if (isSettingScrollValue_ || !CenterSelectPoint || allProfiles_.empty()) return;
    const Vector3 mark = CenterSelectPoint->position();
    int nearest = -1;
    float best = FLT_MAX;
    for (size_t i = 0; i < allProfiles_.size(); ++i) {
        const GameObject* entry = allProfiles_[i].get();
        if (entry == nullptr) continue;
        // Squared distances order the same as real ones and save the root. On a tie the earlier
        // entry stays, because only a smaller distance replaces it.
        const float distance = (entry->transform()->position() - mark).SqrMagnitude();
        if (distance < best) {
            best = distance;
            nearest = static_cast<int>(i);
        }
    }
    // No scrolling here, since it would work against the finger that is dragging. An unchanged
    // nearest entry is skipped, so the highlight's slide is not restarted on every drag event.
    if (nearest >= 0 && allProfiles_[static_cast<size_t>(nearest)] != curSelectProfile_) ChooseProfile(nearest, false);
}

void UISelectProfile::OnClickProfile(int index) {
    ChooseProfile(index, false);
    // False keeps the clicked entry: looking for the nearest one now would switch back to whatever
    // still lies under the mark.
    SnapScrollViewToCurrentProfile(false);
}

void UISelectProfile::OnEndDrag(engine::PointerEventData&) { SnapScrollViewToCurrentProfile(true); }

void UISelectProfile::SnapScrollViewToCurrentProfile(bool refreshNearest) {
    // After a drag the entry nearest to the mark is chosen once more, as the list may have moved
    // since the last drag event.
    if (refreshNearest) OnDragSlide();
    RebuildContentLayout();
    PutHighlightHome();
    float target = 0.0f;
    if (!TryGetTargetNormalizedPosition(target)) return;
    // Ends an earlier snap before the start value is read; otherwise two tweens would set the
    // scroll position in turn.
    StopScrollMotion();
    const engine::Ref<UISelectProfile> self = this;
    const float from = scrollView->horizontalNormalizedPosition();
    scrollSnapTween_ = engine::Tween::Virtual(from, target, snapDuration,
                                              [self](float value) {
                                                  if (!self) return;
                                                  self->SetScrollValue(value);
                                                  // The highlight is put back at every step, so it
                                                  // stays under the mark while the list moves beneath
                                                  // it.
                                                  self->PutHighlightHome();
                                              })
                           .SetEase(engine::Ease::OutCubic)
                           .SetUpdate(true)
                           .SetLink(gameObject())
                           .OnComplete([self, target] {
                               if (!self) return;
                               // Sets the exact target at the end, whatever value the last step
                               // delivered.
                               self->SetScrollValue(target);
                               self->PutHighlightHome();
                           });
}

// ---- service requests ----

void UISelectProfile::UnlockCurrentProfile() {
    const ProfileInfo* copy = CopyOf(curSelectProfile_.get());
    // Nothing is sent for an avatar that is already unlocked or when none is chosen.
    if (copy == nullptr || copy->unlocked) return;
    const PlayerNetworkInfo* info = LoggedInProfile();
    if (info == nullptr) {
        Log::Error("解锁头像失败：网络登录尚未完成。", this);
        return;
    }
    // Blocks a second request while this one is under way. The accepted and the failed answer each
    // enable the button again, so a new way out of the request has to do so too.
    if (unlockBn) unlockBn->SetInteractable(false);
    const engine::Ref<UISelectProfile> self = this;
    // The id is copied into the answer's handler because the player may choose another entry
    // before it arrives.
    const std::string id = copy->profileId;
    NetManager::Instance()->PostUnlockAvatar(
        info->key, id,
        [self, id](const std::string&) {
            if (self) self->OnUnlockAccepted(id);
        },
        [self](const std::string& error) {
            if (self && self->unlockBn) self->unlockBn->SetInteractable(true);
            Log::Error("解锁头像失败：" + error);
        });
}

void UISelectProfile::OnUnlockAccepted(const std::string& id) {
    const int index = IndexOfId(id);
    // Comes before the index check, so an id without an entry does not leave the button disabled.
    if (unlockBn) unlockBn->SetInteractable(true);
    if (index < 0) {
        Log::Warning("解锁成功，但未找到头像 UI：" + id, this);
        return;
    }
    const engine::Ref<GameObject>& entry = allProfiles_[static_cast<size_t>(index)];
    // IndexOfId only returns entries that have data, so this finds the existing record and does
    // not add an empty one.
    profileInfoDict_[entry].unlocked = true;
    if (const ProfileItemView* view = entry->GetComponent<ProfileItemView>()) {
        if (GameObject* lock = view->LockedDisplay()) lock->SetActive(false);
    }
    // The text belongs to the chosen entry; if the player has moved on, only the lock on the
    // unlocked entry changes.
    if (entry == curSelectProfile_ && text_lockstate) text_lockstate->SetText(UNLOCKED_TEXT);
}

void UISelectProfile::OnCurrentAvatarAccepted(const std::string& id) {
    NetManager* net = NetManager::Instance();
    // The profile takes the new id even if the list has no entry for it; only the display depends
    // on the entry.
    if (PlayerNetworkInfo* info = net != nullptr ? net->NetWorkInfo() : nullptr) info->currentAvatarId = id;
    const int index = IndexOfId(id);
    if (index < 0) {
        Log::Warning("当前头像 UI 中未找到头像 ID：" + id, this);
        return;
    }
    ShowOnStartPage(pictures_[static_cast<size_t>(index)]);
    ChooseProfile(index, true);
}

void UISelectProfile::SetProfile() {
    const ProfileInfo* copy = CopyOf(curSelectProfile_.get());
    if (copy == nullptr) return;
    // A locked avatar is refused before anything changes, and the panel stays open.
    if (!copy->unlocked) {
        Log::Info("头像未解锁，无法设置。", this);
        return;
    }
    const int index = CurrentIndex();
    // The player's own choice: it stays on the start page whatever the service answers.
    if (index >= 0 && gameStart) gameStart->SetAvatar(pictures_[static_cast<size_t>(index)]);
    if (const PlayerNetworkInfo* info = LoggedInProfile()) {
        const engine::Ref<UISelectProfile> self = this;
        // Copied for the same reason as in the unlock request: the answer comes after the panel
        // may have changed its choice.
        const std::string id = copy->profileId;
        // The profile's unlocked list goes with it: the service keeps the ids it is sent.
        NetManager::Instance()->PostSetCurrentAvatar(
            info->key, id,
            [self, id](const std::string&) {
                if (self) self->OnCurrentAvatarAccepted(id);
            },
            [](const std::string& error) { Log::Error("设置当前头像失败: " + error); }, info->unlockedAvatarIds);
    }
    // The panel hides without waiting for the answer, and also when nobody is logged in and
    // nothing was sent.
    gameObject()->SetActive(false);
}

void UISelectProfile::ShowOnStartPage(const std::shared_ptr<engine::Sprite>& picture) const {
    if (gameStart) gameStart->ShowProfileAvatar(picture);
}

}  // namespace game
