#pragma once
// The HUD's ad button: for a watched rewarded ad it grants one in-match aid, each at most once per
// match: a shield on the player's road while a monster comes close to the player's escorted hero
// (offered first), or one or two shovels into the bag while every buildable cell of the player's
// half is taken and the bag has room. It shows itself only while an offer stands; the offer is
// frozen while an ad request runs. The offer is refreshed every frame, also while the match is paused,
// so the component sits on a holder that stays active while the button itself shows and hides.

#include "game/ui/AdRewardType.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace game {

class GameManager;

class ShovelAdButton : public engine::Component {
public:
    engine::Ref<engine::Button> adButton;       // when unset, the button on this object
    engine::Ref<engine::Image> shovelImage;     // when unset, the button's image
    engine::Ref<engine::Text> rewardCountText;  // optional
    std::string shovelRewardTemplate;           // a ChanZi template
    std::shared_ptr<engine::Sprite> shovelRewardIcon;   // when unset, the template's ItemIcon
    std::string shieldRewardTemplate;           // a ShieldBarrier template
    std::shared_ptr<engine::Sprite> shieldRewardIcon;   // when unset, the template's first sprite
    int shieldThreatDistanceCells = 5;          // road points before the hero a monster counts as a threat

    AdRewardType PendingRewardType() const { return pendingRewardType; }
    int PendingRewardCount() const { return pendingRewardCount; }
    bool IsAdRequestInProgress() const { return adRequestInProgress; }
    bool ShovelRewardClaimedThisGame() const { return shovelRewardClaimedThisGame; }
    bool ShieldRewardClaimedThisGame() const { return shieldRewardClaimedThisGame; }

    // The index of the road point nearest to the position (the first on a tie); -1 for no road.
    static int NearestRoadPoint(const std::vector<engine::Vector3>& road, const engine::Vector3& position);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void RefreshOffer();
    bool IsMonsterNearADou(const GameManager& manager) const;
    void ShowOffer();
    void OnClick();
    void OnAdCompleted();
    void OnAdFailed();
    void AddShovels(int count);
    void PlaceShield();
    const std::shared_ptr<engine::Sprite>& ShovelIcon();
    const std::shared_ptr<engine::Sprite>& ShieldIcon();

    AdRewardType pendingRewardType = AdRewardType::None;
    int pendingRewardCount = 0;
    bool shovelRewardClaimedThisGame = false;
    bool shieldRewardClaimedThisGame = false;
    AdRewardType requestedRewardType = AdRewardType::None;
    int requestedRewardCount = 0;
    bool adRequestInProgress = false;
    // The icons found in the templates, looked up once.
    bool shovelIconResolved_ = false;
    bool shieldIconResolved_ = false;
    AdRewardType shownRewardType_ = AdRewardType::None;
    int shownRewardCount_ = -1;
};

}  // namespace game
