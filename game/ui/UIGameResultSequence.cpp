// The result page's star sequence: the counts it starts from, the star reset and the timeline of
// the rank change. Everything runs in unscaled time (the match has stopped time) and dies with the page.
#include "game/ui/UIGameResult.h"

#include "game/audio/AudioManager.h"
#include "game/audio/MusicController.h"
#include "game/online/GameData.h"
#include "game/ui/CurLevelInfo.h"
#include "game/ui/LevelData.h"
#include "game/ui/LevelInfoConfig.h"
#include "game/ui/UIManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

#include <algorithm>
#include <memory>
#include <typeindex>

namespace game {

using engine::GameObject;
using engine::Sequence;
using engine::Tween;
using engine::Vector3;

namespace {

constexpr float ILLUSION_SCALE = 1.5f;
constexpr float FLAG_START_ANGLE = -90.0f;

// The MaxStar of the level below: the one before it in its group, else the last of the group
// below; 0 when there is none.
int PreviousLevelMaxStar(const CurLevelInfo& rank) {
    // The level's group index is clamped into the ladder, so an index outside it reads the nearest
    // group.
    const LevelInfoConfig* ladder = rank.config();
    if (ladder == nullptr || rank.data == nullptr || ladder->levelInfos.empty()) return 0;
    const auto& groups = ladder->levelInfos;
    const int group = std::clamp(rank.data->levelindex, 0, static_cast<int>(groups.size()) - 1);
    const auto& levels = groups[static_cast<size_t>(group)].levels;
    // rankLevel counts from 1, so the level below sits at rankLevel - 2: rank level 3 gives place
    // 1, the group's second entry. Rank level 1 gives -1 and falls through to the last level of
    // the group below.
    const int place = rank.data->rankLevel - 2;
    if (place >= 0 && !levels.empty()) return levels[static_cast<size_t>(std::min(place, static_cast<int>(levels.size()) - 1))].MaxStar;
    if (group >= 1 && !groups[static_cast<size_t>(group - 1)].levels.empty()) {
        return groups[static_cast<size_t>(group - 1)].levels.back().MaxStar;
    }
    return 0;
}

// After a loss at 0 stars the icons start from the level below, since that is where the star is
// taken from: with 0 stars, a previous MaxStar of 3 and 5 icons, 3 are lit. A victory shows the
// current stars as they are, capped at the icon count.
int InitialLit(const CurLevelInfo* rank, bool victory, int icons) {
    if (rank == nullptr) return 0;
    if (victory) return rank->CurStars < 0 ? 0 : std::min(icons, rank->CurStars);
    const int lit = rank->CurStars > 0 ? rank->CurStars : PreviousLevelMaxStar(*rank);
    return std::clamp(lit, 0, icons);
}

// The mean of two opposite corners is the centre wherever the pivot lies; position() alone would
// give the pivot. A transform without a rectangle has only its position.
Vector3 WorldCentre(const engine::Transform& transform) {
    const auto* rect = dynamic_cast<const engine::RectTransform*>(&transform);
    if (rect == nullptr) return transform.position();
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    return (corners[0] + corners[2]) * 0.5f;
}

// Moves a transform so that its rectangle's centre lies on a world point.
void CentreOn(engine::Transform& transform, const Vector3& worldPoint) {
    transform.SetPosition(transform.position() + (worldPoint - WorldCentre(transform)));
}

}  // namespace

// ---- counts ----

UIGameResult::StarCounts UIGameResult::ComputeStarCounts(const CurLevelInfo* rank, bool victory, int starDelta,
                                                         int iconCount) {
    // Must see the rank before Change. With MaxStar 3 and one star won, 2 stars give 3 and stay in
    // the level, while 3 stars give 4 and change it. With one star lost, 0 stars give -1 and
    // change the level, unless it is already the lowest.
    StarCounts counts;
    const int n = std::max(1, starDelta);
    counts.initialLit = InitialLit(rank, victory, iconCount);
    if (rank == nullptr) return counts;
    const LevelData* level = rank->data;
    if (level != nullptr) {
        counts.levelChanges = victory ? !level->unlimitedStars && rank->CurStars + n > level->MaxStar
                                      : rank->CurStars - n < 0 && !rank->IsMinimumLevel();
    }
    if (victory) {
        // The first icon to fill: 2 current stars light icons 0 and 1, so the new star goes to
        // icon 2. After a level change the row starts empty, so filling begins at icon 0.
        counts.moveIndex = counts.levelChanges ? 0 : std::max(0, std::min(iconCount - 1, rank->CurStars));
    } else if (rank->IsMinimumLevel() && rank->CurStars <= 1) {
        // In the lowest level with at most one star no icon is faded; -1 makes the caller skip
        // that part.
        counts.moveIndex = -1;
    } else {
        // The last lit icon is the first to go: 3 lit icons give index 2.
        counts.moveIndex = counts.initialLit == 0 ? -1 : std::min(iconCount - 1, counts.initialLit - 1);
    }
    return counts;
}

int UIGameResult::InitialLitCount(const CurLevelInfo* rank) const {
    return InitialLit(rank, victory, static_cast<int>(starList.size()));
}

// ---- stars ----

engine::Vector3 UIGameResult::SlotCentre(int icon) const {
    const engine::RectTransform* slot = starSlotList[static_cast<size_t>(icon)].get();
    // Without a slot the star's own position stands in, so a caller always gets a usable point.
    // The icon must be a valid index here; PutOnSlot and AppendNewStars check it beforehand.
    return slot != nullptr ? WorldCentre(*slot) : starList[static_cast<size_t>(icon)]->transform()->position();
}

void UIGameResult::PutOnSlot(int icon) {
    if (icon < 0 || static_cast<size_t>(icon) >= starList.size()) return;
    GameObject* star = starList[static_cast<size_t>(icon)].get();
    if (star == nullptr || !starSlotList[static_cast<size_t>(icon)]) return;
    CentreOn(*star->transform(), SlotCentre(icon));
}

// Lights the icons for the rank as it is at the time of the call. Before Change that is the
// starting row, and from the callback at the end of a defeat it is the row of the changed rank.
void UIGameResult::ResetStars() {
    GameData* data = GameData::Instance();
    const int lit = InitialLitCount(data != nullptr ? &data->curLevelInfo() : nullptr);
    for (size_t i = 0; i < starList.size(); ++i) {
        GameObject* star = starList[i].get();
        if (star == nullptr) continue;
        // Running tweens are stopped first, or they would overwrite the position and alpha
        // restored below.
        Tween::KillTweensOf(star->transform());
        star->transform()->SetLocalPosition(starInitialLocalPositions[i]);
        if (auto* group = star->GetComponent<engine::CanvasGroup>()) {
            Tween::KillTweensOf(group);
            group->SetAlpha(1.0f);
        }
        star->SetActive(static_cast<int>(i) < lit);
    }
}

// ---- the sequence ----

void UIGameResult::ResetPieces() {
    if (StarPic) {
        engine::Transform* picture = StarPic->transform();
        // Only x is flattened; the sequence opens by scaling x back to its resting value, so y and
        // z must keep theirs.
        picture->SetLocalScale({0.0f, starPicInitialScale.y, starPicInitialScale.z});
    }
    if (LevelContent) LevelContent->SetLocalPosition(levelContentInitialLocalPosition);
    if (starillusion) {
        starillusion->SetActive(false);
        starillusion->transform()->SetLocalScale(Vector3::one());
    }
    if (flag) {
        flag->SetActive(false);
        const Vector3 euler = flag->transform()->localEulerAngles();
        flag->transform()->SetLocalEulerAngles({euler.x, euler.y, FLAG_START_ANGLE});
    }
    if (bottom) {
        bottom->SetActive(true);
        // Active but scaled to nothing, so it stays out of sight until the last step of
        // AppendFinish scales it to 1.
        bottom->transform()->SetLocalScale(Vector3::zero());
    }
    // Has to run while the rank is still the old one, because the lit icons must match the counts
    // the sequence starts from.
    ResetStars();
}

void UIGameResult::ShowRankTexts(const LevelData* before, const LevelData* after) {
    if (!LevelContent) return;
    if (before != nullptr && oldRankText) oldRankText->SetText(before->GetDisplayName());
    if (after != nullptr && newRankText) newRankText->SetText(after->GetDisplayName());
}

void UIGameResult::ShowRankPanels(const CurLevelInfo& rank) {
    // Taken from the changed rank and kept as a member, because RunResultSequence and AppendFinish
    // use it to leave out the star steps and the glow. It must therefore be set before the
    // timeline is built.
    showingEmperorRank = rank.data != nullptr && rank.data->unlimitedStars;
    if (normalRankStarPanel) normalRankStarPanel->SetActive(!showingEmperorRank);
    if (emperorRankStarPanel) emperorRankStarPanel->SetActive(showingEmperorRank);
    if (emperorRankStarCountText) emperorRankStarCountText->SetText(std::to_string(std::max(0, rank.CurStars)));
    if (showingEmperorRank && (!emperorRankStarPanel || !emperorRankStarCountText)) {
        engine::Log::Warning(UIManager::PageClassName(typeid(*this)) + " 缺少天子面板或天子星数文本引用，请在预制体上拖拽。",
                             this);
    }
}

// Order matters throughout: stop the old sequence, reset the pieces, take the counts, change the
// rank, show the new texts and panels, then build the timeline. With the default durations and all
// pieces set, a plain one-star win lasts 0.4 + 0.5 + 0.25 + 0.3 + 0.3 = 1.75 seconds.
void UIGameResult::RunResultSequence(int starDelta) {
    // A sequence still playing would go on writing to the pieces that are reset next.
    if (victorySequence.IsActive()) victorySequence.Kill();
    ResetPieces();
    if (const AudioManager* clips = AudioManager::Instance()) {
        const AudioManager::Clip& clip = victory ? clips->VictorySound : clips->DefeatSound;
        MusicController* music = clip ? MusicController::Instance() : nullptr;
        if (music != nullptr) music->PlayEffectByFrame(clip, true);
    }

    GameData* data = GameData::Instance();
    CurLevelInfo* rank = data != nullptr ? &data->curLevelInfo() : nullptr;
    const int n = std::max(1, starDelta);
    const int icons = static_cast<int>(starList.size());
    const StarCounts counts = ComputeStarCounts(rank, victory, n, icons);
    // Kept from before Change, which may point the rank at another level; the old rank's name is
    // read from it.
    const LevelData* before = rank != nullptr ? rank->data : nullptr;
    engine::Transform* source = counts.levelChanges ? maxstarinitpos.get() : nomaxstarinitpos.get();

    // Changes the rank held by GameData at once, not when the animation ends, so closing the page
    // early loses nothing. All that describes the old rank must be read above this line.
    if (rank != nullptr) rank->Change(victory, n);
    const LevelData* after = rank != nullptr ? rank->data : nullptr;
    const int starsAfter = rank != nullptr ? rank->CurStars : 0;
    ShowRankTexts(before, after);
    if (rank != nullptr) {
        ShowRankPanels(*rank);
    } else {
        ShowRankPanels(CurLevelInfo());
    }

    victorySequence = Sequence::Create();
    victorySequence.SetUpdate(true).SetLink(gameObject());
    if (StarPic) {
        victorySequence.Append(
            Tween::ScaleX(StarPic->transform(), starPicInitialScale.x, starPicDuration).SetEase(engine::Ease::Linear));
    }
    if (counts.levelChanges) victorySequence.Append(BuildChangeLevelPart());

    if (!showingEmperorRank) {
        if (victory && counts.moveIndex >= 0 && source != nullptr) {
            // Within a level no more stars fly than there are unlit icons: 2 won with 4 of 5 lit
            // gives 1. After a level change the whole new count flies in, so 2 stars give 2
            // flights, and a count of 0 still shows one.
            const int newStars = !counts.levelChanges ? std::min(n, icons - counts.initialLit)
                                 : starsAfter >= 1    ? std::min(icons, starsAfter)
                                                      : 1;
            AppendNewStars(newStars, counts.levelChanges ? 0 : counts.moveIndex, source);
        } else if (!victory && counts.moveIndex >= 0) {
            int lost = std::min(n, counts.initialLit);
            // In the lowest level the rank may lose fewer stars than n, so the real difference is
            // used: 3 lit and 2 left fades one icon, whatever n was.
            if (rank != nullptr && rank->IsMinimumLevel()) {
                const int difference = counts.initialLit - starsAfter;
                lost = difference < 0 ? 0 : std::min(counts.initialLit, difference);
            }
            // Goes from the last lit icon downwards: moveIndex 2 with 2 lost fades icon 2, then
            // icon 1.
            for (int k = 0; k < lost; ++k) AppendLoseStar(counts.moveIndex - k);
        }
    }
    // The fades only work on the icons lit at the start. With 1 star and 2 lost, the single lit
    // icon fades, and this callback then lights the row of the changed rank.
    if (!victory && (counts.levelChanges || (rank != nullptr && rank->IsMinimumLevel()))) {
        const engine::Ref<UIGameResult> self = this;
        victorySequence.AppendCallback([self] {
            if (self) self->ResetStars();
        });
    }
    AppendFinish(counts.moveIndex);
}

// Builds the rank change as a sequence of its own: a hold on the old name, the scroll to the new
// one and, on most victories, the old stars flying off beside the scroll. It relies on Change and
// ShowRankTexts having run, as it reads the new level and measures the finished texts.
Sequence UIGameResult::BuildChangeLevelPart() {
    Sequence part = Sequence::Create();
    float moveStart = 0.0f;
    if (LevelContent) {
        // The names were set just before, so the layout is brought up to date before the two
        // positions are measured.
        engine::Canvas::ForceUpdateCanvases();
        float distance = 0.0f;
        const auto* oldRect = oldRankText ? dynamic_cast<const engine::RectTransform*>(oldRankText->transform()) : nullptr;
        const auto* newRect = newRankText ? dynamic_cast<const engine::RectTransform*>(newRankText->transform()) : nullptr;
        if (oldRect != nullptr && newRect != nullptr) {
            // The content moves up by the gap between the names: y values of 0 and -80 give 80. If
            // either rectangle is absent, the distance stays 0 and the content does not travel.
            distance = std::abs(oldRect->anchoredPosition().y - newRect->anchoredPosition().y);
        }
        part.AppendInterval(changeLevelHoldDuration);
        part.Append(Tween::LocalMoveY(LevelContent.get(), levelContentInitialLocalPosition.y + distance, changeLevelDuration)
                        .SetEase(engine::Ease::InOutCubic));
        // The flights start with the scroll and not with the hold. By default the scroll runs from
        // 0.6 to 1.1 seconds and the flights from 0.6 to 1.2.
        moveStart = changeLevelHoldDuration;
    }
    GameData* data = GameData::Instance();
    const LevelData* after = data != nullptr ? data->curLevelInfo().data : nullptr;
    // Read after Change, so this is the new level. When it has unlimited stars, ShowRankPanels has
    // already hidden the normal star panel and there is no row to collect.
    const bool collect = victory && !(after != nullptr && after->unlimitedStars);
    if (collect && starcollectpoint) {
        const engine::Ref<engine::Transform> target = starcollectpoint.get();
        const float arc = collectArcHeight;
        for (const engine::Ref<GameObject>& star : starList) {
            if (!star) continue;
            const engine::Ref<engine::Transform> icon = star->transform();
            struct Flight {
                Vector3 s, c, e;
            };
            // The end points are known only when the flight starts, so OnStart fills this shared
            // record and the update function reads it on each step.
            auto flight = std::make_shared<Flight>();
            Tween fly = Tween::Virtual(0.0f, 1.0f, collectStarDuration,
                                       [icon, flight](float t) {
                                           if (!icon) return;
                                           const float u = 1.0f - t;
                                           // A quadratic Bezier curve. Halfway the weights are
                                           // 0.25, 0.5 and 0.25, so with both ends at height 0 and
                                           // an arc of 120 the star passes at height 60, half the
                                           // control point's height.
                                           icon->SetPosition(flight->s * (u * u) + flight->c * (2.0f * u * t) +
                                                             flight->e * (t * t));
                                       })
                            .SetEase(engine::Ease::Linear)
                            .OnStart([icon, target, flight, arc] {
                                if (!icon || !target) return;
                                flight->s = icon->position();
                                flight->e = target->position();
                                flight->c = Vector3((flight->s.x + flight->e.x) * 0.5f,
                                                    std::max(flight->s.y, flight->e.y) + arc,
                                                    (flight->s.z + flight->e.z) * 0.5f);
                            });
            part.Insert(moveStart, fly);
        }
    }
    // Runs even when there is no collect point. The icons must be hidden and back at their places
    // before AppendNewStars, whose callbacks take a star's place as the end of its flight.
    if (collect) {
        const engine::Ref<UIGameResult> self = this;
        part.AppendCallback([self] {
            if (!self) return;
            for (size_t i = 0; i < self->starList.size(); ++i) {
                if (GameObject* star = self->starList[i].get()) {
                    star->SetActive(false);
                    star->transform()->SetLocalPosition(self->starInitialLocalPositions[i]);
                }
            }
        });
    }
    return part;
}

// Adds the stars one after another, each as a placing callback, a flight and a final alignment, so
// 2 stars take 1 second at the default duration. Icons outside the row or empty are skipped
// without using up time.
void UIGameResult::AppendNewStars(int newStars, int firstIcon, engine::Transform* source) {
    const engine::Ref<UIGameResult> self = this;
    const engine::Ref<engine::Transform> from = source;
    for (int k = 0; k < newStars; ++k) {
        const int icon = firstIcon + k;
        if (icon < 0 || static_cast<size_t>(icon) >= starList.size() || !starList[static_cast<size_t>(icon)]) continue;
        struct Flight {
            Vector3 start, end;
        };
        auto flight = std::make_shared<Flight>();
        const engine::Ref<engine::Transform> star = starList[static_cast<size_t>(icon)]->transform();
        victorySequence.AppendCallback([self, star, from, flight, icon] {
            if (!self || !star) return;
            // Measured when the flight begins, after earlier steps have put the row in place. The
            // added offset makes the star's centre, not its pivot, land on the slot's centre.
            flight->end = star->position();
            if (self->starSlotList[static_cast<size_t>(icon)]) {
                flight->end += self->SlotCentre(icon) - WorldCentre(*star);
            }
            // If the source has gone by then, the start equals the end and the star simply appears
            // in its place.
            flight->start = from ? from->position() : flight->end;
            star->gameObject()->SetActive(true);
            star->SetPosition(flight->start);
        });
        victorySequence.Append(Tween::Virtual(0.0f, 1.0f, newStarDuration,
                                              [star, flight](float t) {
                                                  if (star) star->SetPosition(Vector3::Lerp(flight->start, flight->end, t));
                                              })
                                   .SetEase(engine::Ease::Linear));
        // Aligns once more with the slot as it is now, since the end point dates from the start of
        // the flight.
        victorySequence.AppendCallback([self, icon] {
            if (self) self->PutOnSlot(icon);
        });
    }
}

// Fades one icon out and then hides it. Called once for each lost star, it lengthens the shared
// sequence, so the icons vanish in turn.
void UIGameResult::AppendLoseStar(int icon) {
    if (icon < 0 || static_cast<size_t>(icon) >= starList.size() || !starList[static_cast<size_t>(icon)]) return;
    GameObject* star = starList[static_cast<size_t>(icon)].get();
    auto* group = star->GetComponent<engine::CanvasGroup>();
    // The fade needs a canvas group, so one is added on first use; it stays on the star, where
    // ResetStars finds it and restores its alpha.
    if (group == nullptr) group = star->AddComponent<engine::CanvasGroup>();
    const engine::Ref<GameObject> starRef = star;
    const engine::Ref<engine::CanvasGroup> groupRef = group;
    victorySequence.AppendCallback([starRef, groupRef] {
        if (starRef) starRef->SetActive(true);
        if (groupRef) groupRef->SetAlpha(1.0f);
    });
    victorySequence.Append(engine::UiTweens::Fade(group, 0.0f, loseStarDuration).SetEase(engine::Ease::Linear));
    victorySequence.AppendCallback([starRef, groupRef] {
        // Hidden first and then set back to full alpha, so the icon is fully visible the next time
        // it is activated.
        if (starRef) starRef->SetActive(false);
        if (groupRef) groupRef->SetAlpha(1.0f);
    });
}

// Closes every variant of the timeline: the glow for a victory outside the unlimited rank, then
// the flag, then the bottom piece. Each is left out when its reference is empty.
void UIGameResult::AppendFinish(int moveIndex) {
    if (victory && !showingEmperorRank && starillusion) {
        const engine::Ref<UIGameResult> self = this;
        const engine::Ref<GameObject> glow = starillusion.get();
        victorySequence.AppendCallback([self, glow, moveIndex] {
            if (!self || !glow) return;
            // The glow is centred on the first star gained, found only when the callback runs
            // because the stars have moved by then. An index outside the row leaves the glow where
            // it stands.
            if (moveIndex >= 0 && static_cast<size_t>(moveIndex) < self->starList.size()) {
                if (const GameObject* star = self->starList[static_cast<size_t>(moveIndex)].get()) {
                    CentreOn(*glow->transform(), WorldCentre(*star->transform()));
                }
            }
            glow->transform()->SetLocalScale(Vector3::one());
            glow->SetActive(true);
        });
        victorySequence.Append(Tween::Scale(starillusion->transform(), ILLUSION_SCALE, illusionDuration)
                                   .SetEase(engine::Ease::Linear));
        victorySequence.AppendCallback([glow] {
            if (glow) glow->SetActive(false);
        });
    }
    if (flag) {
        const engine::Ref<GameObject> banner = flag.get();
        victorySequence.AppendCallback([banner] {
            if (banner) banner->SetActive(true);
        });
        // Read while building, after ResetPieces has set the start angle; x and y are kept and
        // only z turns, from -90 to 0.
        const Vector3 euler = flag->transform()->localEulerAngles();
        victorySequence.Append(
            Tween::LocalRotate(flag->transform(), {euler.x, euler.y, 0.0f}, flagDuration).SetEase(engine::Ease::Linear));
    }
    if (bottom) {
        victorySequence.Append(Tween::Scale(bottom->transform(), 1.0f, bottomDuration).SetEase(engine::Ease::Linear));
    }
}

}  // namespace game
