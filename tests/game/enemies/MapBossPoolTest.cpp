/*
 * Checks that a pool of map bosses hands an ended boss out again in a state that matches a newly
 * made one. The fixture holds one pool, the owner passed with each prewarmed or adopted boss, and
 * a skill definition with short timings. Its Spawn helper takes an idle boss or instantiates and
 * adopts a new one, then configures it, so a test can end a boss, step a frame and spawn again to
 * compare two lives of the same object. The tests cover the reset after a used life, the values a
 * template sets on its components, and the changes that keep a boss out of the pool.
 */
#include "game/enemies/MapBossPool.h"

#include "game/enemies/MapBossController.h"
#include "game/enemies/Monster.h"
#include "tests/game/enemies/BossTestSupport.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Slider.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using game::GridFaction;
using game::MapBossController;
using game::MapBossPool;
using game::Monster;

// The shipped boss with a body, a health bar and a blessing effect.
constexpr const char* GAO_JI_NENG = "Bosses/GaoJiNeng";
// AuraOf compares child names with this text exactly, so it has to equal the name the aura object
// carries at run time.
constexpr const char* AURA_NAME = "庇佑范围";
// A float holds 100000 exactly, so the casts in the health checks lose nothing.
constexpr int BOSS_HEALTH = 100000;

// Whose end ends the pool.
class PoolOwner : public engine::Component {};
// Something a weapon could leave on a boss.
class Mark : public engine::Component {};

// Googletest builds a new fixture for each test, so no test sees bosses left idle by another one.
class MapBossPoolTest : public bosstest::BossTest {
protected:
    void SetUp() override {
        BossTest::SetUp();
        WithoutEscortedHeroes();
        owner = engine::GameObject::Create("Owner")->AddComponent<PoolOwner>();
        // Blessing from 2 s to 5 s after the spawn; a dart cast at 2 s that lands half a second later.
        auto made = bosstest::MakeDefinition();
        made->bossPrefab = GAO_JI_NENG;
        made->blessingRadius = 1.5f;
        made->blessingDuration = 3.0f;
        made->blessingCooldown = 2.0f;
        made->dartRadius = 3.0f;
        made->dartCooldown = 2.0f;
        made->dartLaunchDelay = 0.5f;
        // Both lives of a boss are configured from this one shared definition, so a difference
        // between them cannot come from the settings.
        definition = made;
    }

    // A boss of the pool (or a new one it adopts) at the start of the side's road, configured,
    // listed and strong enough to outlive the soldiers.
    MapBossController* Spawn(GridFaction faction = GridFaction::Player) {
        // Take returns null when no boss is idle under this path; only then is a new one made.
        MapBossController* boss = pool.Take(GAO_JI_NENG, Road(faction).front());
        if (boss == nullptr) {
            engine::GameObject* made =
                engine::Templates::Instantiate(GAO_JI_NENG, Road(faction).front(), engine::Quaternion::identity());
            boss = made->GetComponent<MapBossController>();
            // Adoption under the same path is what lets a boss that was not prewarmed end up idle
            // in the pool later.
            pool.Adopt(*boss, GAO_JI_NENG, *owner);
        }
        // Runs for reused and new bosses alike, so both branches leave here with the same faction,
        // health and listing.
        boss->Configure(definition, faction, nullptr);
        boss->BossMonster()->SetHealth(BOSS_HEALTH);
        manager->currentWaveMonsters.push_back(boss->BossMonster());
        return boss;
    }
    // Looks at direct children only and returns the first match, or null. The count covers every
    // match, so a second aura left by an earlier life shows up as 2.
    static engine::GameObject* AuraOf(const engine::GameObject& boss, int* count = nullptr) {
        engine::GameObject* aura = nullptr;
        int found = 0;
        for (size_t i = 0; i < boss.ChildCount(); ++i) {
            if (boss.ChildAt(i)->name() != AURA_NAME) continue;
            ++found;
            if (aura == nullptr) aura = boss.ChildAt(i);
        }
        if (count != nullptr) *count = found;
        return aura;
    }
    // Null when the child is missing or carries no SkeletonAnimation; Track turns that into an
    // empty name.
    static engine::SkeletonAnimation* Figure(const engine::GameObject& boss, const char* child) {
        const engine::Transform* part = boss.transform()->Find(child);
        return part != nullptr ? part->gameObject()->GetComponent<engine::SkeletonAnimation>() : nullptr;
    }
    // Track 0 of the part's figure: its animation and time; empty without one.
    static std::string Track(const engine::GameObject& boss, const char* child, float* time = nullptr) {
        const engine::SkeletonAnimation* figure = Figure(boss, child);
        if (figure == nullptr || figure->animationState() == nullptr) return "";
        const engine::TrackEntryPtr entry = figure->animationState()->GetCurrent(0);
        if (!entry) return "";
        // Written only when an entry exists. Callers start from 1.0, so reading 0.0 proves that a
        // running entry was found at its start.
        if (time != nullptr) *time = entry->trackTime();
        return entry->animationName();
    }

    PoolOwner* owner = nullptr;
    std::shared_ptr<game::MapBossDefinition> definition;
    MapBossPool pool;
};

// Gives one boss a full first life, ends it, then spawns it for the other side and checks that
// state, figures and skill timers begin again.
TEST_F(MapBossPoolTest, AKeptBossComesBackAsANewOneWithItsSkillsAuraDartsAndFiguresStartedOver) {
    StepFrames(1, bosstest::FRAME);
    game::CommonCharacter* soldier = PlaceSoldier(game::SoldierTemplates::DaoSoldier, 1, 1, GridFaction::Player, 3);
    pool.Prewarm(GAO_JI_NENG, 1, true, *owner);
    ASSERT_EQ(pool.IdleCount(GAO_JI_NENG), 1);

    // A first life that leaves its marks: hurt, knocked about, mid-blessing, its dart thrown.
    MapBossController* first = Spawn();
    engine::GameObject* object = first->gameObject();
    EXPECT_EQ(pool.IdleCount(GAO_JI_NENG), 0) << "the prewarmed boss serves the first spawn";
    // At 3 s the blessing that began at 2 s still has 2 s to run, and the dart cast at 2 s landed
    // at 2.5 s, taking the soldier from level 3 to 2.
    StepSeconds(3.0f, bosstest::FRAME);
    ASSERT_EQ(soldier->level, 2) << "the first life's dart";
    engine::GameObject* aura = AuraOf(*object);
    ASSERT_NE(aura, nullptr);
    ASSERT_TRUE(aura->activeSelf()) << "killed while blessing";
    ASSERT_TRUE(first->blessingSkillEffect && first->blessingSkillEffect->activeSelf());
    first->BossMonster()->TakeDamage(500);
    // Ten seconds is longer than the rest of the test, so a stun carried into the next life would
    // still be running when IsStunned is checked.
    first->BossMonster()->AddStunLayer(10.0f);
    // These references must read as empty once the boss ends, although its memory stays in use.
    // The raw object pointer is kept beside them to recognise the same object later.
    const engine::Ref<MapBossController> bossRef(first);
    const engine::Ref<Monster> monsterRef(first->BossMonster());
    const engine::Ref<engine::GameObject> objectRef(object);
    const engine::Ref<engine::GameObject> auraRef(aura);
    const engine::Ref<engine::SkeletonAnimation> bodyRef(Figure(*object, "Body"));
    const engine::Ref<engine::Slider> barRef(first->BossMonster()->HealthSlider());

    bool walkEnded = false;
    const engine::TrackEntryPtr walk = Figure(*object, "Body")->animationState()->GetCurrent(0);
    ASSERT_TRUE(walk);
    // The walk pointer keeps the entry alive here, and the flag is set only if the entry's End
    // event fires.
    walk->End.Add([&walkEnded](engine::TrackEntry*) { walkEnded = true; });

    first->BossMonster()->MonsterDead(0.0f, false);
    // The end takes effect during this frame, so the pool and the references are checked only
    // after it.
    StepFrames(1, bosstest::FRAME);
    EXPECT_EQ(pool.IdleCount(GAO_JI_NENG), 1) << "kept, not destroyed";
    EXPECT_TRUE(walkEnded) << "its figures' entries end with it, as a destroyed one's do";
    EXPECT_FALSE(bossRef);
    EXPECT_FALSE(monsterRef);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(auraRef) << "every part reads as gone, as after a destroy";
    EXPECT_FALSE(bodyRef);
    EXPECT_FALSE(barRef);
    EXPECT_FALSE(object->activeSelf());

    // Changing sides makes a leftover road position, facing or target side from the first life
    // visible.
    MapBossController* next = Spawn(GridFaction::Enemy);
    ASSERT_EQ(next->gameObject(), object) << "the kept object serves the next spawn";
    Monster* monster = next->BossMonster();
    EXPECT_TRUE(object->activeInHierarchy());
    EXPECT_EQ(object->transform()->parent(), nullptr);
    EXPECT_EQ(object->transform()->position(), Road(GridFaction::Enemy).front());
    EXPECT_FALSE(monster->IsDead());
    EXPECT_FALSE(monster->IsStunned());
    // Spawn set the health again, so current health, maximum and bar must agree on 100000 with no
    // trace of the 500 damage.
    EXPECT_FLOAT_EQ(monster->HP, static_cast<float>(BOSS_HEALTH));
    EXPECT_FLOAT_EQ(monster->MaxHP(), static_cast<float>(BOSS_HEALTH));
    ASSERT_NE(monster->HealthSlider(), nullptr);
    EXPECT_FLOAT_EQ(monster->HealthSlider()->value(), static_cast<float>(BOSS_HEALTH));
    EXPECT_TRUE(monster->ImmuneToKnockback());
    EXPECT_EQ(monster->StunEffectWorldOffset(), engine::Vector3(0.0f, 1.75f, 0.0f)) << "the template's";
    EXPECT_FALSE(next->HasPlayedEntranceSkill());
    EXPECT_TRUE(next->BlessedMonsters().empty());
    float bodyTime = 1.0f;
    EXPECT_EQ(Track(*object, "Body", &bodyTime), "walk") << "the body starts over";
    EXPECT_FLOAT_EQ(bodyTime, 0.0f);
    float effectTime = 1.0f;
    EXPECT_EQ(Track(*object, MapBossController::BlessingEffectChild, &effectTime), "animation");
    EXPECT_FLOAT_EQ(effectTime, 0.0f);
    EXPECT_LT(Figure(*object, "Body")->transform()->localScale().x, 0.0f) << "faces the opponent's road";
    int auras = 0;
    aura = AuraOf(*object, &auras);
    EXPECT_EQ(auras, 1) << "the aura of the first life is set up again, not doubled";
    ASSERT_NE(aura, nullptr);
    EXPECT_FALSE(aura->activeSelf()) << "no aura before the blessing";
    ASSERT_TRUE(next->blessingSkillEffect);
    EXPECT_FALSE(next->blessingSkillEffect->activeSelf());

    // The skills run on the new life's schedule: the blessing after its cooldown, the dart too.
    game::CommonCharacter* enemySoldier = PlaceSoldier(game::SoldierTemplates::DaoSoldier, 6, 2, GridFaction::Enemy, 2);
    // The new life's clock reads 1.9 s here, just short of the 2 s cooldowns. The next steps bring
    // it to 2.1 s, with the blessing on, and 3.1 s, past the dart's landing at 2.5 s.
    StepSeconds(1.9f, bosstest::FRAME);
    EXPECT_FALSE(aura->activeSelf());
    EXPECT_EQ(enemySoldier->level, 2);
    StepSeconds(0.2f, bosstest::FRAME);
    EXPECT_TRUE(aura->activeSelf());
    EXPECT_EQ(next->BlessingAuraTransform(), aura->transform());
    // The scale is a diameter: twice the blessing radius of 1.5.
    EXPECT_FLOAT_EQ(aura->transform()->localScale().x, 3.0f);
    EXPECT_TRUE(next->blessingSkillEffect->activeSelf());
    StepSeconds(1.0f, bosstest::FRAME);
    EXPECT_EQ(enemySoldier->level, 1) << "the next life's dart";
    EXPECT_EQ(soldier->level, 2) << "the player's side is not its own";
}

// Takes the boss straight from the pool, since Spawn would overwrite the template's health through
// SetHealth.
TEST_F(MapBossPoolTest, ANewControllerAndMonsterGetWhatTheTemplateGaveTheFirst) {
    constexpr const char* OWN = "Test/OwnBoss";
    // A local copy lets the lambda capture the asset by value, so the registered callback holds no
    // pointer to the fixture.
    const auto body = bodySkeleton;
    engine::Templates::Register(OWN, [body](engine::GameObject& root) {
        auto* figure = engine::GameObject::Create("Body", &root)->AddComponent<engine::SkeletonAnimation>();
        figure->SetSkeletonDataAsset(body);
        auto* bar = engine::GameObject::Create("HealthBar", &root)->AddComponent<engine::Slider>();
        auto* monster = root.AddComponent<Monster>();
        monster->HP = 70.0f;
        monster->SetMoveSpeed(3.5f);
        monster->SetHurtEffectWorldOffset({0.0f, 0.25f, 0.0f});
        monster->SetHealthSlider(bar);
        auto* boss = root.AddComponent<MapBossController>();
        boss->immuneToKnockback = false;
        boss->bossConfigName = " ";
        boss->attackAnimationName = "atk2";
        boss->walkAnimationName = "walk2";
        boss->sealNeedlePrefab = "Test/Needle";
        boss->sealEffectPrefab = "Test/Seal";
        boss->sandstormEffectPrefab = "Test/Swirl";
    });
    pool.Prewarm(OWN, 1, false, *owner);
    ASSERT_EQ(pool.IdleCount(OWN), 1);
    MapBossController* boss = pool.Take(OWN, Road(GridFaction::Player).front());
    ASSERT_NE(boss, nullptr);
    Monster* monster = boss->BossMonster();
    ASSERT_NE(monster, nullptr);
    EXPECT_FLOAT_EQ(monster->HP, 70.0f);
    // The template sets only HP; the maximum has to follow from it.
    EXPECT_FLOAT_EQ(monster->MaxHP(), 70.0f);
    EXPECT_FLOAT_EQ(monster->MoveSpeed(), 3.5f);
    EXPECT_EQ(monster->HurtEffectWorldOffset(), engine::Vector3(0.0f, 0.25f, 0.0f));
    // The monster's bar must be the slider in its own hierarchy, not one belonging to another
    // copy.
    EXPECT_EQ(monster->HealthSlider(), boss->gameObject()->GetComponentInChildren<engine::Slider>(true));
    EXPECT_FALSE(boss->immuneToKnockback);
    EXPECT_EQ(boss->bossConfigName, " ");
    EXPECT_EQ(boss->attackAnimationName, "atk2");
    EXPECT_EQ(boss->walkAnimationName, "walk2");
    EXPECT_EQ(boss->sealNeedlePrefab, "Test/Needle");
    EXPECT_EQ(boss->sealEffectPrefab, "Test/Seal");
    EXPECT_EQ(boss->sandstormEffectPrefab, "Test/Swirl");
    EXPECT_EQ(boss->gameObject()->name(), "OwnBoss") << "named as Instantiate names a copy";
}

// Each row spawns a boss, alters it or delays its end, and expects only the unaltered one that
// ends at once to be idle afterwards.
TEST_F(MapBossPoolTest, ABossChangedFromItsTemplateOrEndedLaterIsDestroyedNotKept) {
    // The change is a plain function pointer, so the row lambdas cannot capture anything and get
    // the boss as their argument.
    struct Row {
        const char* name;
        void (*change)(MapBossController&);
        float destroyDelay;
    };
    const Row rows[] = {
        {"as made", [](MapBossController&) {}, 0.0f},
        {"a component added", [](MapBossController& boss) { boss.gameObject()->AddComponent<Mark>(); }, 0.0f},
        {"a child added", [](MapBossController& boss) { engine::GameObject::Create("Extra", boss.gameObject()); }, 0.0f},
        {"a scaled root", [](MapBossController& boss) { boss.transform()->SetLocalScale({1.2f, 1.2f, 1.0f}); }, 0.0f},
        {"a delayed end", [](MapBossController&) {}, 0.5f},
    };
    StepFrames(1, bosstest::FRAME);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MapBossController* boss = Spawn();
        const engine::Ref<engine::GameObject> object(boss->gameObject());
        engine::GameObject* raw = boss->gameObject();
        StepFrames(2, bosstest::FRAME);
        row.change(*boss);
        boss->BossMonster()->MonsterDead(row.destroyDelay, false);
        // Outlasts the longest delay in the table, 0.5 s, so every row's boss has ended by the
        // checks.
        StepSeconds(0.6f, bosstest::FRAME);
        // Empty whether the boss was kept or destroyed, so the idle count below is what tells the
        // two apart.
        EXPECT_FALSE(object);
        const bool kept = pool.IdleCount(GAO_JI_NENG) == 1;
        // Wrapping one side in std::string compares the text rather than the two pointers.
        EXPECT_EQ(kept, row.name == std::string("as made"));
        if (kept) {
            // The kept one serves the next row.
            EXPECT_EQ(pool.Take(GAO_JI_NENG, Road(GridFaction::Player).front())->gameObject(), raw);
            // Take made the boss live again, so it is ended here and given a frame before the next
            // row spawns.
            engine::Object::Destroy(raw);
            StepFrames(1, bosstest::FRAME);
        }
    }
}

}  // namespace
