/*
 * Makes a bow that turns toward a monster and shoots once the turn is done. AttackOnce picks the
 * target furthest along the road, starts the turn and leaves the shot to the turn's completion
 * callback; when no turn is needed it shoots at once. The single aimTween_ serves both for aiming
 * and for turning home, so the two never run together. Arrows are reused: TakeBackArrow stores a
 * landed one in landedArrows_ and NextArrow hands it out again before looking elsewhere.
 */
#include "game/heroes/Gong.h"

#include "game/enemies/Monster.h"
#include "game/heroes/Arrow.h"
#include "game/match/GameManager.h"
#include "game/match/GirdRoadPath.h"
#include "game/match/GridCell.h"
#include "game/match/GridMapData.h"
#include "game/match/GridPoint.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace game {

namespace {

// A target closer than this (squared, in the board plane) needs no turn.
constexpr float MIN_AIM_DISTANCE_SQR = 0.0001f;
// The bow's art points away from where it shoots.
constexpr float BOW_ART_OFFSET_DEGREES = 180.0f;
// Closer than this to home, the bow does not turn back.
constexpr float HOME_TOLERANCE_DEGREES = 0.1f;
constexpr size_t LANDED_ARROW_ROOM = 4;

std::string CellText(const GridCell& cell) { return engine::Format("({0}, {1})", cell.x(), cell.y()); }

}  // namespace

void Gong::Awake() {
    CommonCharacter::Awake();
    // A bow has an arrow or two in the air; room for them is made with the bow.
    landedArrows_.reserve(LANDED_ARROW_ROOM);
    // Recorded before any turn, because TurnBowHome, BreakOffAim and OnLeftSlot go back to it.
    originalLocalRotation_ = transform()->localRotation();
    if (!roadPath) roadPath = engine::FindObjectOfType<GirdRoadPath>();
}

void Gong::AttackOnce() {
    // A turn home counts as well: a monster that comes into range during it has to wait for an
    // AttackOnce after the turn.
    if (IsAimTurnRunning()) return;
    Monster* target = FindFirstMonsterInAttackRange();
    if (target == nullptr) {
        TurnBowHome();
        return;
    }
    aimTween_.Kill();
    aimTween_ = StartAimTurn(target);
    // An empty tween means that there is no sprite to turn or that the target is too close to give
    // a direction.
    if (!aimTween_) {
        LaunchArrow(target);
        return;
    }
    aimedMonster_ = target;
    // The callback is made once and shared by all later aims, so it cannot capture the target;
    // aimedMonster_ carries it instead.
    if (!aimEnded_) {
        // The aim is linked to the bow and killed when the bow is destroyed, so the callback holds
        // the bow itself: small enough to be kept without a heap block.
        aimEnded_ = engine::Tween::Shared([this] {
            aimTween_.Reset();
            // A target that has gone during the turn gives null here and no arrow is spent. The
            // bow then keeps its angle until the next AttackOnce.
            Monster* aimed = aimedMonster_.get();
            aimedMonster_.Reset();
            if (aimed != nullptr && !IsAttackStunned()) LaunchArrow(aimed);
        });
    }
    aimTween_.OnComplete(aimEnded_);
}

bool Gong::IsAimTurnRunning() const { return aimTween_ && aimTween_.IsActive() && !aimTween_.IsComplete(); }

// Finds the monster nearest the end of its road, judged by the position of its cell in the list of
// road cells. On a road (0,0), (1,0), (1,1) a monster on (1,1) has index 2 and beats one on (1,0)
// with index 1, however close either is to the bow.
Monster* Gong::FindFirstMonsterInAttackRange() {
    if (GameManager::Instance() == nullptr) return nullptr;
    // Awake may have run before the road existed, so it is looked up again while unset.
    if (!roadPath) roadPath = engine::FindObjectOfType<GirdRoadPath>();
    const GirdRoadPath* path = roadPath.get();
    if (path == nullptr) return nullptr;

    // The player's road as cells, or for the enemy side the map's enemy road.
    const std::vector<GridPoint>* roadCells = &path->CellPath();
    if (Faction == GridFaction::Enemy) {
        const GridMapData* mapData = path->GetGridMapData();
        if (mapData == nullptr) return nullptr;
        roadCells = &mapData->EnemyCellPath();
    }
    const std::vector<GridPoint>& road = *roadCells;
    if (road.empty()) return nullptr;

    // Read in place: nothing below changes who is in range.
    const MonsterList& inRange = EnemiesInRange();
    if (engine::Log::InfoEnabled()) {
        engine::Log::Info(engine::Format("[Gong:{0}] 阵营={1} 范围内怪物数={2} activeCellPath长度={3}", name(),
                                         GridFactionName(Faction), inRange.size(), road.size()),
                          this);
    }
    Monster* furthest = nullptr;
    int furthestIndex = -1;
    for (const engine::Ref<Monster>& entry : inRange) {
        Monster* monster = entry.get();
        if (monster == nullptr) continue;
        const GridCell* cell = monster->CurrentGridCell();
        if (cell == nullptr) {
            engine::Log::Warning("[Gong:" + name() + "] 怪物 " + monster->name() + " CurrentGridCell 为 null，跳过", this);
            continue;
        }
        // If the road crosses a cell twice, the first crossing gives the index.
        const auto at = std::find(road.begin(), road.end(), GridPoint(cell->x(), cell->y()));
        const int index = at == road.end() ? -1 : static_cast<int>(at - road.begin());
        if (engine::Log::InfoEnabled()) {
            engine::Log::Info(engine::Format("[Gong:{0}] 怪物={1} 格子={2} pathIndex={3}", name(), monster->name(),
                                             CellText(*cell), index),
                              this);
        }
        // Monsters off the road have index -1 and are never chosen. The strict comparison keeps
        // the first one listed when several share a cell.
        if (index >= 0 && index > furthestIndex) {
            furthest = monster;
            furthestIndex = index;
        }
    }
    return furthest;
}

// Returns an empty tween when no turn is to be made, which AttackOnce takes as leave to shoot
// immediately.
engine::Tween Gong::StartAimTurn(Monster* target) {
    engine::Transform* bow = gongSpriteTransform.get();
    if (target == nullptr || bow == nullptr) return {};
    const engine::Vector3 offset = target->transform()->position() - transform()->position();
    if (offset.x * offset.x + offset.y * offset.y <= MIN_AIM_DISTANCE_SQR) return {};
    // A target straight above gives 90 + 180 = 270 degrees, one to the right 180.
    const float angle = std::atan2(offset.y, offset.x) * engine::Mathf::Rad2Deg + BOW_ART_OFFSET_DEGREES;
    return engine::Tween::Rotate(bow, {0.0f, 0.0f, angle}, aimRotateDuration)
        .SetEase(engine::Ease::OutQuad)
        .SetLink(gameObject());
}

void Gong::TurnBowHome() {
    engine::Transform* bow = gongSpriteTransform.get();
    if (bow == nullptr) return;
    // AttackOnce comes here whenever it finds no target, so without this test a bow at rest would
    // start a new tween each time.
    if (engine::Quaternion::Angle(bow->localRotation(), originalLocalRotation_) <= HOME_TOLERANCE_DEGREES) return;
    aimTween_.Kill();
    aimTween_ = engine::Tween::LocalRotateQuaternion(bow, originalLocalRotation_, aimRotateDuration)
                    .SetEase(engine::Ease::OutQuad)
                    .SetLink(gameObject());
    aimTween_.OnComplete([this] { aimTween_.Reset(); });
}

// Stops whichever turn is running and sets the bow home in one step, without the easing of
// TurnBowHome.
void Gong::BreakOffAim() {
    aimTween_.Kill();
    aimTween_.Reset();
    if (engine::Transform* bow = gongSpriteTransform.get()) bow->SetLocalRotation(originalLocalRotation_);
}

void Gong::LaunchArrow(Monster* target) {
    // Stun is tested here too, because AttackOnce can call this directly without passing the
    // callback's test.
    if (target == nullptr || arrowPrefab.empty() || IsAttackStunned()) return;
    const engine::Vector3 start = attackPoint ? attackPoint->position() : transform()->position();
    PlaySpineAttackAnimation();
    Arrow* arrow = NextArrow(start);
    if (arrow == nullptr) return;
    // Damage is read at the launch, so a change during the turn already counts for this arrow.
    arrow->Launch(target, CurrentAttackDamage(), start);
    if (engine::Log::InfoEnabled()) engine::Log::Info("弓 " + name() + " 瞄准 " + target->name() + " 后发射箭", this);
}

// Tries three sources in order: this bow's own landed arrows, then a shell for the same template,
// and last a new object from the template. The caller gets nullptr only if the template is missing
// or has no Arrow on it.
Arrow* Gong::NextArrow(const engine::Vector3& start) {
    while (!landedArrows_.empty()) {
        Arrow* arrow = landedArrows_.back().get();
        // Removed before it is tested, so a dead entry leaves the list and the loop comes to an
        // end.
        landedArrows_.pop_back();
        if (arrow == nullptr || arrow->IsPendingDestroy() || arrow->gameObject()->IsPendingDestroy()) continue;
        arrow->transform()->SetPosition(start);
        arrow->transform()->SetRotation(engine::Quaternion::identity());
        // Activated only after it has been placed, so the arrow does not show up for a moment
        // where it last landed.
        arrow->gameObject()->SetActive(true);
        return arrow;
    }
    if (Arrow* shell = Arrow::FromShell(arrowPrefab, start)) {
        shell->bow_ = this;
        return shell;
    }
    engine::GameObject* arrowObject = engine::Templates::Instantiate(arrowPrefab, start, engine::Quaternion::identity());
    if (arrowObject == nullptr) {
        engine::Log::Warning("弓 " + name() + " 的箭模板 " + std::string(std::string_view(arrowPrefab)) + " 不存在。", this);
        return nullptr;
    }
    Arrow* arrow = arrowObject->GetComponent<Arrow>();
    if (arrow == nullptr) {
        engine::Log::Warning("弓 " + name() + " 的箭模板 " + std::string(std::string_view(arrowPrefab)) + " 上没有 Arrow 组件。", this);
        // The object is already in the scene and nobody else would hold it, so it must be removed
        // here.
        engine::Object::Destroy(arrowObject);
        return nullptr;
    }
    // The arrow needs to know its bow, as TakeBackArrow belongs to one particular bow.
    arrow->bow_ = this;
    arrow->MadeFrom(arrowPrefab);
    return arrow;
}

// The arrow stays alive but inactive while it waits in the list. It must not be null.
void Gong::TakeBackArrow(Arrow* arrow) {
    arrow->gameObject()->SetActive(false);
    landedArrows_.emplace_back(arrow);
}

void Gong::OnDestroy() {
    // The tween goes first, since its callbacks use this bow.
    aimTween_.Kill();
    aimTween_.Reset();
    for (const engine::Ref<Arrow>& arrow : landedArrows_) {
        // Landed arrows are given up as shells and not destroyed here. Arrows still in flight are
        // not in this list, so this loop does not touch them.
        if (arrow && !arrow->gameObject()->IsPendingDestroy()) arrow->EndAsShell();
    }
    landedArrows_.clear();
    CommonCharacter::OnDestroy();
}

// A stun breaks the aim off: that arrow never flies and the bow snaps home. Arrows in flight land.
void Gong::OnAttackStunned() {
    BreakOffAim();
    CommonCharacter::OnAttackStunned();
}

// A bow picked up mid-aim does not shoot from the hand.
void Gong::OnLeftSlot(IItemSlot* slot) {
    // Sets the object's own rotation; BreakOffAim then does the same for the sprite's transform.
    transform()->SetLocalRotation(originalLocalRotation_);
    BreakOffAim();
}

}  // namespace game
