/*
 * Checks a hero whose fifth counted attack leads to the cast of a wind, and then the wind itself.
 * The first group of tests attacks by hand and follows the count, the cast, the delayed release
 * and what interrupts it. The second makes winds straight from a template and checks their course,
 * hits and lifetime, with a hero serving only as their owner. SetUp registers that template before
 * each test, and winds cast by a hero are found by searching the scene.
 */
#include "game/heroes/YingLing_ShenGongBao.h"

#include "game/heroes/ShenGongBaoBlackWind.h"
#include "tests/game/heroes/MythHeroTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>
#include <string>
#include <vector>

using engine::LogLevel;
using engine::Vector2;
using engine::Vector3;
using game::GridFaction;
using game::Monster;
using game::ShenGongBaoBlackWind;
using game::YingLing_ShenGongBao;
using mythtest::HeroSpec;
using unittest::FRAME;
using unittest::FRAMES_PER_SECOND;

namespace {

constexpr const char* WIND_TEMPLATE = "Test/BlackWind";
// The test looks this text up in the log, so it has to agree with the message the hero writes.
constexpr const char* MISSING_TEMPLATE_ERROR = "[申公豹] 必须配置黑风技能特效预制体，技能已禁用。";

class DrivenShenGongBao : public YingLing_ShenGongBao {
public:
    using YingLing_ShenGongBao::AttackOnce;
};

class ShenGongBaoTest : public mythtest::MythHeroTest {
protected:
    void SetUp() override {
        MythHeroTest::SetUp();
        // The shipped wind's parts, without its look.
        engine::Templates::Register(WIND_TEMPLATE, [](engine::GameObject& root) {
            root.AddComponent<engine::Rigidbody2D>();
            root.AddComponent<engine::BoxCollider2D>()->SetSize({1.0f, 0.8f});
            root.AddComponent<ShenGongBaoBlackWind>();
        });
    }
    // The template name is set in the set-up callback, since a hero without a usable one has
    // already logged its error by the time it is returned.
    DrivenShenGongBao* MakeShenGongBao(HeroSpec spec, const std::string& windTemplate = WIND_TEMPLATE) {
        return MakeKind<DrivenShenGongBao>(spec, [windTemplate](engine::GameObject&, DrivenShenGongBao& hero) {
            hero.blackWindPrefab = windTemplate;
        });
    }
    static std::vector<ShenGongBaoBlackWind*> Winds() { return engine::FindObjectsOfType<ShenGongBaoBlackWind>(); }
    // The new wind has no owner, course or damage until the test calls Initialize on it.
    ShenGongBaoBlackWind* NewWind(const Vector3& at) {
        engine::GameObject* object = engine::Templates::Instantiate(WIND_TEMPLATE, at, engine::Quaternion::identity());
        return object->GetComponent<ShenGongBaoBlackWind>();
    }
};

// ---- the cast ----

TEST_F(ShenGongBaoTest, TheCastResetsTheCountNotTheFifthAttack) {
    DrivenShenGongBao* hero = MakeShenGongBao({.damage = 4.0f, .speed = 0.0f});
    Place(hero, 2, 1);
    AddMonster("M", 3, 0);
    StepFrames(1, FRAME);
    // Without its template the skill waits; the attacks go on counting.
    hero->blackWindPrefab.clear();
    for (int i = 0; i < 7; ++i) hero->AttackOnce();
    StepFrames(1, FRAME);
    // Seven is two more than a cast needs, so the count neither stops nor starts over at five.
    EXPECT_EQ(hero->NormalAttackCount(), 7);
    EXPECT_TRUE(Winds().empty());

    hero->blackWindPrefab = WIND_TEMPLATE;
    StepFrames(1, FRAME);
    // The cast takes the whole count; the two surplus attacks are not carried over.
    EXPECT_EQ(hero->NormalAttackCount(), 0);
    ASSERT_EQ(Winds().size(), 1u);
    ShenGongBaoBlackWind* wind = Winds().front();
    EXPECT_TRUE(wind->IsInitialized());
    EXPECT_FLOAT_EQ(wind->Damage(), 6.0f) << "1.5 × the attack damage";
    EXPECT_FLOAT_EQ(wind->Speed(), 7.5f);

    for (int i = 0; i < 4; ++i) hero->AttackOnce();
    StepFrames(1, FRAME);
    // The one wind found here is still that of the first cast.
    EXPECT_EQ(Winds().size(), 1u) << "four attacks are not enough";
}

TEST_F(ShenGongBaoTest, NoNormalAttackBetweenTheCastAndTheRelease) {
    DrivenShenGongBao* hero = MakeShenGongBao({.damage = 4.0f, .speed = 0.0f, .withBody = true, .skillSeconds = 1.0f});
    // Half of the one-second skill animation puts the release 0.5 s after the cast begins, which
    // leaves a window in which the hero is casting and no wind exists yet.
    hero->skillPreDelayNormalized = 0.5f;
    Place(hero, 2, 1);
    AddMonster("M", 3, 0);
    StepFrames(1, FRAME);
    for (int i = 0; i < 5; ++i) hero->AttackOnce();
    StepSeconds(0.6f, FRAME);   // the attack animation ends; the cast follows
    ASSERT_TRUE(hero->IsCastingBlackWind());
    EXPECT_FALSE(hero->IsCanAttack());
    EXPECT_TRUE(Winds().empty());
    // 0.55 s is more than the whole delay, so the release is due by now, however late in the
    // previous 0.6 s the cast began.
    StepSeconds(0.55f, FRAME);
    EXPECT_FALSE(hero->IsCastingBlackWind());
    EXPECT_EQ(Winds().size(), 1u);

    // A hero picked up before the release releases nothing.
    for (int i = 0; i < 5; ++i) hero->AttackOnce();
    while (!hero->IsCastingBlackWind()) StepFrames(1, FRAME);
    Cell(2, 1)->TakeItem();
    // A full second is twice the delay, so a release that was still coming would show up here.
    StepSeconds(1.0f, FRAME);
    EXPECT_FALSE(hero->IsCastingBlackWind());
    // The first wind may still be flying, so one is allowed; a second could only come from the
    // interrupted cast.
    EXPECT_LE(Winds().size(), 1u);
}

TEST_F(ShenGongBaoTest, AHeroDisabledBeforeTheReleaseAttacksAndCastsAgain) {
    DrivenShenGongBao* hero = MakeShenGongBao({.damage = 4.0f, .speed = 0.0f, .withBody = true, .skillSeconds = 1.0f});
    hero->skillPreDelayNormalized = 0.5f;
    Place(hero, 2, 1);
    AddMonster("M", 3, 0);
    StepFrames(1, FRAME);
    for (int i = 0; i < 5; ++i) hero->AttackOnce();
    while (!hero->IsCastingBlackWind()) StepFrames(1, FRAME);
    // No frame runs between switching off and on, so the casting state has to be cleared by the
    // deactivation itself and not by a later update.
    hero->gameObject()->SetActive(false);
    hero->gameObject()->SetActive(true);
    EXPECT_FALSE(hero->IsCastingBlackWind()) << "its release ended with the deactivation";
    // This outlasts both the delay and the whole skill animation, so a late wind or a lasting
    // block on attacks would be seen.
    StepSeconds(1.5f, FRAME);
    EXPECT_TRUE(Winds().empty());
    EXPECT_TRUE(hero->IsCanAttack());
    for (int i = 0; i < 5; ++i) hero->AttackOnce();
    // Leaves time for the attack animation and the 0.5 s delay. A wind lives two seconds from its
    // release, so it is still there to be counted.
    StepSeconds(2.0f, FRAME);
    EXPECT_EQ(Winds().size(), 1u);
}

TEST_F(ShenGongBaoTest, WithoutItsTemplateTheSkillIsOffAndNormalAttacksGoOn) {
    // Both names have to switch the skill off with the same error; SetUp registers neither of
    // them.
    for (const char* windTemplate : {"", "Test/NoSuchWind"}) {
        SCOPED_TRACE(windTemplate);
        logs().Clear();
        // Here the hero attacks by itself, four times a second, to show that its normal attacks
        // keep their rhythm.
        DrivenShenGongBao* hero = MakeShenGongBao({.damage = 4.0f, .speed = 4.0f}, windTemplate);
        EXPECT_TRUE(logs().Contains(LogLevel::Error, MISSING_TEMPLATE_ERROR));
        Place(hero, 2, 1);
        Monster* monster = AddMonster("M", 3, 0, GridFaction::Player, 1.0e6f);
        StepSeconds(3.0f, FRAME);
        EXPECT_TRUE(Winds().empty());
        // Three seconds at 4 attacks a second make 12, and 12 × 4 damage is 48. The count runs
        // past five because no cast ever resets it.
        EXPECT_EQ(hero->NormalAttackCount(), 12);
        EXPECT_FLOAT_EQ(Lost(monster), 48.0f);
        Cell(2, 1)->TakeItem();
        engine::Object::Destroy(hero->gameObject());
        engine::Object::Destroy(monster->gameObject());
        manager->currentWaveMonsters.clear();
        StepFrames(1, FRAME);
    }
}

// ---- the wind ----

TEST_F(ShenGongBaoTest, TheWindFliesStraightOnFromTheStartPastTheTarget) {
    struct Row {
        const char* name;
        Vector3 target;   // relative to the start
        Vector2 direction;
    };
    // The first target is 3 to the right and 4 up, a distance of 5, which gives (0.6, 0.8); its
    // depth of 2 plays no part. A target with no usable distance has no direction of its own, so
    // the wind falls back to (1, 0).
    const Row rows[] = {
        {"towards the target", {3.0f, 4.0f, 2.0f}, {0.6f, 0.8f}},
        {"a target on the start blows straight right", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f}},
        {"a target a hair away blows straight right", {0.000001f, 0.0f, 0.0f}, {1.0f, 0.0f}},
        {"left along the road", {-2.0f, 0.0f, 0.0f}, {-1.0f, 0.0f}},
    };
    const Vector3 start{0.25f, -1.5f, 0.0f};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        YingLing_ShenGongBao* hero = MakeShenGongBao({});
        // Created away from the start on purpose: Initialize has to move the wind there.
        ShenGongBaoBlackWind* wind = NewWind({5.0f, 5.0f, 0.0f});
        wind->Initialize(hero, start, start + row.target, 7.5f, 3.0f);
        EXPECT_EQ(wind->transform()->position(), start);
        EXPECT_NEAR(wind->Direction().x, row.direction.x, 1e-5f);
        EXPECT_NEAR(wind->Direction().y, row.direction.y, 1e-5f);
        // The first target is 5 units away in the plane, and a second at speed 7.5 goes beyond it,
        // so a wind that stopped on arrival would fail.
        StepFrames(FRAMES_PER_SECOND, FRAME);
        // One second of physics steps: 7.5 units, give or take a step.
        const Vector3 moved = wind->transform()->position() - start;
        // The dot product with the unit direction is the distance flown along the course.
        EXPECT_NEAR(Vector2::Dot(Vector2(moved.x, moved.y), row.direction), 7.5f, 0.16f);
        // The cross product with the unit direction is the sideways drift, which has to stay at
        // zero on a straight course.
        EXPECT_NEAR(moved.x * row.direction.y - moved.y * row.direction.x, 0.0f, 1e-4f);
        engine::Object::Destroy(wind->gameObject());
        engine::Object::Destroy(hero->gameObject());
        StepFrames(1, FRAME);
    }
}

TEST_F(ShenGongBaoTest, EachMonsterInTheWindsPathIsHitOnceAndTheWindEndsAfterItsLifetime) {
    YingLing_ShenGongBao* hero = MakeShenGongBao({});
    // The recording weapon logs each hit by name, so a repeated hit shows up in the log as well as
    // in the damage.
    herotest::RecordingWeapon* weapon = Arm(hero, game::WeaponType::剑);
    Monster* first = AddMonsterWithCollider("First", 1, 0);
    Monster* second = AddMonsterWithCollider("Second", 3, 0);
    Monster* otherSide = AddMonsterWithCollider("OtherSide", 2, 0, GridFaction::Enemy);
    Monster* aside = AddMonsterWithCollider("Aside", 2, 2);
    ShenGongBaoBlackWind* wind = NewWind(CellCentre(0, 0));
    // The Ref turns false once the wind is destroyed, whereas the plain pointer could no longer be
    // used to ask.
    const engine::Ref<ShenGongBaoBlackWind> windRef(wind);
    // Slow enough to stay on each monster for many steps.
    wind->Initialize(hero, CellCentre(0, 0), CellCentre(5, 0), 1.0f, 9.0f);
    // At 1 unit a second the wind has covered about 1.9 units and touched the first monster over
    // many steps, yet it may take 9 from it only once.
    StepSeconds(1.9f, FRAME);
    EXPECT_FLOAT_EQ(Lost(first), 9.0f);
    EXPECT_FLOAT_EQ(Lost(second), 0.0f) << "not reached yet";
    EXPECT_TRUE(windRef);
    // 1.9 + 0.2 = 2.1 s takes the wind past its two-second lifetime.
    StepSeconds(0.2f, FRAME);
    EXPECT_FALSE(windRef) << "gone after two seconds";
    EXPECT_FLOAT_EQ(Lost(first), 9.0f);
    EXPECT_FLOAT_EQ(Lost(otherSide), 0.0f);
    EXPECT_FLOAT_EQ(Lost(aside), 0.0f);
    EXPECT_EQ(std::count(weapon->calls.begin(), weapon->calls.end(), "hit First"), 1);

    // Each wind remembers its own victims, so a new one may hit the first monster again, taking
    // its loss from 9 to 18, while the second loses its first 9.
    ShenGongBaoBlackWind* fast = NewWind(CellCentre(0, 0));
    fast->Initialize(hero, CellCentre(0, 0), CellCentre(5, 0), 7.5f, 9.0f);
    StepSeconds(2.1f, FRAME);
    EXPECT_FLOAT_EQ(Lost(first), 18.0f);
    EXPECT_FLOAT_EQ(Lost(second), 9.0f);
    EXPECT_EQ(std::count(weapon->calls.begin(), weapon->calls.end(), "hit Second"), 1);
}

TEST_F(ShenGongBaoTest, AWindWithoutOwnerOrDamageStaysPutAndHitsNothing) {
    YingLing_ShenGongBao* hero = MakeShenGongBao({});
    Monster* monster = AddMonsterWithCollider("M", 1, 0);
    // Both winds start right on the monster, so lack of contact cannot explain why it goes
    // unharmed. One has zero damage and the other no owner, and either is enough for Initialize to
    // leave the wind idle.
    ShenGongBaoBlackWind* idle = NewWind(CellCentre(1, 0));
    idle->Initialize(hero, CellCentre(1, 0), CellCentre(5, 0), 7.5f, 0.0f);
    ShenGongBaoBlackWind* orphan = NewWind(CellCentre(1, 0));
    orphan->Initialize(nullptr, CellCentre(1, 0), CellCentre(5, 0), 7.5f, 5.0f);
    EXPECT_FALSE(idle->IsInitialized());
    EXPECT_FALSE(orphan->IsInitialized());
    StepSeconds(1.0f, FRAME);
    EXPECT_EQ(idle->transform()->position(), CellCentre(1, 0));
    EXPECT_EQ(orphan->transform()->position(), CellCentre(1, 0));
    EXPECT_FLOAT_EQ(Lost(monster), 0.0f);
    // After 2.1 s in all even these idle winds are gone: the lifetime runs without a successful
    // Initialize, so none is left behind in the scene.
    StepSeconds(1.1f, FRAME);
    EXPECT_TRUE(Winds().empty());
}

}  // namespace
