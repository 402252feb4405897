/*
 * Tests the panel that shows one unit's name, level, attack values, skill texts and portrait. The
 * fixture takes the panel from an instantiated HUD and makes a unit by hand, so each value on the
 * panel can be traced to a field set in the test. Open binds the panel to a unit and fills it at
 * once; while it is open, each frame reads the unit again, which is why tests change the unit and
 * then step a frame. Close hides the panel and lets go of the unit.
 */
#include "game/ui/CharactorDataUI.h"

#include "game/GameContent.h"
#include "game/heroes/CommonAndHeChengBase.h"
#include "game/heroes/YingLing.h"
#include "game/match/HeChengCharacter.h"
#include "game/ui/GameInUI.h"
#include "game/ui/MatchPageTemplates.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using engine::LogLevel;
using game::CharactorDataUI;

namespace {

class CharactorDataUITest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The game's content has to be registered before the HUD template can be instantiated from
        // it.
        game::RegisterGameContent();
        engine::GameObject* hud = engine::Templates::Instantiate(game::MatchPageTemplates::GameHud);
        panel = hud->GetComponent<game::GameInUI>()->charactorDataUI.get();
        unit = engine::GameObject::Create("Unit")->AddComponent<game::CommonAndHeChengBase>();
        unit->ItemName = "刀兵";
        // One value for each level, starting at level 1. At level 2 the panel must show the second
        // entries, 20.125 and 1.5.
        unit->attackDamage = {12.5f, 20.125f};
        unit->attackSpeed = {1.0f, 1.5f};
        unit->level = 2;
    }
    bool Shown() const { return panel->gameObject()->activeSelf(); }

    CharactorDataUI* panel = nullptr;
    game::CommonAndHeChengBase* unit = nullptr;
};

TEST_F(CharactorDataUITest, OpeningForAUnitShowsItsValuesAtOnce) {
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(Shown()) << "the HUD's panel starts hidden";
    panel->Open(unit);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(panel->Character(), unit);
    EXPECT_EQ(panel->nameText->text(), "刀兵");
    EXPECT_EQ(panel->nameLevelText->text(), "刀兵Lv.2");
    // At most two decimals, with a half rounded up: 20.125 is exact in binary, so rounding halves
    // to even would give 20.12. Trailing zeros are dropped, as 1.5 on the next line shows.
    EXPECT_EQ(panel->attackText->text(), "20.13");
    EXPECT_EQ(panel->attackSpeedText->text(), "1.5");
    EXPECT_TRUE(logs().Contains("Open"));

    unit->level = 1;   // a level change shows in the next frame
    StepFrames(1);
    EXPECT_EQ(panel->nameLevelText->text(), "刀兵Lv.1");
    EXPECT_EQ(panel->attackText->text(), "12.5");
}

TEST_F(CharactorDataUITest, OpeningForNoUnitKeepsThePanelAsItWas) {
    panel->Open(unit);
    // A null unit is ignored altogether: it neither closes an open panel nor clears its unit, and
    // further down it does not open a closed one.
    panel->Open(nullptr);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(panel->Character(), unit);
    panel->Close();
    panel->Open(nullptr);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(panel->Character(), nullptr);
}

TEST_F(CharactorDataUITest, ThePanelClosesTheFrameAfterItsUnitIsGone) {
    panel->Open(unit);
    engine::Object::Destroy(unit->gameObject());
    // Two frames, since the unit may still exist when the panel updates in the first. The panel
    // must then drop its pointer as well as hide.
    StepFrames(2);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(panel->Character(), nullptr);
}

TEST_F(CharactorDataUITest, TheCloseButtonClosesThePanel) {
    panel->Open(unit);
    engine::Transform* close = panel->transform()->Find(CharactorDataUI::CloseButtonName);
    ASSERT_NE(close, nullptr);
    close->gameObject()->GetComponent<engine::Button>()->Press();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(panel->Character(), nullptr);
}

TEST_F(CharactorDataUITest, APanelWithoutACloseButtonWarnsAndStillOpensAndCloses) {
    // A new object without children: there is no close button to find and none of the HUD's texts
    // are linked. The warning appears as soon as the component is added, and Open must cope with
    // the texts that are not there.
    auto* bare = engine::GameObject::CreateWith<engine::RectTransform>("Bare")->AddComponent<CharactorDataUI>();
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "角色详情面板下没有找到 Close 按钮。"));
    bare->Open(unit);
    EXPECT_TRUE(bare->gameObject()->activeSelf());
    bare->Close();
    EXPECT_FALSE(bare->gameObject()->activeSelf());
}

}  // namespace

namespace {

// Adds nothing to the fixture; it only gives the tests below a suite name of their own.
class CharactorDataUISkillTest : public CharactorDataUITest {};

TEST_F(CharactorDataUISkillTest, SkillTextsFollowTheUnitsKindAndBlankTextsShowNone) {
    // The two hero kinds keep the description in different fields, skillDescripts here and
    // skillDescription in the other, so the panel has to tell them apart. A plain soldier has
    // neither.
    auto* hero = engine::GameObject::Create("Hero")->AddComponent<game::YingLing>();
    hero->ItemName = "敖丙";
    hero->skillName = "冰龙出海";
    hero->skillDescripts = " \t\n";
    auto* spelled = engine::GameObject::Create("Spelled")->AddComponent<game::HeChengCharacter>();
    spelled->ItemName = "关羽";
    spelled->skillName = "";
    spelled->skillDescription = "青龙偃月，横扫一片。";
    struct Row {
        const char* name;
        game::CommonAndHeChengBase* unit;
        const char* skillName;
        const char* skillDescription;
    };
    const Row rows[] = {
        {"hero with a blank description", hero, "冰龙出海", "无"},
        {"spelled hero with an empty name", spelled, "无", "青龙偃月，横扫一片。"},
        {"soldier", unit, "无", "无"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Opens for the next unit without closing first, so texts left from the row before would
        // be noticed.
        panel->Open(row.unit);
        ASSERT_TRUE(panel->skillNameText && panel->skillDescriptsText);
        EXPECT_EQ(panel->skillNameText->text(), row.skillName);
        EXPECT_EQ(panel->skillDescriptsText->text(), row.skillDescription);
    }
}

TEST_F(CharactorDataUISkillTest, TheTopLevelAndAMergesNewLevelShowAtOnce) {
    unit->maxLevel = 3;
    // A third entry for the level reached below. Upgrade goes from level 2 to 3, so the attack
    // text must move from 20 to 40.
    unit->attackDamage = {10.0f, 20.0f, 40.0f};
    panel->Open(unit);
    ASSERT_TRUE(panel->maxLevelText);
    EXPECT_EQ(panel->maxLevelText->text(), "满级3级");
    unit->Upgrade();   // a merge raises the level
    StepFrames(1);
    EXPECT_EQ(panel->nameLevelText->text(), "刀兵Lv.3");
    EXPECT_EQ(panel->attackText->text(), "40");

    // With no entries for any level the panel must not index into the lists; it shows the fallback
    // values 1 and 1.01.
    unit->attackDamage.clear();
    unit->attackSpeed.clear();
    StepFrames(1);
    EXPECT_EQ(panel->attackText->text(), "1");
    EXPECT_EQ(panel->attackSpeedText->text(), "1.01");
}

TEST_F(CharactorDataUISkillTest, APortraitMissingAtFirstIsFoundOnALaterFrame) {
    ASSERT_TRUE(panel->characterImage);
    unit->Id = "Dao";
    const std::string shippedRoot = engine::Settings::GetString("assets.root");
    // Pointing the asset root at the temporary directory before opening makes the first portrait
    // lookup fail.
    engine::Settings::Set("assets.root", tempDir());   // no portrait configuration here
    panel->Open(unit);
    EXPECT_EQ(panel->characterImage->sprite(), nullptr);
    EXPECT_FALSE(panel->characterImage->enabled());
    StepFrames(1);
    EXPECT_FALSE(panel->characterImage->enabled());

    // The unit and the panel stay as they are; only the root is restored. A failed lookup must
    // therefore not be remembered, or the portrait would never appear.
    engine::Settings::Set("assets.root", shippedRoot);
    StepFrames(1);
    ASSERT_NE(panel->characterImage->sprite(), nullptr);
    EXPECT_TRUE(panel->characterImage->enabled());
    EXPECT_TRUE(panel->characterImage->preserveAspect());

    // An id without a portrait must turn the image off again instead of leaving the previous
    // unit's picture.
    unit->Id = "没有立绘的单位";
    StepFrames(1);
    EXPECT_FALSE(panel->characterImage->enabled());
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
}

}  // namespace
