#pragma once
// The result page of a match, in two variants (UIGameVictory, UIGameFail) that differ only in
// `victory`. The match manager opens it when the match ends; it lives in the battle scene and goes
// with it. On opening it applies the result to the player's rank once, plays the star sequence
// that shows the change (in unscaled time, tied to the page) and sends the new rank. Its two
// buttons take the match's coin reward, plainly or doubled after a rewarded ad; only a paid claim
// closes it and returns to the start scene through the persistent page runner.
// UIGameResultSequence.cpp builds the sequence.

#include "game/ui/PageBase.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace game {

class CurLevelInfo;
class LevelData;

class UIGameResult : public PageBase {
public:
    // The counts a sequence starts from, all taken from the rank before the change.
    struct StarCounts {
        int initialLit = 0;
        bool levelChanges = false;
        int moveIndex = -1;
    };

    bool IsVictory() const { return victory; }

    // Show the page, run the result sequence worth one star (or para stars, at least 1), then send
    // the rank.
    void Open() override;
    void Open(int para) override;

    // The counts for a rank, a result and a star delta with this many icons.
    static StarCounts ComputeStarCounts(const CurLevelInfo* rank, bool victory, int starDelta, int iconCount);
    // Lit icons for the rank as it stands: the first count above.
    int InitialLitCount(const CurLevelInfo* rank) const;

    // The two buttons.
    void OnReceiveClicked();
    void OnDoubleReceiveClicked();
    bool IsDoubleRewardRequestPending() const { return doubleRewardRequestPending; }
    bool IsSequencePlaying() const { return victorySequence.IsActive(); }
    const std::vector<engine::Ref<engine::GameObject>>& Stars() const { return starList; }

    engine::Ref<engine::Text> titleText;   // "胜利" or "失败", on the banner

    engine::Ref<engine::GameObject> flag;
    engine::Ref<engine::Transform> LevelContent;
    engine::Ref<engine::GameObject> StarPic;
    engine::Ref<engine::Transform> hasstarpa;
    engine::Ref<engine::GameObject> starillusion;
    engine::Ref<engine::Transform> maxstarinitpos;
    engine::Ref<engine::Transform> nomaxstarinitpos;
    engine::Ref<engine::Transform> starcollectpoint;
    engine::Ref<engine::GameObject> bottom;
    engine::Ref<engine::Button> DoubleReceiveBn;
    engine::Ref<engine::Button> ReceiveBn;
    engine::Ref<engine::Text> oldRankText;
    engine::Ref<engine::Text> newRankText;
    engine::Ref<engine::GameObject> normalRankStarPanel;
    engine::Ref<engine::GameObject> emperorRankStarPanel;
    engine::Ref<engine::Text> emperorRankStarCountText;
    float starPicDuration = 0.4f;
    float changeLevelDuration = 0.5f;
    float changeLevelHoldDuration = 0.6f;
    float collectStarDuration = 0.6f;
    float collectArcHeight = 120.0f;
    float newStarDuration = 0.5f;
    float loseStarDuration = 0.4f;
    float illusionDuration = 0.25f;
    float flagDuration = 0.3f;
    float bottomDuration = 0.3f;

protected:
    void Awake() override;

    bool victory = false;

private:
    void RebuildStarLists();
    void ResetStars();
    void RunResultSequence(int starDelta);
    void ResetPieces();
    void ShowRankTexts(const LevelData* before, const LevelData* after);
    void ShowRankPanels(const CurLevelInfo& rank);
    engine::Sequence BuildChangeLevelPart();
    void AppendNewStars(int newStars, int firstIcon, engine::Transform* source);
    void AppendLoseStar(int icon);
    void AppendFinish(int moveIndex);
    void SendRank();
    void SetButtonsUsable(bool usable);
    void Claim(bool doubled);
    void OnClaimFailed();
    void ReturnToStartScene();
    // Puts the star's rectangle centre on its slot's centre; nothing without a slot.
    void PutOnSlot(int icon);
    engine::Vector3 SlotCentre(int icon) const;

    bool doubleRewardRequestPending = false;
    std::vector<engine::Ref<engine::GameObject>> starList;
    std::vector<engine::Ref<engine::RectTransform>> starSlotList;   // entries may be empty
    std::vector<engine::Vector3> starInitialLocalPositions;
    engine::Sequence victorySequence;
    bool showingEmperorRank = false;
    engine::Vector3 starPicInitialScale = engine::Vector3::one();
    engine::Vector3 levelContentInitialLocalPosition;
};

}  // namespace game
