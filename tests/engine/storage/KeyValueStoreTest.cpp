#include "engine/storage/KeyValueStore.h"

#include "tests/support/EngineFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace engine;

namespace {
using KeyValueStoreTest = testsupport::EngineTest;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST_F(KeyValueStoreTest, ValuesSurviveARestart) {
    KeyValueStore::SetInt("GameAdService.Local.RewardedAdCount", 3);
    KeyValueStore::SetString("name with spaces/and../slashes", "值");
    KeyValueStore::SetFloat("volume", 0.25f);
    KeyValueStore::SetInt("gone", 1);
    KeyValueStore::DeleteKey("gone");
    RestartWorld();   // the store saves when its world ends
    EXPECT_EQ(KeyValueStore::GetInt("GameAdService.Local.RewardedAdCount"), 3);
    EXPECT_EQ(KeyValueStore::GetString("name with spaces/and../slashes"), "值");
    EXPECT_FLOAT_EQ(KeyValueStore::GetFloat("volume"), 0.25f);
    EXPECT_FALSE(KeyValueStore::HasKey("gone"));
    EXPECT_EQ(KeyValueStore::GetInt("missing", 7), 7);
    EXPECT_EQ(KeyValueStore::GetString("volume", "x"), "x");   // one value per key, of one kind
}

TEST_F(KeyValueStoreTest, ACorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    const std::string path = KeyValueStore::FilePath();
    KeyValueStore::SetInt("a", 1);
    ASSERT_TRUE(KeyValueStore::Save());
    std::ofstream(path, std::ios::trunc) << "{\"ints\": {\"a\": 1";   // cut off mid-write
    RestartWorld();
    EXPECT_FALSE(KeyValueStore::HasKey("a"));
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "could not be read"));
    bool asideFound = false;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
        if (e.path().filename().string().find("prefs.json.corrupt-") == 0) asideFound = true;
    }
    EXPECT_TRUE(asideFound);
    KeyValueStore::SetInt("b", 2);
    EXPECT_TRUE(KeyValueStore::Save());
}

TEST_F(KeyValueStoreTest, AFailedSaveKeepsThePreviousFileAndReportsFailure) {
    const std::string path = KeyValueStore::FilePath();
    KeyValueStore::SetInt("a", 1);
    ASSERT_TRUE(KeyValueStore::Save());
    const std::string before = ReadFile(path);
    // The temporary file cannot be created when a folder stands in its place.
    std::filesystem::create_directories(path + ".tmp");
    KeyValueStore::SetInt("a", 2);
    EXPECT_FALSE(KeyValueStore::Save());
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "not saved"));
    EXPECT_EQ(ReadFile(path), before);
    std::filesystem::remove_all(path + ".tmp");
    EXPECT_TRUE(KeyValueStore::Save());
    RestartWorld();
    EXPECT_EQ(KeyValueStore::GetInt("a"), 2);
}
