/*
 * Writes settings files with extreme or damaged content and checks that bad input ends in the
 * caller's default and a log entry, not in a crash or a wrong number. ReadFile replaces the file
 * and restarts the world, after which the static Settings getters answer from the new text. The
 * damage test builds a SettingsState directly instead, which reads the file without a world
 * restart for each case.
 */
#include "engine/core/Settings.h"

#include "tests/support/EngineFixture.h"
#include "tests/support/Fuzz.h"

#include <fstream>
#include <random>
#include <string>

using engine::LogLevel;
using engine::Settings;

namespace {

class SettingsTest : public testsupport::EngineTest {
protected:
    // Writes the settings file and starts a world that reads it.
    void ReadFile(const std::string& text) {
        // The unnamed stream closes at the end of this statement, so the whole text is on disk
        // before the world restarts and reads it.
        std::ofstream(Settings::DefaultFilePath(), std::ios::binary | std::ios::trunc) << text;
        RestartWorld();
    }
};

TEST_F(SettingsTest, AFileNestedTooDeepIsIgnoredWithAnError) {
    ReadFile(R"({"service": {"host": "deep.example"}, "x": )" + std::string(100000, '[') + "}");
    // The host stands before the deep part and is well formed, yet it is dropped too: the file
    // counts as a whole or not at all.
    EXPECT_EQ(Settings::GetString("service.host", "fallback"), "fallback");
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "nested more than 32 levels deep"));
    ReadFile(R"({"service": {"host": "game.example", "port": 8443}})");
    EXPECT_EQ(Settings::GetString("service.host"), "game.example");
    EXPECT_EQ(Settings::GetInt("service.port"), 8443);
}

TEST_F(SettingsTest, AWholeNumberPast32BitsKeepsTheDefaultInsteadOfWrapping) {
    // 4294967297 is 2^32 + 1 and would wrap to 1; -2147483649 is one below the smallest 32-bit
    // value; 2147483647 is the largest and must be kept.
    ReadFile(R"({"service": {"port": 4294967297, "energyMax": -2147483649, "leaderboardSize": 2147483647}})");
    EXPECT_EQ(Settings::GetInt("service.port", 9031), 9031);
    EXPECT_EQ(Settings::GetInt("service.energyMax", 30), 30);
    EXPECT_EQ(Settings::GetInt("service.leaderboardSize", 50), 2147483647);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "service.port does not fit a 32-bit whole number"));
}

TEST_F(SettingsTest, RandomlyDamagedFilesAreReadOrIgnoredWithoutACrash) {
    const std::string good = R"({"service": {"host": "127.0.0.1", "port": 9031, "ioTimeoutSeconds": 2},)"
                             R"( "login": {"passphrase": "abcdefghijklmnopqrstuvwxyz012345"},)"
                             R"( "game": {"developerKeys": false}, "net": {"maxReplyBytes": 1048576}})";
    std::mt19937 random(12001);
    constexpr int CASES = 1500;
    for (int i = 0; i < CASES; ++i) {
        const std::string damaged = fuzz::Mutate(good, random);
        std::ofstream(Settings::DefaultFilePath(), std::ios::binary | std::ios::trunc) << damaged;
        const engine::SettingsState state;   // reads the file as a world's settings would
        for (const char* key : {"service.host", "service.port", "login.passphrase", "game.developerKeys"}) {
            // The result is dropped on purpose: damage may leave a key readable or not, and only
            // getting through the lookup counts.
            state.Find(key);
        }
    }
    ReadFile(good);
    EXPECT_EQ(Settings::GetInt("service.port"), 9031);
}

}  // namespace
