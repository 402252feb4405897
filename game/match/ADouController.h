#pragma once
// The escorted hero of one side (ADou). It walks its side's road from start to end at a fixed
// pace, then stands on the last cell with its hearts shown. Each monster that reaches the road's
// end costs it hearts; when the last one goes, the match is decided once its hurt animation has
// played (at once without one): the enemy's hero losing wins the match, the player's loses it.
// While monsters close in on the road's end it plays a danger warning. Made from its template by
// GameManager, which sets Faction right after creation.

#include "game/match/GridFaction.h"
#include "game/match/GridPoint.h"

#include "engine/anim/AnimationState.h"
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Image;
class SkeletonAnimation;
}  // namespace engine

namespace game {

class GridCell;

class ADouController : public engine::Component {
public:
    GridFaction Faction = GridFaction::Player;

    // -- template settings --
    // Parent of the heart images.
    engine::Ref<engine::GameObject> healthDisplayRoot;
    // Copied for missing hearts; when unset, the first heart image.
    engine::Ref<engine::Image> healthImageTemplate;
    // Offset between hearts when fewer than two heart images exist.
    engine::Vector2 healthImageSpacing{32.0f, 0.0f};
    // The hero's body: walk and hurt animations.
    engine::Ref<engine::SkeletonAnimation> hurtCharacterSpineAnimation;
    // The hurt effect, hidden at creation; when unset, the first skeleton among the children.
    engine::Ref<engine::SkeletonAnimation> hurtSpineAnimation;
    std::string hurtAnimationName = "hit";
    std::string moveAnimationName = "run";
    engine::Ref<engine::SkeletonAnimation> dangerSpineAnimation;
    std::string dangerAnimationName = "animation";
    float dangerDistanceInCells = 4.0f;
    float dangerRepeatInterval = 1.0f;    // seconds between warning plays
    float dangerCheckInterval = 0.1f;     // seconds between danger checks
    float moveDurationPerSegment = 0.5f;  // seconds per road segment

    // Raised after every change of hearts with (current, max).
    engine::CallbackList<int, int> HealthChanged;

    int MaxHealth() const { return maxHealth_; }
    // Before creation only: the hearts the hero starts with.
    void SetMaxHealth(int hearts) { maxHealth_ = hearts; }
    int CurrentHealth() const { return currentHealth_; }
    bool IsDead() const { return currentHealth_ <= 0; }
    bool IsMoving() const { return isMoving_; }
    bool IsDangerWarningActive() const { return isDangerWarningActive_; }
    engine::GameObject* HealthDisplayRoot() const { return healthDisplayRoot.get(); }
    const std::vector<engine::Ref<engine::Image>>& HealthImages() const { return healthImages_; }
    // The cell the hero stands on after its walk; nullptr before or when none was found.
    GridCell* CurrentGridCell() const;
    // Its (column, row); (-1, -1) while no cell was found.
    GridPoint CurrentGridCoordinate() const { return currentGridCoordinate_; }
    bool HasGridCoordinate() const { return currentGridCoordinate_.x >= 0 && currentGridCoordinate_.y >= 0; }

    // Walks the path at moveDurationPerSegment per segment, then calls onComplete (at once, with
    // an error line, for an empty path).
    void MoveAlongPath(const std::vector<engine::Vector3>& path, std::function<void()> onComplete = {});
    // Loses hearts (never below 0); ignored for damage <= 0 or when dead.
    void TakeDamage(int damage);
    // Gains hearts; past the maximum, the maximum follows. Ignored for health <= 0 or when dead.
    void AddHealth(int health);
    // Both the maximum and the current hearts grow by amount.
    void AddMaxHealth(int amount);
    // The maximum grows; with restoreAddedHealth the hearts too, up to the new maximum.
    void IncreaseMaxHealth(int amount, bool restoreAddedHealth);

    // Road cells left from position to the road's end: the position is projected on the nearest
    // segment; 0 past the end; (points − 1) for a road without usable segments.
    static float RoadCellsLeft(const std::vector<engine::Vector3>& road, const engine::Vector3& position);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void CollectHealthImages();
    void EnsureHealthImages();
    void RefreshHealthImages();
    void SetHealthDisplayVisible(bool visible);
    void RaiseHealthChanged();

    void PlayWalkAnimation();
    void StopBodyAnimation();
    // False when nothing was played (the death is then resolved only for a missing animation).
    bool PlayHurtAnimation(bool resolveDeathWhenDone);
    void OnHurtTrackComplete(engine::TrackEntry* entry);
    void ResolveDeath();
    void FinishWalk(std::function<void()> onComplete);
    void StartWalkSound();
    void StopWalkSound();

    bool IsMonsterInDangerDistance() const;
    void PlayDangerWarning();
    void StopDangerWarning();
    void HideDangerEffect();
    // Forgets the warning's track and takes this hero's end-of-animation callback off it.
    void DropDangerTrack();

    int maxHealth_ = 3;
    int currentHealth_ = 3;
    engine::Ref<GridCell> currentGridCell_;
    GridPoint currentGridCoordinate_{-1, -1};
    engine::Sequence moveSequence_;
    std::vector<engine::Ref<engine::Image>> healthImages_;
    engine::TrackEntryPtr currentHurtTrack_;
    engine::CallbackList<engine::TrackEntry*>::Callback hurtTrackComplete_;   // on currentHurtTrack_
    bool resolveDeathWhenHurtDone_ = false;                                    // when it completes
    engine::TrackEntryPtr currentDangerTrack_;
    // Subscribed to currentDangerTrack_'s Complete only, so it never outlives this hero's track.
    engine::CallbackList<engine::TrackEntry*>::Callback dangerTrackComplete_;
    bool isMoving_ = false;
    bool isDangerWarningActive_ = false;
    // The match result of this hero's death is taken once, whatever calls it first.
    bool deathResolved_ = false;
    float nextDangerCheckTime_ = 0.0f;
    float nextDangerPlayTime_ = 0.0f;
    engine::Vector3 dangerSpineBaseLocalEulerAngles_;
};

}  // namespace game
