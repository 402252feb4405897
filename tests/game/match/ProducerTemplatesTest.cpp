/*
 * Instantiates the two coin producers' templates and compares the result with the expected
 * configuration, skeleton animations, child objects and badge text. The fixture registers the
 * game's content first, since the templates are looked up by key. Both tests end by requiring a
 * log without errors or warnings, which also covers problems met while the object was being built.
 */
#include "game/match/ProducerTemplates.h"

#include "game/GameContent.h"
#include "game/match/AlchemyFurnace.h"
#include "game/match/Farmer.h"
#include "tests/support/EngineFixture.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

#include <vector>

using engine::LogLevel;

namespace {

class ProducerTemplatesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
    }
};

TEST_F(ProducerTemplatesTest, TheFarmerCarriesItsConfigBodyBadgeAndCoinPoint) {
    engine::GameObject* object = engine::Templates::Instantiate(game::ProducerTemplates::NongFu);
    ASSERT_NE(object, nullptr);
    auto* farmer = object->GetComponent<game::Farmer>();
    ASSERT_NE(farmer, nullptr);
    EXPECT_EQ(farmer->Id, "NongFu");
    EXPECT_EQ(farmer->ItemName, "农夫");
    EXPECT_FALSE(farmer->ItemBaseDescription.empty());
    // The placeholders must still be in the text as written: find returns npos when one is
    // missing, and then there would be nowhere to put the live value.
    EXPECT_NE(farmer->ItemSelectDescription.find("{productionInterval}"), std::string::npos);
    EXPECT_NE(farmer->ItemSelectDescription.find("{gold}"), std::string::npos);
    EXPECT_EQ(farmer->maxLevel, 5);
    // There is one interval for each of the five levels, from 20 at the first to 6 at the fifth,
    // so the list's length must stay in step with maxLevel.
    EXPECT_EQ(farmer->productionIntervals, (std::vector<float>{20.0f, 16.0f, 12.0f, 9.0f, 6.0f}));
    EXPECT_EQ(farmer->goldPerProduction, 1);
    ASSERT_TRUE(farmer->coinpos);
    EXPECT_EQ(farmer->coinpos->gameObject()->name(), "CoinPos");
    EXPECT_GT(farmer->coinpos->localPosition().y, 0.3f);
    ASSERT_TRUE(farmer->spineAnimation);
    // Streaming the name into the check tells which animation is missing when one fails.
    for (const char* animation : {"idle", "atk", "skill"}) {
        EXPECT_TRUE(farmer->spineAnimation->HasAnimation(animation)) << animation;
    }
    auto* badge = object->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), "1");
    EXPECT_TRUE(farmer->IsCoinProducer());
    // Checked last so that everything logged since set-up counts; the dump shows the messages on
    // failure.
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
    EXPECT_EQ(logs().Count(LogLevel::Warning), 0) << logs().Dump();
}

TEST_F(ProducerTemplatesTest, TheFurnaceCarriesItsConfigBodyAndBadgeWithoutAPopupPoint) {
    engine::GameObject* object = engine::Templates::Instantiate(game::ProducerTemplates::LianDanLu);
    ASSERT_NE(object, nullptr);
    auto* furnace = object->GetComponent<game::AlchemyFurnace>();
    ASSERT_NE(furnace, nullptr);
    EXPECT_EQ(furnace->Id, "LianDanLu");
    EXPECT_EQ(furnace->ItemName, "炼丹炉");
    EXPECT_FALSE(furnace->ItemBaseDescription.empty());
    EXPECT_NE(furnace->ItemSelectDescription.find("{productionInterval}"), std::string::npos);
    EXPECT_NE(furnace->ItemSelectDescription.find("{gold}"), std::string::npos);
    EXPECT_EQ(furnace->maxLevel, 5);
    // The furnace holds a single base interval, where the farmer has a list with one entry per
    // level.
    EXPECT_FLOAT_EQ(furnace->baseProductionInterval, 20.0f);
    EXPECT_EQ(furnace->goldPerProduction, 1);
    // An unset popup point is the expected state here, unlike the farmer's coinpos, which must be
    // set.
    EXPECT_FALSE(furnace->coinPopupPosition);
    ASSERT_TRUE(furnace->spineAnimation);
    // The furnace's skeleton calls this animation "attack" while the farmer's calls its own "atk",
    // so the names can't be shared.
    EXPECT_TRUE(furnace->spineAnimation->HasAnimation("attack"));
    EXPECT_TRUE(furnace->spineAnimation->HasAnimation("idle"));
    auto* badge = object->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), "1");
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
    EXPECT_EQ(logs().Count(LogLevel::Warning), 0) << logs().Dump();
}

}  // namespace
