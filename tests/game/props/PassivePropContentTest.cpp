/*
 * Checks how passive props get from data to objects. Two table tests pass JSON entries to ReadOne
 * and give the result to a check that casts it to the row's concrete type: first with bare
 * entries, to pin the defaults, then with each tuning field set to another value, to prove that it
 * is read. The other two tests load shipped content, resolving the templates and skeleton that the
 * library's props name and inspecting the parts of the mud template. Each test ends by counting
 * logged problems, so one that is reported only in the log still fails.
 */
#include "game/props/PassivePropContent.h"

#include "game/GameContent.h"
#include "game/props/ItemLibrarySO.h"
#include "game/props/MudZone.h"
#include "game/props/PassiveItem_AlchemyFurnace.h"
#include "game/props/PassiveItem_DaBuWan.h"
#include "game/props/PassiveItem_Farmer.h"
#include "game/props/PassiveItem_GongSuFuQuanTi.h"
#include "game/props/PassiveItem_JiaJinChanChan.h"
#include "game/props/PassiveItem_LuoYangChan.h"
#include "game/props/PassiveItem_QiTouBingJin.h"
#include "game/props/PassiveItem_ShengZhiLing.h"
#include "game/props/PassiveItem_ShengZhiLingGaiLv.h"
#include "game/props/PassiveItem_XuMingDan.h"
#include "game/props/PassiveItem_YuNi.h"
#include "game/props/PassiveItem_YunShi.h"
#include "game/props/PassiveItem_ZhaoXianBang.h"
#include "tests/game/props/PropContentTestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/anim/SkeletonData.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

using engine::LogLevel;

namespace {

class PassivePropContentTest : public proptest::PropContentFixture {
protected:
    // Casts to a reference, so an item of the wrong type throws std::bad_cast instead of giving
    // null. The row checks can therefore read fields at once without a null test of their own.
    template <class T>
    static const T& As(const game::ItemBase& item) {
        return dynamic_cast<const T&>(item);
    }
};

// A bare entry of each type keeps the class's defaults.
TEST_F(PassivePropContentTest, EachPassiveTypeHasItsDefaults) {
    struct Row {
        const char* type;
        // Each row needs another concrete type, so the check is stored as a function taking the
        // common base and does its own cast.
        std::function<void(const game::ItemBase&)> check;
    };
    const Row rows[] = {
        {"PassiveItem_AlchemyFurnace", [](const game::ItemBase& i) {
             EXPECT_EQ(As<game::PassiveItem_AlchemyFurnace>(i).spawnInterval, 25.0f);
             // Without a template name in its entry the furnace prop has nothing to spawn from, so
             // the empty default has to be filled in by the data.
             EXPECT_TRUE(As<game::PassiveItem_AlchemyFurnace>(i).furnaceTemplate.empty());
         }},
        {"PassiveItem_Farmer", [](const game::ItemBase& i) { EXPECT_EQ(As<game::PassiveItem_Farmer>(i).spawnInterval, 25.0f); }},
        {"PassiveItem_LuoYangChan", [](const game::ItemBase& i) {
             // The class default is 0, while the shipped entry sets 30, which is checked further
             // down. Changing one does not change the other.
             EXPECT_EQ(As<game::PassiveItem_LuoYangChan>(i).cooldownDuration, 0.0f);
         }},
        {"PassiveItem_YuNi", [](const game::ItemBase& i) { EXPECT_EQ(As<game::PassiveItem_YuNi>(i).slowPercent, 10.0f); }},
        {"PassiveItem_YunShi", [](const game::ItemBase& i) {
             // These defaults fix the usual course of the rain: it starts within two points of the
             // road's end and makes up to eight strikes 0.1 s apart. The tests of the prop itself
             // lean on the same figures.
             const auto& p = As<game::PassiveItem_YunShi>(i);
             EXPECT_EQ(p.effectAnimationName, "animation");
             EXPECT_EQ(p.triggerDistanceCells, 2.0f);
             EXPECT_EQ(p.strikeCellCount, 8);
             EXPECT_EQ(p.strikeInterval, 0.1f);
             EXPECT_EQ(p.strikeDamage, 99999);
         }},
        {"PassiveItem_DaBuWan", [](const game::ItemBase& i) { EXPECT_EQ(As<game::PassiveItem_DaBuWan>(i).healthBonus, 3); }},
        {"PassiveItem_XuMingDan", [](const game::ItemBase& i) {
             // The names are relative to the prop's owner. In the match tests an AI's copy gives 5
             // to the AI's own hero and 3 to the player's, so swapping the two by side would be
             // wrong.
             EXPECT_EQ(As<game::PassiveItem_XuMingDan>(i).playerHealthBonus, 5);
             EXPECT_EQ(As<game::PassiveItem_XuMingDan>(i).enemyHealthBonus, 3);
         }},
        {"PassiveItem_GongSuFuQuanTi", [](const game::ItemBase& i) {
             EXPECT_EQ(As<game::PassiveItem_GongSuFuQuanTi>(i).attackSpeedBonusPercent, 20.0f);
         }},
        {"PassiveItem_QiTouBingJin", [](const game::ItemBase& i) {
             // Percentages that are added to each side's attack speed multiplier: the owner gains
             // 0.4 and the opponent 0.2.
             EXPECT_EQ(As<game::PassiveItem_QiTouBingJin>(i).ownerSpeedBonusPercent, 40.0f);
             EXPECT_EQ(As<game::PassiveItem_QiTouBingJin>(i).opponentSpeedBonusPercent, 20.0f);
         }},
        {"PassiveItem_ShengZhiLing", [](const game::ItemBase& i) {
             EXPECT_EQ(As<game::PassiveItem_ShengZhiLing>(i).LevelTwoChance(), 10.0f);
         }},
        {"PassiveItem_ShengZhiLingGaiLv", [](const game::ItemBase& i) {
             // Both values are percentages from 0 to 100, not fractions: 10 means one time in ten.
             EXPECT_EQ(As<game::PassiveItem_ShengZhiLingGaiLv>(i).triggerChance, 10.0f);
             EXPECT_EQ(As<game::PassiveItem_ShengZhiLingGaiLv>(i).upgradeSuccessRate, 50.0f);
         }},
        {"PassiveItem_JiaJinChanChan", [](const game::ItemBase& i) {
             EXPECT_TRUE(As<game::PassiveItem_JiaJinChanChan>(i).goldenShovelTemplate.empty());
         }},
        {"PassiveItem_ZhaoXianBang", [](const game::ItemBase& i) {
             EXPECT_EQ(As<game::PassiveItem_ZhaoXianBang>(i).heChengGroupName, "合成角色");
             EXPECT_EQ(As<game::PassiveItem_ZhaoXianBang>(i).weightMultiplier, 2.0f);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        // Only the type and an id are given, so any other value the check sees must come from the
        // class.
        const auto item = ReadOne({{"type", row.type}, {"itemId", "x"}});
        ASSERT_NE(item, nullptr) << logs().Dump();
        // Tested before the row's check, so that a type registered without the passive base is
        // reported plainly and not through a failed cast.
        ASSERT_NE(dynamic_cast<const game::PassiveItemBase*>(item.get()), nullptr);
        row.check(*item);
    }
    // Only errors are counted here; a warning about a bare entry would not fail the test.
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
}

// Every tuning field is read from the entry: an authored value other than the default arrives.
TEST_F(PassivePropContentTest, EachPassiveTypeReadsEveryTuningField) {
    struct Row {
        // The nested braces below become a JSON object, because nlohmann reads a list made up of
        // pairs that start with a string as keys and values. An element of another shape would
        // turn the whole entry into an array.
        nlohmann::json entry;
        std::function<void(const game::ItemBase&)> check;
    };
    // Each value differs from its default, so a field that the reader skips is noticed: a furnace
    // interval left at 25 would fail against 7. Whole numbers are also given for float fields and
    // must arrive as floats.
    const Row rows[] = {
        {{{"type", "PassiveItem_AlchemyFurnace"}, {"furnaceTemplate", "F"}, {"spawnInterval", 7}}, [](const game::ItemBase& i) {
             EXPECT_EQ(As<game::PassiveItem_AlchemyFurnace>(i).furnaceTemplate, "F");
             EXPECT_EQ(As<game::PassiveItem_AlchemyFurnace>(i).spawnInterval, 7.0f);
         }},
        {{{"type", "PassiveItem_Farmer"}, {"farmerTemplate", "N"}, {"spawnInterval", 8}}, [](const game::ItemBase& i) {
             EXPECT_EQ(As<game::PassiveItem_Farmer>(i).farmerTemplate, "N");
             EXPECT_EQ(As<game::PassiveItem_Farmer>(i).spawnInterval, 8.0f);
         }},
        {{{"type", "PassiveItem_LuoYangChan"}, {"shovelTemplate", "S"}, {"cooldownDuration", 12}}, [](const game::ItemBase& i) {
             EXPECT_EQ(As<game::PassiveItem_LuoYangChan>(i).shovelTemplate, "S");
             EXPECT_EQ(As<game::PassiveItem_LuoYangChan>(i).cooldownDuration, 12.0f);
         }},
        {{{"type", "PassiveItem_YuNi"}, {"mudTemplate", "M"}, {"slowPercent", 35}}, [](const game::ItemBase& i) {
             EXPECT_EQ(As<game::PassiveItem_YuNi>(i).mudTemplate, "M");
             EXPECT_EQ(As<game::PassiveItem_YuNi>(i).slowPercent, 35.0f);
         }},
        {{{"type", "PassiveItem_YunShi"}, {"rainEffectSkeleton", "R"}, {"effectAnimationName", "fall"},
          {"triggerDistanceCells", 4.5}, {"strikeCellCount", 3}, {"strikeInterval", 0.25}, {"strikeDamage", 50}},
         [](const game::ItemBase& i) {
             // 4.5 and 0.25 have exact binary forms, so the exact comparisons hold after the
             // change from JSON's double to float.
             const auto& p = As<game::PassiveItem_YunShi>(i);
             EXPECT_EQ(p.rainEffectSkeleton, "R");
             EXPECT_EQ(p.effectAnimationName, "fall");
             EXPECT_EQ(p.triggerDistanceCells, 4.5f);
             EXPECT_EQ(p.strikeCellCount, 3);
             EXPECT_EQ(p.strikeInterval, 0.25f);
             EXPECT_EQ(p.strikeDamage, 50);
         }},
        {{{"type", "PassiveItem_DaBuWan"}, {"healthBonus", 4}},
         [](const game::ItemBase& i) { EXPECT_EQ(As<game::PassiveItem_DaBuWan>(i).healthBonus, 4); }},
        {{{"type", "PassiveItem_XuMingDan"}, {"playerHealthBonus", 6}, {"enemyHealthBonus", 1}}, [](const game::ItemBase& i) {
             EXPECT_EQ(As<game::PassiveItem_XuMingDan>(i).playerHealthBonus, 6);
             EXPECT_EQ(As<game::PassiveItem_XuMingDan>(i).enemyHealthBonus, 1);
         }},
        {{{"type", "PassiveItem_GongSuFuQuanTi"}, {"attackSpeedBonusPercent", 15}}, [](const game::ItemBase& i) {
             EXPECT_EQ(As<game::PassiveItem_GongSuFuQuanTi>(i).attackSpeedBonusPercent, 15.0f);
         }},
        {{{"type", "PassiveItem_QiTouBingJin"}, {"ownerSpeedBonusPercent", 45}, {"opponentSpeedBonusPercent", 5}},
         [](const game::ItemBase& i) {
             EXPECT_EQ(As<game::PassiveItem_QiTouBingJin>(i).ownerSpeedBonusPercent, 45.0f);
             EXPECT_EQ(As<game::PassiveItem_QiTouBingJin>(i).opponentSpeedBonusPercent, 5.0f);
         }},
        {{{"type", "PassiveItem_ShengZhiLing"}, {"levelTwoChance", 30}},
         [](const game::ItemBase& i) { EXPECT_EQ(As<game::PassiveItem_ShengZhiLing>(i).LevelTwoChance(), 30.0f); }},
        {{{"type", "PassiveItem_ShengZhiLingGaiLv"}, {"triggerChance", 25}, {"upgradeSuccessRate", 75}}, [](const game::ItemBase& i) {
             EXPECT_EQ(As<game::PassiveItem_ShengZhiLingGaiLv>(i).triggerChance, 25.0f);
             EXPECT_EQ(As<game::PassiveItem_ShengZhiLingGaiLv>(i).upgradeSuccessRate, 75.0f);
         }},
        {{{"type", "PassiveItem_JiaJinChanChan"}, {"goldenShovelTemplate", "G"}},
         [](const game::ItemBase& i) { EXPECT_EQ(As<game::PassiveItem_JiaJinChanChan>(i).goldenShovelTemplate, "G"); }},
        {{{"type", "PassiveItem_ZhaoXianBang"}, {"heChengGroupName", "甲"}, {"weightMultiplier", 3}}, [](const game::ItemBase& i) {
             EXPECT_EQ(As<game::PassiveItem_ZhaoXianBang>(i).heChengGroupName, "甲");
             EXPECT_EQ(As<game::PassiveItem_ZhaoXianBang>(i).weightMultiplier, 3.0f);
         }},
    };
    for (const Row& row : rows) {
        // The row is const, and operator[] on a const JSON object cannot add a missing key, so
        // every row must carry its type.
        SCOPED_TRACE(row.entry["type"].get<std::string>());
        // The id is the same for all rows, so it is added to a copy here instead of being repeated
        // in the table.
        nlohmann::json entry = row.entry;
        entry["itemId"] = "x";
        const auto item = ReadOne(entry);
        ASSERT_NE(item, nullptr) << logs().Dump();
        row.check(*item);
    }
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
}

// The shipped entries name templates and data that exist.
TEST_F(PassivePropContentTest, TheShippedPassivePropsNameWhatExists) {
    const auto library = engine::Assets::Load<game::ItemLibrarySO>(game::ItemLibrarySO::PropLibraryPath);
    ASSERT_TRUE(library);
    // A dynamic_cast of null is null, so a missing id and an entry of the wrong type both end up
    // as a null pointer and are caught by the one assertion below.
    const auto* furnace = dynamic_cast<const game::PassiveItem_AlchemyFurnace*>(library->GetItemById("炼丹炉"));
    const auto* farmer = dynamic_cast<const game::PassiveItem_Farmer*>(library->GetItemById("农民"));
    const auto* shovel = dynamic_cast<const game::PassiveItem_LuoYangChan*>(library->GetItemById("洛阳铲"));
    const auto* mud = dynamic_cast<const game::PassiveItem_YuNi*>(library->GetItemById("淤泥"));
    const auto* rain = dynamic_cast<const game::PassiveItem_YunShi*>(library->GetItemById("陨石"));
    const auto* golden = dynamic_cast<const game::PassiveItem_JiaJinChanChan*>(library->GetItemById("加金铲铲"));
    ASSERT_TRUE(furnace && farmer && shovel && mud && rain && golden);
    // The five props that create objects from a template. The template is only looked up, not
    // instantiated, so a path that resolves to an incomplete template would still pass here.
    for (const std::string& path : {furnace->furnaceTemplate, farmer->farmerTemplate, shovel->shovelTemplate, mud->mudTemplate,
                                    golden->goldenShovelTemplate}) {
        EXPECT_TRUE(engine::Templates::Exists(path)) << path;
    }
    EXPECT_EQ(shovel->cooldownDuration, 30.0f);
    const auto skeleton = engine::Assets::Load<engine::SkeletonData>(rain->rainEffectSkeleton);
    ASSERT_TRUE(skeleton);
    // Looked up by name on purpose: the strike sequence falls back to the first animation when the
    // name is missing, so a misspelt name would not show while playing.
    const engine::SkeletonClip* clip = skeleton->FindAnimation(rain->effectAnimationName);
    ASSERT_NE(clip, nullptr);
    // Allows 0.4 to 0.8 s. An effect lives for its clip plus 0.1 s, so a much longer clip would
    // also upset the rain tests that wait for effects to disappear.
    EXPECT_NEAR(clip->duration, 0.6f, 0.2f);
    // For these seven no template or asset is looked up, so it is enough that each id exists and
    // is a passive prop.
    for (const char* id : {"升职令（概率）", "招贤榜", "续命丹", "大补丸", "全体攻速符", "齐头并进", "升职令"}) {
        EXPECT_NE(dynamic_cast<const game::PassiveItemBase*>(library->GetItemById(id)), nullptr) << id;
    }
    // Warnings count as well as errors here, since shipped content should load without either.
    EXPECT_EQ(logs().Count(LogLevel::Warning) + logs().Count(LogLevel::Error), 0) << logs().Dump();
}

// The mud fills a road cell, lies under the monsters' bodies and hears them through a still trigger.
TEST_F(PassivePropContentTest, TheMudTemplateCarriesItsZoneTriggerAndBody) {
    engine::GameObject* mud = engine::Templates::Instantiate(game::PassivePropContent::YuNiMud);
    ASSERT_NE(mud, nullptr);
    EXPECT_NE(mud->GetComponent<game::MudZone>(), nullptr);
    const auto* box = mud->GetComponent<engine::BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    // As a trigger the box reports monsters that enter it without blocking their way along the
    // road.
    EXPECT_TRUE(box->isTrigger());
    EXPECT_FLOAT_EQ(box->size().x, 1.0f);
    const auto* body = mud->GetComponent<engine::Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    // A kinematic body is not moved by gravity or collisions, so the mud stays on the cell where
    // it is placed.
    EXPECT_TRUE(body->isKinematic());
    const auto* picture = mud->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture->sprite(), nullptr);
    // Lower sorting orders are drawn first, so anything from 20 upwards could cover the monsters
    // walking through the mud.
    EXPECT_LT(picture->sortingOrder(), 20) << "monsters' bodies draw at 20";
    EXPECT_EQ(logs().Count(LogLevel::Warning) + logs().Count(LogLevel::Error), 0) << logs().Dump();
}

}  // namespace
