#pragma once
// The avatar page's carousel: a horizontal scroll view with one AvatarItem per catalogue row that
// snaps. Whatever the player drags or taps, the chosen entry slides to the carousel's centre and a
// selection frame springs onto it; during a drag the frame follows the entry nearest the centre
// while the selection waits for the drag's end. Its tweens end with its object.

#include "game/ui/AvatarItem.h"

#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/ScrollRect.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace game {

class ProfileInfoConfig;

class AvatarCarouselSelector : public engine::ScrollRect {
public:
    // Builds the entries once; nothing when built, without a template or content. Without a
    // catalogue it logs an error and a later call tries again.
    void BuildItems();
    // Selects the entry (raising SelectionChanged when it is a new one), moves the frame onto it
    // and slides it to the centre; nothing without an entry or content.
    void CenterOnItem(AvatarItem* item, bool animate);
    // The first entry whose row has the id; nothing for an empty id or no match.
    void SelectByProfileId(const std::string& profileId, bool animate);
    // Nothing outside 0 .. count - 1.
    void SelectIndex(int index, bool animate);
    // Every entry with a row is unlocked exactly when its id is listed (all locked for nullptr).
    void ApplyUnlockStates(const std::vector<std::string>* unlockedIds);
    // The layout group's left and right margins that let the first and the last entry stand at
    // the centre; nothing without content, entries, layout group or viewport.
    void ApplyEdgeMargins();

    const std::vector<engine::Ref<AvatarItem>>& Items() const { return items_; }
    AvatarItem* Selected() const { return selected_.get(); }
    AvatarItem* HighlightedItem() const { return highlightedItem_.get(); }
    // The selected entry's id; empty without one.
    std::string SelectedProfileId() const;
    engine::RectTransform* SelectionFrame() const { return selectionFrame.get(); }
    bool IsSliding() const { return contentTween_.IsActive(); }
    bool IsFrameMoving() const { return frameTween_.IsActive(); }
    bool IsBuilt() const { return built_; }

    engine::CallbackList<AvatarItem*> SelectionChanged;

    std::string itemTemplate;                              // template path; carries an AvatarItem
    std::shared_ptr<const ProfileInfoConfig> profileConfig;   // ProfileInfoConfig::Instance() when unset
    engine::Ref<engine::RectTransform> centerPoint;        // the viewport's centre when unset
    float itemSpacing = 12.0f;
    float centerDuration = 0.22f;
    engine::Ref<engine::RectTransform> selectionFrame;     // created at build when unset
    float frameMoveDuration = 0.2f;
    float frameOvershoot = 1.7f;                           // 0 or less: no overshoot
    int defaultIndex = 0;
    float dragClickThreshold = 12.0f;                      // pixels; a shorter drag is a tap

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine InitialCentreRoutine();
    void SetUpFrame();
    void ConfigureContentLayout();
    void OnItemClicked(AvatarItem* item);
    void MoveFrameTo(const AvatarItem& item, bool animate);
    void SlideContentTo(const AvatarItem& item, bool animate);
    AvatarItem* NearestToCenter() const;
    AvatarItem* ItemUnderPointer(engine::Vector2 screenPoint, const engine::Camera* camera) const;
    engine::Vector3 CenterWorld() const;
    // The content's anchored x that puts the entry at the centre.
    float RawX(const AvatarItem& item) const;
    void StopContentSlide();
    void StopFrameMove();

    std::vector<engine::Ref<AvatarItem>> items_;
    std::shared_ptr<const ProfileInfoConfig> catalogue_;   // keeps the rows the entries point at
    engine::Ref<AvatarItem> selected_;
    engine::Ref<AvatarItem> highlightedItem_;
    engine::Ref<AvatarItem> pressItem_;
    engine::Vector2 pressScreenPosition_;
    bool built_ = false;
    engine::Tween contentTween_;
    engine::Tween frameTween_;
};

}  // namespace game
