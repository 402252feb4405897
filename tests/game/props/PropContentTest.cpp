#include "game/props/PropContent.h"

#include "game/GameContent.h"
#include "game/props/ActiveItemBase.h"
#include "game/props/ActiveItemTest.h"
#include "game/props/ItemLibrarySO.h"
#include "game/props/Item_XingJunWan.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/Assets.h"
#include "engine/core/Templates.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <set>
#include <string>

using engine::LogLevel;

namespace {

class PropContentTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
    }
    // The first item of a library read from one entry.
    static std::shared_ptr<game::ItemBase> ReadOne(const nlohmann::json& entry) {
        game::ItemLibrarySO library;
        library.Read(nlohmann::json{{"items", nlohmann::json::array({entry})}});
        return library.Items().empty() ? nullptr : library.Items().front();
    }
};

// Each type from a bare entry keeps its class's defaults; the fields an entry sets are read.
TEST_F(PropContentTest, EachRegisteredTypeReadsItsFieldsWithTheTablesDefaults) {
    struct Row {
        const char* type;
        std::function<void(const game::ItemBase&)> checkDefaults;
        nlohmann::json fields;
        std::function<void(const game::ItemBase&)> checkRead;
    };
    const Row rows[] = {
        {"Item_XingJunWan",
         [](const game::ItemBase& item) {
             EXPECT_EQ(dynamic_cast<const game::Item_XingJunWan&>(item).energyrestorenum, 10);
         },
         {{"energyrestorenum", 25}},
         [](const game::ItemBase& item) {
             EXPECT_EQ(dynamic_cast<const game::Item_XingJunWan&>(item).energyrestorenum, 25);
         }},
        {"ActiveItemTest",
         [](const game::ItemBase& item) {
             EXPECT_EQ(dynamic_cast<const game::ActiveItemTest&>(item).cooldownDuration, 0.0f);
         },
         {{"cooldownDuration", 2.5}},
         [](const game::ItemBase& item) {
             EXPECT_EQ(dynamic_cast<const game::ActiveItemTest&>(item).cooldownDuration, 2.5f);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        const auto bare = ReadOne({{"type", row.type}, {"itemId", "x"}});
        ASSERT_NE(bare, nullptr) << logs().Dump();
        EXPECT_EQ(bare->Quality(), game::ItemQuality::稀有);
        row.checkDefaults(*bare);
        nlohmann::json entry = row.fields;
        entry["type"] = row.type;
        entry["itemId"] = "y";
        const auto read = ReadOne(entry);
        ASSERT_NE(read, nullptr) << logs().Dump();
        row.checkRead(*read);
    }
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
}

// The shipped library loads without a warning, every entry complete: an id that is also its
// name, a description, an icon that exists, a price, and a cooldown for the active props.
TEST_F(PropContentTest, TheShippedLibraryLoadsCleanlyWithEveryEntryComplete) {
    const auto library = engine::Assets::Load<game::ItemLibrarySO>(game::ItemLibrarySO::PropLibraryPath);
    ASSERT_TRUE(library) << logs().Dump();
    std::set<std::string> ids;
    for (const auto& item : library->Items()) {
        ASSERT_NE(item, nullptr) << logs().Dump();
        SCOPED_TRACE(item->ItemId());
        EXPECT_TRUE(ids.insert(item->ItemId()).second);
        EXPECT_EQ(item->ItemName(), item->ItemId());
        EXPECT_FALSE(item->ItemDescription().empty());
        EXPECT_TRUE(engine::Assets::Exists(item->Icon(), ".png")) << item->Icon();
        EXPECT_GT(item->Price(), 0);
        EXPECT_EQ(dynamic_cast<const game::ActiveItemTest*>(item.get()), nullptr) << "the test prop is not shipped";
        if (const auto* active = dynamic_cast<const game::ActiveItemBase*>(item.get())) {
            EXPECT_GT(active->cooldownDuration, 0.0f);
            if (!active->DragVisualTemplate().empty()) {
                EXPECT_TRUE(engine::Templates::Exists(active->DragVisualTemplate()));
            }
        }
    }
    EXPECT_EQ(ids.count("行军丸"), 1u);
    EXPECT_EQ(logs().Count(LogLevel::Warning) + logs().Count(LogLevel::Error), 0) << logs().Dump();
}

}  // namespace
