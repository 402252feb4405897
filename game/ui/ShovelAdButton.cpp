/*
 * Decides which rewarded ad to offer, runs the ad request and hands out the reward. RefreshOffer
 * writes the pending type and count and shows or hides the button; OnClick copies them into the
 * requested pair, so the callbacks grant what was clicked. While adRequestInProgress is set,
 * Update leaves the offer alone; OnAdCompleted or OnAdFailed clears the flag and then refreshes.
 * The claimed flags are set on completion alone, so a failed ad can be offered again.
 */
#include "game/ui/ShovelAdButton.h"

#include "game/enemies/Monster.h"
#include "game/match/ADouController.h"
#include "game/match/GameManager.h"
#include "game/match/PlacedItemBase.h"
#include "game/match/PlayerItemGridParent.h"
#include "game/match/ShieldBarrier.h"
#include "game/match/TemplatePrototypes.h"
#include "game/online/GameAdService.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>

namespace game {

namespace {

constexpr int SINGLE_SHOVEL = 1;
constexpr int SHOVEL_PAIR = 2;

}  // namespace

int ShovelAdButton::NearestRoadPoint(const std::vector<engine::Vector3>& road, const engine::Vector3& position) {
    int nearest = -1;
    float best = 0.0f;
    for (size_t i = 0; i < road.size(); ++i) {
        // Squared distances order the points just as real ones would, without a square root. The
        // test nearest < 0 takes the first point whatever its distance, because best holds no real
        // value yet.
        const float distance = (road[i] - position).SqrMagnitude();
        if (nearest < 0 || distance < best) {
            nearest = static_cast<int>(i);
            best = distance;
        }
    }
    return nearest;
}

void ShovelAdButton::Awake() {
    if (!adButton) adButton = gameObject()->GetComponent<engine::Button>();
    if (!shovelImage && adButton) shovelImage = adButton->gameObject()->GetComponent<engine::Image>();
    if (adButton) adButton->onClick.Add(this, &ShovelAdButton::OnClick);
}

void ShovelAdButton::OnDestroy() {
    // Undoes the registration from Awake, so a button that outlives this component does not call
    // into it.
    if (adButton) adButton->onClick.Remove(this, &ShovelAdButton::OnClick);
}

void ShovelAdButton::Update() {
    if (!adRequestInProgress) RefreshOffer();
}

void ShovelAdButton::RefreshOffer() {
    GameManager* manager = GameManager::Instance();
    const PlayerItemGridParent* bag = manager != nullptr ? manager->playerItemGridParent.get() : nullptr;
    // Without a bag, empty is 0 and rules out the shovel offer; without a manager the shield falls
    // away too, which leaves None and a hidden button.
    const int empty = bag != nullptr ? bag->EmptySlotCount() : 0;
    const bool shield = !shieldRewardClaimedThisGame && manager != nullptr && IsMonsterNearADou(*manager);
    const bool shovel = empty > 0 && !shovelRewardClaimedThisGame && manager != nullptr &&
                        manager->ArePlayerBuildableSlotsFull();
    if (shield) {
        pendingRewardType = AdRewardType::Shield;
        pendingRewardCount = 1;
    } else if (shovel) {
        pendingRewardType = AdRewardType::Shovel;
        // One free slot offers one shovel and more offer the pair: 1 free gives 1, 4 free still
        // gives 2. Here empty is at least 1, since the shovel offer requires it.
        pendingRewardCount = empty == 1 ? SINGLE_SHOVEL : SHOVEL_PAIR;
    } else {
        pendingRewardType = AdRewardType::None;
        pendingRewardCount = 0;
    }
    if (adButton) {
        engine::GameObject* buttonObject = adButton->gameObject();
        const bool visible = shield || shovel;
        if (buttonObject->activeSelf() != visible) buttonObject->SetActive(visible);
    }
    if (pendingRewardType != AdRewardType::None) ShowOffer();
}

// The texts and icon change only with the offer.
void ShovelAdButton::ShowOffer() {
    // The remembered pair starts as None and -1, which no offer equals, so the first one is drawn.
    // None does not get here, so an offer that returns unchanged after a gap finds its text and
    // icon still in place.
    if (shownRewardType_ == pendingRewardType && shownRewardCount_ == pendingRewardCount) return;
    shownRewardType_ = pendingRewardType;
    shownRewardCount_ = pendingRewardCount;
    if (rewardCountText) rewardCountText->SetText(std::to_string(pendingRewardCount));
    if (!shovelImage) return;
    const std::shared_ptr<engine::Sprite>& icon = pendingRewardType == AdRewardType::Shield ? ShieldIcon() : ShovelIcon();
    if (icon) shovelImage->SetSprite(icon);
}

// A monster of the player's road whose nearest road point lies at most shieldThreatDistanceCells
// points before the hero's, or on it.
bool ShovelAdButton::IsMonsterNearADou(const GameManager& manager) const {
    const ADouController* hero = manager.ADou();
    const std::vector<engine::Vector3>& road = manager.roadPathWorldSpace;
    if (hero == nullptr || road.empty()) return false;
    const int heroPoint = NearestRoadPoint(road, hero->transform()->position());
    for (const engine::Ref<Monster>& monster : manager.currentWaveMonsters) {
        if (!monster || monster->Faction != GridFaction::Player) continue;
        // The gap counts road points, not world distance. With the hero at point 12 and a limit of
        // 5, a monster at 7 gives 5 and counts, one at 6 gives 6 and does not, and one at 13 gives
        // -1, already past the hero.
        const int gap = heroPoint - NearestRoadPoint(road, monster->transform()->position());
        if (gap >= 0 && gap <= shieldThreatDistanceCells) return true;
    }
    return false;
}

void ShovelAdButton::OnClick() {
    if (adRequestInProgress || pendingRewardCount <= 0 || pendingRewardType == AdRewardType::None) return;
    requestedRewardType = pendingRewardType;
    requestedRewardCount = pendingRewardCount;
    // The flag is set and the button locked before the request starts, so an answer that came at
    // once would find the state it has to clear.
    adRequestInProgress = true;
    if (adButton) adButton->SetInteractable(false);
    // The ad may answer after the match, and the button, are gone.
    const engine::Ref<ShovelAdButton> self = this;
    GameAdService::ShowRewardedAd(
        [self]() {
            if (self) self->OnAdCompleted();
        },
        [self]() {
            if (self) self->OnAdFailed();
        });
}

void ShovelAdButton::OnAdCompleted() {
    // Type and count are copied out first because the next lines reset the fields they come from.
    const AdRewardType type = requestedRewardType;
    const int count = requestedRewardCount;
    pendingRewardType = requestedRewardType = AdRewardType::None;
    pendingRewardCount = requestedRewardCount = 0;
    adRequestInProgress = false;
    if (adButton) adButton->SetInteractable(true);
    if (type == AdRewardType::Shovel) {
        shovelRewardClaimedThisGame = true;
        AddShovels(count);
    } else if (type == AdRewardType::Shield) {
        shieldRewardClaimedThisGame = true;
        PlaceShield();
    }
    // The claimed flag is set by now, so this refresh cannot offer the same kind again, but it may
    // offer the other one.
    RefreshOffer();
}

void ShovelAdButton::OnAdFailed() {
    adRequestInProgress = false;
    requestedRewardType = AdRewardType::None;
    requestedRewardCount = 0;
    if (adButton) adButton->SetInteractable(true);
    RefreshOffer();
    engine::Log::Info("铁铲广告未完成，未发放奖励。", this);
}

// A bag that fills up meanwhile takes fewer shovels than offered.
void ShovelAdButton::AddShovels(int count) {
    GameManager* manager = GameManager::Instance();
    PlayerItemGridParent* bag = manager != nullptr ? manager->playerItemGridParent.get() : nullptr;
    if (count <= 0 || bag == nullptr || shovelRewardTemplate.empty()) {
        engine::Log::Warning("铁铲广告奖励未发放：请配置背包与铁铲奖励预制体。", this);
        return;
    }
    while (count > 0 && bag->EmptySlotCount() > 0) {
        engine::GameObject* shovelObject = engine::Templates::Instantiate(shovelRewardTemplate);
        auto* shovel = shovelObject != nullptr ? shovelObject->GetComponent<PlacedItemBase>() : nullptr;
        // A shovel the bag did not take has no owner, so it is destroyed here and the rest of the
        // reward is dropped.
        if (shovel == nullptr || !bag->TryAddItemToFirstEmptySlot(shovel)) {
            if (shovelObject != nullptr) Destroy(shovelObject);
            return;
        }
        --count;
    }
}

// One road point behind the hero, so the shield stands between it and what comes.
void ShovelAdButton::PlaceShield() {
    GameManager* manager = GameManager::Instance();
    const ADouController* hero = manager != nullptr ? manager->ADou() : nullptr;
    if (hero == nullptr || shieldRewardTemplate.empty() || manager->roadPathWorldSpace.empty()) {
        engine::Log::Warning("盾牌广告奖励未发放：请配置盾牌预制体与阿斗路径。", this);
        return;
    }
    const std::vector<engine::Vector3>& road = manager->roadPathWorldSpace;
    // A nearest point of 8 gives index 7; point 0 gives -1, which max lifts to 0. The road is not
    // empty here, so the search itself finds a point.
    const int index = std::max(0, NearestRoadPoint(road, hero->transform()->position()) - 1);
    engine::GameObject* shieldObject = engine::Templates::Instantiate(shieldRewardTemplate, road[static_cast<size_t>(index)],
                                                                      engine::Quaternion::identity());
    auto* shield = shieldObject != nullptr ? shieldObject->GetComponent<ShieldBarrier>() : nullptr;
    if (shield == nullptr) {
        if (shieldObject != nullptr) Destroy(shieldObject);
        engine::Log::Warning("盾牌广告奖励未发放：请配置盾牌预制体与阿斗路径。", this);
        return;
    }
    shield->Initialize(road, index);
}

const std::shared_ptr<engine::Sprite>& ShovelAdButton::ShovelIcon() {
    if (!shovelRewardIcon && !shovelIconResolved_) {
        // Set before the lookup, so a template without an icon is searched once and not on each
        // call.
        shovelIconResolved_ = true;
        if (const PlacedItemBase* prototype = TemplatePrototypes::Find(shovelRewardTemplate)) {
            shovelRewardIcon = prototype->ItemIcon;
        }
    }
    return shovelRewardIcon;
}

// The template's picture, read from a copy built under an inactive holder so that nothing in it wakes.
const std::shared_ptr<engine::Sprite>& ShovelAdButton::ShieldIcon() {
    // An empty template name leaves the flag unset, so a name assigned later is still tried.
    if (!shieldRewardIcon && !shieldIconResolved_ && !shieldRewardTemplate.empty()) {
        shieldIconResolved_ = true;
        engine::GameObject* holder = engine::GameObject::Create("ShieldIconProbe");
        holder->SetActive(false);
        if (engine::GameObject* copy = engine::Templates::Instantiate(shieldRewardTemplate, holder->transform())) {
            // The copy is inactive through its holder, so the search has to include inactive
            // objects.
            if (const auto* renderer = copy->GetComponentInChildren<engine::SpriteRenderer>(true)) {
                shieldRewardIcon = renderer->sprite();
            }
        }
        // Destroying the holder takes the copy with it; the shared pointer keeps the sprite alive.
        engine::Object::DestroyImmediate(holder);
    }
    return shieldRewardIcon;
}

}  // namespace game
