/*
 * Turns the profile catalogue into a row of entries and keeps one of them centred. Taps, drag ends
 * and selection calls all meet in CenterOnItem, which updates the selection and then starts two
 * separate motions: the frame's position inside the content and the content's own anchored x. Both
 * targets are computed from the entries' current world corners, so margins and layout have to be
 * settled before anything is centred. Each motion has one tween, and the old one is stopped before
 * a new one starts.
 */
#include "game/ui/AvatarCarouselSelector.h"

#include "game/ui/ProfileInfoConfig.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/input/EventData.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace game {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float FRAME_PADDING = 10.0f;   // the created frame is this much larger than an entry on each axis
const engine::Color FRAME_COLOR(1.0f, 0.84f, 0.3f, 0.35f);

// Halves go to the even neighbour, so a margin of 112.5 is 112 and 113.5 is 114.
float RoundHalfToEven(float value) {
    const float lower = std::floor(value);
    const float fraction = value - lower;
    if (fraction > 0.5f) return lower + 1.0f;
    if (fraction < 0.5f) return lower;
    return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

// Corners 0 and 2 are opposite, so their mean is the middle of the rect whatever its pivot; the
// transform's position would give the pivot point instead.
Vector3 WorldCentreOf(const RectTransform& rect) {
    Vector3 corners[4];
    rect.GetWorldCorners(corners);
    return (corners[0] + corners[2]) * 0.5f;
}

}  // namespace

// ---- creation ----

void AvatarCarouselSelector::Awake() {
    ScrollRect::Awake();
    SetHorizontal(true);
    SetVertical(false);
    // The snap decides where the content rests, so the base class must not pull it back to its own
    // bounds; SlideContentTo does its own clamping.
    SetMovementType(MovementType::Unrestricted);
    // Needs the template path and the content by now. If either is still unset nothing is built,
    // and the centring routine started by Start finds no entries and ends.
    BuildItems();
}

void AvatarCarouselSelector::Start() {
    ScrollRect::Start();
    StartRoutine(InitialCentreRoutine());
}

// The tweens go first, while the content and the frame they write to are still in the base class's
// care.
void AvatarCarouselSelector::OnDestroy() {
    StopContentSlide();
    StopFrameMove();
    ScrollRect::OnDestroy();
}

// The layout of a freshly shown carousel lands a frame later; centre the default entry once it has.
engine::Routine AvatarCarouselSelector::InitialCentreRoutine() {
    co_await engine::NextFrame{};
    // The margins depend on the viewport's laid-out width, hence the frame's wait. They move every
    // entry, so the layout is rebuilt at once; otherwise the centring below would measure the old
    // positions.
    ApplyEdgeMargins();
    engine::Canvas::ForceUpdateCanvases();
    if (content() != nullptr) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(content());
    if (items_.empty()) co_return;
    // A selection made while the layout was landing (the page's refresh) stays; it is only re-centred.
    if (AvatarItem* current = selected_.get()) {
        CenterOnItem(current, false);
        co_return;
    }
    // An index out of range falls to the nearest end: with 5 entries, 9 becomes 4 and -1 becomes
    // 0. The empty list was ruled out above, so last is at least 0.
    const int last = static_cast<int>(items_.size()) - 1;
    CenterOnItem(items_[static_cast<size_t>(std::clamp(defaultIndex, 0, last))].get(), false);
}

void AvatarCarouselSelector::BuildItems() {
    // built_ is set only at the very end, so a return from here or from the missing catalogue
    // leaves the way open for another call.
    if (built_ || itemTemplate.empty() || content() == nullptr) return;
    // An assigned catalogue wins over the shared one. The pointer is kept in a member because each
    // entry holds the plain address of its row.
    catalogue_ = profileConfig ? profileConfig : ProfileInfoConfig::Instance();
    if (!catalogue_) {
        engine::Log::Error("AvatarCarouselSelector 找不到 ProfileInfoConfig。", this);
        return;
    }
    ConfigureContentLayout();
    RectTransform* parent = content();
    // Clears entries already placed under the content, so they don't mix with the built ones;
    // other children, such as an assigned frame, stay. Counting down keeps the indices still to
    // visit valid if a child leaves the list.
    for (int i = parent->childCount(); i-- > 0;) {
        GameObject* child = parent->GetChild(i)->gameObject();
        if (child->GetComponent<AvatarItem>() != nullptr) GameObject::Destroy(child);
    }
    items_.clear();
    int n = 0;
    for (const ProfileInfo& row : catalogue_->profileInfos) {
        GameObject* entry = engine::Templates::Instantiate(itemTemplate, parent);
        auto* item = entry != nullptr ? entry->GetComponent<AvatarItem>() : nullptr;
        if (item == nullptr) {
            engine::Log::Error("头像条目模板不存在或缺少 AvatarItem：" + itemTemplate, this);
            if (entry != nullptr) GameObject::Destroy(entry);
            // Every row uses the same template, so one that fails here would fail for the
            // remaining rows too.
            break;
        }
        entry->SetActive(true);
        // The layout group places children in sibling order, so this keeps the row in catalogue
        // order.
        entry->transform()->SetAsLastSibling();
        entry->SetName(engine::Format("Avatar_{0}", n));
        // n grows only together with items_, so an entry's index is also its place in that list
        // and fits SelectIndex.
        item->Setup(&row, n);
        item->Clicked.Add(this, &AvatarCarouselSelector::OnItemClicked);
        items_.emplace_back(item);
        ++n;
    }
    selected_ = nullptr;
    highlightedItem_ = nullptr;
    // Comes after the entries because a frame without a size of its own takes it from the first
    // one.
    SetUpFrame();
    built_ = true;
}

// Entries keep the size their template gave them, and the fitter widens the content to hold them
// with spacing and margins. The height is left alone. Existing components are reused, so settings
// not touched here survive.
void AvatarCarouselSelector::ConfigureContentLayout() {
    GameObject* host = content()->gameObject();
    auto* layout = host->GetComponent<engine::HorizontalLayoutGroup>();
    if (layout == nullptr) layout = host->AddComponent<engine::HorizontalLayoutGroup>();
    layout->SetChildAlignment(engine::TextAnchor::MiddleCenter);
    layout->SetSpacing(itemSpacing);
    layout->SetChildControlWidth(false);
    layout->SetChildControlHeight(false);
    layout->SetChildForceExpandWidth(false);
    layout->SetChildForceExpandHeight(false);
    auto* fitter = host->GetComponent<engine::ContentSizeFitter>();
    if (fitter == nullptr) fitter = host->AddComponent<engine::ContentSizeFitter>();
    fitter->SetHorizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    fitter->SetVerticalFit(engine::ContentSizeFitter::FitMode::Unconstrained);
}

void AvatarCarouselSelector::SetUpFrame() {
    const RectTransform* first = !items_.empty() && items_[0] ? items_[0]->ItemRect() : nullptr;
    const Vector2 entrySize = first != nullptr ? first->rect().size() : Vector2();
    if (!selectionFrame) {
        // With neither a frame nor an entry to measure there is nothing to size; the frame stays
        // unset and MoveFrameTo then does nothing.
        if (first == nullptr) return;
        GameObject* frame = GameObject::CreateWith<RectTransform>("SelectionFrame", content()->gameObject());
        auto* image = frame->AddComponent<engine::Image>();
        image->SetColor(FRAME_COLOR);
        image->SetRaycastTarget(false);
        selectionFrame = static_cast<RectTransform*>(frame->transform());
        // A 200 by 200 entry gives a 210 by 210 frame, 5 wider on each side.
        selectionFrame->SetSizeDelta(entrySize + Vector2(FRAME_PADDING, FRAME_PADDING));
    }
    RectTransform* frame = selectionFrame.get();
    if (frame->parent() != content()) frame->SetParent(content(), false);
    if (frame->rect().width <= 0.0f && first != nullptr) frame->SetSizeDelta(entrySize + Vector2(FRAME_PADDING, FRAME_PADDING));
    // The size is read before the anchors change and written back after, since a size delta is
    // relative to the anchors and would mean another size once they meet in one point.
    const Vector2 size = frame->rect().size();
    // With both anchors on the content's pivot, the frame's anchored position equals a point in
    // the content's local space. MoveFrameTo relies on this when it uses a converted world point
    // directly.
    frame->SetAnchorMin(content()->pivot());
    frame->SetAnchorMax(content()->pivot());
    frame->SetPivot({0.5f, 0.5f});
    frame->SetSizeDelta(size);
    auto* element = frame->gameObject()->GetComponent<engine::LayoutElement>();
    if (element == nullptr) element = frame->gameObject()->AddComponent<engine::LayoutElement>();
    // Without this the layout group would give the frame a slot in the row and push the entries
    // aside.
    element->SetIgnoreLayout(true);
    // The frame lies over the chosen entry, so it must let taps and drags through to it.
    if (auto* image = frame->gameObject()->GetComponent<engine::Image>()) image->SetRaycastTarget(false);
    frame->SetAsLastSibling();
}

void AvatarCarouselSelector::ApplyEdgeMargins() {
    RectTransform* parent = content();
    if (parent == nullptr || items_.empty() || !items_[0]) return;
    auto* layout = parent->gameObject()->GetComponent<engine::HorizontalLayoutGroup>();
    const RectTransform* view = viewRect();
    const RectTransform* first = items_[0]->ItemRect();
    if (layout == nullptr || view == nullptr || first == nullptr) return;
    // A 1000 wide viewport and a 200 wide entry give 400 on each side, so the first entry's middle
    // lies at 400 + 100 = 500, half the viewport. An entry wider than the viewport gives 0 rather
    // than a negative margin.
    const int margin = static_cast<int>(RoundHalfToEven(std::max(0.0f, (view->rect().width - first->rect().width) / 2.0f)));
    engine::RectOffset padding = layout->padding();
    padding.left = margin;
    padding.right = margin;
    layout->SetPadding(padding);
}

// ---- lookups ----

std::string AvatarCarouselSelector::SelectedProfileId() const {
    const AvatarItem* item = selected_.get();
    return item != nullptr && item->Data() != nullptr ? item->Data()->profileId : std::string();
}

Vector3 AvatarCarouselSelector::CenterWorld() const {
    if (const RectTransform* mark = centerPoint.get()) return WorldCentreOf(*mark);
    const RectTransform* view = viewRect();
    return view != nullptr ? WorldCentreOf(*view) : transform()->position();
}

AvatarItem* AvatarCarouselSelector::NearestToCenter() const {
    const Vector3 centre = CenterWorld();
    AvatarItem* nearest = nullptr;
    float best = FLT_MAX;
    for (const engine::Ref<AvatarItem>& item : items_) {
        if (!item) continue;
        // Squared distances order the same as real ones and save the root. The strict comparison
        // leaves a tie with the earlier entry.
        const float distance = (item->WorldCenter() - centre).SqrMagnitude();
        if (distance < best) {
            best = distance;
            nearest = item.get();
        }
    }
    return nearest;
}

AvatarItem* AvatarCarouselSelector::ItemUnderPointer(Vector2 screenPoint, const engine::Camera* camera) const {
    // An entry that contains the point wins outright. A press in a gap or a margin falls through
    // to the entry whose centre is nearest on screen, so the result is null only when no entry is
    // left.
    for (const engine::Ref<AvatarItem>& item : items_) {
        if (item && item->ContainsScreenPoint(screenPoint, camera)) return item.get();
    }
    AvatarItem* nearest = nullptr;
    float best = FLT_MAX;
    for (const engine::Ref<AvatarItem>& item : items_) {
        if (!item) continue;
        const Vector2 screen = RectTransform::WorldToScreenPoint(camera, item->WorldCenter());
        const float distance = (screen - screenPoint).SqrMagnitude();
        if (distance < best) {
            best = distance;
            nearest = item.get();
        }
    }
    return nearest;
}

// The distance still to travel plus the present position, so the answer doesn't depend on how far
// the content is scrolled. With the centre at 500 and the entry at 724 in content space, an
// anchored x of 0 gives -224; once there, the centre reads 724 and the result is again -224. The
// content must be set.
float AvatarCarouselSelector::RawX(const AvatarItem& item) const {
    const RectTransform* parent = content();
    const float centreX = parent->InverseTransformPoint(CenterWorld()).x;
    const float itemX = parent->InverseTransformPoint(item.WorldCenter()).x;
    return centreX - itemX + parent->anchoredPosition().x;
}

// ---- dragging ----

void AvatarCarouselSelector::OnBeginDrag(engine::PointerEventData& eventData) {
    // A slide still running would write the content's x against the drag.
    StopContentSlide();
    ScrollRect::OnBeginDrag(eventData);
    // Where the pointer went down: the drag only begins once it has moved a little.
    pressScreenPosition_ = eventData.pressPosition;
    // Looked up now because the drag moves the content, and by its end another entry may lie under
    // the same screen point.
    pressItem_ = ItemUnderPointer(pressScreenPosition_, eventData.pressEventCamera());
    // Starts from the selection, so the frame moves only once a different entry comes nearest.
    highlightedItem_ = selected_;
}

void AvatarCarouselSelector::OnDrag(engine::PointerEventData& eventData) {
    // The base class moves the content first, so the nearest entry is judged at its new position.
    ScrollRect::OnDrag(eventData);
    AvatarItem* nearest = NearestToCenter();
    // Drag events come in quick succession; without this check each would restart the frame's
    // tween towards the same entry.
    if (nearest == nullptr || nearest == highlightedItem_.get()) return;
    highlightedItem_ = nearest;
    MoveFrameTo(*nearest, true);
}

void AvatarCarouselSelector::OnEndDrag(engine::PointerEventData& eventData) {
    ScrollRect::OnEndDrag(eventData);
    StopContentSlide();
    // Measures from press to release in a straight line, not the path between. At the default
    // threshold a release 10 pixels away picks the pressed entry, one 13 pixels away the entry
    // nearest the centre.
    const bool tap = (eventData.position - pressScreenPosition_).Magnitude() <= dragClickThreshold;
    AvatarItem* target = tap ? pressItem_.get() : NearestToCenter();
    // The pressed entry may be unset or destroyed by now; the nearest one takes its place.
    if (target == nullptr) target = NearestToCenter();
    if (target == nullptr) return;
    highlightedItem_ = target;
    CenterOnItem(target, true);
}

void AvatarCarouselSelector::OnItemClicked(AvatarItem* item) {
    if (item == nullptr) return;
    highlightedItem_ = item;
    CenterOnItem(item, true);
}

// ---- choosing ----

void AvatarCarouselSelector::SelectByProfileId(const std::string& profileId, bool animate) {
    if (profileId.empty()) return;
    for (const engine::Ref<AvatarItem>& item : items_) {
        if (item && item->Data() != nullptr && item->Data()->profileId == profileId) {
            CenterOnItem(item.get(), animate);
            return;
        }
    }
}

void AvatarCarouselSelector::SelectIndex(int index, bool animate) {
    // The negative test has to come before the cast, which would turn -1 into a huge unsigned
    // number.
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) return;
    CenterOnItem(items_[static_cast<size_t>(index)].get(), animate);
}

// Replaces the state Setup took from the row: the row's own unlocked flag isn't consulted, so an
// id that isn't listed is locked whatever the catalogue says.
void AvatarCarouselSelector::ApplyUnlockStates(const std::vector<std::string>* unlockedIds) {
    for (const engine::Ref<AvatarItem>& item : items_) {
        if (!item || item->Data() == nullptr) continue;
        const bool listed = unlockedIds != nullptr && std::find(unlockedIds->begin(), unlockedIds->end(),
                                                                item->Data()->profileId) != unlockedIds->end();
        item->SetUnlocked(listed);
    }
}

void AvatarCarouselSelector::CenterOnItem(AvatarItem* item, bool animate) {
    if (item == nullptr || content() == nullptr) return;
    // Choosing the selected entry again raises no event but still moves frame and content, which
    // brings it back after a drag. For a new one, the member and every entry's flag are set before
    // the event, so listeners see the finished selection.
    if (item != selected_.get()) {
        selected_ = item;
        for (const engine::Ref<AvatarItem>& entry : items_) {
            if (entry) entry->SetSelected(entry.get() == item);
        }
        SelectionChanged.Invoke(item);
    }
    MoveFrameTo(*item, animate);
    SlideContentTo(*item, animate);
}

void AvatarCarouselSelector::MoveFrameTo(const AvatarItem& item, bool animate) {
    RectTransform* frame = selectionFrame.get();
    if (frame == nullptr || content() == nullptr) return;
    // The frame is a child of the content and travels with it, so a target in content space stays
    // right while the content slides.
    const Vector3 local = content()->InverseTransformPoint(item.WorldCenter());
    const Vector2 target{local.x, local.y};
    StopFrameMove();
    if (!animate) {
        frame->SetAnchoredPosition(target);
        return;
    }
    const engine::Ref<RectTransform> frameRef = frame;
    const Vector2 from = frame->anchoredPosition();
    frameTween_ = engine::Tween::Virtual(0.0f, 1.0f, frameMoveDuration,
                                         [frameRef, from, target](float t) {
                                             // With the overshooting ease t goes past 1 before
                                             // settling: from 100 to 324, a t of 1.1 puts the
                                             // frame at 346.4. The captured reference is checked
                                             // each step in case the frame is gone.
                                             if (frameRef) frameRef->SetAnchoredPosition(from + (target - from) * t);
                                         })
                      .SetUpdate(true)
                      .SetLink(gameObject());
    if (frameOvershoot > 0.0f) {
        frameTween_.SetEase(engine::Ease::OutBack, frameOvershoot);
    } else {
        frameTween_.SetEase(engine::Ease::OutCubic);
    }
}

void AvatarCarouselSelector::SlideContentTo(const AvatarItem& item, bool animate) {
    RectTransform* parent = content();
    float goal = RawX(item);
    // Keeps the goal between those of the two end entries. Later entries need a smaller x, so the
    // last one usually gives the lower bound: five entries 224 apart with the first at 0 allow
    // -896 to 0. min and max make the order irrelevant.
    if (items_.size() >= 2 && items_.front() && items_.back()) {
        const float a = RawX(*items_.front());
        const float b = RawX(*items_.back());
        goal = std::clamp(goal, std::min(a, b), std::max(a, b));
    }
    StopContentSlide();
    if (!animate) {
        parent->SetAnchoredPosition({goal, parent->anchoredPosition().y});
        return;
    }
    // Speed left over from the drag would go on moving the content while the tween writes its x.
    StopMovement();
    SetVelocity(Vector2());
    const engine::Ref<RectTransform> contentRef = parent;
    contentTween_ = engine::Tween::Virtual(parent->anchoredPosition().x, goal, centerDuration,
                                           [contentRef](float x) {
                                               // Only x is tweened; y is read afresh each step, so
                                               // a change made to it meanwhile is kept.
                                               if (contentRef) contentRef->SetAnchoredPosition({x, contentRef->anchoredPosition().y});
                                           })
                        .SetEase(engine::Ease::OutCubic)
                        .SetUpdate(true)
                        .SetLink(gameObject());
}

void AvatarCarouselSelector::StopContentSlide() {
    if (contentTween_.IsActive()) contentTween_.Kill();
}

void AvatarCarouselSelector::StopFrameMove() {
    if (frameTween_.IsActive()) frameTween_.Kill();
}

}  // namespace game
