#pragma once
// The start page's avatar panel: every avatar of the catalogue in a horizontal scroll view, the
// entry nearest to a centre mark being the current choice, snapped onto the mark when a drag ends
// or an entry is tapped. It can make the chosen avatar the player's current one and ask the game
// service to unlock a locked one. It lies over the start page, hidden until the page's avatar
// button opens it; the start page refreshes it from the profile each time it is shown. It works on
// its own copies of the catalogue rows and never changes the catalogue.

#include "game/ui/PageBase.h"
#include "game/ui/ProfileInfoConfig.h"
#include "game/ui/ProfileSelectionData.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/EventInterfaces.h"
#include "engine/time/Routine.h"
#include "engine/tween/Tween.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Button;
class GameObject;
class HorizontalLayoutGroup;
class Image;
class RectTransform;
class ScrollRect;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace game {

class UIGameStart;

class UISelectProfile : public PageBase, public engine::IEndDragHandler {
public:
    // Refreshes from the logged-in profile (lock states, current avatar), then hides the panel.
    void Init();
    // The service's unlocked ids become the lock states, with the profile's current avatar.
    void OnGetUnlockedAvatarsSuccess(const std::vector<std::string>& unlockedIds);
    // Applies lock states and the current avatar; an error without data.
    void Init(const ProfileSelectionData* data);
    // Makes the chosen avatar the current one (the confirm control), then hides the panel.
    void SetProfile();
    // Chooses the entry at the index and snaps to it.
    void OnClickProfile(int index);
    // Chooses the entry nearest to the centre mark without moving anything.
    void OnDragSlide();
    void SnapScrollViewToCurrentProfile(bool refreshNearest);
    // The unlock button's action.
    void UnlockCurrentProfile();
    // The scroll position that puts the current entry on the centre mark; false when there is
    // nothing to scroll or no current entry.
    bool TryGetTargetNormalizedPosition(float& target) const;

    void OnEndDrag(engine::PointerEventData& eventData) override;

    // Read-only views of the runtime state.
    engine::GameObject* CurSelectProfile() const { return curSelectProfile_.get(); }
    int CurrentIndex() const;
    const std::vector<engine::Ref<engine::GameObject>>& AllProfiles() const { return allProfiles_; }
    // The panel's copy of an entry's row; nullptr when the entry has none.
    const ProfileInfo* CopyOf(const engine::GameObject* entry) const;
    bool IsSnapping() const { return scrollSnapTween_.IsActive(); }

    engine::Ref<UIGameStart> gameStart;
    engine::Ref<engine::RectTransform> ContentPa;
    engine::Ref<engine::Image> selectbackground;
    std::string entryTemplate;                      // template path; carries a ProfileItemView
    engine::Ref<engine::Transform> CenterSelectPoint;
    engine::Ref<engine::Text> text_lockstate;
    engine::Ref<engine::Button> unlockBn;
    float selectMoveDuration = 0.2f;
    float selectBackgroundOffsetX = 2.0f;
    float snapDuration = 0.25f;
    engine::Ref<engine::ScrollRect> scrollView;     // the nearest above ContentPa when unset

protected:
    void Awake() override;

private:
    void BuildEntries(const ProfileInfoConfig& catalogue);
    void WireScrollViewEvents();
    void ChooseProfile(int index, bool setScroll);
    void RefreshLockStateText(const engine::GameObject* entry);
    void SetScrollAtOnce();
    void PutHighlightHome();
    void MoveHighlightHome();
    void RebuildContentLayout();
    void StopScrollMotion();
    void SetScrollValue(float value);
    // Step 13 and step 14 of the service's answers.
    void OnUnlockAccepted(const std::string& id);
    void OnCurrentAvatarAccepted(const std::string& id);
    // The start page's avatar button shows the picture.
    void ShowOnStartPage(const std::shared_ptr<engine::Sprite>& picture) const;
    int IndexOfId(const std::string& id) const;
    engine::Routine InitialPositionRoutine(int index);

    engine::Ref<engine::GameObject> curSelectProfile_;
    std::vector<engine::Ref<engine::GameObject>> allProfiles_;
    std::unordered_map<engine::Ref<engine::GameObject>, ProfileInfo> profileInfoDict_;
    std::vector<std::shared_ptr<engine::Sprite>> pictures_;   // per entry, in AllProfiles order
    engine::Ref<engine::HorizontalLayoutGroup> contentLayoutGroup_;
    engine::Tween scrollSnapTween_;
    bool isSettingScrollValue_ = false;
    engine::RoutineHandle initialPositionRoutine_;
    engine::Vector2 selectBackgroundAnchoredPosition_;
};

}  // namespace game
