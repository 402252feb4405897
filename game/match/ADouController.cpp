/*
 * Turns walking, damage and nearby monsters into the hero's animations, hearts, sounds and match
 * result. Each change of hearts updates the numbers first, then the images, then raises
 * HealthChanged. Walk and hurt animations share track 0 of the body, and currentHurtTrack_ acts as
 * its lock: while it is set, walk start and body stop do nothing, and the hurt track's completion
 * picks what follows. The danger warning runs beside this on its own skeleton, polled from Update.
 * Awake must have run before the other methods count on the heart images, and OnDestroy detaches
 * the handlers from the current tracks.
 */
#include "game/match/ADouController.h"

#include "game/audio/AudioManager.h"
#include "game/audio/MusicController.h"
#include "game/enemies/Monster.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <limits>

namespace game {

namespace {

// Road segments shorter than this are skipped when measuring progress.
constexpr float MIN_SEGMENT_SQUARED_LENGTH = 0.000001f;
// A monster exactly at the warning distance counts as within it.
constexpr float DANGER_DISTANCE_TOLERANCE = 0.001f;

void MissingAnimationWarning(const engine::Object* context, const std::string& animationName) {
    engine::Log::Warning(engine::Format("阿斗骨骼动画缺少动画：{0}", animationName), context);
}

// A new heart image like the template, under root.
engine::Image* CopyHeart(const engine::Image& source, engine::GameObject* root, const std::string& name) {
    // Created with a RectTransform, which is what makes the static_cast below valid. The anchored
    // position is not copied; EnsureHealthImages sets it for each new heart.
    engine::GameObject* object = engine::GameObject::CreateWith<engine::RectTransform>(name, root);
    auto* rect = static_cast<engine::RectTransform*>(object->transform());
    if (const engine::RectTransform* from = source.rectTransform()) {
        rect->SetAnchorMin(from->anchorMin());
        rect->SetAnchorMax(from->anchorMax());
        rect->SetPivot(from->pivot());
        rect->SetSizeDelta(from->sizeDelta());
        rect->SetLocalScale(from->localScale());
        rect->SetLocalRotation(from->localRotation());
    }
    auto* image = object->AddComponent<engine::Image>();
    image->SetSprite(source.sprite());
    image->SetType(source.type());
    image->SetPreserveAspect(source.preserveAspect());
    image->SetColor(source.color());
    image->SetRaycastTarget(source.raycastTarget());
    return image;
}

// An image without a RectTransform counts as being at (0, 0).
engine::Vector2 AnchoredPosition(const engine::Image& image) {
    const engine::RectTransform* rect = image.rectTransform();
    return rect != nullptr ? rect->anchoredPosition() : engine::Vector2{};
}

}  // namespace

GridCell* ADouController::CurrentGridCell() const { return currentGridCell_.get(); }

// -- creation --

void ADouController::Awake() {
    // The template's own rotation is kept before any warning plays. PlayDangerWarning starts from
    // it each time, so the enemy's half turn does not add up over repeated plays.
    if (engine::SkeletonAnimation* danger = dangerSpineAnimation.get()) {
        dangerSpineBaseLocalEulerAngles_ = danger->transform()->localEulerAngles();
    }
    if (!hurtSpineAnimation) hurtSpineAnimation = GetComponentInChildren<engine::SkeletonAnimation>(true);
    if (engine::SkeletonAnimation* hurt = hurtSpineAnimation.get()) {
        // When the hurt effect sits on the hero's own object, deactivating that object would
        // switch off the hero too, so only the component is disabled.
        if (hurt->gameObject() != gameObject()) {
            hurt->gameObject()->SetActive(false);
        } else {
            hurt->SetEnabled(false);
        }
    }
    HideDangerEffect();
    // Taken from maxHealth_ here, so a value given to SetMaxHealth before creation sets the
    // starting hearts. The three image calls depend on their order: collect what exists, add what
    // is lacking, then show the right number.
    currentHealth_ = maxHealth_;
    CollectHealthImages();
    EnsureHealthImages();
    RefreshHealthImages();
    SetHealthDisplayVisible(false);
}

// Rebuilds the list in the order the search returns the images; that order decides which hearts go
// out first. Without a root the list stays empty and the later image steps have nothing to do.
void ADouController::CollectHealthImages() {
    healthImages_.clear();
    engine::GameObject* root = healthDisplayRoot.get();
    if (root == nullptr) return;
    for (engine::Image* image : root->GetComponentsInChildren<engine::Image>(true)) healthImages_.emplace_back(image);
    if (!healthImageTemplate && !healthImages_.empty()) healthImageTemplate = healthImages_.front();
}

// Adds copies until there is one image per maximum heart; it never removes any. With hearts at x =
// -32, 0 and 32 and a maximum raised to 4, the spacing is 32, number is 4, and the new heart goes
// to -32 + 32 * 3 = 64.
void ADouController::EnsureHealthImages() {
    engine::GameObject* root = healthDisplayRoot.get();
    const engine::Image* heartTemplate = healthImageTemplate.get();
    if (root == nullptr || heartTemplate == nullptr) return;
    engine::Vector2 spacing = healthImageSpacing;
    // The distance between the first two hearts wins over healthImageSpacing, so added hearts
    // continue the row as it was laid out.
    if (healthImages_.size() >= 2 && healthImages_[0] && healthImages_[1]) {
        spacing = AnchoredPosition(*healthImages_[1]) - AnchoredPosition(*healthImages_[0]);
    }
    // The row is counted from the template's position, which fits when the template is the first
    // heart, as CollectHealthImages picks it when unset.
    const engine::Vector2 origin = AnchoredPosition(*heartTemplate);
    while (static_cast<int>(healthImages_.size()) < maxHealth_) {
        const int number = static_cast<int>(healthImages_.size()) + 1;
        engine::Image* heart = CopyHeart(*heartTemplate, root, engine::Format("HealthImage_{0}", number));
        heart->rectTransform()->SetAnchoredPosition(origin + spacing * static_cast<float>(number - 1));
        healthImages_.emplace_back(heart);
    }
}

// Heart i shows while i < currentHealth_: with 2 of 3 hearts, images 0 and 1 are on and image 2 is
// off. Destroyed images are skipped but keep their index.
void ADouController::RefreshHealthImages() {
    for (size_t i = 0; i < healthImages_.size(); ++i) {
        if (engine::Image* heart = healthImages_[i].get()) heart->gameObject()->SetActive(static_cast<int>(i) < currentHealth_);
    }
}

void ADouController::SetHealthDisplayVisible(bool visible) {
    if (engine::GameObject* root = healthDisplayRoot.get()) root->SetActive(visible);
}

void ADouController::RaiseHealthChanged() { HealthChanged.Invoke(currentHealth_, maxHealth_); }

// -- walking --

void ADouController::MoveAlongPath(const std::vector<engine::Vector3>& path, std::function<void()> onComplete) {
    // An empty path still ends like a walk, with hearts shown and onComplete called, so a caller
    // waiting for the arrival is not left hanging. The grid cell is not looked up in this case.
    if (path.empty()) {
        engine::Log::Error("阿斗没有可用道路路径。", this);
        isMoving_ = false;
        StopBodyAnimation();
        SetHealthDisplayVisible(true);
        RefreshHealthImages();
        if (onComplete) onComplete();
        return;
    }
    // Ends a walk still under way, so that two sequences never move the same transform at once.
    StopWalkSound();
    moveSequence_.Kill();
    isMoving_ = true;
    SetHealthDisplayVisible(false);
    StartWalkSound();
    PlayWalkAnimation();
    // The hero jumps to the first point, and each later point adds one tween: 5 points make 4
    // segments, 2 seconds at the default 0.5 per segment.
    transform()->SetPosition(path.front());

    moveSequence_ = engine::Sequence::Create();
    for (size_t i = 1; i < path.size(); ++i) {
        moveSequence_.Append(engine::Tween::Move(transform(), path[i], moveDurationPerSegment).SetEase(engine::Ease::Linear));
    }
    moveSequence_.SetLink(gameObject());
    // The callback holds a Ref and tests it, so a completion that comes after the hero is gone
    // does nothing.
    moveSequence_.OnComplete([self = engine::Ref<ADouController>(this), onComplete = std::move(onComplete)] {
        if (self) self->FinishWalk(onComplete);
    });
}

// onComplete is taken by value because Reset may release the sequence whose callback holds the
// original; the copy stays usable to the end.
void ADouController::FinishWalk(std::function<void()> onComplete) {
    moveSequence_.Reset();
    isMoving_ = false;
    StopWalkSound();
    GridMap* board = engine::FindObjectOfType<GridMap>();
    GridCell* cell = board != nullptr ? board->GetCellAtWorldPosition(transform()->position()) : nullptr;
    // Cell and coordinate change together, so HasGridCoordinate is true only when a cell was found
    // at the arrival point.
    currentGridCell_ = cell;
    if (cell != nullptr) {
        currentGridCoordinate_ = {cell->x(), cell->y()};
    } else {
        currentGridCoordinate_ = {-1, -1};
        engine::Log::Warning("阿斗移动结束后未找到所在格子。", this);
    }
    SetHealthDisplayVisible(true);
    RefreshHealthImages();
    // If a hurt animation is playing on arrival this does nothing; OnHurtTrackComplete then finds
    // isMoving_ false and stops the body itself.
    StopBodyAnimation();
    // Called last, so the callback sees the final cell, visible hearts and IsMoving() false.
    if (onComplete) onComplete();
}

void ADouController::StartWalkSound() {
    // Only the player's hero marches to music.
    if (Faction != GridFaction::Player) return;
    AudioManager* clips = AudioManager::Instance();
    if (clips == nullptr || !clips->JiFaEntrance) return;
    if (MusicController* music = MusicController::Instance()) music->PlayContinueAudio(clips->JiFaEntrance, true, true);
}

void ADouController::StopWalkSound() {
    if (!MusicController::HasInstance()) return;
    if (MusicController* music = MusicController::Instance()) music->StopContinuAudio();
}

// -- body animation --

void ADouController::PlayWalkAnimation() {
    engine::SkeletonAnimation* body = hurtCharacterSpineAnimation.get();
    // A running hurt animation is not interrupted. When it completes, OnHurtTrackComplete calls
    // this method again if the hero is still walking.
    if (body == nullptr || moveAnimationName.empty() || currentHurtTrack_) return;
    body->Initialize(false);
    if (!body->HasAnimation(moveAnimationName)) {
        MissingAnimationWarning(this, moveAnimationName);
        return;
    }
    body->gameObject()->SetActive(true);
    body->SetEnabled(true);
    body->animationState()->SetAnimation(0, moveAnimationName, true);
}

void ADouController::StopBodyAnimation() {
    engine::SkeletonAnimation* body = hurtCharacterSpineAnimation.get();
    if (body == nullptr || currentHurtTrack_ || !body->valid()) return;
    // Clearing the track alone would leave the skeleton in the last pose it applied, so the setup
    // pose is restored after it.
    body->animationState()->ClearTrack(0);
    body->skeleton()->SetToSetupPose();
    body->SetAnimationName("");
}

// True means a hurt track has started and its completion will resolve the death if asked to. On
// false no completion will come, so TakeDamage resolves a death itself.
bool ADouController::PlayHurtAnimation(bool resolveDeathWhenDone) {
    engine::SkeletonAnimation* body = hurtCharacterSpineAnimation.get();
    if (body == nullptr || hurtAnimationName.empty()) return false;
    body->gameObject()->SetActive(true);
    body->SetEnabled(true);
    body->Initialize(false);
    if (!body->HasAnimation(hurtAnimationName)) {
        MissingAnimationWarning(this, hurtAnimationName);
        if (resolveDeathWhenDone) ResolveDeath();
        return false;
    }
    engine::AnimationState* state = body->animationState();
    state->ClearTrack(0);
    // A new hit during a hurt animation restarts it. The earlier entry no longer matches
    // currentHurtTrack_, so its completion would be ignored.
    currentHurtTrack_ = state->SetAnimation(0, hurtAnimationName, false);
    // Only the current track's end counts, so one completion is kept; the handler holds this hero
    // alone (no heap block) and is taken off the track when the hero ends.
    resolveDeathWhenHurtDone_ = resolveDeathWhenDone;
    hurtTrackComplete_ = currentHurtTrack_->Complete.Add([this](engine::TrackEntry* entry) { OnHurtTrackComplete(entry); });
    return true;
}

void ADouController::OnHurtTrackComplete(engine::TrackEntry* entry) {
    if (currentHurtTrack_.get() != entry) return;
    // Must be cleared before the calls below, since PlayWalkAnimation and StopBodyAnimation both
    // return early while it is set.
    currentHurtTrack_.reset();
    hurtTrackComplete_ = {};
    // Read and reset before anything else runs, so the request is used for one completion only.
    const bool resolveDeath = resolveDeathWhenHurtDone_;
    resolveDeathWhenHurtDone_ = false;
    if (isMoving_ && !IsDead()) {
        PlayWalkAnimation();
    } else {
        StopBodyAnimation();
    }
    // Comes last because it hands control to GameManager; by then the track state and the body are
    // settled.
    if (resolveDeath) ResolveDeath();
}

// -- hearts --

void ADouController::TakeDamage(int damage) {
    // The IsDead test also protects a pending death: no later hit can restart the hurt animation
    // and clear resolveDeathWhenHurtDone_.
    if (damage <= 0 || IsDead()) return;
    // With 2 hearts left, damage 5 gives 0, not -3. Listeners of HealthChanged hear of the 0
    // before the match is decided.
    currentHealth_ = std::max(0, currentHealth_ - damage);
    RefreshHealthImages();
    RaiseHealthChanged();
    if (engine::Log::InfoEnabled()) {
        engine::Log::Info(engine::Format("阿斗受到 {0} 点伤害，剩余生命：{1}/{2}", damage, currentHealth_, maxHealth_),
                          this);
    }
    if (!IsDead()) {
        PlayHurtAnimation(false);
        return;
    }
    if (!PlayHurtAnimation(true)) ResolveDeath();
}

void ADouController::ResolveDeath() {
    // A missing hurt animation reports completion and failure both; the match is decided once.
    if (deathResolved_) return;
    // Set before GameWin or GameFail runs, so a call that comes back here during either one
    // returns at once.
    deathResolved_ = true;
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    if (Faction == GridFaction::Enemy) {
        manager->GameWin();
    } else {
        manager->GameFail();
    }
}

// The maximum moves only when passed: 1/3 plus 1 gives 2/3, while 3/3 plus 2 gives 5/5 and two
// more heart images.
void ADouController::AddHealth(int health) {
    if (health <= 0 || IsDead()) return;
    currentHealth_ += health;
    if (currentHealth_ > maxHealth_) {
        maxHealth_ = currentHealth_;
        EnsureHealthImages();
    }
    RefreshHealthImages();
    RaiseHealthChanged();
}

// Missing hearts stay missing: 2/3 plus 2 gives 4/5. New images must exist before
// RefreshHealthImages can light them.
void ADouController::AddMaxHealth(int amount) {
    if (amount <= 0 || IsDead()) return;
    currentHealth_ += amount;
    maxHealth_ += amount;
    EnsureHealthImages();
    RefreshHealthImages();
    RaiseHealthChanged();
}

// From 2/3 with amount 2, the result is 4/5 with restoreAddedHealth and 2/5 without; the added
// hearts are then drawn as empty places.
void ADouController::IncreaseMaxHealth(int amount, bool restoreAddedHealth) {
    if (amount <= 0 || IsDead()) return;
    maxHealth_ += amount;
    if (restoreAddedHealth) currentHealth_ = std::min(maxHealth_, currentHealth_ + amount);
    EnsureHealthImages();
    RefreshHealthImages();
    RaiseHealthChanged();
}

// -- danger warning --

void ADouController::Update() {
    const float now = engine::Time::time();
    // The road scan runs once per dangerCheckInterval, not each frame. A warning therefore starts
    // or stops up to one interval, plus a frame, after the monsters' positions call for it.
    if (now < nextDangerCheckTime_) return;
    nextDangerCheckTime_ = now + dangerCheckInterval;
    if (isMoving_ || IsDead() || !IsMonsterInDangerDistance()) {
        StopDangerWarning();
        return;
    }
    isDangerWarningActive_ = true;
    // Checks come more often than plays: with the defaults, danger is tested about every 0.1 s but
    // the animation starts again only after 1 s.
    if (now >= nextDangerPlayTime_) {
        PlayDangerWarning();
        nextDangerPlayTime_ = now + dangerRepeatInterval;
    }
}

// Progress is the segment index plus the fraction along it. On the road (0,0), (1,0), (2,0),
// (2,1), position (1.5, 0.1) is nearest to segment 1 at t = 0.5, so progress is 1.5 and 3 - 1.5 =
// 1.5 cells are left.
float ADouController::RoadCellsLeft(const std::vector<engine::Vector3>& road, const engine::Vector3& position) {
    float progress = 0.0f;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t k = 0; k + 1 < road.size(); ++k) {
        const engine::Vector3 segment = road[k + 1] - road[k];
        const float squaredLength = engine::Vector3::Dot(segment, segment);
        // Skipping repeated points avoids a division by zero. The skipped segment still counts as
        // a cell, because k and the road's size include it.
        if (squaredLength <= MIN_SEGMENT_SQUARED_LENGTH) continue;
        const float t = std::clamp(engine::Vector3::Dot(position - road[k], segment) / squaredLength, 0.0f, 1.0f);
        const engine::Vector3 nearest = road[k] + segment * t;
        const engine::Vector3 away = position - nearest;
        const float squaredDistance = engine::Vector3::Dot(away, away);
        // The strict comparison keeps the earlier segment when two are equally near, which gives
        // the larger number of cells left.
        if (squaredDistance < bestDistance) {
            bestDistance = squaredDistance;
            progress = static_cast<float>(k) + t;
        }
    }
    const float last = road.empty() ? 0.0f : static_cast<float>(road.size() - 1);
    return std::max(0.0f, last - progress);
}

bool ADouController::IsMonsterInDangerDistance() const {
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return false;
    const std::vector<engine::Vector3>& road =
        Faction == GridFaction::Player ? manager->roadPathWorldSpace : manager->enemyRoadPathWorldSpace;
    if (road.size() < 2) return false;
    // Only active monsters of the hero's own side count, measured on that side's road. The first
    // one near enough ends the scan. At the default of 4 cells on a road of 10 points, that is
    // progress 5 or more out of 9.
    for (const auto& entry : manager->currentWaveMonsters) {
        const Monster* monster = entry.get();
        if (monster == nullptr || !monster->gameObject()->activeInHierarchy() || monster->Faction != Faction) continue;
        if (RoadCellsLeft(road, monster->transform()->position()) <= dangerDistanceInCells + DANGER_DISTANCE_TOLERANCE) {
            return true;
        }
    }
    return false;
}

void ADouController::PlayDangerWarning() {
    engine::SkeletonAnimation* danger = dangerSpineAnimation.get();
    if (danger == nullptr || dangerAnimationName.empty()) return;
    engine::Vector3 euler = dangerSpineBaseLocalEulerAngles_;
    // The enemy's hero is turned round; turning the warning back keeps it readable.
    if (Faction == GridFaction::Enemy) euler.y += 180.0f;
    danger->transform()->SetLocalEulerAngles(euler);
    danger->gameObject()->SetActive(true);
    danger->SetEnabled(true);
    danger->Initialize(false);
    if (!danger->HasAnimation(dangerAnimationName)) {
        engine::Log::Warning(engine::Format("阿斗危险提示骨骼动画缺少动画：{0}", dangerAnimationName), this);
        // The object was switched on above to look up the animation, so it has to be hidden again.
        HideDangerEffect();
        return;
    }
    engine::AnimationState* state = danger->animationState();
    state->ClearTrack(0);
    // The old track's handler comes off before currentDangerTrack_ is replaced; afterwards there
    // would be no pointer left to remove it through.
    DropDangerTrack();
    currentDangerTrack_ = state->SetAnimation(0, dangerAnimationName, false);
    dangerTrackComplete_ = currentDangerTrack_->Complete.Add([this](engine::TrackEntry* entry) {
        // Only the current track may hide the effect; a late completion of an older one must not
        // cut off a newer warning.
        if (currentDangerTrack_.get() != entry) return;
        DropDangerTrack();
        HideDangerEffect();
    });
}

void ADouController::DropDangerTrack() {
    if (currentDangerTrack_) currentDangerTrack_->Complete.Remove(dangerTrackComplete_);
    currentDangerTrack_.reset();
}

void ADouController::StopDangerWarning() {
    // This runs at each check without danger, so the track and pose are reset only if a warning
    // was active.
    if (isDangerWarningActive_ || currentDangerTrack_) {
        DropDangerTrack();
        isDangerWarningActive_ = false;
        // With the play time back at 0, the next monster to come close triggers the warning at
        // that check instead of waiting out the old repeat interval.
        nextDangerPlayTime_ = 0.0f;
        if (engine::SkeletonAnimation* danger = dangerSpineAnimation.get(); danger != nullptr && danger->valid()) {
            danger->animationState()->ClearTrack(0);
            danger->skeleton()->SetToSetupPose();
        }
    }
    HideDangerEffect();
}

void ADouController::HideDangerEffect() {
    if (engine::SkeletonAnimation* danger = dangerSpineAnimation.get()) danger->gameObject()->SetActive(false);
}

void ADouController::OnDestroy() {
    // The handler captures a bare this, so it must come off while the hero still exists, in case
    // the track entry lives longer.
    if (currentHurtTrack_ && hurtTrackComplete_) currentHurtTrack_->Complete.Remove(hurtTrackComplete_);
    currentHurtTrack_.reset();
    hurtTrackComplete_ = {};
    isMoving_ = false;
    StopDangerWarning();
    StopWalkSound();
    moveSequence_.Kill();
}

}  // namespace game
