/*
 * Tests a hero whose eighth attack sends a beast running at one monster, which it then bites in
 * timed ticks. The fixture places the hero, makes it attack by hand, then steps frames while
 * noting when the target loses health and when the beast disappears. Random picks are scripted
 * just before the summoning attack, so the target is known in advance. The last tests check the
 * registered templates and a run in the battle scene.
 */
#include "game/heroes/YingLing_MoLiShou.h"

#include "game/heroes/HeavenlyHostTemplates.h"
#include "game/heroes/HeroTemplates.h"
#include "game/heroes/HuaHuDiao.h"
#include "tests/game/heroes/HeavenlyHostTestSupport.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using engine::LogLevel;
using engine::Vector3;
using game::HuaHuDiao;
using game::Monster;
using game::YingLing_MoLiShou;
using unittest::FRAME;
using unittest::FRAMES_PER_SECOND;

namespace {

using Hero = heavenlytest::Opened<YingLing_MoLiShou>;

// Key shared by RegisterShortBiteBeast and the hero's huaHuDiaoPrefab. The registration has to
// come before the attack that summons the beast.
constexpr const char* SHORT_BITE_BEAST = "Test/ShortBiteBeast";

class MoLiShouTest : public heavenlytest::HeavenlyHeroTest {
protected:
    // An empty result is how the tests tell that no beast has been sent yet or that its bite is
    // over.
    static std::vector<HuaHuDiao*> Beasts() { return engine::FindObjectsOfType<HuaHuDiao>(); }
    // A hero on cell (2, 1) whose weapon takes over its normal attacks, so only the beast bites.
    Hero* MakePlacedHero(float damage, const std::string& beastTemplate = game::HeavenlyHostTemplates::HuaHuDiaoBeast) {
        Hero* hero = MakeKind<YingLing_MoLiShou>(damage, 2.0f);
        hero->huaHuDiaoPrefab = beastTemplate;
        herotest::RecordingWeapon* weapon = Arm(hero, game::WeaponType::投掷);
        weapon->replaceAttack = true;
        Place(hero, 2, 1);
        return hero;
    }
    // No frame is stepped between attacks, so whatever the last one starts is still at its first
    // moment when this returns.
    static void Attack(Hero* hero, int times) {
        for (int i = 0; i < times; ++i) hero->AttackOnce();
    }
    // A beast whose body's attack lasts `seconds`, shorter than the bite.
    static void RegisterShortBiteBeast(float seconds) {
        // The lambda holds its own copy of `seconds`, so it can still run after this function has
        // returned.
        engine::Templates::Register(SHORT_BITE_BEAST, [seconds](engine::GameObject& root) {
            auto* beast = root.AddComponent<HuaHuDiao>();
            auto data = std::make_shared<engine::SkeletonData>();
            engine::SkeletonPart part;
            part.name = "body";
            data->AddPart(part);
            engine::SkeletonClip clip;
            // The name has to be the one the beast looks up through foxAttackAnimationName, which
            // keeps its default here; the clip's duration is what cuts the bite short.
            clip.name = "atk";
            clip.duration = seconds;
            data->AddAnimation(clip);
            data->Finish();
            auto* body = engine::GameObject::Create("Body", &root)->AddComponent<engine::SkeletonAnimation>();
            body->SetSkeletonDataAsset(data);
            beast->foxSkeletonAnimation = body;
        });
    }
    // Frame numbers (from the first step) at which the monster lost health, with the amounts.
    struct Bite {
        int frame;
        float amount;
    };
    // Health is compared before each step, so a loss during the first step is recorded as frame 1,
    // and a tick dealt by the summoning attack itself is not recorded. A loss in the very last
    // step goes unseen. beastGoneFrame must come in negative: the first frame without a beast is
    // stored once, and the value stays negative if the beast outlives the watch.
    std::vector<Bite> WatchBites(Monster* monster, int frames, int* beastGoneFrame = nullptr) {
        std::vector<Bite> bites;
        float health = monster->HP;
        for (int frame = 0; frame < frames; ++frame) {
            if (monster->HP < health) bites.push_back({frame, health - monster->HP});
            health = monster->HP;
            if (beastGoneFrame != nullptr && *beastGoneFrame < 0 && Beasts().empty()) *beastGoneFrame = frame;
            StepFrames(1, FRAME);
        }
        return bites;
    }
};

TEST_F(MoLiShouTest, TheEighthAttackSendsTheBeastAtARandomMonsterToBiteThreeTicksAtTheStartOfEachSecond) {
    Hero* hero = MakePlacedHero(10.0f);
    herotest::RecordingWeapon* weapon = dynamic_cast<herotest::RecordingWeapon*>(hero->Weapon());
    // These would change the amounts below if the weapon counted: a tick is 1.8 × 10 = 18 from the
    // hero's own damage alone.
    weapon->attackDamage = 100;
    weapon->damageMultiplier = 3.0f;
    Monster* a = AddMonster("A", 1, 0);
    Monster* b = AddMonster("B", 2, 0);
    Monster* c = AddMonster("C", 3, 0);
    StepFrames(1, FRAME);
    Attack(hero, 7);
    EXPECT_TRUE(Beasts().empty());
    // Scripted after the seven plain attacks, so the eighth is the one to use it. Index 2 of A, B,
    // C picks C, whose health is then watched.
    ScriptRandom({2});
    Attack(hero, 1);
    // The summon takes the count back to zero, so the next beast needs another eight attacks.
    EXPECT_EQ(hero->AttackCount(), 0);
    ASSERT_EQ(Beasts().size(), 1u);
    // The hero stands in column 2 and C in column 3, so the beast faces right with a positive x
    // scale; a run to the left mirrors it to a negative one.
    EXPECT_GT(Beasts().front()->transform()->localScale().x, 0.0f) << "running right";

    int goneAt = -1;
    const std::vector<Bite> bites = WatchBites(c, 4 * FRAMES_PER_SECOND, &goneAt);
    ASSERT_EQ(bites.size(), 3u);
    // 1.8 × the level damage per second, without the weapon.
    for (const Bite& bite : bites) EXPECT_FLOAT_EQ(bite.amount, 18.0f);
    // Ticks fall 0, 1 and 2 s into the bite, which ends at 3 s. Differences between frames are
    // compared because the run before the first tick has no fixed length.
    EXPECT_EQ(bites[1].frame - bites[0].frame, FRAMES_PER_SECOND);
    EXPECT_EQ(bites[2].frame - bites[1].frame, FRAMES_PER_SECOND);
    EXPECT_LT(bites[0].frame, FRAMES_PER_SECOND / 2) << "after a short run";
    // The bite ends a second after the last tick, before the body's longer animation would.
    EXPECT_GE(goneAt, bites[2].frame + FRAMES_PER_SECOND);
    // Two frames of slack allow for the summed frame time passing the end a little late.
    EXPECT_LE(goneAt, bites[2].frame + FRAMES_PER_SECOND + 2);
    EXPECT_FLOAT_EQ(Lost(a), 0.0f);
    EXPECT_FLOAT_EQ(Lost(b), 0.0f);
}

TEST_F(MoLiShouTest, ABodyAnimationShorterThanTheBiteEndsItEarly) {
    // 1.5 s covers the ticks at 0 and 1 s but not the one at 2 s, so two bites are expected and
    // the beast leaves 1.5 s after the first.
    RegisterShortBiteBeast(1.5f);
    Hero* hero = MakePlacedHero(10.0f, SHORT_BITE_BEAST);
    Monster* monster = AddMonster("M", 1, 1);
    StepFrames(1, FRAME);
    ScriptRandom({0});
    Attack(hero, 8);
    ASSERT_EQ(Beasts().size(), 1u);
    EXPECT_LT(Beasts().front()->transform()->localScale().x, 0.0f) << "running left";
    int goneAt = -1;
    const std::vector<Bite> bites = WatchBites(monster, 3 * FRAMES_PER_SECOND, &goneAt);
    ASSERT_EQ(bites.size(), 2u) << "the third tick would come after the body's animation";
    EXPECT_NEAR(goneAt, bites[0].frame + 1.5f * FRAMES_PER_SECOND, 2.0f);
}

TEST_F(MoLiShouTest, ATargetLostOnTheWayLeavesTheBeastNothingToBite) {
    Hero* hero = MakePlacedHero(10.0f, "");
    Monster* target = AddMonster("Target", 3, 0);
    Monster* bystander = AddMonster("Bystander", 2, 0);
    StepFrames(1, FRAME);
    ScriptRandom({0});
    Attack(hero, 8);
    ASSERT_EQ(Beasts().size(), 1u);
    const HuaHuDiao* beast = Beasts().front();
    EXPECT_EQ(beast->gameObject()->name(), "HuaHuDiao");
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "改用无外观的 HuaHuDiao"));
    // The bare beast starts from the world's origin, further than one frame's run.
    EXPECT_GT((beast->transform()->position() - target->transform()->position()).Magnitude(), 0.5f);
    // The target goes while the beast is still running. The wave list is rebuilt with the
    // bystander alone, which leaves another candidate and so shows that the beast picks no second
    // target.
    engine::Object::Destroy(target->gameObject());
    manager->currentWaveMonsters.clear();
    manager->currentWaveMonsters.emplace_back(bystander);
    StepFrames(2, FRAME);
    EXPECT_TRUE(Beasts().empty());
    EXPECT_FLOAT_EQ(Lost(bystander), 0.0f);
}

TEST_F(MoLiShouTest, AZeroTickIntervalBitesOncePerFrameAndStillEnds) {
    Hero* hero = MakePlacedHero(10.0f);
    hero->damageTickInterval = 0.0f;
    // On the hero's own cell the beast has no way to run, so the first tick already falls inside
    // the eighth attack, before a frame is stepped.
    Monster* monster = AddMonsterAt("M", CellCentre(2, 1));
    StepFrames(1, FRAME);
    ScriptRandom({0});
    Attack(hero, 8);
    ASSERT_EQ(Beasts().size(), 1u);
    // A zero interval is counted as 0.01 s, so a tick deals 10 × 1.8 × 0.01 = 0.18.
    EXPECT_NEAR(Lost(monster), 0.18f, 1e-4f) << "one tick of 0.01 s";
    StepFrames(1, FRAME);
    EXPECT_NEAR(Lost(monster), 0.36f, 1e-4f);
    // A tick a frame counts only 0.01 s of the bite, so the body's 3.2 s animation ends it first.
    StepSeconds(3.5f, FRAME);
    EXPECT_TRUE(Beasts().empty());
    EXPECT_NEAR(Lost(monster), 0.18f * std::round(3.2f * FRAMES_PER_SECOND), 0.18f * 2.0f);
}

TEST_F(MoLiShouTest, TheSummonPlaysNoSkillAnimation) {
    Hero* hero = MakeKindWithBody<YingLing_MoLiShou>(10.0f, 2.0f, 0.5f, 1.0f);
    hero->huaHuDiaoPrefab = game::HeavenlyHostTemplates::HuaHuDiaoBeast;
    Place(hero, 2, 1);
    AddMonster("M", 2, 0);
    StepFrames(1, FRAME);
    ScriptRandom({0});
    Attack(hero, 8);
    EXPECT_EQ(Beasts().size(), 1u);
    // The eighth attack still plays the ordinary attack animation, although it also sends the
    // beast.
    EXPECT_EQ(Playing(hero), "atk");
    EXPECT_FALSE(hero->ActiveSkillAnimationEntry());
}

TEST_F(MoLiShouTest, TheShippedTemplatesCarryTheBeastAndABodyThatOutlastsTheBite) {
    engine::GameObject* object =
        engine::Templates::Instantiate(game::HeroTemplates::TemplatePath(game::HeavenlyHostTemplates::MoLiShou));
    ASSERT_NE(object, nullptr);
    auto* hero = object->GetComponent<YingLing_MoLiShou>();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->Id, "魔礼寿");
    EXPECT_EQ(hero->defaultAttackType, game::WeaponType::投掷);
    EXPECT_EQ(hero->maxLevel, 3);
    EXPECT_EQ(hero->attacksPerSkill, 8);
    EXPECT_EQ(hero->huaHuDiaoPrefab, game::HeavenlyHostTemplates::HuaHuDiaoBeast);

    engine::GameObject* beastObject = engine::Templates::Instantiate(game::HeavenlyHostTemplates::HuaHuDiaoBeast);
    ASSERT_NE(beastObject, nullptr);
    auto* beast = beastObject->GetComponent<HuaHuDiao>();
    ASSERT_NE(beast, nullptr);
    ASSERT_TRUE(beast->foxSkeletonAnimation);
    const engine::SkeletonClip* bite = beast->foxSkeletonAnimation->FindAnimation(beast->foxAttackAnimationName);
    ASSERT_NE(bite, nullptr);
    // A clip shorter than biteDuration would end the bite before its last tick, and one much
    // longer would leave the beast standing after it.
    EXPECT_GT(bite->duration, hero->biteDuration) << "so all three ticks land";
    EXPECT_LT(bite->duration, hero->biteDuration + 0.5f);
    ASSERT_TRUE(beast->attackEffect);
    // The effect has an object of its own, so switching it off does not hide the beast.
    EXPECT_NE(beast->attackEffect->gameObject(), beastObject);
    EXPECT_TRUE(beast->attackEffect->HasAnimation(beast->attackAnimationName));
    EXPECT_FALSE(beast->attackEffect->gameObject()->activeSelf()) << "shown only while biting";
}

class MoLiShouMatchTest : public heavenlytest::HeavenlyMatchTest {};

TEST_F(MoLiShouMatchTest, InTheBattleSceneItsBeastBitesSpawnedMonsters) {
    ASSERT_NE(Station(game::HeavenlyHostTemplates::MoLiShou), nullptr);
    EXPECT_TRUE(RunUntil([] { return !engine::FindObjectsOfType<HuaHuDiao>().empty(); }));
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
    // This count takes no log level, so a mere warning with the beast's tag also fails the test.
    EXPECT_EQ(logs().CountContaining("[花狐貂]"), 0) << logs().Dump();
}

}  // namespace
