// The boss skills that strike soldiers: the three finders, the stun, the dart, the seal needle
// and the sword qi, on the small boss battlefield (the boss stands on the player's road start,
// cell (0, 0); row 1 holds the player's building cells, row 2 the opponent's).

#include "game/enemies/MapBossController.h"

#include "game/audio/AudioManager.h"
#include "game/enemies/BossDartProjectile.h"
#include "game/enemies/BossSealNeedleProjectile.h"
#include "game/enemies/BossTemplates.h"
#include "game/heroes/Dao.h"
#include "game/heroes/YingLing.h"
#include "game/match/AlchemyFurnace.h"
#include "game/match/Farmer.h"
#include "game/match/ProducerTemplates.h"
#include "tests/game/enemies/BossTestSupport.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Random.h"
#include "engine/input/EventSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using bosstest::FRAME;
using bosstest::MakeDefinition;
using bosstest::PlainCharacter;
using game::CommonCharacter;
using game::GridFaction;
using game::MapBossController;
namespace soldiers = game::SoldierTemplates;

// Adds nothing to YingLing; it gives PlaceOwn a hero type to put on the board, so that the tests
// can show what the boss skills do when a hero stands in range.
class PlainHero : public game::YingLing {};

// Two ways of testing share this fixture. Some tests call a finder or the stun directly and look
// at the result; the others set a cooldown in the definition and let time run, so that the boss's
// own loops do the casting.
class MapBossAttacksTest : public bosstest::BossTest {
protected:
    void SetUp() override {
        BossTest::SetUp();
        StepFrames(1, FRAME);   // the board builds its cells
    }

    // A boss that stands on its road's first point (its first pause never ends) and outlives the
    // soldiers' blows.
    MapBossController* StandingBoss(const std::shared_ptr<game::MapBossDefinition>& definition,
                                    GridFaction faction = GridFaction::Player) {
        // The definition is changed through the shared pointer, so the caller's own object gets
        // the long pause too. It is set before MakeBoss so that the boss has it from its start.
        definition->firstCellPauseDuration = 100000.0f;
        MapBossController* boss = MakeBoss(definition, faction);
        // One billion still fits a 32-bit int, whose limit is 2147483647.
        boss->BossMonster()->SetHealth(1000000000);
        return boss;
    }
    // For tests that need no skill numbers: a player's boss with the plain definition.
    MapBossController* StandingBoss() { return StandingBoss(MakeDefinition()); }
    // Reads track 0 of the boss's skeleton. An empty string means that nothing plays there, which
    // the tests take as "no cast", and "atk" means that a skill was cast.
    std::string BodyAnimation(const MapBossController* boss) const {
        const auto entry = boss->bossSkeletonAnimation->animationState()->GetCurrent(0);
        return entry ? entry->animationName() : "";
    }
    // Drags a board item without a drop: it leaves its cell and counts as dragged.
    static void StartDrag(game::PlacedItemBase* item) {
        // OnEndDrag is left out on purpose: the item stays in its dragged state for the rest of
        // the test.
        engine::PointerEventData pointer(engine::EventSystem::current());
        item->OnBeginDrag(pointer);
    }
    // Null when the scene holds none, so one call serves to check both that a projectile flies and
    // that it is gone. With several in the scene it says nothing about which one comes back.
    template <class T>
    static T* FindOne() {
        return engine::FindObjectOfType<T>();
    }
    // Takes an absolute engine time, not a length, so tests add their offset to a start they noted
    // before. A time that has already passed steps no frame.
    void StepUntil(double time) {
        // The 1e-9 keeps rounding in the summed frame times from costing one frame too many. The
        // cap of 3840 frames ends the loop even if the clock stands still.
        for (int i = 0; i < 64 * 60 && engine::Time::timeAsDouble() + 1e-9 < time; ++i) StepFrames(1, FRAME);
    }
};

// -- the finders --

TEST_F(MapBossAttacksTest, FindersTakeTheSidesBasicSoldiersOnTheBoardWithinRangeByPosition) {
    // The decoys placed below have level 4 or 5, above the level 3 that should win within 3 cells,
    // so letting in one that is in range would change an answer.
    MapBossController* boss = StandingBoss();
    CommonCharacter* dao = PlaceSoldier(soldiers::DaoSoldier, 0, 1, GridFaction::Player, 2);        // 1 away
    CommonCharacter* qiang = PlaceSoldier(soldiers::QiangSoldier, 1, 1, GridFaction::Player, 3);    // 1.41
    PlaceSoldier(soldiers::GongSoldier, 2, 1, GridFaction::Player, 1);                               // 2.24
    // At 3.16 cells it is out of the radius of 3 but inside 8, where its level 5 would beat the
    // level 4 soldier expected there.
    PlaceOwn<PlainCharacter>(3, 1, GridFaction::Player, 5);          // not a basic soldier
    PlaceOwn<PlainHero>(0, 2, GridFaction::Player, 5);               // heroes are never targets
    PlaceSoldier(soldiers::QiSoldier, 1, 2, GridFaction::Enemy, 5);  // the other side
    // It stands 2.83 cells away, inside the radius of 3, and its level 4 would beat the expected
    // level 3. Being dragged is what rules it out.
    CommonCharacter* dragged = PlaceSoldier(soldiers::DaoSoldier, 2, 2, GridFaction::Player, 4);
    StartDrag(dragged);
    ASSERT_TRUE(dragged->IsDragging());
    CommonCharacter* far = PlaceSoldier(soldiers::QiangSoldier, 7, 1, GridFaction::Player, 4);   // 7.07

    struct Row {
        const char* name;
        CommonCharacter* found;
        CommonCharacter* expected;
    };
    // Has to come before the table: the finders are called while the rows are built, and a braced
    // list is evaluated from top to bottom. Scripted values keep the result the same in each run.
    ScriptRandom({0.0, 0.0});
    // Each radius is chosen around the distances above: 3 leaves out the soldier at 7.07, 8 takes
    // it in, and 0.5 is less than the nearest soldier's distance of 1, so the finders must answer
    // with null.
    const Row rows[] = {
        {"the highest level within 3", boss->FindHighestLevelSoldier(3.0f), qiang},
        {"the highest level within 8", boss->FindHighestLevelSoldier(8.0f), far},
        {"the nearest within 3", boss->FindNearestSoldier(3.0f), dao},
        {"the nearest within 0.5", boss->FindNearestSoldier(0.5f), nullptr},
        {"the highest level within 0.5", boss->FindHighestLevelSoldier(0.5f), nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.found, row.expected);
    }
}

// The dart takes a level away, so a soldier of level 1 has nothing to lose and is no target, even
// when nobody else is in range.
TEST_F(MapBossAttacksTest, TheDartSkipsLevelOneSoldiers) {
    auto definition = MakeDefinition();
    definition->dartRadius = 3.0f;
    MapBossController* boss = StandingBoss(definition);
    PlaceSoldier(soldiers::DaoSoldier, 0, 1, GridFaction::Player, 1);
    PlaceSoldier(soldiers::GongSoldier, 1, 1, GridFaction::Player, 1);
    EXPECT_EQ(boss->FindHighestLevelSoldierInDartRange(), nullptr);
    // 2.24 cells away, farther than the two soldiers of level 1, yet the first that the dart can
    // use.
    CommonCharacter* qi = PlaceSoldier(soldiers::QiSoldier, 2, 1, GridFaction::Player, 2);
    EXPECT_EQ(boss->FindHighestLevelSoldierInDartRange(), qi);
    // Level 5 would win by level, but 4.12 is beyond the dart radius of 3, so the answer must stay
    // the same.
    PlaceSoldier(soldiers::QiSoldier, 4, 1, GridFaction::Player, 5);   // 4.12 away
    EXPECT_EQ(boss->FindHighestLevelSoldierInDartRange(), qi);
}

TEST_F(MapBossAttacksTest, TiesOfTheHighestLevelGoByTheRandomAndTiesOfDistanceToTheFirstFound) {
    auto definition = MakeDefinition();
    definition->dartRadius = 3.0f;
    MapBossController* boss = StandingBoss(definition);
    CommonCharacter* first = PlaceSoldier(soldiers::DaoSoldier, 1, 1, GridFaction::Player, 3);
    CommonCharacter* second = PlaceSoldier(soldiers::GongSoldier, 0, 2, GridFaction::Player, 3);
    // Nearest of the three, but one level lower: it must not take part in the draw between the two
    // of level 3.
    CommonCharacter* lower = PlaceSoldier(soldiers::QiSoldier, 0, 1, GridFaction::Player, 2);

    // One value for each of the four searches below. Of two equal candidates 0.0 picks the first
    // and 1.0 the second, so the answers alternate.
    ScriptRandom({0.0, 1.0, 0.0, 1.0});
    EXPECT_EQ(boss->FindHighestLevelSoldier(3.0f), first);
    EXPECT_EQ(boss->FindHighestLevelSoldier(3.0f), second);
    EXPECT_EQ(boss->FindHighestLevelSoldierInDartRange(), first);
    EXPECT_EQ(boss->FindHighestLevelSoldierInDartRange(), second);
    // Nothing left over: the four tied searches took one roll each.
    EXPECT_EQ(engine::Random::ScriptedLeft(), 0u);

    // Two soldiers at one distance: the first in the scene's order, with no roll.
    const engine::Vector3 bossPosition = boss->transform()->position();
    // Puts the second soldier at a distance of 1.41, the same as the first one in cell (1, 1), and
    // so inside the radius of 1.5.
    second->transform()->SetPosition(bossPosition + engine::Vector3(1.0f, -1.0f, 0.0f));
    // Left in cell (0, 1) this soldier would be nearest at 1 and there would be no tie. Moving the
    // transform is enough, as the finders measure from the soldier.
    lower->transform()->SetPosition(CellCentre(6, 3));
    ScriptRandom({0.0});
    EXPECT_EQ(boss->FindNearestSoldier(1.5f), first);
    // The scripted value is still there, so the tie of distance was settled without the random.
    EXPECT_EQ(engine::Random::ScriptedLeft(), 1u);
}

// -- the stun --

TEST_F(MapBossAttacksTest, TheStunTakesEveryCommonCharacterOfTheSideByItsCellAnchor) {
    // 800 samples at 8000 a second make a tenth of a second of silence. The clip gives the cast a
    // sound to play, which the log then shows.
    game::AudioManager::Instance()->BossSkillCast =
        engine::AudioClip::FromSamples("cast", std::vector<std::int16_t>(800, 0), 1, 8000);
    auto definition = MakeDefinition();
    // Wide enough to hold the hero at 3.16 and the opponent at 2.24, so these two are spared for
    // what they are and not for where they stand. The soldier at 4.12 is the one out of range.
    definition->stunRadius = 3.5f;
    definition->stunDuration = 2.0f;
    MapBossController* boss = StandingBoss(definition);
    StepFrames(1, FRAME);
    CommonCharacter* near = PlaceSoldier(soldiers::DaoSoldier, 0, 1, GridFaction::Player);
    // The finders pass over a PlainCharacter, but the stun takes it: it asks for a common
    // character of the side, not for a basic soldier.
    auto* producer = PlaceOwn<PlainCharacter>(1, 1, GridFaction::Player);
    // Its anchor lies within 3.5; the soldier itself has been moved well away from it.
    CommonCharacter* displaced = PlaceSoldier(soldiers::GongSoldier, 2, 1, GridFaction::Player);
    // Cell (2, 1) is 2.24 from the boss and (6, 1) is 6.08, so measuring from the cell and
    // measuring from the soldier give opposite answers.
    displaced->transform()->SetPosition(CellCentre(6, 1));
    auto* hero = PlaceOwn<PlainHero>(3, 1, GridFaction::Player);
    CommonCharacter* opponent = PlaceSoldier(soldiers::QiSoldier, 1, 2, GridFaction::Enemy);
    CommonCharacter* outside = PlaceSoldier(soldiers::QiangSoldier, 4, 1, GridFaction::Player);   // 4.12

    EXPECT_EQ(boss->FindNearestSoldier(3.5f), near);
    EXPECT_NE(boss->FindHighestLevelSoldier(3.5f), displaced) << "the finders measure from the soldier";
    ASSERT_TRUE(boss->StunNearbySoldiers());
    // The braced list needs a single element type, hence the cast of the PlainCharacter pointer.
    for (CommonCharacter* unit : {near, static_cast<CommonCharacter*>(producer), displaced}) {
        EXPECT_FLOAT_EQ(unit->AttackStunRemaining(), 2.0f) << unit->gameObject()->name();
    }
    EXPECT_FALSE(hero->IsAttackStunned());
    EXPECT_FALSE(opponent->IsAttackStunned());
    EXPECT_FALSE(outside->IsAttackStunned());
    // The count of 3 is made up of the near soldier, the PlainCharacter and the displaced soldier.
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Info, "[高继能] 已眩晕 Player 方 3 个小兵，持续 2 秒。")) << logs().Dump();
    EXPECT_EQ(BodyAnimation(boss), "atk");
    // One sound for the cast, not one for each stunned unit.
    EXPECT_EQ(logs().CountContaining("播放音效"), 1);
}

TEST_F(MapBossAttacksTest, AStunWithNobodyInRangeOnlySaysSo) {
    game::AudioManager::Instance()->BossSkillCast =
        engine::AudioClip::FromSamples("cast", std::vector<std::int16_t>(800, 0), 1, 8000);
    auto definition = MakeDefinition();
    definition->stunRadius = 2.5f;
    definition->stunDuration = 2.0f;
    // A boss strikes soldiers of its own side, so for an opponent's boss the player's soldier
    // placed below is no target.
    MapBossController* boss = StandingBoss(definition, GridFaction::Enemy);
    StepFrames(1, FRAME);
    PlaceSoldier(soldiers::DaoSoldier, 0, 1, GridFaction::Player);   // the other side's
    // Drops what was logged during the set-up, so the checks below see the stun's own lines.
    logs().Clear();
    EXPECT_FALSE(boss->StunNearbySoldiers());
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Info, "[高继能] 眩晕检查完成，范围 2.5 格内没有 Enemy 方小兵。"))
        << logs().Dump();
    EXPECT_EQ(BodyAnimation(boss), "");
    EXPECT_EQ(logs().CountContaining("播放音效"), 0);

    // Destroying takes effect with the frame, hence the step. Without a board there are no cells
    // to measure from, and the stun must report that and return false.
    engine::Object::Destroy(board->gameObject());
    StepFrames(1, FRAME);
    EXPECT_FALSE(boss->StunNearbySoldiers());
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Warning, "[高继能] 未找到地图，无法判定眩晕目标。"));
}

// With a cooldown of 2 and a stun of 0.5 the soldier is stunned from 2.0 to 2.5 and again from
// 4.0, counted from the boss's first frame.
TEST_F(MapBossAttacksTest, TheStunLoopWaitsItsCooldownFromTheFirstFrame) {
    auto definition = MakeDefinition();
    definition->stunRadius = 2.5f;
    definition->stunCooldown = 2.0f;
    definition->stunDuration = 0.5f;
    StandingBoss(definition);
    CommonCharacter* soldier = PlaceSoldier(soldiers::DaoSoldier, 0, 1, GridFaction::Player);
    StepFrames(1, FRAME);
    const double start = engine::Time::timeAsDouble();
    // Stops one frame short of the cooldown, so the two checks around the next step pin the cast
    // to a single frame.
    StepUntil(start + 2.0 - FRAME);
    EXPECT_FALSE(soldier->IsAttackStunned());
    StepFrames(1, FRAME);
    EXPECT_TRUE(soldier->IsAttackStunned());
    // Half a second after the first stun ran out and a second before the next cast.
    StepUntil(start + 3.0);
    EXPECT_FALSE(soldier->IsAttackStunned());
    StepUntil(start + 4.0);
    EXPECT_TRUE(soldier->IsAttackStunned()) << "again a cooldown after the cast";
}

TEST_F(MapBossAttacksTest, CoinProducersAreStunnedButNeverAimedAtOrTurned) {
    auto definition = MakeDefinition();
    definition->stunRadius = 3.0f;
    definition->stunDuration = 2.0f;
    definition->dartRadius = 5.0f;
    MapBossController* boss = StandingBoss(definition);
    StepFrames(1, FRAME);
    // Level 3, so that the dart's rule about level 1 cannot be the reason why it finds nobody.
    // Both producers stand within 1.41 cells, inside each radius used here.
    CommonCharacter* farmer = PlaceSoldier(game::ProducerTemplates::NongFu, 0, 1, GridFaction::Player, 3);
    CommonCharacter* furnace = PlaceSoldier(game::ProducerTemplates::LianDanLu, 1, 1, GridFaction::Player, 3);
    // Makes sure that the templates really built the two producer types; otherwise the null
    // results below would prove nothing about them.
    ASSERT_NE(dynamic_cast<game::Farmer*>(farmer), nullptr);
    ASSERT_NE(dynamic_cast<game::AlchemyFurnace*>(furnace), nullptr);

    EXPECT_EQ(boss->FindHighestLevelSoldier(5.0f), nullptr);
    EXPECT_EQ(boss->FindNearestSoldier(5.0f), nullptr);
    EXPECT_EQ(boss->FindHighestLevelSoldierInDartRange(), nullptr);
    // The betrayal's finder answers with a cell instead of a soldier, but it has to pass over
    // producers as well.
    EXPECT_EQ(boss->FindLowestLevelSoldierCellInRange(5.0f), nullptr);
    ASSERT_TRUE(boss->StunNearbySoldiers());
    EXPECT_FLOAT_EQ(farmer->AttackStunRemaining(), 2.0f);
    EXPECT_FLOAT_EQ(furnace->AttackStunRemaining(), 2.0f);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Info, "[高继能] 已眩晕 Player 方 2 个小兵，持续 2 秒。"));
}

// -- the dart --

TEST_F(MapBossAttacksTest, TheDartFliesAfterItsDelayAndCostsTheStrongestSoldierALevel) {
    auto definition = MakeDefinition();
    definition->dartRadius = 3.0f;
    // The cast comes at 1.0 and the launch half a second later at 1.5. The next cast would be at
    // 2.0, after the last check.
    definition->dartCooldown = 1.0f;
    definition->dartLaunchDelay = 0.5f;
    definition->dartProjectileSpeed = 8.0f;
    MapBossController* boss = StandingBoss(definition);
    // Nearer than the other soldier but a level lower, so a dart that went by distance would hit
    // the wrong one.
    CommonCharacter* weak = PlaceSoldier(soldiers::DaoSoldier, 0, 1, GridFaction::Player, 2);
    CommonCharacter* strong = PlaceSoldier(soldiers::QiangSoldier, 1, 1, GridFaction::Player, 3);
    StepFrames(1, FRAME);
    const double start = engine::Time::timeAsDouble();

    StepUntil(start + 1.0);
    EXPECT_EQ(BodyAnimation(boss), "atk") << "the cast";
    EXPECT_EQ(FindOne<game::BossDartProjectile>(), nullptr) << "still in its delay";
    StepUntil(start + 1.5);
    game::BossDartProjectile* dart = FindOne<game::BossDartProjectile>();
    ASSERT_NE(dart, nullptr);
    EXPECT_EQ(dart->target.get(), strong->transform());
    EXPECT_FLOAT_EQ(dart->speed, 8.0f);
    // The flight takes about 0.18 seconds, so the hit falls near 1.68 and this check comes shortly
    // after it.
    StepUntil(start + 1.75);   // 1.41 at 8 a second
    EXPECT_EQ(FindOne<game::BossDartProjectile>(), nullptr);
    EXPECT_EQ(strong->level, 2);
    EXPECT_EQ(weak->level, 2);
}

// The delay must not be added to the cooldown: launches come at 1.75, 2.75 and 3.75. With the
// delay added they would drift apart to 1.75, 3.5 and so on, and only two would fit in the test.
TEST_F(MapBossAttacksTest, TheLaunchDelayKeepsTheDartsGrid) {
    auto definition = MakeDefinition();
    definition->dartRadius = 3.0f;
    definition->dartCooldown = 1.0f;
    definition->dartLaunchDelay = 0.75f;
    // One cell at this speed takes a hundredth of a second, so a dart is gone long before the next
    // launch.
    definition->dartProjectileSpeed = 100.0f;
    StandingBoss(definition);
    // Level 5 lasts for the test: the three hits bring it to 4, 3 and 2, and at each launch it is
    // still above level 1.
    CommonCharacter* soldier = PlaceSoldier(soldiers::DaoSoldier, 0, 1, GridFaction::Player, 5);
    StepFrames(1, FRAME);
    const double start = engine::Time::timeAsDouble();
    std::vector<double> launches;
    bool flying = false;
    while (engine::Time::timeAsDouble() < start + 3.9) {
        StepFrames(1, FRAME);
        const bool now = FindOne<game::BossDartProjectile>() != nullptr;
        // Notes the moment when a dart appears, not each frame in which it is seen, so a dart that
        // lives for several frames counts once.
        if (now && !flying) launches.push_back(engine::Time::timeAsDouble() - start);
        flying = now;
    }
    ASSERT_EQ(launches.size(), 3u);
    for (size_t i = 0; i < launches.size(); ++i) EXPECT_NEAR(launches[i], 1.75 + static_cast<double>(i), 1e-6) << i;
    EXPECT_EQ(soldier->level, 2);
}

TEST_F(MapBossAttacksTest, ADartTargetThatLostItsLevelsOrItsLifeIsLeftAlone) {
    auto definition = MakeDefinition();
    definition->dartRadius = 3.0f;
    definition->dartCooldown = 1.0f;
    definition->dartLaunchDelay = 0.5f;
    // Slow on purpose: 1.41 cells take about 0.7 seconds, which leaves time to destroy the soldier
    // while the dart is under way.
    definition->dartProjectileSpeed = 2.0f;
    MapBossController* boss = StandingBoss(definition);
    CommonCharacter* soldier = PlaceSoldier(soldiers::DaoSoldier, 1, 1, GridFaction::Player, 2);
    StepFrames(1, FRAME);
    const double start = engine::Time::timeAsDouble();

    // Level 1 at the launch: nothing flies.
    StepUntil(start + 1.25);
    EXPECT_EQ(BodyAnimation(boss), "atk");
    // Falls between the cast at 1.0 and the launch at 1.5, so the target chosen at the cast is at
    // level 1 when the dart should leave.
    soldier->Downgrade();
    StepUntil(start + 1.6);
    EXPECT_EQ(FindOne<game::BossDartProjectile>(), nullptr);

    // Destroyed in flight: the dart goes without a hit.
    soldier->SetLevel(3);
    // The second cast at 2.0 finds the soldier at level 3 again, and its dart has been flying
    // since 2.5.
    StepUntil(start + 2.6);
    ASSERT_NE(FindOne<game::BossDartProjectile>(), nullptr);
    // The Ref turns false once its object is destroyed, while the raw pointer must not be used
    // after that.
    const engine::Ref<CommonCharacter> target(soldier);
    engine::Object::Destroy(soldier->gameObject());
    StepFrames(2, FRAME);
    EXPECT_FALSE(target);
    EXPECT_EQ(FindOne<game::BossDartProjectile>(), nullptr);
}

TEST_F(MapBossAttacksTest, ADartOutlivesItsBoss) {
    auto definition = MakeDefinition();
    definition->dartRadius = 3.0f;
    definition->dartCooldown = 1.0f;
    definition->dartLaunchDelay = 0.0f;
    // Launched at 1.0, the dart needs 1.41 seconds for its way and lands at about 2.41. The boss
    // goes at 1.1, and the test runs on to 2.6.
    definition->dartProjectileSpeed = 1.0f;
    MapBossController* boss = StandingBoss(definition);
    CommonCharacter* soldier = PlaceSoldier(soldiers::DaoSoldier, 1, 1, GridFaction::Player, 4);
    StepFrames(1, FRAME);
    StepSeconds(1.1f, FRAME);
    ASSERT_NE(FindOne<game::BossDartProjectile>(), nullptr);
    engine::Object::Destroy(boss->gameObject());
    StepSeconds(1.5f, FRAME);
    // A single level is lost: the boss was gone before its next cast at 2.0.
    EXPECT_EQ(soldier->level, 3);
}

// -- the seal needle and the sword qi --

TEST_F(MapBossAttacksTest, TheSealNeedleFliesTheDrawnNeedleAndSealsTheStrongestSoldier) {
    auto definition = MakeDefinition();
    definition->sealNeedleRadius = 3.0f;
    definition->sealNeedleCooldown = 1.0f;
    // The soldier at 2.24 cells is reached in about 0.25 seconds, inside the 0.3 stepped after the
    // launch.
    definition->sealNeedleProjectileSpeed = 9.0f;
    MapBossController* boss = StandingBoss(definition);
    boss->sealEffectPrefab = game::BossTemplates::SealMark;
    CommonCharacter* strong = PlaceSoldier(soldiers::GongSoldier, 2, 1, GridFaction::Player, 2);
    // Nearest but of the lowest level: the seal needle goes by level, unlike the sword qi below.
    CommonCharacter* near = PlaceSoldier(soldiers::DaoSoldier, 0, 1, GridFaction::Player, 1);
    StepFrames(1, FRAME);
    StepSeconds(1.0f, FRAME);
    auto* needle = FindOne<game::BossSealNeedleProjectile>();
    ASSERT_NE(needle, nullptr);
    EXPECT_EQ(needle->gameObject()->name(), "BossSealNeedleProjectile");
    EXPECT_EQ(needle->target.get(), strong->transform());
    EXPECT_NE(needle->GetComponent<engine::SpriteRenderer>(), nullptr) << "the drawn needle";
    EXPECT_EQ(BodyAnimation(boss), "atk");
    StepSeconds(0.3f, FRAME);
    EXPECT_TRUE(strong->IsSealed());
    EXPECT_FALSE(near->IsSealed());
    // The mark hangs on the soldier as a child with this name, whichever template it was made
    // from; the skeleton shows that it is the SealMark one.
    const engine::Transform* mark = strong->transform()->Find("SealEffect");
    ASSERT_NE(mark, nullptr);
    EXPECT_NE(mark->GetComponent<engine::SkeletonAnimation>(), nullptr);
}

TEST_F(MapBossAttacksTest, TheSwordQiSealsTheNearestSoldierWithItsOwnTemplates) {
    // A row gives the projectile template and two expectations: whether the projectile has a
    // "Crescent" child, and whether the missing template is reported.
    struct Row {
        const char* name;
        std::string prefab;
        bool crescent;
        bool warned;
    };
    // The log is not cleared between the rows, so the one that warns has to stay last; the rows
    // before it expect no such line.
    const Row rows[] = {
        {"the sword qi template", game::BossTemplates::BossSwordQi, true, false},
        {"no template: the drawn needle", "", false, false},
        {"a missing template: the drawn needle", "Effects/NoSuchSwordQi", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto definition = MakeDefinition();
        definition->swordQiRadius = 2.5f;
        definition->swordQiCooldown = 1.0f;
        definition->swordQiProjectileSpeed = 9.0f;
        definition->swordQiPrefab = row.prefab;
        definition->swordQiSealEffectPrefab = game::BossTemplates::SwordQiSeal;
        MapBossController* boss = StandingBoss(definition);
        CommonCharacter* near = PlaceSoldier(soldiers::DaoSoldier, 0, 1, GridFaction::Player, 1);
        // Also within the radius of 2.5, at 1.41 and with the higher level, so the test can tell a
        // choice by distance from a choice by level.
        CommonCharacter* strong = PlaceSoldier(soldiers::QiangSoldier, 1, 1, GridFaction::Player, 4);
        StepFrames(1, FRAME);
        StepSeconds(1.0f, FRAME);
        auto* qi = FindOne<game::BossSealNeedleProjectile>();
        ASSERT_NE(qi, nullptr);
        EXPECT_EQ(qi->target.get(), near->transform());
        EXPECT_EQ(qi->transform()->Find("Crescent") != nullptr, row.crescent);
        EXPECT_EQ(logs().Contains(engine::LogLevel::Warning, "[余化] 找不到飞针预制体：Effects/NoSuchSwordQi，改用默认飞针。"),
                  row.warned);
        StepSeconds(0.3f, FRAME);
        EXPECT_TRUE(near->IsSealed());
        EXPECT_FALSE(strong->IsSealed());
        EXPECT_NE(near->transform()->Find("SealEffect"), nullptr);
        // The next row puts its boss and soldiers on the same places. A boss left over would go on
        // casting, and soldiers left over would hold the cells.
        engine::Object::Destroy(boss->gameObject());
        engine::Object::Destroy(near->gameObject());
        engine::Object::Destroy(strong->gameObject());
        StepFrames(1, FRAME);
    }
}

TEST_F(MapBossAttacksTest, NeedleLoopsWithoutATargetJustWaitAnotherCooldown) {
    auto definition = MakeDefinition();
    definition->sealNeedleRadius = 3.0f;
    definition->sealNeedleCooldown = 1.0f;
    definition->swordQiRadius = 3.0f;
    definition->swordQiCooldown = 1.0f;
    MapBossController* boss = StandingBoss(definition);
    // 5.1 cells away, beyond the radius of 3 of both loops.
    PlaceSoldier(soldiers::DaoSoldier, 5, 1, GridFaction::Player, 3);
    StepFrames(1, FRAME);
    // Covers the tries at 1.0 and 2.0, so the loops have to survive more than one round without a
    // target.
    StepSeconds(2.5f, FRAME);
    EXPECT_EQ(FindOne<game::BossSealNeedleProjectile>(), nullptr);
    EXPECT_EQ(BodyAnimation(boss), "");
    PlaceSoldier(soldiers::DaoSoldier, 0, 1, GridFaction::Player, 1);
    // The next try is due at 3.0 and this step ends at about 3.1. An empty round costs the loop
    // one cooldown and does not end it.
    StepSeconds(0.6f, FRAME);
    EXPECT_NE(FindOne<game::BossSealNeedleProjectile>(), nullptr);
}

}  // namespace
