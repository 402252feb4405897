// The map bosses in the battle scene: with the boss test on, the first map's first boss joins
// wave 1 on both roads, blesses the monsters around it, and its wave closes only after it; on each
// map both bosses walk their roads to the end and cast every skill they have.

#include "game/GameContent.h"
#include "game/enemies/BossDartProjectile.h"
#include "game/enemies/BossSealNeedleProjectile.h"
#include "game/enemies/HighMingDarknessController.h"
#include "game/enemies/MapBossAutoSpawner.h"
#include "game/enemies/MapBossConfig.h"
#include "game/enemies/MapBossController.h"
#include "game/enemies/Monster.h"
#include "game/enemies/MonsterSpawner.h"
#include "game/match/ADouController.h"
#include "game/heroes/CommonCharacter.h"
#include "game/heroes/SoldierTemplates.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"
#include "game/online/GameData.h"
#include "game/scenes/KORMScene.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture2D.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using game::GridFaction;
using game::Monster;

// At 30 steps to the simulated second, the frame caps below read as time: 1000 frames are about 33
// s, 1500 are 50 s and 3600 are 120 s.
constexpr float FRAME = 1.0f / 30.0f;

class MapBossSceneTest : public testsupport::EngineTest {
protected:
    // Content is registered before any test body runs, because each body loads the battle scene
    // itself.
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
    }

    // Kills every monster that is not a boss once it has walked half its road, so that only the
    // bosses cost hearts.
    static void KillPastHalfway(const game::GameManager& manager) {
        // Live hands back a separate list, so a death that changes currentWaveMonsters cannot
        // upset this loop.
        for (Monster* monster : Live(manager, false)) {
            const auto& road = monster->Faction == GridFaction::Enemy ? manager.enemyRoadPathWorldSpace
                                                                       : manager.roadPathWorldSpace;
            // Progress is measured as the nearest road vertex, not as distance walked. On a road
            // of 9 points the limit is 9 / 2 = 4, so a monster dies once vertex 4 or a later one
            // is nearest.
            const int index = Monster::FindNearestPathIndex(road, monster->transform()->position());
            if (index >= static_cast<int>(road.size()) / 2) monster->TakeDamage(1000000);
        }
    }

    // Splits the current wave by whether a monster carries a MapBossController and keeps the
    // list's order, which the first test relies on when it takes bosses[0] as the player's boss.
    // The pointers are raw, so fetch them again after stepping frames unless the monster is sure
    // to live on.
    static std::vector<Monster*> Live(const game::GameManager& manager, bool bosses) {
        std::vector<Monster*> out;
        for (const auto& monster : manager.currentWaveMonsters) {
            if (monster && (monster->GetComponent<game::MapBossController>() != nullptr) == bosses) {
                out.push_back(monster.get());
            }
        }
        return out;
    }
};

TEST_F(MapBossSceneTest, TheBossTestBringsTheFirstBossWhoseWaveEndsAfterIt) {
    // The setting has to be in place before the scene loads, since the manager is expected to have
    // bossTest on two frames later.
    engine::Settings::Set(game::MapBossAutoSpawner::BossTestSetting, "true");
    ASSERT_TRUE(engine::SceneManager::LoadScene(game::KORMScene::Name));
    StepFrames(2, FRAME);
    game::GameManager* manager = game::GameManager::Instance();
    auto* spawner = engine::FindObjectOfType<game::MonsterSpawner>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(spawner, nullptr);
    EXPECT_TRUE(manager->bossTest);
    // The cap keeps a battle that never starts from hanging the run; the boss count below would
    // then fail instead.
    for (int frames = 0; !manager->IsBattleStarted() && frames < 1000; ++frames) StepFrames(1, FRAME);
    StepFrames(1, FRAME);

    std::vector<Monster*> bosses = Live(*manager, true);
    ASSERT_EQ(bosses.size(), 2u);
    EXPECT_EQ(bosses[0]->gameObject()->name(), "高继能_Player");
    EXPECT_EQ(bosses[1]->gameObject()->name(), "高继能_Enemy");
    EXPECT_EQ(spawner->CurrentWave(), 1);
    // Read while both bosses are still near the start of their roads, as the base for the single
    // heart expected to be lost.
    const int hearts = manager->ADou()->CurrentHealth();

    // The wave's monsters walk past the slower boss and are blessed on the way; the units that
    // would stand on the board kill them further down the road.
    bool blessedSeen = false;
    bool pictureTaken = false;
    // Held as a Ref because the boss leaves the scene during the loop. The Ref then tests false,
    // where a raw pointer would dangle.
    const engine::Ref<game::MapBossController> playerBoss(bosses[0]->GetComponent<game::MapBossController>());
    int frames = 0;
    // Ends as soon as the spawner moves on to wave 2, or after 3000 frames, which is 100 s.
    for (; spawner->CurrentWave() == 1 && frames < 3000; ++frames) {
        StepFrames(1, FRAME);
        // A picture is rendered only when the environment variable names an output path, and only
        // for the first frame in which the blessing aura is active.
        const char* out = std::getenv("KORM_BOSS_PICTURE_OUT");
        if (out != nullptr && !pictureTaken && playerBoss && playerBoss->BlessingAuraTransform() != nullptr &&
            playerBoss->BlessingAuraTransform()->gameObject()->activeSelf()) {
            world().Service<engine::RenderService>().RenderToTexture()->SavePNG(out);
            pictureTaken = true;
        }
        for (Monster* monster : Live(*manager, false)) {
            // A maximum above 10 is taken as the mark of a blessing, so this holds only while wave
            // 1's unblessed monsters have at most 10 health. It is read before the kill below, so
            // a monster blessed in its last frame still counts.
            if (monster->MaxHP() > 10.0f) blessedSeen = true;
            const auto& road = monster->Faction == GridFaction::Enemy ? manager->enemyRoadPathWorldSpace
                                                                       : manager->roadPathWorldSpace;
            const int index = Monster::FindNearestPathIndex(road, monster->transform()->position());
            if (index >= static_cast<int>(road.size()) / 2) monster->TakeDamage(1000000);
        }
        // With nothing left to spawn and no ordinary monster alive, only the bosses can be holding
        // the wave open, so at least one must still be listed.
        if (spawner->PendingMonsterCount() == 0 && Live(*manager, false).empty()) {
            EXPECT_FALSE(Live(*manager, true).empty()) << "the wave ended only after its bosses";
        }
    }
    EXPECT_TRUE(blessedSeen);
    // Tells a wave that really closed from a loop that ran out of frames. The heart count means
    // little unless this holds.
    ASSERT_EQ(spawner->CurrentWave(), 2);
    // Two bosses walked but one heart is gone: the one on the enemy's road costs this side
    // nothing.
    EXPECT_EQ(manager->ADou()->CurrentHealth(), hearts - 1) << "the boss reached the road's end";
    EXPECT_FALSE(manager->IsGameOver());
}

// Soldiers on every other player's building cell near the road, levels 2 and 3 in turn; the
// other building cells stay free for the boss that destroys them.
std::vector<engine::Ref<game::CommonCharacter>> PlaceSoldiersAlongTheRoad(const game::GameManager& manager) {
    std::vector<engine::Ref<game::CommonCharacter>> placed;
    const auto* board = engine::FindObjectOfType<game::GridMap>();
    const game::GridMapData* map = board != nullptr ? board->GetGridMapData() : nullptr;
    // Without a board or map data the list comes back empty, and the callers' minimum size checks
    // report it.
    if (map == nullptr) return placed;
    const char* kinds[] = {game::SoldierTemplates::DaoSoldier, game::SoldierTemplates::QiangSoldier,
                           game::SoldierTemplates::GongSoldier, game::SoldierTemplates::QiSoldier};
    for (int y = 0; y < map->Height(); ++y) {
        for (int x = 0; x < map->Width(); ++x) {
            game::GridCell* cell = board->GetCellView(x, y);
            // The parity test picks a checkerboard: (0,0), (2,0) and (1,1) can be used, (1,0) and
            // (0,1) stay free. Occupied cells are skipped too.
            if (cell == nullptr || (x + y) % 2 != 0 || cell->CurrentItem() != nullptr) continue;
            if (cell->CellData().Type != game::GridCellType::Buildable || cell->CellData().Faction != GridFaction::Player) {
                continue;
            }
            // Takes the distance from the cell's anchor to the closest road vertex, ignoring z. An
            // offset of (1, 1) gives 1.41 and is kept; (1, 1.5) gives 1.80 and is dropped. If the
            // road has no points, the start value stays and no cell qualifies.
            float nearest = 1e9f;
            for (const engine::Vector3& point : manager.roadPathWorldSpace) {
                const engine::Vector3 d = point - cell->Anchor()->position();
                nearest = std::min(nearest, std::hypot(d.x, d.y));
            }
            if (nearest > 1.6f) continue;
            // The size before the append drives both cycles. Since 4 is a multiple of 2, a kind
            // keeps its level: the first and third kinds are level 2, the second and fourth level
            // 3.
            engine::GameObject* object = engine::Templates::Instantiate(kinds[placed.size() % 4]);
            auto* soldier = object->GetComponent<game::CommonCharacter>();
            // Side and level are set before the cell receives the soldier, so it goes onto the
            // board complete.
            soldier->Faction = GridFaction::Player;
            soldier->SetLevel(2 + static_cast<int>(placed.size() % 2));
            cell->PutItem(soldier);
            placed.emplace_back(soldier);
        }
    }
    return placed;
}

// The skills each boss's record switches on, by name.
std::set<std::string> SwitchedOnSkills(const game::MapBossDefinition& d) {
    // A skill counts as on only if all the values tested for it are positive; a blessing radius of
    // 3 with a cooldown of 0 leaves it out. The names must match those passed to note in the test
    // below, because the two sets are compared as plain text.
    std::set<std::string> skills;
    if (d.blessingRadius > 0 && d.blessingDuration > 0 && d.blessingCooldown > 0) skills.insert("blessing");
    if (d.stunRadius > 0 && d.stunCooldown > 0 && d.stunDuration > 0) skills.insert("stun");
    if (d.dartRadius > 0 && d.dartCooldown > 0) skills.insert("dart");
    if (d.betrayalRadius > 0 && d.betrayalCooldown > 0) skills.insert("betrayal");
    if (d.sealNeedleRadius > 0 && d.sealNeedleCooldown > 0) skills.insert("sealNeedle");
    if (d.swordQiRadius > 0 && d.swordQiCooldown > 0) skills.insert("swordQi");
    if (d.reviveCooldown > 0) skills.insert("revive");
    if (d.darknessCooldown > 0 && d.darknessDuration > 0 && d.darknessVisibleRadius > 0) skills.insert("darkness");
    if (d.destroyBuildableCooldown > 0) skills.insert("destroyBuildable");
    if (d.damageToHealthChance > 0) skills.insert("damageToHealth");
    if (d.additionalCurrentWaveMonsterCount > 0) skills.insert("extraMonsters");
    if (d.sandstormAttackDamageReductionPercent > 0) skills.insert("sandstorm");
    return skills;
}

TEST_F(MapBossSceneTest, OnEveryMapBothBossesWalkToTheirRoadsEndCastingEverySkillTheyHave) {
    for (int mapId = 0; mapId < 3; ++mapId) {
        SCOPED_TRACE(testing::Message() << "map " << mapId);
        // Log lines from the previous map would otherwise count as a stun on this one.
        logs().Clear();
        // The map is chosen before the load, so that the scene comes up with its road, board and
        // bosses.
        game::GameData::Instance()->SetCurrentMapId(mapId);
        ASSERT_TRUE(engine::SceneManager::LoadScene(game::KORMScene::Name));
        StepFrames(2, FRAME);
        game::GameManager* manager = game::GameManager::Instance();
        ASSERT_NE(manager, nullptr);
        for (int frames = 0; !manager->IsBattleStarted() && frames < 1000; ++frames) StepFrames(1, FRAME);
        ASSERT_TRUE(manager->IsBattleStarted());
        const auto soldiers = PlaceSoldiersAlongTheRoad(*manager);
        // Four soldiers mean that each of the four kinds stands on the board at least once.
        ASSERT_GE(soldiers.size(), 4u);
        const int hearts = manager->ADou()->CurrentHealth();

        auto* bossSpawner = engine::FindObjectOfType<game::MapBossAutoSpawner>();
        ASSERT_NE(bossSpawner, nullptr);
        std::set<std::string> expected;
        for (int slot = 0; slot < 2; ++slot) {
            ASSERT_TRUE(bossSpawner->BossDefinition(slot));
            // One call puts a boss on each road, so the two slots give the four bosses checked
            // below.
            bossSpawner->SpawnBossPair(bossSpawner->BossDefinition(slot));
            for (const std::string& skill : SwitchedOnSkills(*bossSpawner->BossDefinition(slot))) {
                // The boss's name is part of the entry, so a skill shared by two differently named
                // bosses has to be seen for both.
                expected.insert(bossSpawner->BossDefinition(slot)->bossName + " " + skill);
            }
        }
        // Guards against records with hardly any skill switched on, for which the final loop would
        // pass without proving much.
        EXPECT_GE(expected.size(), 3u);
        std::vector<engine::Ref<game::MapBossController>> bosses;
        for (Monster* monster : Live(*manager, true)) {
            // Strong enough to outlive the soldiers, with room to heal; small enough that a float
            // still shows a single hit.
            monster->SetHealth(10000000);
            // Around 5,000,000 neighbouring floats are 0.5 apart, so a change of 10 shows exactly.
            // It must follow SetHealth, so that the bar is left half empty and a heal is not cut
            // off at the maximum.
            monster->HP = 5000000.0f;
            bosses.emplace_back(monster->GetComponent<game::MapBossController>());
        }
        ASSERT_EQ(bosses.size(), 4u);

        std::set<std::string> seen;
        // An empty Ref is ignored, which lets callers pass on the result of playerBossWith even
        // when no boss matched or the caster is already gone.
        const auto note = [&seen](const engine::Ref<game::MapBossController>& boss, const char* skill) {
            if (boss) seen.insert(boss->Definition()->bossName + " " + skill);
        };
        // Projectiles, logs and converted monsters do not name their caster here, so a sighting is
        // credited to the first living player-side boss whose record has the skill. The predicate
        // is a plain function pointer, so the lambdas passed in cannot capture anything.
        const auto playerBossWith = [&bosses](bool (*has)(const game::MapBossDefinition&)) {
            for (const auto& boss : bosses) {
                if (boss && boss->BossMonster()->Faction == GridFaction::Player && has(*boss->Definition())) return boss;
            }
            return engine::Ref<game::MapBossController>();
        };
        int frames = 0;
        const auto anyBossLeft = [&bosses] {
            for (const auto& boss : bosses) {
                if (boss) return true;
            }
            return false;
        };
        // Stops when all four Refs have gone empty, after 120 s, or on game over; the checks after
        // the loop tell these apart.
        for (; anyBossLeft() && frames < 3600 && !manager->IsGameOver(); ++frames) {
            StepFrames(1, FRAME);
            for (const auto& monster : manager->currentWaveMonsters) {
                if (!monster) continue;
                const std::string& name = monster->gameObject()->name();
                if (monster->Faction != GridFaction::Player) continue;
                // Searching backwards from position 0 can only match at the start, so this is a
                // prefix test: "Converted_X" passes and "X_Converted_" does not.
                if (name.rfind("Converted_", 0) == 0) {
                    note(playerBossWith([](const game::MapBossDefinition& d) { return d.betrayalRadius > 0; }), "betrayal");
                }
                if (name.rfind("Revived_", 0) == 0) {
                    note(playerBossWith([](const game::MapBossDefinition& d) { return d.reviveCooldown > 0; }), "revive");
                }
            }
            // Runs after the name scan, so a converted or revived monster that is already past
            // halfway is noted before it is killed.
            KillPastHalfway(*manager);
            for (const auto& boss : bosses) {
                if (!boss || boss->BossMonster()->Faction != GridFaction::Player) continue;
                const game::MapBossDefinition& d = *boss->Definition();
                if (d.blessingRadius > 0 && boss->BlessingAuraTransform() != nullptr &&
                    boss->BlessingAuraTransform()->gameObject()->activeSelf()) {
                    note(boss, "blessing");
                }
                if (d.damageToHealthChance > 0) {
                    // A hit of our own each frame: a share of them heal the boss instead.
                    const float before = boss->BossMonster()->HP;
                    // Health is read right before and right after the hit with no frame between,
                    // so the soldiers' damage cannot blur the result: 5,000,000 becomes 4,999,990
                    // on a plain hit and rises when the skill turns it into healing.
                    boss->BossMonster()->TakeDamage(10.0f);
                    if (boss->BossMonster()->HP > before) note(boss, "damageToHealth");
                }
                // For these two skills the entrance flag is the evidence: it shows the entrance
                // was played, not how many monsters came or how far damage fell.
                if (boss->HasPlayedEntranceSkill()) {
                    if (d.additionalCurrentWaveMonsterCount > 0) note(boss, "extraMonsters");
                    if (d.sandstormAttackDamageReductionPercent > 0) note(boss, "sandstorm");
                }
            }
            // The scene-wide searches below run on every third frame, 0.1 s apart, so an effect
            // has to last about that long to be sure of being seen. Log lines stay and can be
            // found later.
            if (frames % 3 != 0) continue;
            // Matches the literal log text, so rewording that message makes the stun go unseen
            // here.
            if (logs().CountContaining("[高继能] 已眩晕 Player 方") > 0) {
                note(playerBossWith([](const game::MapBossDefinition& d) { return d.stunRadius > 0; }), "stun");
            }
            if (!engine::FindObjectsOfType<game::BossDartProjectile>().empty()) {
                note(playerBossWith([](const game::MapBossDefinition& d) { return d.dartRadius > 0; }), "dart");
            }
            for (const game::BossSealNeedleProjectile* flying : engine::FindObjectsOfType<game::BossSealNeedleProjectile>()) {
                // Both skills fly as the same projectile type; the child named "Crescent" is what
                // marks sword qi.
                const bool swordQi = flying->transform()->Find("Crescent") != nullptr;
                note(playerBossWith(swordQi ? [](const game::MapBossDefinition& d) { return d.swordQiRadius > 0; }
                                            : [](const game::MapBossDefinition& d) { return d.sealNeedleRadius > 0; }),
                     swordQi ? "swordQi" : "sealNeedle");
            }
            if (game::HighMingDarknessController::IsActive()) {
                note(playerBossWith([](const game::MapBossDefinition& d) { return d.darknessCooldown > 0; }), "darkness");
            }
            if (engine::GameObject::Find("CellCrack") != nullptr) {
                note(playerBossWith([](const game::MapBossDefinition& d) { return d.destroyBuildableCooldown > 0; }),
                     "destroyBuildable");
            }
        }
        EXPECT_FALSE(anyBossLeft()) << "after " << frames << " frames";
        EXPECT_FALSE(manager->IsGameOver());
        // Four bosses walked, two of them on the player's road, hence two hearts.
        EXPECT_EQ(manager->ADou()->CurrentHealth(), hearts - 2) << "each boss on the player's road cost a heart";
        // Only missing skills fail. A skill seen but not expected is let through.
        for (const std::string& skill : expected) EXPECT_EQ(seen.count(skill), 1u) << skill;
    }
}

}  // namespace

namespace {

// With the boss test on, the first map's first boss stuns the soldiers standing near its road.
TEST_F(MapBossSceneTest, TheBossTestsFirstBossStunsTheSoldiersNearItsRoad) {
    engine::Settings::Set(game::MapBossAutoSpawner::BossTestSetting, "true");
    game::GameData::Instance()->SetCurrentMapId(0);
    ASSERT_TRUE(engine::SceneManager::LoadScene(game::KORMScene::Name));
    StepFrames(2, FRAME);
    game::GameManager* manager = game::GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    for (int frames = 0; !manager->IsBattleStarted() && frames < 1000; ++frames) StepFrames(1, FRAME);
    StepFrames(1, FRAME);
    std::vector<Monster*> bosses = Live(*manager, true);
    ASSERT_EQ(bosses.size(), 2u);
    for (Monster* boss : bosses) boss->SetHealth(10000000);   // outlives the soldiers
    const auto soldiers = PlaceSoldiersAlongTheRoad(*manager);
    ASSERT_GE(soldiers.size(), 2u);

    int stunned = 0;
    // Leaves the loop in the first frame that shows a stun, or gives up after 50 s.
    for (int frames = 0; stunned == 0 && frames < 1500; ++frames) {
        StepFrames(1, FRAME);
        // Ordinary monsters are cleared away so that they cannot cost hearts while the boss is
        // still on its way.
        KillPastHalfway(*manager);
        for (const auto& soldier : soldiers) {
            if (soldier && soldier->IsAttackStunned()) ++stunned;
        }
    }
    EXPECT_GT(stunned, 0);
    // One cast logs one line however many soldiers it catches, and stopping at the first stun
    // leaves no time for a second cast.
    EXPECT_EQ(logs().CountContaining("[高继能] 已眩晕 Player 方"), 1);
}

}  // namespace
