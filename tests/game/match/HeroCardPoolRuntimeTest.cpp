/*
 * Tests a hero card deck kept in static state, first directly and then through a bag that deals
 * and draws from it. The fixture registers small hero and soldier templates, resets the deck
 * around each test and counts its change events. Direct tests deal with InitializeForMatch, then
 * move cards with TryDraw and Return, reading the result back through Entries. The bag fixture
 * inherits all of this and builds a five-slot bag whose creation performs the deal and whose
 * RefreshItems draws. Where an exact outcome matters, random rolls are scripted before the call
 * that uses them.
 */
#include "game/match/HeroCardPoolRuntime.h"

#include "game/heroes/CommonCharacter.h"
#include "game/heroes/YingLing.h"
#include "game/match/BagSlot.h"
#include "game/match/PlacedItemGroupConfig.h"
#include "game/match/PlayerItemGridParent.h"
#include "tests/game/match/BoardTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <vector>

using engine::GameObject;
using engine::LogLevel;
using game::HeroCardPoolRuntime;
using game::PlacedItemEntry;
using game::PlacedItemGroup;
using game::PlacedItemGroupConfig;
using game::PlayerItemGridParent;

namespace {

// A hero type of the tests' own, with nothing added, so that the bag tests can tell heroes from
// soldiers by a dynamic_cast.
class TestHero : public game::YingLing {};

constexpr const char* HERO_A = "Test/HeroA";
constexpr const char* HERO_B = "Test/HeroB";
constexpr const char* HERO_C = "Test/HeroC";
constexpr const char* HERO_D = "Test/HeroD";
constexpr const char* HERO_E = "Test/HeroE";
constexpr const char* HERO_A_AGAIN = "Test/HeroAAgain";   // another template with A's Id
constexpr const char* HERO_WITHOUT_ID = "Test/HeroWithoutId";
constexpr const char* SOLDIER = "Test/Soldier";

// Gives every path the same weight of 1, so a test that wants weights to differ must change them
// afterwards.
std::vector<PlacedItemEntry> Entries(const std::vector<const char*>& paths) {
    std::vector<PlacedItemEntry> entries;
    for (const char* path : paths) entries.push_back({path, 1.0f});
    return entries;
}

// Shared setup for the deck tests. The deck is static and would otherwise carry its entries from
// one test into the next, so it is reset on both sides of a test.
class HeroCardPoolRuntimeTest : public boardtest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        HeroCardPoolRuntime::ResetStatics();
        // The inner lambda copies the id because the outer parameter refers to a temporary string
        // that is gone once the Register statement ends, while the builder is still needed at each
        // later instantiation.
        const auto hero = [](const std::string& id) {
            return [id](GameObject& root) { root.AddComponent<TestHero>()->Id = id; };
        };
        engine::Templates::Register(HERO_A, hero("A"));
        engine::Templates::Register(HERO_B, hero("B"));
        engine::Templates::Register(HERO_C, hero("C"));
        engine::Templates::Register(HERO_D, hero("D"));
        engine::Templates::Register(HERO_E, hero("E"));
        engine::Templates::Register(HERO_A_AGAIN, hero("A"));
        engine::Templates::Register(HERO_WITHOUT_ID, hero(""));
        // The soldier has an Id too, so when the deck refuses it the reason is its type and not a
        // missing Id.
        engine::Templates::Register(SOLDIER, [](GameObject& root) { root.AddComponent<game::CommonCharacter>()->Id = "S"; });
        // Subscribed after the reset, so the counter sees just the changes the test itself causes.
        // The handler captures the fixture pointer and must not be called after the fixture is
        // gone.
        changed = HeroCardPoolRuntime::Changed().Add([this] { ++changes; });
    }
    // Undoes the setup in reverse: the deck is reset while the board fixture is still up.
    void TearDown() override {
        HeroCardPoolRuntime::ResetStatics();
        BoardTest::TearDown();
    }

    // A live unit of a template, as a bag would hold it.
    game::PlacedItemBase* Make(const char* path) {
        return engine::Templates::Instantiate(path)->GetComponent<game::PlacedItemBase>();
    }
    // Looks the entry up by template path. The default of -1 keeps a hero with no entry apart from
    // one whose cards are used up, which gives 0.
    static int Remaining(const char* path, int fallback = -1) {
        for (const auto& entry : HeroCardPoolRuntime::Entries()) {
            if (entry.Prefab == path) return entry.RemainingCount;
        }
        return fallback;
    }
    // Sums the dealt counts and not the remaining ones, so draws and returns leave the result
    // unchanged.
    static int Total() {
        int total = 0;
        for (const auto& entry : HeroCardPoolRuntime::Entries()) total += entry.InitialCount;
        return total;
    }

    // Handle of the subscription, needed to remove it again.
    engine::Delegate<void()> changed;
    // Tests set this back to 0 when they want to count from a later point than SetUp.
    int changes = 0;
};

// ---- dealing ----

TEST_F(HeroCardPoolRuntimeTest, TheTotalIsClampedToWhatTheBoundsAllowAndTheChangeReportedOnce) {
    struct Case {
        const char* name;
        int kinds, minPerHero, maxPerHero, totalCount;
        int total, low, high;   // the dealt total and the bounds every hero's count keeps
        bool warned;
    };
    // The allowed total runs from kinds * minimum to kinds * maximum, after the bounds themselves
    // are corrected. With 2 kinds, minimum 10 and maximum 3, the maximum becomes 10, the range is
    // 20 to 20, and the requested 30 is cut to 20. With 2 kinds and bounds 5 to 8, the range is 10
    // to 16, so 3 is raised to 10. Where low equals high, the total leaves no freedom and every
    // hero must hold exactly that count.
    const Case cases[] = {
        {"a total within the bounds", 3, 2, 6, 12, 12, 2, 6, false},
        {"a negative minimum counts as 0", 2, -3, 5, 4, 4, 0, 5, false},
        {"a maximum below the minimum is raised to it", 2, 10, 3, 30, 20, 10, 10, true},
        {"a total too high", 2, 1, 5, 100, 10, 5, 5, true},
        {"a total too low", 2, 5, 8, 3, 10, 5, 5, true},
        {"a total of 0", 5, 12, 20, 0, 60, 12, 12, true},
    };
    const std::vector<const char*> heroes = {HERO_A, HERO_B, HERO_C, HERO_D, HERO_E};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Log and counter are cleared per case so that the checks below see one deal, although the
        // deck itself is deliberately dealt over the previous one.
        logs().Clear();
        changes = 0;
        // The braces hold two iterators, which are not strings, so they select the vector's range
        // constructor and pass the first c.kinds heroes.
        HeroCardPoolRuntime::InitializeForMatch(Entries({heroes.begin(), heroes.begin() + c.kinds}), c.minPerHero,
                                                c.maxPerHero, c.totalCount);
        ASSERT_TRUE(HeroCardPoolRuntime::IsInitialized());
        ASSERT_EQ(HeroCardPoolRuntime::Entries().size(), static_cast<size_t>(c.kinds));
        EXPECT_EQ(Total(), c.total);
        for (const auto& entry : HeroCardPoolRuntime::Entries()) {
            EXPECT_GE(entry.InitialCount, c.low);
            EXPECT_LE(entry.InitialCount, c.high);
            EXPECT_EQ(entry.RemainingCount, entry.InitialCount);
        }
        // This text begins the clamp warning but does not occur in the completion message, so an
        // unclamped deal counts 0.
        EXPECT_EQ(logs().CountContaining("英雄牌库总数"), c.warned ? 1 : 0);
        EXPECT_EQ(changes, 1);
    }
    // The log holds just the last case here: 5 heroes with bounds 12 to 20 give 60 to 100, and the
    // requested 0 becomes 60.
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "英雄牌库总数 0 超出 5 种英雄可分配范围 60-100，已改为 60。"));
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "英雄牌库初始化完成：5 种英雄，共 60 张牌。"));
}

TEST_F(HeroCardPoolRuntimeTest, CardsAboveTheMinimumGoToHeroesChosenAmongThoseBelowTheMaximum) {
    // Three extra cards, at most two a hero: the rolls pick A, A, then (A being full) the second of B and C.
    ScriptRandom({0, 0, 1});
    HeroCardPoolRuntime::InitializeForMatch(Entries({HERO_A, HERO_B, HERO_C}), 0, 2, 3);
    EXPECT_EQ(Remaining(HERO_A), 2);
    EXPECT_EQ(Remaining(HERO_B), 0);
    EXPECT_EQ(Remaining(HERO_C), 1);
}

TEST_F(HeroCardPoolRuntimeTest, OnlyMythHeroesWithAnIdAreDealtEachIdOnce) {
    // Two heroes survive the filter, and 2 * 2 is exactly the requested 4. The total therefore
    // needs no clamping, and a warning could come only from the skipped entries.
    HeroCardPoolRuntime::InitializeForMatch(Entries({HERO_A, HERO_A_AGAIN, HERO_WITHOUT_ID, SOLDIER, "Test/Missing", "", HERO_B}),
                                            2, 2, 4);
    ASSERT_EQ(HeroCardPoolRuntime::Entries().size(), 2u);
    EXPECT_EQ(HeroCardPoolRuntime::Entries()[0].Prefab, HERO_A);
    EXPECT_EQ(HeroCardPoolRuntime::Entries()[0].HeroId, "A");
    EXPECT_EQ(HeroCardPoolRuntime::Entries()[1].HeroId, "B");
    // The unit comes from the second template with Id A, yet the entry found is the one dealt
    // under the first template's path.
    EXPECT_EQ(HeroCardPoolRuntime::FindEntry(Make(HERO_A_AGAIN)), &HeroCardPoolRuntime::Entries()[0])
        << "entries are found by Id";
    EXPECT_EQ(HeroCardPoolRuntime::FindEntry(Make(SOLDIER)), nullptr);
    EXPECT_EQ(HeroCardPoolRuntime::FindEntry(Make(HERO_WITHOUT_ID)), nullptr);
    EXPECT_EQ(HeroCardPoolRuntime::FindEntry(nullptr), nullptr);
    EXPECT_EQ(logs().Count(LogLevel::Warning), 0) << "invalid heroes are skipped silently";
}

TEST_F(HeroCardPoolRuntimeTest, AGroupWithoutHeroesLeavesTheDeckEmptyAndNotDealt) {
    // A valid deal comes first, so the checks below prove that a failed deal also throws away the
    // old deck.
    HeroCardPoolRuntime::InitializeForMatch(Entries({HERO_A}), 1, 1, 1);
    changes = 0;
    HeroCardPoolRuntime::InitializeForMatch(Entries({SOLDIER, "Test/Missing"}), 12, 20, 192);
    EXPECT_FALSE(HeroCardPoolRuntime::IsInitialized());
    EXPECT_TRUE(HeroCardPoolRuntime::Entries().empty());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "英雄牌库初始化失败：英雄组没有有效的英雄预制体。"));
    // Filled beforehand to show that a failed draw empties the output instead of leaving it alone.
    std::string drawn = "x";
    EXPECT_FALSE(HeroCardPoolRuntime::TryDraw(Entries({HERO_A}), drawn));
    EXPECT_EQ(drawn, "");
    EXPECT_FALSE(HeroCardPoolRuntime::HasAny(Entries({HERO_A})));
}

// ---- drawing and returning ----

TEST_F(HeroCardPoolRuntimeTest, AHerosChanceIsItsShareOfTheRemainingCardsCountingRepeatedCandidates) {
    ScriptRandom({1});   // the one extra card goes to B: A holds 2, B 3
    HeroCardPoolRuntime::InitializeForMatch(Entries({HERO_A, HERO_B}), 2, 3, 5);
    ASSERT_EQ(Remaining(HERO_A), 2);
    ASSERT_EQ(Remaining(HERO_B), 3);
    // Candidates A, B, A and a soldier: the walk covers A [0, 2), B [2, 5), A again [5, 7); then,
    // one A gone, A [0, 1), B [1, 4), A [4, 5); then, one B gone, A [0, 1), B [1, 3), A [3, 4).
    const auto candidates = Entries({HERO_A, HERO_B, HERO_A, SOLDIER});
    struct Case {
        double roll;
        const char* drawn;
    };
    // The order of the rolls matters, since each draw shrinks the ranges for the next. Roll 6
    // reaches A only through its repetition: counted once, A and B would cover just 0 to 5. Roll 2
    // then falls in B's [1, 4), and roll 0 takes the last A.
    for (const Case& c : {Case{6, HERO_A}, Case{2, HERO_B}, Case{0, HERO_A}}) {
        ScriptRandom({c.roll});
        std::string drawn;
        ASSERT_TRUE(HeroCardPoolRuntime::TryDraw(candidates, drawn)) << c.roll;
        EXPECT_EQ(drawn, c.drawn) << c.roll;
    }
    EXPECT_EQ(Remaining(HERO_A), 0);
    EXPECT_EQ(Remaining(HERO_B), 2);
    // With A used up, every roll lands on B, whatever the weights say.
    auto weighted = Entries({HERO_A, HERO_B});
    weighted[0].weight = 1000.0f;
    // Roll 0 would hit A, the first candidate, if A still had any width. With no cards left it has
    // none, and B covers [0, 2).
    ScriptRandom({0});
    std::string drawn;
    ASSERT_TRUE(HeroCardPoolRuntime::TryDraw(weighted, drawn));
    EXPECT_EQ(drawn, HERO_B);
}

TEST_F(HeroCardPoolRuntimeTest, AnExhaustedDeckDrawsNothingUntilACardComesBack) {
    // One card each. The rolls are not scripted, so the two draws are compared with each other and
    // not with fixed heroes.
    HeroCardPoolRuntime::InitializeForMatch(Entries({HERO_A, HERO_B}), 1, 1, 2);
    const auto candidates = Entries({HERO_A, HERO_B});
    std::string first, second, third;
    ASSERT_TRUE(HeroCardPoolRuntime::TryDraw(candidates, first));
    ASSERT_TRUE(HeroCardPoolRuntime::TryDraw(candidates, second));
    EXPECT_NE(first, second);
    EXPECT_FALSE(HeroCardPoolRuntime::HasAny(candidates));
    EXPECT_FALSE(HeroCardPoolRuntime::TryDraw(candidates, third));
    // An empty candidate list fails like an exhausted deck.
    EXPECT_FALSE(HeroCardPoolRuntime::TryDraw({}, third));

    // The returned unit was built from the other template with Id A. The card still goes to A's
    // entry, and the next draw yields the path that entry was dealt with.
    HeroCardPoolRuntime::Return(Make(HERO_A_AGAIN));
    EXPECT_EQ(Remaining(HERO_A), 1);
    EXPECT_TRUE(HeroCardPoolRuntime::HasAny(candidates));
    EXPECT_FALSE(HeroCardPoolRuntime::HasAny(Entries({HERO_B})));
    ASSERT_TRUE(HeroCardPoolRuntime::TryDraw(candidates, third));
    EXPECT_EQ(third, HERO_A);
}

TEST_F(HeroCardPoolRuntimeTest, ChangedIsRaisedOncePerDealSuccessfulDrawAndEffectiveReturn) {
    HeroCardPoolRuntime::InitializeForMatch(Entries({HERO_A}), 2, 2, 2);
    EXPECT_EQ(changes, 1);
    game::PlacedItemBase* hero = Make(HERO_A);
    // The entry already holds 2 of 2, so the return must neither raise the count above the dealt
    // number nor report a change.
    HeroCardPoolRuntime::Return(hero);
    EXPECT_EQ(changes, 1) << "a full entry takes no card back";
    std::string drawn;
    ASSERT_TRUE(HeroCardPoolRuntime::TryDraw(Entries({HERO_A}), drawn));
    EXPECT_EQ(changes, 2);
    // Neither candidate is in this deck, although HERO_B is a valid hero.
    EXPECT_FALSE(HeroCardPoolRuntime::TryDraw(Entries({HERO_B, SOLDIER}), drawn));
    EXPECT_EQ(changes, 2);
    HeroCardPoolRuntime::Return(Make(SOLDIER));
    HeroCardPoolRuntime::Return(nullptr);
    EXPECT_EQ(changes, 2) << "a soldier matches no hero";
    // The same unit is accepted now because the draw left the entry at 1 of 2. Its Id decides, not
    // whether this unit came from the draw.
    HeroCardPoolRuntime::Return(hero);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(Remaining(HERO_A), 2);

    // Removing the fixture's own handler leaves the event without subscribers, as the last check
    // expects.
    HeroCardPoolRuntime::Changed().Remove(changed);
    HeroCardPoolRuntime::ResetStatics();
    EXPECT_FALSE(HeroCardPoolRuntime::IsInitialized());
    EXPECT_TRUE(HeroCardPoolRuntime::Changed().Empty());
}

// ---- the bag ----

class HeroDeckBagTest : public HeroCardPoolRuntimeTest {
protected:
    // A bag of five slots on the given groups, dealing one card per hero of its hero group.
    PlayerItemGridParent* MakeBag(std::shared_ptr<PlacedItemGroupConfig> config) {
        PlayerItemGridParent* bag = nullptr;
        // The slots are added before the bag component, and the bag's fields are filled inside the
        // build callback, so both are in place before the frame below is stepped.
        engine::Templates::Build("Bag", [&](GameObject& root) {
            for (int i = 0; i < 5; ++i) {
                GameObject* slot = GameObject::Create("Slot" + std::to_string(i), &root);
                slot->transform()->SetLocalPosition({static_cast<float>(i) * 2.0f, -20.0f, 0.0f});
                slot->AddComponent<game::BagSlot>();
            }
            bag = root.AddComponent<PlayerItemGridParent>();
            bag->itemGroupConfig = std::move(config);
            // One card per hero and a total of 2 fit the two heroes of Config exactly, so the deal
            // is 1 and 1 with nothing left to chance.
            bag->minHeroCardsPerType = 1;
            bag->maxHeroCardsPerType = 1;
            bag->totalHeroCardCount = 2;
        });
        // Callers read the dealt deck as soon as this returns, so the bag gets a frame to run
        // first.
        StepFrames(1);
        return bag;
    }
    // The hero group must stay at index 0, because a test replaces its items by that index. A
    // weight of 0 keeps a group from being picked while the other has weight.
    static std::shared_ptr<PlacedItemGroupConfig> Config(float heroWeight, float soldierWeight) {
        auto config = std::make_shared<PlacedItemGroupConfig>();
        PlacedItemGroup heroes;
        heroes.groupName = PlacedItemGroup::HeroGroupName;
        heroes.groupWeight = heroWeight;
        heroes.items = Entries({HERO_A, HERO_B});
        PlacedItemGroup soldiers;
        soldiers.groupName = "士兵";
        soldiers.groupWeight = soldierWeight;
        soldiers.items = Entries({SOLDIER});
        config->groups = {heroes, soldiers};
        return config;
    }
    static int Heroes(const PlayerItemGridParent& bag) {
        int heroes = 0;
        // A slot without an item adds 0, since dynamic_cast of a null pointer gives null.
        for (const auto& slot : bag.Slots()) heroes += dynamic_cast<TestHero*>(slot->CurrentItem()) != nullptr ? 1 : 0;
        return heroes;
    }
};

TEST_F(HeroDeckBagTest, TheBagDealsAtCreationAndDrawsItsHeroesFromTheDeck) {
    // At 1000 to 1 the hero group is by far the likeliest pick, so both cards are expected to go
    // within the five slots and soldiers fill the other three.
    PlayerItemGridParent* bag = MakeBag(Config(1000.0f, 1.0f));
    ASSERT_TRUE(HeroCardPoolRuntime::IsInitialized());
    EXPECT_EQ(Total(), 2);
    EXPECT_EQ(changes, 1);

    // Both cards are drawn, then the used-up hero group is passed over for soldiers.
    bag->RefreshItems();
    EXPECT_EQ(Heroes(*bag), 2);
    EXPECT_EQ(bag->EmptySlotCount(), 0);
    EXPECT_EQ(Remaining(HERO_A), 0);
    EXPECT_EQ(Remaining(HERO_B), 0);

    // A refresh gives the thrown heroes' cards back before its picks.
    bag->RefreshItems();
    EXPECT_EQ(Heroes(*bag), 2);

    // A hero taken out of the bag (onto the board) keeps its card.
    for (const auto& slot : bag->Slots()) {
        if (dynamic_cast<TestHero*>(slot->CurrentItem()) != nullptr) {
            slot->TakeItem();
            break;
        }
    }
    bag->RefreshItems();
    // Only the hero still in the bag gave its card back, and that card was drawn again: 0 + 1 - 1
    // leaves 0 in the deck.
    EXPECT_EQ(Heroes(*bag), 1);
    EXPECT_EQ(Remaining(HERO_A) + Remaining(HERO_B), 0);
}

TEST_F(HeroDeckBagTest, AnUndealtDeckLeavesTheHeroGroupToItsWeights) {
    // The hero group holds no valid hero here, so the deck stays undealt and weights pick.
    auto config = Config(1.0f, 0.0f);
    config->groups[0].items = Entries({SOLDIER});
    PlayerItemGridParent* bag = MakeBag(config);
    EXPECT_FALSE(HeroCardPoolRuntime::IsInitialized());
    bag->RefreshItems();
    EXPECT_EQ(bag->EmptySlotCount(), 0);
    // The message counts slots from 1, so 5 is the last of the five, and it names the hero group
    // as the source.
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "第 5 个格子生成：Soldier（来自分组：英雄）"));
}

TEST_F(HeroDeckBagTest, AMatchWithoutAConfigurationKeepsTheLastDeck) {
    MakeBag(Config(1.0f, 1.0f));
    changes = 0;
    std::string drawn;
    // Drawing A leaves a trace: a new deal would put its count back to 1.
    ASSERT_TRUE(HeroCardPoolRuntime::TryDraw(Entries({HERO_A}), drawn));
    // This bag still has its card counts set, but without a group configuration it must not deal.
    // The counts stay at 0 and 1, and no second change is reported.
    MakeBag(nullptr);
    EXPECT_TRUE(HeroCardPoolRuntime::IsInitialized());
    EXPECT_EQ(Remaining(HERO_A), 0);
    EXPECT_EQ(Remaining(HERO_B), 1);
    EXPECT_EQ(changes, 1) << "only the draw";
}

}  // namespace
