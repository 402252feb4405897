#include "game/heroes/YingLing_JiangZiYa.h"

#include "tests/game/heroes/MythHeroTestSupport.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <string>
#include <vector>

using engine::LogLevel;
using game::GridFaction;
using game::Monster;
using game::YingLing_JiangZiYa;
using mythtest::HeroSpec;
using unittest::FRAME;

namespace {

class DrivenJiangZiYa : public YingLing_JiangZiYa {
public:
    using YingLing_JiangZiYa::AttackOnce;
};

class JiangZiYaTest : public mythtest::MythHeroTest {
protected:
    // A sword hero (its blows hit the three nearest) with level damage 10 and a skill effect
    // child whose clips are given.
    DrivenJiangZiYa* MakeJiangZiYa(const std::vector<std::pair<std::string, float>>& effectClips) {
        return MakeKind<DrivenJiangZiYa>({.damage = 10.0f, .speed = 0.0f, .radius = 2.5f},
                                         [&effectClips](engine::GameObject& root, DrivenJiangZiYa& hero) {
                                             hero.skillEffect = mythtest::AddSkeleton(root, "SkillEffect",
                                                                                      mythtest::MakeSkeleton(effectClips));
                                             hero.skillEffect->gameObject()->SetActive(false);
                                         });
    }
    static int Count(const std::vector<std::string>& calls, const std::string& call) {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
};

TEST_F(JiangZiYaTest, TheEighthAttackStrikesEveryMonsterInRangeForOneAndAHalfLevelDamageWithoutTheWeapon) {
    DrivenJiangZiYa* hero = MakeJiangZiYa({{"miaojiang1_attack", 0.6f}});
    herotest::RecordingWeapon* weapon = Arm(hero, game::WeaponType::剑);
    weapon->attackDamage = 4;   // normal blows deal 14, the strike 15
    PublishPlayerRoad();
    Place(hero, 2, 1);
    // The sword reaches the three nearest; the two at the ends of the range only feel the strike.
    Monster* nearest = AddMonster("Nearest", 2, 0);
    AddMonster("Left", 1, 0);
    AddMonster("Right", 3, 0);
    Monster* dying = AddMonster("Dying", 0, 0, GridFaction::Player, 15.0f);
    Monster* survivor = AddMonster("Survivor", 4, 0);
    Monster* outOfRange = AddMonster("Far", 5, 0);
    StepFrames(1, FRAME);

    for (int i = 0; i < 7; ++i) hero->AttackOnce();
    EXPECT_EQ(hero->AttackCount(), 7);
    EXPECT_FLOAT_EQ(Lost(nearest), 7 * 14.0f);
    EXPECT_FLOAT_EQ(Lost(survivor), 0.0f);

    const engine::Vector3 survivorBefore = survivor->transform()->position();
    hero->AttackOnce();
    EXPECT_EQ(hero->AttackCount(), 0);
    EXPECT_FLOAT_EQ(Lost(nearest), 8 * 14.0f + 15.0f);
    EXPECT_FLOAT_EQ(Lost(survivor), 15.0f);
    EXPECT_TRUE(dying->IsDead());
    EXPECT_FLOAT_EQ(Lost(outOfRange), 0.0f);
    // Survivors are knocked back along the road; the one the strike killed is not.
    EXPECT_TRUE(survivor->IsBeingPushedBack());
    EXPECT_TRUE(nearest->IsBeingPushedBack());
    EXPECT_FALSE(dying->IsBeingPushedBack());
    // The strike makes no weapon report: only the sword's three blows of each attack did.
    EXPECT_EQ(Count(weapon->calls, "hit Survivor"), 0);
    EXPECT_EQ(Count(weapon->calls, "hit Nearest"), 8);

    StepSeconds(0.5f, FRAME);
    EXPECT_NEAR(survivor->transform()->position().x, survivorBefore.x - 0.3f, 0.001f);
}

TEST_F(JiangZiYaTest, TheCountRunsToAttacksPerSkillAndBelowOneEveryAttackStrikes) {
    struct Row {
        int attacksPerSkill;
        int attacks;
        int strikes;
    };
    for (const Row row : {Row{8, 24, 3}, Row{3, 10, 3}, Row{1, 4, 4}, Row{0, 4, 4}, Row{-2, 4, 4}}) {
        SCOPED_TRACE(row.attacksPerSkill);
        DrivenJiangZiYa* hero = MakeJiangZiYa({{"miaojiang1_attack", 0.6f}});
        hero->attacksPerSkill = row.attacksPerSkill;
        Place(hero, 2, 1);
        // Off the sword's reach (more than three nearer monsters), so only strikes land on it.
        for (const char* name : {"A", "B", "C"}) AddMonster(name, 2, 0);
        Monster* watched = AddMonster("Watched", 4, 0);
        StepFrames(1, FRAME);
        for (int i = 0; i < row.attacks; ++i) hero->AttackOnce();
        EXPECT_FLOAT_EQ(Lost(watched), row.strikes * 15.0f);
        Cell(2, 1)->TakeItem();
        engine::Object::Destroy(hero->gameObject());
        for (const auto& monster : manager->currentWaveMonsters) {
            if (monster) engine::Object::Destroy(monster->gameObject());
        }
        manager->currentWaveMonsters.clear();
        StepFrames(1, FRAME);
    }
}

TEST_F(JiangZiYaTest, TheSkillEffectShowsUntilItsAnimationCompletes) {
    DrivenJiangZiYa* hero = MakeJiangZiYa({{"miaojiang1_attack", 0.6f}});
    hero->attacksPerSkill = 1;
    Place(hero, 2, 1);
    AddMonster("M", 2, 0);
    StepFrames(1, FRAME);
    engine::GameObject* effect = hero->skillEffect->gameObject();
    hero->AttackOnce();
    EXPECT_TRUE(effect->activeSelf());
    ASSERT_NE(hero->ActiveSkillEffectEntry(), nullptr);
    EXPECT_EQ(hero->ActiveSkillEffectEntry()->animationName(), "miaojiang1_attack");

    // A second skill while the first effect plays starts it over; the first one's end hides nothing.
    StepSeconds(0.4f, FRAME);
    hero->AttackOnce();
    StepSeconds(0.4f, FRAME);
    EXPECT_TRUE(effect->activeSelf());
    StepSeconds(0.3f, FRAME);
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_EQ(hero->ActiveSkillEffectEntry(), nullptr);
}

TEST_F(JiangZiYaTest, AMissingEffectAnimationWarnsAndHidesTheEffectButTheStrikeLands) {
    DrivenJiangZiYa* hero = MakeJiangZiYa({{"other", 0.6f}});
    hero->attacksPerSkill = 1;
    Place(hero, 2, 1);
    for (const char* name : {"A", "B", "C"}) AddMonster(name, 2, 0);
    Monster* watched = AddMonster("Watched", 4, 0);
    StepFrames(1, FRAME);
    hero->AttackOnce();
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[姜子牙]"));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "miaojiang1_attack"));
    EXPECT_FALSE(hero->skillEffect->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(Lost(watched), 15.0f);

    // Without an effect at all the strike lands the same, silently.
    const int warnings = logs().Count(LogLevel::Warning);
    hero->skillEffect = nullptr;
    hero->AttackOnce();
    EXPECT_FLOAT_EQ(Lost(watched), 30.0f);
    EXPECT_EQ(logs().Count(LogLevel::Warning), warnings);
}

}  // namespace
