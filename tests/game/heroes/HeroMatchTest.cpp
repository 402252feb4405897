// The battle scene as shipped, with test heroes of the four attack types on both halves: they
// fight the first waves with their weapons' hooks in order, and a fragment dropped at a death
// becomes loot that a win moves into the player's bag.

#include "game/GameContent.h"
#include "game/enemies/Monster.h"
#include "game/enemies/MonsterSpawner.h"
#include "game/heroes/HeroTemplates.h"
#include "game/heroes/WeaponFragmentPickup.h"
#include "game/heroes/WeaponItemBase.h"
#include "game/match/ADouController.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"
#include "game/online/PlayerBag.h"
#include "game/scenes/KORMScene.h"
#include "tests/game/heroes/HeroTestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using game::GridFaction;
using game::WeaponType;
using herotest::RecordingWeapon;
namespace templates = game::HeroTemplates;

namespace {

// Runs the shipped battle scene with test heroes of four attack types on both halves until the
// fourth wave begins. Each hero carries a weapon that records its hook calls as text, and those
// records are then checked for order and for kills. Afterwards one monster is killed with scripted
// random rolls, and its fragment is followed from the loot list into the player's bag on a win.
// Heroes, bodies and weapons must be registered before they are stationed, and the expected loot
// is counted before the win is declared.
constexpr float FRAME = 0.05f;
// Game seconds, not real ones: at 0.05 s a frame the run stops after about 2400 frames.
constexpr float TIME_LIMIT_SECONDS = 120.0f;

// The kind serves as the hero's id and name and as the key of its config, body and template. The
// cell is the one on the player's half.
struct Post {
    const char* kind;
    WeaponType type;
    int x;
    int y;
};
// Player cells beside the road; the enemy's are their mirror through the board's centre.
constexpr Post POSTS[] = {
    {"TestSpear", WeaponType::枪, 2, 2},
    {"TestThrow", WeaponType::投掷, 4, 2},
    {"TestSword", WeaponType::剑, 2, 3},
    {"TestWhip", WeaponType::鞭, 4, 3},
};

// SetUp registers the recording weapons under these names and Station applies them by the same
// names, so both go through this function.
const char* WeaponTemplate(WeaponType type) {
    switch (type) {
        case WeaponType::枪: return "Test/MatchSpear";
        case WeaponType::投掷: return "Test/MatchThrow";
        case WeaponType::剑: return "Test/MatchSword";
        case WeaponType::鞭: return "Test/MatchWhip";
    }
    return "";
}

class HeroMatchTest : public testsupport::EngineTest {
protected:
    // Content is registered first, then the test kinds with their config, body and weapon, and the
    // scene is built last, so the templates are ready when Station instantiates them.
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
        for (const Post& post : POSTS) {
            auto config = std::make_shared<game::HeroConfig>();
            config->Read(nlohmann::json{{"Id", post.kind},
                                        {"ItemName", post.kind},
                                        {"attackDamage", {6.0}},
                                        {"attackSpeed", {1.2}},
                                        {"attackRadius", {2.6}},
                                        {"attackPreDelayNormalized", 0.3},
                                        {"defaultAttackType", static_cast<int>(post.type)}});
            // The config has one entry per value list, so a hero has a single level: 6 damage, 1.2
            // attacks a second and a radius of 2.6.
            engine::Assets::Put(templates::ConfigPath(post.kind), config);
            engine::Assets::Put(templates::BodyPath(post.kind), herotest::MakeBodyData(0.5f, 1.0f));
            templates::RegisterHero<herotest::TestHero>(post.kind);
            herotest::RegisterRecordingWeapon(post.type, WeaponTemplate(post.type));
        }
        game::KORMScene::Build();
        StepFrames(1, FRAME);
    }

    // A hero of the post's kind with its recording weapon on a cell of the side.
    RecordingWeapon* Station(const Post& post, game::GridCell* cell, GridFaction side) {
        EXPECT_NE(cell, nullptr);
        if (cell == nullptr) return nullptr;
        auto* hero = engine::Templates::Instantiate(templates::TemplatePath(post.kind))->GetComponent<game::YingLing>();
        // The side is set before the cell is asked whether it can receive the hero, so that the
        // answer concerns the right half.
        hero->Faction = side;
        // The weapon is applied before the hero is placed, so its record covers the hero's first
        // attack on the board.
        hero->ApplyWeapon(WeaponTemplate(post.type));
        EXPECT_TRUE(cell->CanReceive(hero));
        cell->PutItem(hero);
        // The cast gives null if the hero ended up with another kind of weapon or none; the caller
        // asserts on that. The hero keeps the weapon, and the pointer is just borrowed.
        return dynamic_cast<RecordingWeapon*>(hero->Weapon());
    }

    // Every attack starts and finishes once, a killing blow's kill comes right before its hit,
    // and melee hits land inside their attack.
    static void ExpectHooksInOrder(const std::vector<std::string>& calls, bool melee) {
        // Tracks whether an attack is open. The calls started, kill M, hit M, finished pass, while
        // a second started before finished fails. An attack still open at the end is accepted,
        // because the run may stop in the middle of one.
        bool inAttack = false;
        for (size_t i = 0; i < calls.size(); ++i) {
            const std::string& call = calls[i];
            if (call == "started") {
                EXPECT_FALSE(inAttack) << "at " << i;
                inAttack = true;
            } else if (call == "finished") {
                EXPECT_TRUE(inAttack) << "at " << i;
                inAttack = false;
            } else {
                // Thrown weapons and spears may hit after their attack has finished, so the check
                // is limited to melee.
                if (melee) {
                    EXPECT_TRUE(inAttack) << call << " at " << i;
                }
                if (call.starts_with("kill ")) {
                    // The bound is asserted before the next entry is read, since a kill as the
                    // last call would otherwise index past the end.
                    ASSERT_LT(i + 1, calls.size());
                    // Dropping the five characters of the prefix leaves the monster's name, so
                    // kill M must be followed by an entry beginning with hit M.
                    EXPECT_TRUE(calls[i + 1].starts_with("hit " + call.substr(5))) << call;
                }
            }
        }
    }
    static int Kills(const std::vector<std::string>& calls) {
        int kills = 0;
        for (const std::string& call : calls) kills += call.starts_with("kill ") ? 1 : 0;
        return kills;
    }
};

TEST_F(HeroMatchTest, HeroesOfTheFourTypesHoldTheFirstWavesWithTheirHooksInOrder) {
    auto* board = engine::FindObjectOfType<game::GridMap>();
    auto* spawner = engine::FindObjectOfType<game::MonsterSpawner>();
    game::GameManager* manager = game::GameManager::Instance();
    ASSERT_NE(board, nullptr);
    ASSERT_NE(spawner, nullptr);
    ASSERT_NE(manager, nullptr);
    const int width = board->GetGridMapData()->Width();
    const int height = board->GetGridMapData()->Height();
    std::vector<std::pair<const Post*, RecordingWeapon*>> weapons;
    for (const Post& post : POSTS) {
        weapons.emplace_back(&post, Station(post, board->GetCellView(post.x, post.y), GridFaction::Player));
        // The mirror goes through the board's centre: on a board of 10 by 10, say, cell (2, 2)
        // maps to (7, 7).
        weapons.emplace_back(&post, Station(post, board->GetCellView(width - 1 - post.x, height - 1 - post.y),
                                            GridFaction::Enemy));
    }
    for (const auto& [post, weapon] : weapons) ASSERT_NE(weapon, nullptr) << post->kind;

    float elapsed = 0.0f;
    // The loop ends on the fourth wave, on a lost game or on the time limit; the checks below tell
    // which of them it was.
    while (elapsed < TIME_LIMIT_SECONDS && spawner->CurrentWave() < 4 && !manager->IsGameOver()) {
        StepFrames(1, FRAME);
        elapsed += FRAME;
    }
    EXPECT_EQ(spawner->CurrentWave(), 4) << "after " << elapsed << " s";
    EXPECT_FALSE(manager->IsGameOver());
    ASSERT_NE(manager->ADou(), nullptr);
    // Full health shows that the heroes held the road, not merely that the game is still running.
    EXPECT_EQ(manager->ADou()->CurrentHealth(), manager->ADou()->MaxHealth());
    int kills = 0;
    for (const auto& [post, weapon] : weapons) {
        SCOPED_TRACE(post->kind);
        EXPECT_GT(std::count(weapon->calls.begin(), weapon->calls.end(), "started"), 0);
        ExpectHooksInOrder(weapon->calls, post->type == WeaponType::剑 || post->type == WeaponType::鞭);
        kills += Kills(weapon->calls);
    }
    // Without a single kill, the rule that a kill comes right before its hit would have passed
    // untested.
    EXPECT_GT(kills, 0);

    // A forced drop at the next death registers the fragment; the win moves it into the bag.
    game::Monster* walker = nullptr;
    // A wave may have no living monster at this moment, so the search goes on for up to 400
    // frames, or 20 s. The list can hold empty references and dead monsters, which are skipped.
    for (int i = 0; i < 400 && walker == nullptr; ++i) {
        for (const auto& monster : manager->currentWaveMonsters) {
            if (monster && !monster->IsDead()) walker = monster.get();
        }
        if (walker == nullptr) StepFrames(1, FRAME);
    }
    ASSERT_NE(walker, nullptr);
    // The side is read before the death, because it decides which loot list receives the fragment.
    const GridFaction side = walker->Faction;
    const size_t lootBefore = (side == GridFaction::Player ? manager->PlayerWeaponLoot() : manager->EnemyWeaponLoot()).size();
    game::PlayerBag* bag = game::PlayerBag::Instance();
    ASSERT_NE(bag, nullptr);
    // A bag without an entry for the item counts as 0, so the same call works before and after the
    // win.
    const auto held = [bag] {
        const auto entry = bag->FindWeaponItemByItemId("蛇骨鞭碎片");
        return entry ? entry->itemCount : 0;
    };
    const int heldBefore = held();
    // The zeros make the drop certain and fix which fragment falls. No frame is stepped between
    // this and the death, so the running battle cannot use up the scripted values.
    ScriptRandom({0.0, 0.0, 0.0});
    walker->MonsterDead(0.0f, false);
    const auto& loot = side == GridFaction::Player ? manager->PlayerWeaponLoot() : manager->EnemyWeaponLoot();
    // The assertion also protects the call to back below, which needs a list that is not empty.
    ASSERT_EQ(loot.size(), lootBefore + 1);
    EXPECT_EQ(loot.back()->itemId, "蛇骨鞭碎片");
    EXPECT_FALSE(engine::FindObjectsOfType<game::WeaponFragmentPickup>().empty()) << "a pickup at the death";
    const int lootTotal = static_cast<int>(manager->PlayerWeaponLoot().size() + manager->EnemyWeaponLoot().size());
    // Earlier deaths may have dropped the same fragment, so it is counted in both lists instead of
    // being assumed to be one.
    int snakeBoneLoot = 0;
    for (const auto* list : {&manager->PlayerWeaponLoot(), &manager->EnemyWeaponLoot()}) {
        for (const auto* item : *list) snakeBoneLoot += item->itemId == "蛇骨鞭碎片" ? 1 : 0;
    }
    EXPECT_GE(lootTotal, 1);
    manager->GameWin();
    EXPECT_TRUE(manager->VictoryWeaponLootGranted());
    // The bag must grow by the fragments of both sides: with 2 held before and one in each list, 4
    // are expected.
    EXPECT_EQ(held(), heldBefore + snakeBoneLoot);
}

}  // namespace
