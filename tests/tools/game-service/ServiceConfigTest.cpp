/*
 * Checks how the service prepares and reads its files: the shared settings with their random
 * secrets, the configuration loaded from those settings, and the certificate set. The two
 * preparing functions are called repeatedly on the same paths, because they must fill in what is
 * absent or broken and leave good content alone. Files are compared before and after, and their
 * permission bits are read from the file system.
 */
#include "tools/game-service/ServiceConfig.h"

#include "tools/game-service/Certificates.h"
#include "tools/game-service/PrivateFile.h"

#include "engine/core/Settings.h"
#include "engine/core/World.h"

#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace gameservice;
using nlohmann::json;

namespace {

// A file that cannot be read fails the test, and malformed text gives a discarded value instead of
// an exception.
json ReadJson(const std::string& path) {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(path, text)) << path;
    return json::parse(text, nullptr, false);
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    // The mask drops the file-type bits, so the result can be compared with 0600 directly.
    return st.st_mode & 0777;
}

TEST(ServiceConfig, SharedSettingsGetRandomSecretsOnceAndKeepTheRestOfTheFile) {
    const std::string folder = testsupport::MakeTempDir("shared-settings");
    // The test does not make the two folders in this path, so the call has to create them.
    const std::string path = folder + "/config/korm/settings.json";
    std::string error;
    ASSERT_TRUE(EnsureSharedSettings(path, error)) << error;
    const json first = ReadJson(path);
    EXPECT_EQ(32u, first["login"]["passphrase"].get<std::string>().size());
    EXPECT_EQ(4u, first["login"]["encLabel"].get<std::string>().size());
    EXPECT_EQ(5u, first["login"]["macLabel"].get<std::string>().size());
    EXPECT_EQ(10u, first["login"]["markerStart"].get<std::string>().size());
    EXPECT_EQ(8u, first["login"]["markerEnd"].get<std::string>().size());
    EXPECT_GE(first["service"]["loginKeySecret"].get<std::string>().size(), 32u);
    // The file holds secrets, so only its owner may read or write it.
    EXPECT_EQ(0600u, ModeOf(path));

    // A second run changes nothing; a user's own keys and values survive.
    json edited = first;
    edited["service"]["host"] = "127.0.0.1";
    edited["audio"] = {{"music", false}};
    // With one secret removed and the rest kept, the next call must fill that gap without
    // replacing the others.
    edited["login"].erase("markerEnd");
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the next call reads it.
    std::ofstream(path) << edited.dump();
    ASSERT_TRUE(EnsureSharedSettings(path, error)) << error;
    const json second = ReadJson(path);
    EXPECT_EQ(first["login"]["passphrase"], second["login"]["passphrase"]);
    EXPECT_EQ(first["service"]["loginKeySecret"], second["service"]["loginKeySecret"]);
    EXPECT_EQ("127.0.0.1", second["service"]["host"]);
    EXPECT_EQ(false, second["audio"]["music"]);
    EXPECT_EQ(8u, second["login"]["markerEnd"].get<std::string>().size());

    // Another install gets other secrets.
    const std::string otherPath = folder + "/other.json";
    ASSERT_TRUE(EnsureSharedSettings(otherPath, error)) << error;
    EXPECT_NE(first["login"]["passphrase"], ReadJson(otherPath)["login"]["passphrase"]);
}

TEST(ServiceConfig, LeavesASettingsFileThatIsNotAnObjectAlone) {
    const std::string folder = testsupport::MakeTempDir("shared-settings-bad");
    // An array, broken JSON, and an object whose `login` is not itself an object. In all three
    // cases the call must fail with an error and leave the text as it was, since overwriting could
    // destroy a user's settings.
    for (const char* content : {"[1, 2]", "{ broken", "{\"login\": 5}"}) {
        SCOPED_TRACE(content);
        const std::string path = folder + "/settings.json";
        std::ofstream(path) << content;
        std::string error;
        EXPECT_FALSE(EnsureSharedSettings(path, error));
        EXPECT_FALSE(error.empty());
        std::string text;
        ReadWholeFile(path, text);
        EXPECT_EQ(content, text);
    }
}

TEST(ServiceConfig, ReadsTheSharedSettingNames) {
    const std::string folder = testsupport::MakeTempDir("service-config");
    // Both variables are set before the World is built and the configuration is loaded, so the
    // paths lie in the temporary folder and not in the user's own.
    setenv("KORM_SETTINGS", (folder + "/settings.json").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    engine::World world;
    engine::Settings::Set("login.passphrase", "P");
    engine::Settings::Set("login.encLabel", "E");
    engine::Settings::Set("login.macLabel", "M");
    engine::Settings::Set("login.markerStart", "S");
    engine::Settings::Set("login.markerEnd", "F");
    engine::Settings::Set("service.loginKeySecret", "K");
    // Numbers are stored as text here and must come out as integers.
    engine::Settings::Set("service.port", "19031");
    engine::Settings::Set("service.energyRecoverySeconds", "60");
    const ServiceConfig c = LoadServiceConfig();
    EXPECT_EQ("P", c.login.passphrase);
    EXPECT_EQ("E", c.login.encLabel);
    EXPECT_EQ("M", c.login.macLabel);
    EXPECT_EQ("S", c.login.markerStart);
    EXPECT_EQ("F", c.login.markerEnd);
    EXPECT_EQ("K", c.loginKeySecret);
    EXPECT_EQ(19031, c.port);
    EXPECT_EQ(60, c.rules.energyRecoverySeconds);
    EXPECT_EQ(folder + "/game-service.db", c.databasePath);   // beside the settings file
    EXPECT_EQ(folder + "/data/korm/service/server.pem", c.certFile);
    // An empty problem text means that the configuration is complete.
    EXPECT_EQ("", c.Problem());
    // Environment variables belong to the whole process and would otherwise reach later tests.
    unsetenv("KORM_SETTINGS");
    unsetenv("XDG_DATA_HOME");
}

TEST(Certificates, AreMadeOnceAndRemadeWhenBroken) {
    const std::string folder = testsupport::MakeTempDir("certificates");
    const CertificateFiles files = CertificateFilesIn(folder + "/service");
    bool created = false;
    std::string error;
    ASSERT_TRUE(EnsureCertificates(files, created, error)) << error;
    EXPECT_TRUE(created);
    EXPECT_EQ(0600u, ModeOf(files.keyFile));
    std::string firstCa;
    ASSERT_TRUE(ReadWholeFile(files.caFile, firstCa));
    EXPECT_NE(std::string::npos, firstCa.find("BEGIN CERTIFICATE"));

    // `created` is still true from the first call, so the check below shows that the function sets
    // it to false itself.
    ASSERT_TRUE(EnsureCertificates(files, created, error)) << error;
    EXPECT_FALSE(created);

    // A key that no longer matches (or a lost file) makes a whole new set.
    const CertificateFiles other = CertificateFilesIn(folder + "/other");
    ASSERT_TRUE(CreateCertificates(other, 1, error)) << error;
    // The target exists already, and without the overwrite option the copy would fail.
    std::filesystem::copy_file(other.keyFile, files.keyFile, std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(EnsureCertificates(files, created, error)) << error;
    EXPECT_TRUE(created);
    std::string secondCa;
    ReadWholeFile(files.caFile, secondCa);
    // The authority changes along with the key, so a client has to be given the new CA file after
    // a remake.
    EXPECT_NE(firstCa, secondCa);
    std::filesystem::remove(files.caFile);
    ASSERT_TRUE(EnsureCertificates(files, created, error)) << error;
    EXPECT_TRUE(created);
}

}  // namespace
