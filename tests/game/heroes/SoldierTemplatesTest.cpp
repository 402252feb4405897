/*
 * Builds each shipped soldier from its template and compares it with its config asset, so that a
 * gap or mismatch between the two shows up. SetUp registers the game content first, since
 * templates and configs are both looked up by path. One loop walks the table of soldiers and
 * collects their ids and skeletons; the counts after it then prove that no two soldiers share
 * either. A second test covers the parts that the bow and the spear soldier need to attack.
 */
#include "game/heroes/SoldierTemplates.h"

#include "game/GameContent.h"
#include "game/heroes/Arrow.h"
#include "game/heroes/CommonCharacter.h"
#include "game/heroes/Gong.h"
#include "game/heroes/Qiang.h"
#include "game/heroes/SoldierConfig.h"
#include "tests/support/EngineFixture.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/ui/Text.h"

#include <set>
#include <string>

using engine::LogLevel;
using game::CommonCharacter;
namespace templates = game::SoldierTemplates;

namespace {

class SoldierTemplatesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
    }
};

// Pairs a template with the config it must agree with. A new soldier needs a row here, and the
// expected counts of 4 after the loop must grow with it.
struct Shipped {
    const char* templatePath;
    const char* configPath;
};
constexpr Shipped SOLDIERS[] = {
    {templates::DaoSoldier, templates::DaoConfig},
    {templates::QiSoldier, templates::QiConfig},
    {templates::GongSoldier, templates::GongConfig},
    {templates::QiangSoldier, templates::QiangConfig},
};

TEST_F(SoldierTemplatesTest, EverySoldierHasItsConfigABodyWithItsAnimationsAndALevelBadge) {
    std::set<std::string> ids;
    std::set<const engine::SkeletonData*> bodies;
    for (const Shipped& soldier : SOLDIERS) {
        SCOPED_TRACE(soldier.templatePath);
        const auto config = engine::Assets::Load<game::SoldierConfig>(soldier.configPath);
        ASSERT_TRUE(config);
        // Each stat needs one value per level; a shorter list would leave the highest levels
        // without one.
        EXPECT_EQ(config->attackDamage.size(), static_cast<size_t>(config->maxLevel));
        EXPECT_EQ(config->attackSpeed.size(), static_cast<size_t>(config->maxLevel));
        EXPECT_EQ(config->attackRadius.size(), static_cast<size_t>(config->maxLevel));

        engine::GameObject* object = engine::Templates::Instantiate(soldier.templatePath);
        ASSERT_NE(object, nullptr);
        auto* unit = object->GetComponent<CommonCharacter>();
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->Id, config->Id);
        EXPECT_FALSE(unit->ItemName.empty());
        ids.insert(unit->Id);
        ASSERT_TRUE(unit->spineAnimation);
        // Collects the address of the skeleton data, so two soldiers using the same asset would
        // count as one body.
        bodies.insert(unit->spineAnimation->skeletonDataAsset().get());
        for (const char* animation : {"idle", "atk", "skill"}) EXPECT_TRUE(unit->spineAnimation->HasAnimation(animation)) << animation;
        // No frame has run since the soldier was created, so idle must already be playing when it
        // wakes.
        EXPECT_TRUE(unit->IsSpineIdleAnimationPlaying());

        auto* label = object->GetComponentInChildren<engine::Text>(true);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), "1");
        // The badge has to follow the level within the call itself, as no frame passes before it
        // is read again.
        unit->Upgrade();
        EXPECT_EQ(label->text(), "2");

        // Every level's attack animation fits its attack period without speeding up much.
        const float attack = unit->spineAnimation->FindAnimation("atk")->duration;
        // The period is 1 / speed, so the product is the share of it that the animation fills. A
        // 0.5 s animation at speed 1.5 would fill 0.75 of the period and pass; at speed 2 it would
        // fill all of it and fail.
        for (float speed : config->attackSpeed) EXPECT_LT(attack * speed, 1.0f);
    }
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(bodies.size(), 4u);
    // Covers the whole loop, upgrades included: building a shipped soldier must not log a single
    // warning or error.
    EXPECT_EQ(logs().Count(LogLevel::Warning), 0) << logs().Dump();
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
}

TEST_F(SoldierTemplatesTest, TheBowAndTheSpearComeWithTheirParts) {
    auto* gong = engine::Templates::Instantiate(templates::GongSoldier)->GetComponent<game::Gong>();
    EXPECT_TRUE(gong->gongSpriteTransform);
    EXPECT_EQ(gong->arrowPrefab, templates::ArrowProjectile);
    // The prefab is held as a template path, so creating one is what proves that the path leads to
    // an object with an Arrow.
    auto* arrow = engine::Templates::Instantiate(gong->arrowPrefab);
    ASSERT_NE(arrow, nullptr);
    EXPECT_NE(arrow->GetComponent<game::Arrow>(), nullptr);

    auto* qiang = engine::Templates::Instantiate(templates::QiangSoldier)->GetComponent<game::Qiang>();
    // Without this transform a Qiang reports an error on each attack and deals no damage.
    EXPECT_TRUE(qiang->weaponTransform);
}

}  // namespace
