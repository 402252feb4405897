/*
 * Turns time on the board into coins for the furnace's side. Each frame Update adds the frame's
 * time to productionProgress, measured against an interval that depends on level, and PayOut runs
 * once for each payout the gauge reports. PayOut picks the receiver by Faction, then asks the
 * match manager to show the coin text. The placement methods only judge a cell and move nothing
 * themselves.
 */
#include "game/match/AlchemyFurnace.h"

#include "game/ai/GameAIController.h"
#include "game/match/CoinProduction.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr int BODY_TRACK = 0;
constexpr const char* OPENING_ANIMATION = "attack";
constexpr const char* IDLE_ANIMATION = "idle";
// Without a popup point the coin text rises from just above the furnace.
constexpr float POPUP_LIFT = 0.5f;

}  // namespace

float AlchemyFurnace::CurrentProductionInterval() const {
    // Level 0 or below counts as level 1, so the exponent stays at 0 or more and the interval
    // cannot grow past the base.
    const float halvings = static_cast<float>(std::max(0, level - 1));
    return std::max(CoinProduction::MinInterval, baseProductionInterval / std::pow(2.0f, halvings));
}

engine::Vector3 AlchemyFurnace::CoinPopupWorldPosition() const {
    if (coinPopupPosition) return coinPopupPosition->position();
    return transform()->position() + engine::Vector3(0.0f, POPUP_LIFT, 0.0f);
}

bool AlchemyFurnace::CanPlace(GridCell* targetCell) {
    return targetCell != nullptr && targetCell->CellData().Faction == Faction &&
           targetCell->CellData().Type == GridCellType::Grass;
}

PlaceResult AlchemyFurnace::Place(GridCell* targetCell) {
    return CanPlace(targetCell) ? PlaceResult::MoveToGridSlot : PlaceResult::Failed;
}

void AlchemyFurnace::InitializeSpineAnimation() {
    engine::SkeletonAnimation* body = spineAnimation.get();
    if (body == nullptr) return;
    body->Initialize(false);
    engine::AnimationState* state = body->animationState();
    if (state == nullptr) return;
    // A missing opening only logs a warning; the idle animation is still queued below.
    if (!state->SetAnimation(BODY_TRACK, OPENING_ANIMATION, false)) {
        engine::Log::Warning(ItemName + " 的骨骼动画缺少 " + OPENING_ANIMATION + " 动画。", this);
    }
    if (!state->AddAnimation(BODY_TRACK, IDLE_ANIMATION, true, 0.0f)) {
        engine::Log::Warning(ItemName + " 的骨骼动画缺少 " + IDLE_ANIMATION + " 动画。", this);
    }
}

void AlchemyFurnace::Update() {
    CommonCharacter::Update();
    // The base update runs in the bag too, but the gauge waits there and keeps its value.
    if (!IsPlacedOnMap()) return;
    const int payouts =
        CoinProduction::AdvanceGauge(productionProgress, engine::Time::deltaTime(), CurrentProductionInterval());
    // The loop covers a frame long enough to fill the gauge more than once; each payout shows its
    // own coin text.
    for (int i = 0; i < payouts; ++i) PayOut();
}

void AlchemyFurnace::PayOut() {
    GameManager* manager = GameManager::Instance();
    if (Faction == GridFaction::Enemy) {
        // aiController_ is handed over as the cached reference. With no controller found, the
        // enemy's gold is not added anywhere.
        if (GameAIController* ai = CoinProduction::ResolveAIController(aiController_)) ai->AddAICoin(goldPerProduction);
    } else if (manager != nullptr) {
        manager->AddCoin(goldPerProduction);
    }
    // The AI's furnaces show their coin too.
    if (manager != nullptr) manager->ShowCoinPopup(CoinPopupWorldPosition(), goldPerProduction);
}

void AlchemyFurnace::InitializeItemDescriptionReplaceDictionary() {
    // At most two decimals are shown: with a base of 20, level 5 reads 1.25 and level 1 reads 20.
    SetItemDescriptionValue("productionInterval", engine::Format("{0:0.##}", CurrentProductionInterval()));
    SetItemDescriptionValue("gold", std::to_string(goldPerProduction));
}

}  // namespace game
