/*
 * Checks how a monster's death turns into a weapon fragment: the chance roll, the choice of tier
 * and item, the pickup on the board and the entry in a side's loot. The loot is registered at the
 * moment of the drop, so the pickup is only a marker that goes after three seconds or on a press.
 * The match's GameManager holds the state shared by these steps: the pickup template, the drop
 * count and the loot of each side. Random draws are scripted in the order they are used, chance
 * first, then tier, then index. Pickups that went are shown again for later drops, so several
 * tests look for leftovers.
 */
#include "game/heroes/WeaponFragmentDropManager.h"

#include "game/heroes/HeroTemplates.h"
#include "game/heroes/WeaponFragmentDropTable.h"
#include "game/heroes/WeaponFragmentPickup.h"
#include "game/heroes/WeaponItemBase.h"
#include "game/match/GameManager.h"
#include "game/online/PlayerBag.h"
#include "tests/game/match/BoardTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Physics2DRaycaster.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

#include <string>
#include <vector>

using engine::LogLevel;
using engine::Vector3;
using game::GridFaction;
using game::WeaponFragmentDropManager;
using game::WeaponFragmentPickup;

namespace {

// Draws that make a roll drop: the chance, the tier's r, the index in the tier.
std::vector<double> Drop(double r, double index = 0.0) { return {0.0, r, index}; }

class WeaponFragmentDropManagerTest : public boardtest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        manager = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
        // Spawning is refused while this template is empty, so the fixture sets it for every test.
        manager->weaponFragmentDropPrefab = game::HeroTemplates::FragmentPickup;
    }
    static std::vector<WeaponFragmentPickup*> Pickups() {
        std::vector<WeaponFragmentPickup*> live;
        for (WeaponFragmentPickup* pickup : engine::FindObjectsOfType<WeaponFragmentPickup>()) {
            // A pickup that was collected or ran out may still be found until its destruction is
            // carried out, so it is left out here.
            if (!pickup->IsPendingDestroy()) live.push_back(pickup);
        }
        return live;
    }
    static std::vector<std::string> LootIds(const std::vector<const game::WeaponItemBase*>& loot) {
        std::vector<std::string> ids;
        // A null entry becomes a visible placeholder, so a broken loot list fails the comparison
        // with a readable message instead of crashing.
        for (const auto* item : loot) ids.push_back(item != nullptr ? item->itemId : "<none>");
        return ids;
    }
    WeaponFragmentPickup* DropOne(GridFaction side, double r = 0.0, const Vector3& at = {0.5f, 0.5f, 0.0f}) {
        // The chance draw is 0.0 and always wins while the side may still drop; r picks the tier,
        // and the index stays at the tier's first item.
        ScriptRandom(Drop(r));
        EXPECT_TRUE(WeaponFragmentDropManager::TrySpawnRandomLockedFragment(at, side));
        const auto pickups = Pickups();
        // Takes the last pickup found, as others may still be showing. It is null when nothing
        // spawned, so callers that use the result assert on it first.
        return pickups.empty() ? nullptr : pickups.back();
    }

    game::GameManager* manager = nullptr;
};

TEST_F(WeaponFragmentDropManagerTest, TheTiersSplitTheHundredDrawsFortyThirtyFiveTwentyFive) {
    struct Row {
        int r;
        int index;
        const char* itemId;
    };
    // The rows sit on both sides of each border: 0–39, 40–74, 75–94 and 95–99, which is 40, 35, 20
    // and 5 draws out of 100. The index then selects within the tier, so 94 with index 2 is still
    // the third tier's item.
    const Row rows[] = {
        {0, 0, "蛇骨鞭碎片"},
        {39, 0, "蛇骨鞭碎片"},
        {40, 0, "flame_halberd_fragment"},
        {74, 1, "qing_yun_sword_fragment"},
        {75, 0, "open_heaven_pearl_fragment"},
        {94, 1, "fire_tip_spear_fragment"},
        {94, 2, "wind_thunder_golden_staff_fragment"},
        {95, 0, "chase_wind_sword_fragment"},
        {99, 1, "god_whip_fragment"},
        {99, 2, "red_embroidered_ball_fragment"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.r);
        EXPECT_EQ(WeaponFragmentDropManager::TierEntry(row.r, row.index).ItemId, row.itemId);
        EXPECT_TRUE(static_cast<bool>(WeaponFragmentDropManager::TierEntry(row.r, row.index).OnCollected));
    }
}

TEST_F(WeaponFragmentDropManagerTest, ADeathDropsAtHalfAPercentItselfIncluded) {
    // The chance is 0.005 and includes its own value: 0.0051 misses here, and exactly 0.005 drops
    // further down.
    ScriptRandom({0.0051});
    EXPECT_FALSE(WeaponFragmentDropManager::TrySpawnRandomLockedFragment({0, 0, 0}, GridFaction::Player));
    EXPECT_EQ(engine::Random::ScriptedLeft(), 0u) << "no tier is drawn without a drop";
    EXPECT_TRUE(Pickups().empty());

    // The draw of 80 falls into the tier from 75 to 94, and index 1 picks its second item, the
    // fire tip spear fragment.
    ScriptRandom({0.005, 80.0, 1.0});
    const Vector3 at{1.5f, -0.5f, 0.0f};
    EXPECT_TRUE(WeaponFragmentDropManager::TrySpawnRandomLockedFragment(at, GridFaction::Player));
    ASSERT_EQ(Pickups().size(), 1u);
    WeaponFragmentPickup* pickup = Pickups().front();
    EXPECT_EQ(pickup->FragmentItemId(), "fire_tip_spear_fragment");
    EXPECT_EQ(pickup->transform()->position(), at);
    EXPECT_EQ(pickup->OwnerFaction(), GridFaction::Player);
    EXPECT_TRUE(pickup->HasCollectedCallback());
    EXPECT_EQ(manager->WeaponFragmentDropCount(GridFaction::Player), 1);
    EXPECT_EQ(LootIds(manager->PlayerWeaponLoot()), (std::vector<std::string>{"fire_tip_spear_fragment"}))
        << "the loot is registered when it drops";
}

TEST_F(WeaponFragmentDropManagerTest, EachSideStopsRollingAfterItsTenthDrop) {
    for (int i = 0; i < 10; ++i) DropOne(GridFaction::Player);
    EXPECT_EQ(manager->WeaponFragmentDropCount(GridFaction::Player), 10);
    // Three draws that would surely drop are laid out. All three must be left over, because the
    // limit of ten is checked before the chance is rolled.
    ScriptRandom(Drop(0.0));
    EXPECT_FALSE(WeaponFragmentDropManager::TrySpawnRandomLockedFragment({0, 0, 0}, GridFaction::Player));
    EXPECT_EQ(engine::Random::ScriptedLeft(), 3u) << "no roll at all";
    // The draws left untouched above now serve the enemy, whose count is separate and still at
    // zero.
    EXPECT_TRUE(WeaponFragmentDropManager::TrySpawnRandomLockedFragment({0, 0, 0}, GridFaction::Enemy));
    EXPECT_EQ(manager->WeaponFragmentDropCount(GridFaction::Enemy), 1);
    EXPECT_EQ(manager->EnemyWeaponLoot().size(), 1u);
}

TEST_F(WeaponFragmentDropManagerTest, WithTheLootFullThePickupGoesAtOnceAndTheDropStillCounts) {
    const auto* fragment = game::PlayerBag::FindWeaponItemInfo("蛇骨鞭碎片");
    ASSERT_NE(fragment, nullptr);
    // Ten entries fill the loot without passing through a drop, so the drop count is still 0 and
    // the limit on drops does not interfere.
    for (int i = 0; i < 10; ++i) manager->AddWeaponLoot(GridFaction::Player, fragment);
    ScriptRandom(Drop(50.0));
    EXPECT_TRUE(WeaponFragmentDropManager::TrySpawnRandomLockedFragment({0, 0, 0}, GridFaction::Player));
    // Searches directly instead of using Pickups, which would hide this one: it is already
    // collected and waiting for its destruction.
    const auto made = engine::FindObjectsOfType<WeaponFragmentPickup>();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made.front()->IsCollected());
    EXPECT_TRUE(made.front()->IsPendingDestroy());
    // The drop uses up one of the side's ten although the loot could not take it and stays at ten
    // entries.
    EXPECT_EQ(manager->WeaponFragmentDropCount(GridFaction::Player), 1);
    EXPECT_EQ(manager->PlayerWeaponLoot().size(), 10u);
}

// An unknown id leaves an empty marker for its delay; it must not vanish at once as a full loot does.
TEST_F(WeaponFragmentDropManagerTest, AnUnknownFragmentIsReportedAndLeavesAnEmptyMarkerForItsDelay) {
    // An unknown id still counts as a spawn: the call returns true and the side's drop count
    // rises, but nothing enters the loot.
    EXPECT_TRUE(WeaponFragmentDropManager::Spawn({0, 0, 0}, "no_such_fragment", GridFaction::Player, {}));
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "武器掉落物找不到配置，itemId=no_such_fragment"));
    ASSERT_EQ(Pickups().size(), 1u);
    WeaponFragmentPickup* pickup = Pickups().front();
    EXPECT_FALSE(pickup->IsCollected());
    EXPECT_EQ(pickup->iconRenderer->sprite(), nullptr);
    EXPECT_EQ(pickup->qualityBackgroundRenderer->sprite(), nullptr);
    EXPECT_TRUE(manager->PlayerWeaponLoot().empty());
    EXPECT_EQ(manager->WeaponFragmentDropCount(GridFaction::Player), 1);
    // 2.9 and then 3.1 seconds lie on either side of the three-second delay.
    StepSeconds(2.9f);
    EXPECT_EQ(Pickups().size(), 1u);
    StepSeconds(0.2f);
    EXPECT_TRUE(Pickups().empty());
}

TEST_F(WeaponFragmentDropManagerTest, APickupGoesAfterThreeSecondsOfMatchTime) {
    WeaponFragmentPickup* pickup = DropOne(GridFaction::Enemy);
    ASSERT_NE(pickup, nullptr);
    StepSeconds(1.0f);
    SetTimeScale(0.0f);
    // Five paused seconds would be far past the delay if it ran on real time. Only 1.0 + 1.9 = 2.9
    // seconds of match time have passed by the second check, and the last step goes beyond 3.
    StepSeconds(5.0f);
    EXPECT_EQ(Pickups().size(), 1u) << "paused, it waits";
    SetTimeScale(1.0f);
    StepSeconds(1.9f);
    EXPECT_EQ(Pickups().size(), 1u);
    StepSeconds(0.2f);
    EXPECT_TRUE(Pickups().empty());
    EXPECT_EQ(manager->EnemyWeaponLoot().size(), 1u) << "the loot stays";
}

TEST_F(WeaponFragmentDropManagerTest, APressTakesThePlayersPickupBeforeTheCellBelowButNotTheOpponents) {
    engine::Camera* camera = MakeCameraAndEventSystem();
    // The pickups are hit through 2D physics, so the camera needs this raycaster for a press to
    // reach them.
    camera->gameObject()->AddComponent<engine::Physics2DRaycaster>();
    auto map = boardtest::MakeMap(4, 4, 2);
    StartBoard(map);
    const Vector3 playerSpot{-0.5f, -0.5f, 0.0f};
    const Vector3 enemySpot{0.5f, 0.5f, 0.0f};
    DropOne(GridFaction::Player, 0.0, playerSpot);
    DropOne(GridFaction::Enemy, 0.0, enemySpot);
    // Presses are given in screen coordinates, so the spot is projected through the same camera
    // and its depth dropped.
    const auto screen = [camera](const Vector3& world) {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return engine::Vector2{s.x, s.y};
    };
    // The opponent's pickup is pressed first, while both are showing, so a wrongly accepted press
    // would lower the count to one.
    Press(screen(enemySpot));
    Release(screen(enemySpot));
    EXPECT_EQ(Pickups().size(), 2u) << "the opponent's pickup ignores presses";
    Press(screen(playerSpot));
    Release(screen(playerSpot));
    ASSERT_EQ(Pickups().size(), 1u);
    EXPECT_EQ(Pickups().front()->OwnerFaction(), GridFaction::Enemy);
    EXPECT_EQ(manager->PlayerWeaponLoot().size(), 1u) << "collecting grants nothing more";
}

TEST_F(WeaponFragmentDropManagerTest, TheFrameShowsTheQualityAndTheOpponentsDropsAreDimmer) {
    struct Row {
        double r;
        double index;
        const char* frame;   // the quality of the shipped item
    };
    const Row rows[] = {
        {0.0, 0.0, "White"},    // 蛇骨鞭碎片, 普通
        {75.0, 0.0, "Purple"},  // open_heaven_pearl_fragment, 史诗
        {95.0, 0.0, "Gold"},    // chase_wind_sword_fragment, 传说
        {40.0, 0.0, "Blue"},    // flame_halberd_fragment, 卓越
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame);
        // The first draw wins the chance, and r walks through all four tiers so that each row gets
        // a frame of a different colour.
        ScriptRandom({0.0, row.r, row.index});
        ASSERT_TRUE(WeaponFragmentDropManager::TrySpawnRandomLockedFragment({0, 0, 0}, GridFaction::Player));
        WeaponFragmentPickup* pickup = Pickups().back();
        ASSERT_NE(pickup->qualityBackgroundRenderer->sprite(), nullptr);
        EXPECT_EQ(pickup->qualityBackgroundRenderer->sprite()->texture()->name,
                  std::string("Art/Weapons/Frames/") + row.frame);
        ASSERT_NE(pickup->iconRenderer->sprite(), nullptr) << "the item's icon";
        EXPECT_EQ(pickup->iconRenderer->color(), engine::Color::white());
        // Removes this row's pickup so that the next row finds only its own.
        pickup->Collect();
    }
    WeaponFragmentPickup* dim = DropOne(GridFaction::Enemy);
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->QualitySprite(game::ItemQuality::稀有), dim->greenQualitySprite);
    // 9 is not a declared quality; a value without a frame of its own falls back to the white one.
    EXPECT_EQ(dim->QualitySprite(static_cast<game::ItemQuality>(9)), dim->whiteQualitySprite);
    // Inactive children are included, so a part that is hidden at the moment must carry the dimmed
    // colour too.
    for (const auto* renderer : dim->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        EXPECT_EQ(renderer->color(), engine::Color(0.8f, 0.8f, 0.8f, 1.0f));
    }
}

// A pickup that went waits for a later drop: nothing of its last drop may show.
TEST_F(WeaponFragmentDropManagerTest, APickupThatWentShowsAgainForALaterDropAsANewCopyWould) {
    // The first drop leaves as much behind as it can: a gold frame, an icon, a collected callback
    // and the opponent's dimmed colour.
    WeaponFragmentPickup* first = DropOne(GridFaction::Enemy, 95.0, {1.0f, 1.0f, 0.0f});   // gold, dimmed
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->iconRenderer->sprite(), nullptr);
    // The plain pointer is kept only to compare addresses later. The two Refs beside it show what
    // other holders see once the pickup has gone.
    engine::GameObject* object = first->gameObject();
    const engine::Ref<WeaponFragmentPickup> firstPickup(first);
    const engine::Ref<engine::GameObject> firstObject(object);
    StepSeconds(3.1f);
    EXPECT_TRUE(Pickups().empty());
    // The object itself waits for reuse, but references from the old drop must not come alive
    // again with the next one.
    EXPECT_FALSE(firstPickup) << "the old drop's pickup reads as destroyed";
    EXPECT_FALSE(firstObject);

    const Vector3 at{-1.0f, 0.5f, 0.0f};
    // Differs from the first drop in every respect: no known item, the other side, another place
    // and no callback. Anything carried over would therefore show.
    ASSERT_TRUE(WeaponFragmentDropManager::Spawn(at, "no_such_fragment", GridFaction::Player, {}));
    ASSERT_EQ(Pickups().size(), 1u);
    WeaponFragmentPickup* again = Pickups().front();
    EXPECT_EQ(again->gameObject(), object) << "the same object shows again";
    EXPECT_TRUE(again->gameObject()->activeSelf());
    EXPECT_EQ(again->transform()->position(), at);
    EXPECT_EQ(again->FragmentItemId(), "no_such_fragment");
    EXPECT_EQ(again->OwnerFaction(), GridFaction::Player);
    EXPECT_FALSE(again->IsCollected());
    EXPECT_FALSE(again->HasCollectedCallback());
    EXPECT_FLOAT_EQ(again->RemainingTime(), 3.0f);
    ASSERT_TRUE(again->iconRenderer);
    ASSERT_TRUE(again->qualityBackgroundRenderer);
    EXPECT_EQ(again->iconRenderer->sprite(), nullptr) << "an unknown item shows no icon";
    EXPECT_EQ(again->qualityBackgroundRenderer->sprite(), nullptr);
    // Resetting clears what was shown, not the quality sprites that the template supplied; the
    // next known item needs them for its frame.
    EXPECT_NE(again->goldQualitySprite, nullptr);
    EXPECT_EQ(again->QualitySprite(game::ItemQuality::传说), again->goldQualitySprite);
    for (const auto* renderer : again->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        EXPECT_EQ(renderer->color(), engine::Color::white()) << "the player's drop is not dimmed";
    }
    StepSeconds(2.9f);
    EXPECT_EQ(Pickups().size(), 1u) << "it waits its whole delay again";
    StepSeconds(0.2f);
    EXPECT_TRUE(Pickups().empty());
}

TEST_F(WeaponFragmentDropManagerTest, APrewarmedPickupServesTheFirstDrop) {
    // Sets one pickup object aside before any drop needs it. The second call must find it there
    // and not add another.
    WeaponFragmentDropManager::Prewarm();
    WeaponFragmentDropManager::Prewarm();   // one is enough
    StepFrames(1);
    // The search includes inactive objects and still finds nothing, so code that looks for pickups
    // can't come upon the waiting one.
    const auto idle = engine::FindObjectsOfType<WeaponFragmentPickup>(true);
    EXPECT_TRUE(idle.empty()) << "the waiting object has no pickup";
    EXPECT_TRUE(Pickups().empty());
    EXPECT_EQ(manager->WeaponFragmentDropCount(GridFaction::Player), 0) << "nothing counted";
    // Counted after prewarming, so the waiting object is already included. An unchanged number
    // after the drop means that object was used and none was created.
    const size_t roots = engine::World::Current()->ActiveScene().GetRootGameObjects().size();
    WeaponFragmentPickup* pickup = DropOne(GridFaction::Player, 40.0);
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(engine::World::Current()->ActiveScene().GetRootGameObjects().size(), roots) << "no new object";
    EXPECT_EQ(pickup->FragmentItemId(), "flame_halberd_fragment");
    ASSERT_NE(pickup->qualityBackgroundRenderer->sprite(), nullptr);
    EXPECT_EQ(pickup->qualityBackgroundRenderer->sprite()->texture()->name, "Art/Weapons/Frames/Blue");
    ASSERT_NE(pickup->iconRenderer->sprite(), nullptr);
    EXPECT_FLOAT_EQ(pickup->RemainingTime(), 3.0f);

    // The icons loaded ahead: each drop shows its own item's.
    for (const double r : {40.0, 0.0, 95.0, 75.0}) {
        SCOPED_TRACE(r);
        WeaponFragmentPickup* next = DropOne(GridFaction::Player, r);
        ASSERT_NE(next, nullptr);
        const auto* item = game::PlayerBag::FindWeaponItemInfo(next->FragmentItemId());
        ASSERT_NE(item, nullptr);
        ASSERT_NE(next->iconRenderer->sprite(), nullptr);
        EXPECT_EQ(next->iconRenderer->sprite()->texture()->name, item->icon);
        // The renderer holds the very sprite that Load returns for the path, so loading ahead and
        // loading on demand share one instance.
        EXPECT_EQ(next->iconRenderer->sprite(), engine::Sprites::Load(item->icon));
    }
}

TEST_F(WeaponFragmentDropManagerTest, WithoutTemplateOrIdOrTableNothingSpawns) {
    // Each missing input is tried alone and put back before the next, so each warning has one
    // cause. The drop count is still 0 after the first refusal, so a failed spawn does not use up
    // the side's limit.
    manager->weaponFragmentDropPrefab.clear();
    EXPECT_FALSE(WeaponFragmentDropManager::Spawn({0, 0, 0}, "蛇骨鞭碎片", GridFaction::Player, {}));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[掉落] GameManager 或武器碎片预制体为空，取消生成。"));
    EXPECT_EQ(manager->WeaponFragmentDropCount(GridFaction::Player), 0) << "nothing counted";

    manager->weaponFragmentDropPrefab = game::HeroTemplates::FragmentPickup;
    EXPECT_FALSE(WeaponFragmentDropManager::Spawn({0, 0, 0}, "", GridFaction::Player, {}));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[掉落] fragmentItemId 为空，取消生成。"));
    EXPECT_FALSE(WeaponFragmentDropManager::SpawnByQuality({0, 0, 0}, nullptr, GridFaction::Player, {}));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[掉落] dropTable 为空，取消生成。"));
    game::WeaponFragmentDropTable empty;
    // A draw is supplied so that the table's emptiness, not a lack of random values, decides the
    // outcome.
    ScriptRandom({0.3});
    EXPECT_FALSE(WeaponFragmentDropManager::SpawnByQuality({0, 0, 0}, &empty, GridFaction::Player, {}));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[掉落] 概率表没有可掉落的武器。"));

    game::WeaponFragmentDropTable table;
    // With a single quality holding a single item, the two draws can lead to no other result.
    table.itemsByQuality.push_back({game::ItemQuality::普通, {"蛇骨鞭碎片"}});
    ScriptRandom({0.1, 0.0});
    EXPECT_TRUE(WeaponFragmentDropManager::SpawnByQuality({0, 0, 0}, &table, GridFaction::Enemy, {}));
    EXPECT_EQ(LootIds(manager->EnemyWeaponLoot()), (std::vector<std::string>{"蛇骨鞭碎片"}));
    EXPECT_TRUE(Pickups().size() == 1u);

    // Destroying takes effect after a frame, hence the step. With the manager gone there are no
    // counts or loot to write to, so even winning draws drop nothing.
    engine::Object::Destroy(manager->gameObject());
    StepFrames(1);
    ScriptRandom(Drop(0.0));
    EXPECT_FALSE(WeaponFragmentDropManager::TrySpawnRandomLockedFragment({0, 0, 0}, GridFaction::Player))
        << "no match, no roll";
}

}  // namespace
