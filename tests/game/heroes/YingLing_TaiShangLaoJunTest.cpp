/*
 * Checks a hero for whom ten counted attacks arm a skill that turns the next five into bracelet
 * throws, and then the bracelet on its own. The sequence tests attack by hand, or only record
 * attacks, and step a frame so that an armed skill can begin; then they follow the throws left,
 * the count and what cancels a waiting skill. The bracelet tests launch one straight from a
 * template and check its homing, its splash damage, the loss of its target and its hit effect.
 */
#include "game/heroes/YingLing_TaiShangLaoJun.h"

#include "game/heroes/DiamondBracelet.h"
#include "game/heroes/HeroEffectTemplates.h"
#include "tests/game/heroes/MythHeroTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using engine::LogLevel;
using engine::Vector3;
using game::DiamondBracelet;
using game::GridFaction;
using game::Monster;
using game::WeaponType;
using game::YingLing_TaiShangLaoJun;
using mythtest::HeroSpec;
using unittest::FRAME;
using unittest::FRAMES_PER_SECOND;

namespace {

constexpr const char* BRACELET_TEMPLATE = "Test/Bracelet";
constexpr const char* HIT_TEMPLATE = "Test/BraceletHit";
// A hit effect with no skeleton at all, for the case where there is nothing to play.
constexpr const char* BARE_HIT_TEMPLATE = "Test/BareBraceletHit";

class DrivenTaiShangLaoJun : public YingLing_TaiShangLaoJun {
public:
    using YingLing_TaiShangLaoJun::AttackOnce;
};

class TaiShangLaoJunTest : public mythtest::MythHeroTest {
protected:
    void SetUp() override {
        MythHeroTest::SetUp();
        engine::Templates::Register(BRACELET_TEMPLATE, [](engine::GameObject& root) {
            auto* figure = mythtest::AddSkeleton(root, "Figure", mythtest::MakeSkeleton({{"idle1", 0.4f}}));
            root.AddComponent<DiamondBracelet>()->spineAnimation = figure;
        });
        engine::Templates::Register(HIT_TEMPLATE, [](engine::GameObject& root) {
            // The figure starts switched off, so a test can see that playing the effect switches
            // it on.
            mythtest::AddSkeleton(root, "Figure", mythtest::MakeSkeleton({{"attack", 0.4f}}))->gameObject()->SetActive(false);
        });
        engine::Templates::Register(BARE_HIT_TEMPLATE, [](engine::GameObject&) {});
    }
    // At speed 0 the hero never attacks by itself, so a test decides the number of attacks
    // exactly.
    DrivenTaiShangLaoJun* MakeTaiShangLaoJun(float damage = 3.0f) {
        return MakeKind<DrivenTaiShangLaoJun>({.damage = damage, .speed = 0.0f, .radius = 3.0f, .type = WeaponType::剑},
                                              [](engine::GameObject&, DrivenTaiShangLaoJun& hero) {
                                                  hero.diamondBraceletPrefab = BRACELET_TEMPLATE;
                                              });
    }
    static size_t Bracelets() { return engine::FindObjectsOfType<DiamondBracelet>().size(); }
    // The bracelet has no owner, target or damage until the test launches it.
    DiamondBracelet* NewBracelet(const Vector3& at) {
        return engine::Templates::Instantiate(BRACELET_TEMPLATE, at, engine::Quaternion::identity())
            ->GetComponent<DiamondBracelet>();
    }
};

// ---- the sequence ----

TEST_F(TaiShangLaoJunTest, TenAttacksArmFiveBraceletThrowsThatCountTowardTheNextArming) {
    DrivenTaiShangLaoJun* hero = MakeTaiShangLaoJun();
    herotest::RecordingWeapon* weapon = Arm(hero, WeaponType::剑);
    Place(hero, 2, 1);
    AddMonster("M", 4, 0, GridFaction::Player, 1.0e6f);
    StepFrames(1, FRAME);
    // A normal attack runs the weapon's start hook and a throw does not, so a rise in this number
    // tells the two apart.
    const auto started = [weapon] { return std::count(weapon->calls.begin(), weapon->calls.end(), "started"); };

    // Attack n's kind, with a frame after each so the skill can begin.
    std::vector<char> kinds;
    // Holds the id of every bracelet seen so far. One from an earlier throw may still be flying
    // after the next attack, so only an id not yet in the set marks a new throw.
    std::set<uint64_t> thrown;
    for (int attack = 1; attack <= 25; ++attack) {
        const auto startedBefore = started();
        hero->AttackOnce();
        bool threw = false;
        // The insert has to stand before the or: with the operands swapped it would be skipped
        // once threw is true, and an unrecorded bracelet would pass for a new throw later.
        for (const uint64_t id : LiveIds<DiamondBracelet>()) threw = thrown.insert(id).second || threw;
        kinds.push_back(threw ? 'B' : started() > startedBefore ? 'N' : '?');
        // Checked before the next frame, because in that frame the armed skill begins and turns
        // into five throws.
        if (attack == 10 || attack == 20) {
            EXPECT_TRUE(hero->IsDiamondBraceletSkillReady()) << attack;
        }
        StepFrames(1, FRAME);
    }
    // Attacks 1–10 arm the skill and 11–15 are throws. Those bring the new count to 5, so only the
    // five plain attacks 16–20 are needed to arm it again for 21–25.
    EXPECT_EQ(std::string(kinds.begin(), kinds.end()), "NNNNNNNNNNBBBBBNNNNNBBBBB");
    // The last five throws have been counted toward a third arming.
    EXPECT_EQ(hero->AttackCount(), 5);
    EXPECT_EQ(hero->RemainingDiamondBraceletAttacks(), 0);
    EXPECT_FALSE(hero->IsDiamondBraceletSkillReady());
}

TEST_F(TaiShangLaoJunTest, RecordAttackForSkillTriggerCountsLikeAnAttack) {
    DrivenTaiShangLaoJun* hero = MakeTaiShangLaoJun();
    // The hero is never placed on a cell here: recording needs neither a place on the board nor a
    // target.
    for (int i = 0; i < 9; ++i) hero->RecordAttackForSkillTrigger();
    EXPECT_FALSE(hero->IsDiamondBraceletSkillReady());
    hero->RecordAttackForSkillTrigger();
    EXPECT_TRUE(hero->IsDiamondBraceletSkillReady());
    // The count starts over at the moment of arming; no frame has passed in which the skill could
    // begin.
    EXPECT_EQ(hero->AttackCount(), 0);
    hero->attacksPerSkill = 0;
    hero->RecordAttackForSkillTrigger();
    // The single recorded attack fills a threshold of 1 and resets the count at once, so it reads
    // 0 and not 1.
    EXPECT_EQ(hero->AttackCount(), 0) << "below 1 counts as 1";
}

TEST_F(TaiShangLaoJunTest, AHeroOffTheBoardDuringThePreDelayLosesThatSkill) {
    // Half of a one-second skill animation gives a wait of 0.5 s, long enough to catch the skill
    // while it is pending and interrupt it.
    DrivenTaiShangLaoJun* hero = MakeKind<DrivenTaiShangLaoJun>(
        {.damage = 3.0f, .speed = 0.0f, .radius = 3.0f, .withBody = true, .skillSeconds = 1.0f},
        [](engine::GameObject&, DrivenTaiShangLaoJun& h) {
            h.diamondBraceletPrefab = BRACELET_TEMPLATE;
            h.skillPreDelayNormalized = 0.5f;
        });
    Place(hero, 2, 1);
    AddMonster("M", 4, 0, GridFaction::Player, 1.0e6f);
    StepFrames(1, FRAME);
    // Recording fills the count without starting an attack, so a single frame is enough to bring
    // the skill to its waiting state.
    for (int i = 0; i < 10; ++i) hero->RecordAttackForSkillTrigger();
    StepFrames(1, FRAME);
    ASSERT_TRUE(hero->IsDiamondBraceletSkillPending());
    Cell(2, 1)->TakeItem();
    // Twice the delay, so a skill that was merely postponed would have granted its throws by now.
    StepSeconds(1.0f, FRAME);
    EXPECT_FALSE(hero->IsDiamondBraceletSkillPending());
    EXPECT_FALSE(hero->IsDiamondBraceletSkillReady());
    EXPECT_EQ(hero->RemainingDiamondBraceletAttacks(), 0);

    // A hero disabled during the wait loses it too, and arms again ten attacks later.
    Place(hero, 2, 1);
    for (int i = 0; i < 10; ++i) hero->RecordAttackForSkillTrigger();
    StepFrames(1, FRAME);
    ASSERT_TRUE(hero->IsDiamondBraceletSkillPending());
    // As no frame runs in between, the deactivation itself has to drop the waiting skill.
    hero->gameObject()->SetActive(false);
    hero->gameObject()->SetActive(true);
    EXPECT_FALSE(hero->IsDiamondBraceletSkillPending());
    for (int i = 0; i < 10; ++i) hero->RecordAttackForSkillTrigger();
    StepSeconds(2.0f, FRAME);
    // All five throws are still there because the hero makes no attacks of its own at speed 0.
    EXPECT_EQ(hero->RemainingDiamondBraceletAttacks(), 5);
}

TEST_F(TaiShangLaoJunTest, WithoutABraceletTemplateTheThrowsStillSpendTheirAttacks) {
    DrivenTaiShangLaoJun* hero = MakeTaiShangLaoJun();
    hero->diamondBraceletPrefab.clear();
    herotest::RecordingWeapon* weapon = Arm(hero, WeaponType::剑);
    Place(hero, 2, 1);
    Monster* monster = AddMonster("M", 4, 0, GridFaction::Player, 1.0e6f);
    StepFrames(1, FRAME);
    for (int i = 0; i < 10; ++i) hero->AttackOnce();
    StepFrames(1, FRAME);
    ASSERT_EQ(hero->RemainingDiamondBraceletAttacks(), 5);
    // The ten normal attacks have done their damage; this is the baseline to which the throws must
    // add nothing.
    const float lost = Lost(monster);
    // Emptied so that any entry found afterwards must come from a throw.
    weapon->calls.clear();
    for (int i = 0; i < 5; ++i) hero->AttackOnce();
    StepSeconds(1.0f, FRAME);
    EXPECT_EQ(hero->RemainingDiamondBraceletAttacks(), 0);
    // A throw counts toward the next arming even when no bracelet could be made for it.
    EXPECT_EQ(hero->AttackCount(), 5);
    EXPECT_EQ(Bracelets(), 0u);
    EXPECT_TRUE(weapon->calls.empty()) << "bracelet attacks run no weapon hooks";
    EXPECT_FLOAT_EQ(Lost(monster), lost);
}

// ---- the bracelet ----

TEST_F(TaiShangLaoJunTest, ABraceletHomesOnItsTargetAndSplashesItsRadiusOnArrival) {
    DrivenTaiShangLaoJun* hero = MakeTaiShangLaoJun(3.0f);
    Place(hero, 2, 1);
    Monster* target = AddMonster("Target", 4, 0);
    // This offset has length 1, since 0.36 + 0.64 = 1, which is exactly the splash radius; the
    // next monster stands at 1.01, just outside it.
    Monster* onEdge = AddMonster("OnEdge", 4, 0, GridFaction::Player, 1000.0f, {0.6f, 0.8f, 0.0f});
    Monster* beyond = AddMonster("Beyond", 4, 0, GridFaction::Player, 1000.0f, {0.0f, 1.01f, 0.0f});
    Monster* otherSide = AddMonster("OtherSide", 4, 0, GridFaction::Enemy);
    Monster* outOfRange = AddMonster("OutOfRange", 5, 0, GridFaction::Player, 1000.0f, {-0.3f, 0.0f, 0.0f});
    StepFrames(1, FRAME);
    DiamondBracelet* bracelet = NewBracelet(CellCentre(2, 1));
    bracelet->hitEffectPrefab = HIT_TEMPLATE;
    // The 6 damage belongs to the bracelet itself and is independent of the hero's attack damage
    // of 3.
    bracelet->LaunchTargeted(hero, CellCentre(2, 1), target, 12.0f, 6.0f, 1.0f);
    // The target walks on; the bracelet follows it.
    MoveMonster(target, CellCentre(4, 0) + Vector3(0.0f, 0.0f, 0.0f));
    // Half a second at speed 12 allows 6 units of flight, enough to reach the target.
    StepSeconds(0.5f, FRAME);
    EXPECT_EQ(Bracelets(), 0u);
    EXPECT_FLOAT_EQ(Lost(target), 6.0f);
    EXPECT_FLOAT_EQ(Lost(onEdge), 6.0f) << "distance 1 is inside";
    EXPECT_FLOAT_EQ(Lost(beyond), 0.0f);
    EXPECT_FLOAT_EQ(Lost(otherSide), 0.0f);
    EXPECT_FLOAT_EQ(Lost(outOfRange), 6.0f) << "the splash reaches past the hero's range";
}

TEST_F(TaiShangLaoJunTest, ABraceletThatLosesItsTargetVanishesWhereItLastSawItWithoutDamage) {
    DrivenTaiShangLaoJun* hero = MakeTaiShangLaoJun();
    Monster* target = AddMonster("Target", 4, 0);
    Monster* neighbour = AddMonster("Neighbour", 4, 0, GridFaction::Player, 1000.0f, {0.2f, 0.0f, 0.0f});
    DiamondBracelet* bracelet = NewBracelet(CellCentre(0, 0));
    const engine::Ref<DiamondBracelet> braceletRef(bracelet);
    // Two units a second: at 0.5 s it is one unit along, two short of where the target was.
    bracelet->LaunchTargeted(hero, CellCentre(0, 0), target, 2.0f, 6.0f, 1.0f);
    StepSeconds(0.25f, FRAME);
    MoveMonster(target, CellCentre(3, 0));
    // Gives the bracelet time to see the target at its new place before the target is destroyed.
    StepSeconds(0.25f, FRAME);
    // Read now, because the target can no longer be asked once it is destroyed.
    const Vector3 lastSeen = target->transform()->position();
    engine::Object::Destroy(target->gameObject());
    // At 1.4 s in all the bracelet has flown 2.8 of the 3 units to the last sighting, and at 1.6 s
    // it would be at 3.2. Had it kept the target's first place, 4 units off, it would still be
    // flying then.
    StepSeconds(0.9f, FRAME);
    ASSERT_TRUE(braceletRef) << "still on its way";
    StepSeconds(0.2f, FRAME);
    EXPECT_FALSE(braceletRef);
    EXPECT_FLOAT_EQ(Lost(neighbour), 0.0f);
    EXPECT_LT(lastSeen.x, CellCentre(4, 0).x);
}

TEST_F(TaiShangLaoJunTest, TheHitEffectLivesForItsAnimationAndWarnsWithoutIt) {
    DiamondBracelet* bracelet = NewBracelet(CellCentre(0, 0));
    bracelet->hitEffectPrefab = HIT_TEMPLATE;
    bracelet->PlayHitEffect(CellCentre(2, 2));
    // The instance carries the last part of its template's path as its name.
    auto* effect = engine::GameObject::Find("BraceletHit");
    ASSERT_NE(effect, nullptr);
    const engine::Ref<engine::GameObject> effectRef(effect);
    EXPECT_TRUE(effect->GetComponentInChildren<engine::SkeletonAnimation>()->gameObject()->activeSelf());
    StepSeconds(0.45f, FRAME);
    EXPECT_TRUE(effectRef);
    // The effect is alive at 0.45 s, after the animation has ended, and gone at 0.55 s, past the
    // total of 0.5 s.
    StepSeconds(0.1f, FRAME);
    EXPECT_FALSE(effectRef) << "0.4 s of animation and 0.1 s more";

    bracelet->hitAnimationName = "missing";
    bracelet->PlayHitEffect(CellCentre(2, 2));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "金刚镯命中特效中找不到动画：missing"));
    bracelet->hitEffectPrefab = BARE_HIT_TEMPLATE;
    bracelet->PlayHitEffect(CellCentre(2, 2));
    // Neither effect has an animation to wait for, so both have to be gone after one frame instead
    // of staying in the scene.
    StepFrames(1, FRAME);
    EXPECT_EQ(engine::GameObject::Find("BraceletHit"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("BareBraceletHit"), nullptr);

    // The test bracelet's skeleton has only idle1, so this name cannot be found; the call warns
    // and carries on.
    bracelet->flightAnimationName = "spin";
    bracelet->PlayFlightAnimation();
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "金刚镯特效中找不到动画：spin"));
}

TEST_F(TaiShangLaoJunTest, TheSplashNeedsItsOwner) {
    Monster* monster = AddMonster("M", 2, 0);
    DiamondBracelet::DamageSplash(nullptr, CellCentre(2, 0), 5.0f, 1.0f);
    EXPECT_FLOAT_EQ(Lost(monster), 0.0f);
    DrivenTaiShangLaoJun* hero = MakeTaiShangLaoJun();
    // The limit is inclusive, as for the monster at distance 1 above. The owner has to exist, but
    // it need not stand on a cell.
    DiamondBracelet::DamageSplash(hero, CellCentre(2, 0), 5.0f, 0.0f);
    EXPECT_FLOAT_EQ(Lost(monster), 5.0f) << "radius 0 still takes a monster on the very spot";
}

}  // namespace
