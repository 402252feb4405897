/*
 * Checks the fragment counters that unlock weapons, from the constants of each counter to crafting
 * and monster drops. Adding a fragment raises a number in the key-value store, and crafting takes
 * the required amount away and sets the unlocked state, which then blocks further crafting. Both
 * values must survive a restart of the world. A drop draw is separate from counting: it reports
 * whether the draw succeeded and, when a game manager with a pickup template exists, leaves a
 * pickup carrying the counter's fragment id.
 */
#include "game/heroes/WeaponUnlockProgress.h"

#include "game/heroes/HeroTemplates.h"
#include "game/heroes/WeaponFragmentPickup.h"
#include "game/match/GameManager.h"
#include "tests/game/match/BoardTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/storage/KeyValueStore.h"

#include <string>

using engine::KeyValueStore;
using engine::LogLevel;
using game::GridFaction;

namespace {

class WeaponUnlockProgressTest : public boardtest::BoardTest {};

TEST_F(WeaponUnlockProgressTest, NineCountersOfOnePattern) {
    struct Row {
        const char* countKey;
        const char* unlockedKey;
        const char* fragmentId;
        int required;
        // A reference to the counter's real constants, so the row compares literals typed out here
        // with what the game uses. The keys name saved values: changing one would make existing
        // progress unreadable.
        const game::WeaponUnlockSpec& spec;
    };
    const Row rows[] = {
        {"ChaseWindSword.FragmentCount", "ChaseWindSword.Unlocked", "chase_wind_sword_fragment", 5,
         game::ChaseWindSwordSpec},
        {"FireTipSpear.FragmentCount", "FireTipSpear.Unlocked", "fire_tip_spear_fragment", 4, game::FireTipSpearSpec},
        {"FlameHalberd.FragmentCount", "FlameHalberd.Unlocked", "flame_halberd_fragment", 3, game::FlameHalberdSpec},
        {"GodWhip.FragmentCount", "GodWhip.Unlocked", "god_whip_fragment", 5, game::GodWhipSpec},
        {"OpenHeavenPearl.FragmentCount", "OpenHeavenPearl.Unlocked", "open_heaven_pearl_fragment", 4,
         game::OpenHeavenPearlSpec},
        {"QingYunSword.FragmentCount", "QingYunSword.Unlocked", "qing_yun_sword_fragment", 3, game::QingYunSwordSpec},
        {"RedEmbroideredBall.FragmentCount", "RedEmbroideredBall.Unlocked", "red_embroidered_ball_fragment", 5,
         game::RedEmbroideredBallSpec},
        {"SnakeBoneWhip.FragmentCount", "SnakeBoneWhip.Unlocked", "蛇骨鞭碎片", 2, game::SnakeBoneWhipSpec},
        {"WindThunderGoldenStaff.FragmentCount", "WindThunderGoldenStaff.Unlocked",
         "wind_thunder_golden_staff_fragment", 5, game::WindThunderGoldenStaffSpec},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fragmentId);
        // STREQ compares the characters. EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(row.spec.fragmentCountKey, row.countKey);
        EXPECT_STREQ(row.spec.unlockedKey, row.unlockedKey);
        EXPECT_STREQ(row.spec.fragmentItemId, row.fragmentId);
        EXPECT_EQ(row.spec.requiredFragments, row.required);
    }
    EXPECT_EQ(game::GodWhipProgress::RequiredFragmentCount(), 5);
    EXPECT_FLOAT_EQ(game::GodWhipProgress::MonsterDropChance, 0.005f);
}

TEST_F(WeaponUnlockProgressTest, FragmentsAddUpAndCraftingSpendsThemOnce) {
    using Progress = game::FlameHalberdProgress;
    EXPECT_EQ(Progress::FragmentCount(), 0);
    EXPECT_FALSE(Progress::IsUnlocked());
    Progress::AddFragment();
    Progress::AddFragment();
    EXPECT_FALSE(Progress::TryCraft()) << "two of three";
    // The fourth fragment is one more than the three needed, which shows that crafting subtracts
    // the price, 4 - 3 = 1, rather than clearing the count.
    Progress::AddFragment();
    Progress::AddFragment();
    // Read straight from the store by its literal key, so the count is proven to live there and
    // not just in memory.
    EXPECT_EQ(KeyValueStore::GetInt("FlameHalberd.FragmentCount"), 4);
    EXPECT_TRUE(Progress::TryCraft());
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[烈焰戟] 合成完成，已永久解锁。"));
    EXPECT_EQ(Progress::FragmentCount(), 1);
    EXPECT_TRUE(Progress::IsUnlocked());
    Progress::AddFragment();
    Progress::AddFragment();
    // The count is back at 1 + 2 = 3, enough for another craft, so only the unlocked state can be
    // the reason for the refusal. The three fragments must stay unspent.
    EXPECT_FALSE(Progress::TryCraft()) << "unlocked already";
    EXPECT_EQ(Progress::FragmentCount(), 3);
    RestartWorld();
    EXPECT_TRUE(Progress::IsUnlocked()) << "saved";
    EXPECT_EQ(Progress::FragmentCount(), 3);

    game::GodWhipProgress::AddFragment();
    // One fragment above plus four here make the five this weapon needs.
    for (int i = 0; i < 4; ++i) game::GodWhipProgress::AddFragment();
    const int before = logs().Count(LogLevel::Info);
    EXPECT_TRUE(game::GodWhipProgress::TryCraft());
    EXPECT_EQ(logs().Count(LogLevel::Info), before) << "this one writes no line";
}

TEST_F(WeaponUnlockProgressTest, ADropDrawSpawnsTheCountersFragmentWithItsCounterAsCallback) {
    // The draw is scripted: 0.006 misses and 0.005 succeeds, so a draw equal to 0.005 still counts
    // as a drop.
    ScriptRandom({0.006});
    EXPECT_FALSE(game::QingYunSwordProgress::TryDropFragment({0, 0, 0}, GridFaction::Player));
    ScriptRandom({0.005});
    EXPECT_TRUE(game::QingYunSwordProgress::TryDropFragment({0, 0, 0}, GridFaction::Player))
        << "the draw succeeded, though nothing could spawn without a match";

    auto* manager = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
    // Names the template that a drop instantiates. With it set, the same successful draw now
    // leaves something in the scene.
    manager->weaponFragmentDropPrefab = game::HeroTemplates::FragmentPickup;
    ScriptRandom({0.0});
    EXPECT_TRUE(game::QingYunSwordProgress::TryDropFragment({0, 0, 0}, GridFaction::Enemy));
    const auto pickups = engine::FindObjectsOfType<game::WeaponFragmentPickup>();
    // Exactly one: the earlier success, drawn before a manager existed, must not have left a
    // pickup behind.
    ASSERT_EQ(pickups.size(), 1u);
    EXPECT_EQ(pickups.front()->FragmentItemId(), "qing_yun_sword_fragment");
    EXPECT_TRUE(pickups.front()->HasCollectedCallback());
    pickups.front()->Collect();
    EXPECT_EQ(game::QingYunSwordProgress::FragmentCount(), 0) << "collecting never calls the counter";
}

}  // namespace
