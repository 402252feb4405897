/*
 * Runs the shovel ad button in a live HUD scene and checks what it offers, when it shows and what
 * an ad's answer grants. The set-up swaps the match's road for a straight one, puts the hero on it
 * and freezes game time, so that threats depend only on where a test places monsters. A test then
 * shapes the board, the bag or the road, steps a frame so the button takes its offer, and presses
 * it. The ad never answers by itself: the fixture keeps the two callbacks, and the test calls one
 * of them when it wants the request to end.
 */
#include "game/ui/ShovelAdButton.h"

#include "HudTestSupport.h"

#include "game/enemies/Monster.h"
#include "game/match/ADouController.h"
#include "game/match/ChanZi.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridCellData.h"
#include "game/match/PlayerItemGridParent.h"
#include "game/match/ShieldBarrier.h"
#include "game/match/BoardPropTemplates.h"
#include "game/online/GameAdService.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <functional>
#include <vector>

using engine::LogLevel;
using engine::Vector3;
using game::AdRewardType;
using game::GridFaction;

namespace {

// Valid point indexes run from 0 to 19; HeroAt and MonsterAt index the road without a range check.
constexpr int ROAD_POINTS = 20;

class ShovelAdButtonTest : public hudtest::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        StepFrames(3);   // the roads are published and the heroes set out
        SetTimeScale(0.0f);   // the heroes stay where the test puts them; the button works on
        ASSERT_NE(manager->ADou(), nullptr);
        road.clear();
        // Points lie one unit apart along x, so a point's index equals its x and distances in
        // points are easy to read off.
        for (int i = 0; i < ROAD_POINTS; ++i) road.push_back({static_cast<float>(i), -20.0f, 0.0f});
        // The button has to measure on the same points the test uses for placing, so this must
        // come before the first HeroAt.
        manager->roadPathWorldSpace = road;
        HeroAt(10);
        button = engine::FindObjectOfType<game::ShovelAdButton>();
        ASSERT_NE(button, nullptr);
        // The handler only stores the callbacks, which keeps a request running across frames until
        // the test answers it. It captures the fixture, so it must not outlive the test.
        game::GameAdService::SetShowRewardedAdHandler([this](game::GameAdService::Callback done,
                                                             game::GameAdService::Callback failed) {
            ++adRequests;
            onDone = std::move(done);
            onFailed = std::move(failed);
        });
    }
    void TearDown() override {
        // Removed before the fixture goes away, because the handler holds a pointer to it.
        game::GameAdService::ClearShowRewardedAdHandler();
        HudTest::TearDown();
    }
    void HeroAt(int point) { manager->ADou()->transform()->SetPosition(road[static_cast<size_t>(point)]); }
    // The small offset puts the monster off the exact point but still closest to it: about 0.22
    // away, against about 0.92 to the next one. The monster also joins the current wave's list,
    // which ClearMonsters later empties.
    game::Monster* MonsterAt(int point, GridFaction side = GridFaction::Player) {
        auto* monster = engine::GameObject::Create("Monster")->AddComponent<game::Monster>();
        monster->SetUseCustomMovement(true);
        monster->Faction = side;
        monster->transform()->SetPosition(road[static_cast<size_t>(point)] + Vector3{0.1f, 0.2f, 0.0f});
        manager->currentWaveMonsters.emplace_back(monster);
        return monster;
    }
    void ClearMonsters() {
        for (auto& monster : manager->currentWaveMonsters) {
            // Entries can be null, so they are tested first; clearing the list afterwards drops
            // the monsters from the wave at once, whenever the objects themselves go.
            if (monster) engine::Object::Destroy(monster->gameObject());
        }
        manager->currentWaveMonsters.clear();
    }
    // Every player buildable cell gets a shovel, as if taken.
    void FillBuildableCells() {
        for (game::GridCell* cell : engine::FindObjectsOfType<game::GridCell>()) {
            const game::GridCellData& data = cell->CellData();
            if (data.Type != game::GridCellType::Buildable || data.Faction != GridFaction::Player) continue;
            // Occupied cells keep their item, so only the gaps are filled.
            if (cell->CurrentItem() != nullptr) continue;
            auto* shovel = engine::Templates::Instantiate(game::BoardPropTemplates::ChanZi)->GetComponent<game::PlacedItemBase>();
            cell->PutItem(shovel);
        }
    }
    // Leaves `free` empty slots in the bag.
    void FillBagTo(int free) {
        game::PlayerItemGridParent* bag = manager->playerItemGridParent.get();
        // Only adds and never removes: with fewer than `free` slots already empty it does nothing,
        // so callers must ask for falling numbers. The assertion in the loop also ends it when an
        // add fails, since the slot count would then never drop.
        while (bag->EmptySlotCount() > free) {
            auto* shovel = engine::Templates::Instantiate(game::BoardPropTemplates::ChanZi)->GetComponent<game::PlacedItemBase>();
            ASSERT_TRUE(bag->TryAddItemToFirstEmptySlot(shovel));
        }
    }
    bool ButtonShown() const { return button->adButton->gameObject()->activeSelf(); }
    // Shields already marked for destruction can still be found in the scene, so they are left out
    // of the count.
    std::vector<game::ShieldBarrier*> Shields() const {
        std::vector<game::ShieldBarrier*> live;
        for (game::ShieldBarrier* shield : engine::FindObjectsOfType<game::ShieldBarrier>()) {
            if (!shield->gameObject()->IsPendingDestroy()) live.push_back(shield);
        }
        return live;
    }

    std::vector<Vector3> road;
    game::ShovelAdButton* button = nullptr;
    // Counts the requests that reached the ad service, which is how a test tells an ignored press
    // from an accepted one.
    int adRequests = 0;
    // Both callbacks belong to the latest request and are set only by a press that got through.
    game::GameAdService::Callback onDone;
    game::GameAdService::Callback onFailed;
};

TEST_F(ShovelAdButtonTest, AMonsterUpToFivePointsBeforeTheHeroOnItsRoadIsAThreat) {
    struct Row {
        const char* name;
        int monsterPoint;
        GridFaction side;
        bool threat;
    };
    // The hero stands at point 10, so the gap is 10 minus the monster's point: 5 is still a
    // threat, 6 is too far, 0 counts and -1 is already past. The last row repeats the gap of 5 for
    // the other faction, which must not count.
    const Row rows[] = {
        {"five points before", 5, GridFaction::Player, true},
        {"six points before", 4, GridFaction::Player, false},
        {"on the hero's point", 10, GridFaction::Player, true},
        {"past the hero", 11, GridFaction::Player, false},
        {"the opponent's road at five", 5, GridFaction::Enemy, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this the threat of an earlier row would still stand and hide a wrong answer.
        ClearMonsters();
        MonsterAt(row.monsterPoint, row.side);
        StepFrames(1);
        EXPECT_EQ(button->PendingRewardType(), row.threat ? AdRewardType::Shield : AdRewardType::None);
        EXPECT_EQ(ButtonShown(), row.threat);
        if (row.threat) {
            EXPECT_EQ(button->PendingRewardCount(), 1);
            EXPECT_EQ(button->rewardCountText->text(), "1");
            EXPECT_EQ(button->shovelImage->sprite(), button->shieldRewardIcon);
        }
    }
}

TEST_F(ShovelAdButtonTest, ShovelsAreOfferedByTheBagsRoomOnceTheBuildableCellsAreTaken) {
    StepFrames(1);
    EXPECT_EQ(button->PendingRewardType(), AdRewardType::None) << "free buildable cells: no offer";
    EXPECT_FALSE(ButtonShown());
    FillBuildableCells();
    struct Row {
        int free;
        AdRewardType type;
        int count;
    };
    // The count is the smaller of 2 and the free slots: 5 gives 2, 2 gives 2, 1 gives 1, and 0
    // withdraws the offer. The rows must fall because FillBagTo cannot empty slots.
    const Row rows[] = {{5, AdRewardType::Shovel, 2}, {2, AdRewardType::Shovel, 2}, {1, AdRewardType::Shovel, 1},
                        {0, AdRewardType::None, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.free);
        FillBagTo(row.free);
        StepFrames(1);
        EXPECT_EQ(button->PendingRewardType(), row.type);
        EXPECT_EQ(button->PendingRewardCount(), row.count);
        EXPECT_EQ(ButtonShown(), row.count > 0);
        if (row.count > 0) {
            EXPECT_EQ(button->rewardCountText->text(), std::to_string(row.count));
            EXPECT_EQ(button->shovelImage->sprite(), button->shovelRewardIcon);
        }
    }
}

TEST_F(ShovelAdButtonTest, TheShieldGoesFirstThenTheShovelsAreOfferedAndEachIsGrantedOnce) {
    // Both rewards are due at once here: the cells are taken, and the monster at 8 is two points
    // before the hero at 10.
    FillBuildableCells();
    MonsterAt(8);
    StepFrames(1);
    EXPECT_EQ(button->PendingRewardType(), AdRewardType::Shield);
    EXPECT_EQ(button->PendingRewardCount(), 1);

    button->adButton->Press();
    ASSERT_EQ(adRequests, 1);
    onDone();
    EXPECT_TRUE(button->ShieldRewardClaimedThisGame());
    const std::vector<game::ShieldBarrier*> shields = Shields();
    ASSERT_EQ(shields.size(), 1u);
    // Hero at 10, so the shield belongs at 10 - 1 = 9.
    EXPECT_EQ(shields[0]->CurrentPathIndex(), 9) << "one point behind the hero";
    // No frame has run since the answer, so the callback itself must take the next offer.
    EXPECT_EQ(button->PendingRewardType(), AdRewardType::Shovel);
    EXPECT_EQ(button->PendingRewardCount(), 2);

    const int emptyBefore = manager->playerItemGridParent->EmptySlotCount();
    button->adButton->Press();
    ASSERT_EQ(adRequests, 2);
    onDone();
    EXPECT_TRUE(button->ShovelRewardClaimedThisGame());
    EXPECT_EQ(manager->playerItemGridParent->EmptySlotCount(), emptyBefore - 2);
    // The monster still stands at point 8, so it is the claim, and not a vanished threat, that
    // holds back a second shield.
    StepFrames(1);
    EXPECT_EQ(button->PendingRewardType(), AdRewardType::None) << "both claimed this match";
    EXPECT_FALSE(ButtonShown());
}

TEST_F(ShovelAdButtonTest, ARunningRequestFreezesTheOfferAndIgnoresClicksAndAFailureClaimsNothing) {
    MonsterAt(8);
    StepFrames(1);
    button->adButton->Press();
    EXPECT_TRUE(button->IsAdRequestInProgress());
    EXPECT_FALSE(button->adButton->interactable());
    button->adButton->Press();
    EXPECT_EQ(adRequests, 1) << "a click during the request does nothing";
    // Takes the reason for the offer away mid-request; the offer must still hold, so that the
    // answer pays what the player clicked on.
    ClearMonsters();
    StepFrames(2);
    EXPECT_EQ(button->PendingRewardType(), AdRewardType::Shield) << "frozen while the request runs";

    // A failure ends the request, unlocks the button and takes a fresh offer in the same call.
    // With the monster gone that offer is none, and the shield stays unclaimed.
    onFailed();
    EXPECT_FALSE(button->IsAdRequestInProgress());
    EXPECT_TRUE(button->adButton->interactable());
    EXPECT_FALSE(button->ShieldRewardClaimedThisGame());
    EXPECT_TRUE(logs().Contains("铁铲广告未完成，未发放奖励。"));
    EXPECT_EQ(button->PendingRewardType(), AdRewardType::None) << "the offer is taken again at once";
    EXPECT_TRUE(Shields().empty());
}

TEST_F(ShovelAdButtonTest, ABagThatFillsDuringTheAdTakesFewerShovels) {
    FillBuildableCells();
    FillBagTo(2);
    StepFrames(1);
    ASSERT_EQ(button->PendingRewardCount(), 2);
    button->adButton->Press();
    // Two shovels were offered, but one slot is left when the answer comes. One shovel is placed,
    // the bag ends at 0 free, and the reward still counts as claimed.
    FillBagTo(1);
    onDone();
    EXPECT_EQ(manager->playerItemGridParent->EmptySlotCount(), 0);
    EXPECT_TRUE(button->ShovelRewardClaimedThisGame());
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
}

TEST_F(ShovelAdButtonTest, AHeroAtTheRoadsStartGetsTheShieldThere) {
    // One point behind a hero at 0 would be -1, so the index has to stop at 0. The monster shares
    // the hero's point, which still counts as a threat.
    HeroAt(0);
    MonsterAt(0);
    StepFrames(1);
    button->adButton->Press();
    onDone();
    const std::vector<game::ShieldBarrier*> shields = Shields();
    ASSERT_EQ(shields.size(), 1u);
    EXPECT_EQ(shields[0]->CurrentPathIndex(), 0);
}

TEST_F(ShovelAdButtonTest, AnAnswerAfterTheButtonIsGoneDoesNothing) {
    MonsterAt(8);
    StepFrames(1);
    button->adButton->Press();
    engine::Object::Destroy(button->gameObject());
    // Lets the destruction finish before the answer arrives; `button` must not be used from here
    // on. The stored callback has to notice that its button is gone.
    StepFrames(1);
    onDone();
    EXPECT_TRUE(Shields().empty());
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
}

TEST_F(ShovelAdButtonTest, NearestRoadPointTakesTheFirstOnATie) {
    const std::vector<Vector3> points = {{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    // All three points are exactly 1 away, so the lowest index wins.
    EXPECT_EQ(game::ShovelAdButton::NearestRoadPoint(points, {1.0f, 0.0f, 0.0f}), 0);
    EXPECT_EQ(game::ShovelAdButton::NearestRoadPoint(points, {1.9f, 0.0f, 0.0f}), 1);
    // An empty road has no nearest point, and -1 says so.
    EXPECT_EQ(game::ShovelAdButton::NearestRoadPoint({}, {1.0f, 0.0f, 0.0f}), -1);
}

}  // namespace
