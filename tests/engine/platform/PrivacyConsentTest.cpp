/*
 * Checks how the player's privacy answer is kept in an XML preferences file and read back. Tests
 * write the file by hand or through PrivacyConsent::Write, at a path made from the data directory
 * and a setting. Read reports acceptance and errors separately, so a missing answer can be told
 * from an unreadable one. The last test grants consent through a boot hook instead.
 */
#include "engine/platform/PrivacyConsent.h"

#include "engine/core/Settings.h"
#include "engine/platform/BootHooks.h"
#include "tests/support/EngineFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using engine::PrivacyConsent;

namespace {

class PrivacyConsentTest : public testsupport::EngineTest {
protected:
    void WriteFile(const std::string& text) {
        const std::string path = PrivacyConsent::FilePath();
        // Opening a stream does not create directories, and its failure would go unnoticed here.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the caller reads it.
        std::ofstream(path) << text;
    }
    std::string ReadFile() {
        // A file that cannot be opened gives an empty string.
        std::ifstream in(PrivacyConsent::FilePath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

std::string Prefs(const std::string& body) {
    return "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<map>\n" + body + "</map>\n";
}

}  // namespace

TEST_F(PrivacyConsentTest, FileLivesBesideTheStoreUnderTheConfiguredName) {
    EXPECT_EQ(PrivacyConsent::FilePath(), tempDir() + "/data/shared_prefs/korm_privacy.xml");
    engine::Settings::Set("platform.privacyPreferences", "com.example.prefs");
    // The changed setting takes effect at once, so the path is not cached; only the name differs,
    // and .xml is appended to it.
    EXPECT_EQ(PrivacyConsent::FilePath(), tempDir() + "/data/shared_prefs/com.example.prefs.xml");
}

TEST_F(PrivacyConsentTest, NoFileMeansNotAgreedWithoutAnError) {
    const auto read = PrivacyConsent::Read();
    EXPECT_FALSE(read.accepted);
    EXPECT_EQ(read.error, "");
}

TEST_F(PrivacyConsentTest, ReadsTheFileAfreshOnEveryCall) {
    struct Row {
        const char* name;
        std::string file;
        bool accepted;
        bool error;
    };
    // A missing key is an ordinary no, while a value that is neither true nor false is an error.
    // In both cases the answer is not accepted.
    const Row rows[] = {
        {"agreed", Prefs("    <boolean name=\"PrivacyAcceptedKey\" value=\"true\" />\n"), true, false},
        {"refused", Prefs("    <boolean name=\"PrivacyAcceptedKey\" value=\"false\" />\n"), false, false},
        {"other keys only", Prefs("    <string name=\"x\">y</string>\n"), false, false},
        {"not a boolean", Prefs("    <boolean name=\"PrivacyAcceptedKey\" value=\"maybe\" />\n"), false, true},
        {"not a preferences file", "garbage", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row overwrites the same path without a restart, so a remembered answer would show
        // up: agreed would carry over into refused.
        WriteFile(row.file);
        const auto read = PrivacyConsent::Read();
        EXPECT_EQ(read.accepted, row.accepted);
        EXPECT_EQ(!read.error.empty(), row.error) << read.error;
    }
}

TEST_F(PrivacyConsentTest, WriteStoresTheFlagAndKeepsOtherEntries) {
    WriteFile(Prefs("    <string name=\"other\">kept</string>\n"));
    ASSERT_TRUE(PrivacyConsent::Write(true));
    EXPECT_TRUE(PrivacyConsent::IsAccepted());
    ASSERT_TRUE(PrivacyConsent::Write(false));
    EXPECT_FALSE(PrivacyConsent::IsAccepted());
    const std::string text = ReadFile();
    EXPECT_NE(text.find("<string name=\"other\">kept</string>"), std::string::npos);
    // The entry must be replaced, not added a second time, so no true is left after the second
    // write.
    EXPECT_EQ(text.find("value=\"true\""), std::string::npos);
}

TEST_F(PrivacyConsentTest, ANameThatIsNotAPlainFileNameIsRefused) {
    // Path separators, a leading dot and an empty name are refused. The path is then empty, which
    // Read reports as an error, unlike a file that merely does not exist.
    for (const char* name : {"../escape", "a/b", ".hidden", ""}) {
        SCOPED_TRACE(name);
        engine::Settings::Set("platform.privacyPreferences", name);
        EXPECT_EQ(PrivacyConsent::FilePath(), "");
        EXPECT_FALSE(PrivacyConsent::Read().error.empty());
        EXPECT_FALSE(PrivacyConsent::Write(true));
    }
}

TEST_F(PrivacyConsentTest, DesktopSettingGrantsConsentAtBoot) {
    engine::BootHooks::RunAll();
    EXPECT_FALSE(std::filesystem::exists(PrivacyConsent::FilePath()));   // unset: nothing written
    // A fresh world lets the hooks run as at a second start, this time with the setting present.
    RestartWorld();
    engine::Settings::Set("platform.grantPrivacyConsent", "true");
    engine::BootHooks::RunAll();
    EXPECT_TRUE(PrivacyConsent::IsAccepted());
}
