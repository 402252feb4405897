/*
 * Fills the season result page and plays its rank animation. Awake saves the title template and
 * the list's resting position, and builds the star counter if the page has none; each Open starts
 * from these saved values. Open picks the old and new rank, sets the texts, shows either the star
 * row or the counter at scale zero, and hands over to BuildSequence, which scales them up. The
 * sequence moves the same list that ResetLevelContent puts back, so it is killed before any reset.
 */
#include "game/ui/UISeasonResult.h"

#include "game/online/GameData.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/ui/CurLevelInfo.h"
#include "game/ui/LevelData.h"
#include "game/ui/UIManager.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace game {

using engine::GameObject;
using engine::RectTransform;
using engine::Tween;
using engine::Vector2;

namespace {

constexpr const char* COUNTER_NAME = "天子星星";
constexpr const char* COUNTER_ICON_NAME = "天子星星图标";
constexpr const char* COUNTER_TEXT_NAME = "天子星星数量";
// Both offsets count from the counter's centre: the icon's middle lies 65 to the left, and the
// text box, 180 wide around 70, reaches from -20 to 160.
constexpr Vector2 COUNTER_ICON_POSITION{-65.0f, 0.0f};
constexpr Vector2 COUNTER_TEXT_POSITION{70.0f, 0.0f};
constexpr Vector2 COUNTER_TEXT_SIZE{180.0f, 90.0f};
const engine::Vector3 ZERO_SCALE{0.0f, 0.0f, 0.0f};
const engine::Vector3 FULL_SCALE{1.0f, 1.0f, 1.0f};

// Null while there is no network manager or it holds no profile; callers must check.
const PlayerNetworkInfo* Profile() {
    const NetManager* net = NetManager::Instance();
    return net != nullptr ? net->NetWorkInfo() : nullptr;
}

// The search goes on behind the inserted text, so a replacement that itself contains the
// placeholder is not replaced again and the loop ends. The searched text must not be empty, since
// an empty one is found at every position.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// With both anchors at the parent's middle, the position is an offset from the parent's centre and
// the rect does not stretch with it.
void Centre(RectTransform& rect, Vector2 position) {
    rect.SetAnchorMin({0.5f, 0.5f});
    rect.SetAnchorMax({0.5f, 0.5f});
    rect.SetAnchoredPosition(position);
}

}  // namespace

// ---- creation ----

void UISeasonResult::Awake() {
    if (titleText) {
        titleText->SetSupportRichText(false);   // the season's name comes from the service
        // Kept because Open overwrites the text: once a name has replaced the placeholder, the
        // widget no longer holds anything to replace for the next season.
        titleTemplate = titleText->text();
    }
    // Read before any animation has moved the list; ResetLevelContent returns to it and
    // BuildSequence measures the scroll from it.
    if (levelContent) levelContentStartPosition = levelContent->anchoredPosition();
    BuildEmperorStarCounter();
    if (closeButton) {
        closeButton->onClick.Add([] {
            if (UIManager* pages = UIManager::Instance()) pages->ClosePage<UISeasonResult>();
        });
    }
}

void UISeasonResult::OnDestroy() {
    // A running sequence would go on moving objects of a destroyed page.
    if (sequence.IsActive()) sequence.Kill();
}

// The counter is made from the page's own star and rank text, laid where the star row lies.
void UISeasonResult::BuildEmperorStarCounter() {
    if (!normalRankStarPanel && starParent) normalRankStarPanel = starParent->gameObject();
    // Only a complete pair set on the page is kept; if one of the two is missing, both are built
    // here.
    if (emperorRankStarPanel && emperorRankStarCountText) return;
    auto* parentRect = starParent ? dynamic_cast<RectTransform*>(starParent.get()) : nullptr;
    auto* templateRect = normalRankStarPanel ? dynamic_cast<RectTransform*>(normalRankStarPanel->transform()) : parentRect;
    // The counter becomes a sibling of the star row, not its child, since Open hides the row's
    // object exactly when it shows the counter. Without a parent to hold it nothing is built.
    if (parentRect == nullptr || templateRect == nullptr || templateRect->parent() == nullptr) return;
    // The first star and the new rank's text are the patterns for the look. If either is missing
    // there is no counter, and Open copes with that by checking both references.
    if (starParent->childCount() == 0 || !newRankText) return;

    GameObject* counter = GameObject::CreateWith<RectTransform>(COUNTER_NAME, templateRect->parent()->gameObject());
    auto* counterRect = static_cast<RectTransform*>(counter->transform());
    counterRect->SetAnchorMin(templateRect->anchorMin());
    counterRect->SetAnchorMax(templateRect->anchorMax());
    counterRect->SetPivot(templateRect->pivot());
    counterRect->SetAnchoredPosition(templateRect->anchoredPosition());
    counterRect->SetSizeDelta(templateRect->sizeDelta());

    const engine::Transform* firstStar = starParent->GetChild(0);
    GameObject* icon = GameObject::CreateWith<RectTransform>(COUNTER_ICON_NAME, counter);
    auto* iconRect = static_cast<RectTransform*>(icon->transform());
    Centre(*iconRect, COUNTER_ICON_POSITION);
    if (const auto* starRect = dynamic_cast<const RectTransform*>(firstStar)) iconRect->SetSizeDelta(starRect->sizeDelta());
    if (const engine::Image* starImage = firstStar->gameObject()->GetComponent<engine::Image>()) {
        auto* image = icon->AddComponent<engine::Image>();
        image->SetSprite(starImage->sprite());
        image->SetColor(starImage->color());
        image->SetPreserveAspect(starImage->preserveAspect());
        // Neither the icon nor the number takes pointer input, so they do not block what lies
        // behind them.
        image->SetRaycastTarget(false);
    }

    GameObject* number = GameObject::CreateWith<RectTransform>(COUNTER_TEXT_NAME, counter);
    auto* numberRect = static_cast<RectTransform*>(number->transform());
    Centre(*numberRect, COUNTER_TEXT_POSITION);
    numberRect->SetSizeDelta(COUNTER_TEXT_SIZE);
    auto* text = number->AddComponent<engine::Text>();
    text->SetFont(newRankText->font());
    text->SetFontSize(newRankText->fontSize());
    text->SetFontStyle(newRankText->fontStyle());
    text->SetColor(newRankText->color());
    text->SetVerticalOverflow(engine::Text::VerticalWrapMode::Overflow);
    text->SetRaycastTarget(false);
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    text->SetText("0");
    emperorRankStarCountText = text;
    // Hidden until Open knows whether the rank has unlimited stars.
    counter->SetActive(false);
    emperorRankStarPanel = counter;
}

// ---- showing ----

void UISeasonResult::Open() { Open(0); }

void UISeasonResult::Open(int para) {
    PageBase::Open(para);
    const PlayerNetworkInfo* info = Profile();
    if (titleText) {
        titleText->SetText(ReplaceAll(titleTemplate, SeasonNamePlaceholder, info != nullptr ? info->seasonName : ""));
    }
    // A sequence left from an earlier opening would move the same list and stars as the one built
    // below.
    if (sequence.IsActive()) sequence.Kill();

    // The profile's new rank comes first; without a name there, the current level from the game
    // data stands in.
    std::optional<CurLevelInfo> newRank;
    if (info != nullptr && !info->newRankName.empty()) {
        newRank.emplace(info->newRankName, info->newRankStars);
    } else if (GameData* data = GameData::Instance()) {
        newRank = data->curLevelInfo();
    }
    const LevelData* newLevel = newRank ? newRank->data : nullptr;
    std::optional<CurLevelInfo> oldRank;
    if (info != nullptr && !info->originalRankName.empty()) oldRank.emplace(info->originalRankName, info->originalRankStars);
    // With no old rank in the profile, both texts show the new rank's name.
    const LevelData* oldLevel = oldRank ? oldRank->data : newLevel;
    if (oldRankText && oldLevel != nullptr) oldRankText->SetText(oldLevel->GetDisplayName());
    if (newRankText && newLevel != nullptr) newRankText->SetText(newLevel->GetDisplayName());
    // Brings the layout up to date before BuildSequence reads the positions of the two rank texts.
    ResetLevelContent(true);

    const int stars = newRank ? newRank->CurStars : 0;
    const bool top = newLevel != nullptr && newLevel->unlimitedStars;
    GameObject* normalPanel = normalRankStarPanel ? normalRankStarPanel.get() : starParent ? starParent->gameObject() : nullptr;
    if (normalPanel != nullptr) normalPanel->SetActive(!top);
    if (emperorRankStarPanel) emperorRankStarPanel->SetActive(top);
    if (emperorRankStarCountText) emperorRankStarCountText->SetText(std::to_string(std::max(0, stars)));
    if (starParent) {
        // Old tweens are stopped first, or they would change the scale set here. With 3 stars and
        // 5 icons, icons 0 to 2 become active at scale zero, waiting for their pop, while 3 and 4
        // stay hidden; at a top rank the whole row is hidden.
        for (int i = 0; i < starParent->childCount(); ++i) {
            engine::Transform* star = starParent->GetChild(i);
            Tween::KillTweensOf(star);
            star->SetLocalScale(ZERO_SCALE);
            star->gameObject()->SetActive(!top && i < stars);
        }
    }
    if (emperorRankStarPanel) {
        Tween::KillTweensOf(emperorRankStarPanel->transform());
        emperorRankStarPanel->transform()->SetLocalScale(top ? ZERO_SCALE : FULL_SCALE);
    }
    BuildSequence(top, stars);
}

void UISeasonResult::ResetLevelContent(bool updateLayout) {
    if (!levelContent) return;
    Tween::KillTweensOf(levelContent.get());
    levelContent->SetLocalScale(FULL_SCALE);
    levelContent->SetAnchoredPosition(levelContentStartPosition);
    // Close skips the layout pass, as the page is about to be hidden.
    if (!updateLayout) return;
    engine::Canvas::ForceUpdateCanvases();
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(levelContent.get());
}

void UISeasonResult::BuildSequence(bool top, int stars) {
    sequence = engine::Sequence::Create();
    // Runs in real time, so a paused or slowed game does not hold the animation up, and is tied to
    // the page's object.
    sequence.SetUpdate(true).SetLink(gameObject());
    sequence.AppendInterval(rankHoldDuration);
    if (levelContent) {
        float distance = 0.0f;
        const auto* oldRect = oldRankText ? dynamic_cast<const RectTransform*>(oldRankText->transform()) : nullptr;
        const auto* newRect = newRankText ? dynamic_cast<const RectTransform*>(newRankText->transform()) : nullptr;
        if (oldRect != nullptr && newRect != nullptr) {
            // How far apart the two names lie. With the old name at y -40 and the new one at -160
            // the list rises by 120, which brings the new name to where the old one stood. If
            // either text is missing the distance stays 0 and the step only takes up its time.
            distance = std::fabs(oldRect->anchoredPosition().y - newRect->anchoredPosition().y);
        }
        sequence.Append(engine::UiTweens::AnchorPosY(levelContent.get(), levelContentStartPosition.y + distance, rankDuration)
                            .SetEase(engine::Ease::InOutCubic));
    }
    if (top) {
        if (emperorRankStarPanel) {
            sequence.Append(
                Tween::Scale(emperorRankStarPanel->transform(), 1.0f, starInterval).SetEase(engine::Ease::OutBack));
        }
        // The star row is hidden at a top rank, so the counter's single pop ends the sequence.
        return;
    }
    if (!starParent) return;
    // A count beyond the icons is cut to their number and a negative one to none. Appended steps
    // run one after another: with the default durations, 3 stars end after 0.6 + 0.5 + 3 * 0.12 =
    // 1.46 seconds.
    const int shown = std::min(std::max(0, stars), starParent->childCount());
    for (int i = 0; i < shown; ++i) {
        sequence.Append(Tween::Scale(starParent->GetChild(i), 1.0f, starInterval).SetEase(engine::Ease::OutBack));
    }
}

// ---- closing ----

void UISeasonResult::Close() {
    if (sequence.IsActive()) sequence.Kill();
    ResetLevelContent(false);
    PageBase::Close();
    // Comes last: if this call opens the page again for another result, hiding it afterwards would
    // close that result too.
    if (NetManager* net = NetManager::Instance()) net->OnSeasonResultClosed();
}

}  // namespace game
