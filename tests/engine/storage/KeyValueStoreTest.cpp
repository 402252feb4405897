/*
 * Tests the store of named values across restarts, damaged files, failed saves and competing
 * writers. Most tests set values through the static interface, restart the world, which saves the
 * old store and loads the file afresh, and then read the values back. Others write the file by
 * hand before the restart, or build store states directly on the path to control loading and
 * saving themselves. The log is checked as well, because skipped entries and failed saves must be
 * reported.
 */
#include "engine/storage/KeyValueStore.h"

#include "tests/support/EngineFixture.h"
#include "tests/support/Fuzz.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <thread>

#include <sys/resource.h>

using namespace engine;

namespace {
using KeyValueStoreTest = testsupport::EngineTest;

// A file that cannot be opened gives an empty text, not an error, so callers comparing contents
// must know that the file exists.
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
    // Set and deleted before the save, so the key must not come back from the file.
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
    // Besides creating the file, this leaves nothing unsaved; otherwise the old world's closing
    // save could replace the damaged text written next.
    ASSERT_TRUE(KeyValueStore::Save());
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the restart reads it.
    std::ofstream(path, std::ios::trunc) << "{\"ints\": {\"a\": 1";   // cut off mid-write
    RestartWorld();
    EXPECT_FALSE(KeyValueStore::HasKey("a"));
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "could not be read"));
    bool asideFound = false;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
        if (e.path().filename().string().find("prefs.json.corrupt-") == 0) asideFound = true;
    }
    EXPECT_TRUE(asideFound);
    // Moving the bad file aside must leave the path usable for new saves.
    KeyValueStore::SetInt("b", 2);
    EXPECT_TRUE(KeyValueStore::Save());
}

TEST_F(KeyValueStoreTest, AFailedSaveKeepsThePreviousFileAndReportsFailure) {
    const std::string path = KeyValueStore::FilePath();
    KeyValueStore::SetInt("a", 1);
    ASSERT_TRUE(KeyValueStore::Save());
    const std::string before = ReadFile(path);
    // A full disk, as far as this process can tell: writes past a few bytes fail (root ignores
    // folder permissions, so a read-only folder would not do).
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, which lets the process raise
    // the soft one again without privileges. With SIGXFSZ ignored, a write past the limit returns
    // an error instead of ending the process.
    small.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    KeyValueStore::SetInt("a", 2);
    // The result is kept and checked after the limit is restored, since the limit holds for every
    // file this process writes, test output included.
    const bool savedWhileFull = KeyValueStore::Save();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_FALSE(savedWhileFull);
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "not saved"));
    EXPECT_EQ(ReadFile(path), before);
    // No value is set again before this save: the failed one must have left the change pending, so
    // that 2 reaches the file now.
    EXPECT_TRUE(KeyValueStore::Save());
    RestartWorld();
    EXPECT_EQ(KeyValueStore::GetInt("a"), 2);
}

TEST_F(KeyValueStoreTest, NonFiniteDecimalsAreRefusedAndTheStoreSurvivesARestart) {
    KeyValueStore::SetFloat("volume", 0.5f);
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()}) {
        // A refused value returns false, leaves the earlier 0.5 in place and creates no entry for
        // a new key. JSON has no way to write these numbers.
        EXPECT_FALSE(KeyValueStore::SetFloat("volume", bad));
        EXPECT_FALSE(KeyValueStore::SetFloat("fresh", bad));
    }
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "not a finite number"));
    KeyValueStore::SetInt("kept", 3);
    RestartWorld();
    EXPECT_FLOAT_EQ(KeyValueStore::GetFloat("volume"), 0.5f);
    EXPECT_FALSE(KeyValueStore::HasKey("fresh"));
    EXPECT_EQ(KeyValueStore::GetInt("kept"), 3);
    EXPECT_FALSE(logs().Contains(LogLevel::Error, "could not be read"));
}

TEST_F(KeyValueStoreTest, ABadEntryIsSkippedWithAWarningAndTheRestLoads) {
    const std::string path = KeyValueStore::FilePath();
    // Nothing has been saved in this test yet, so the folder may not exist.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The integers lie just past the range: 4294967297 is 2^32 + 1 and would be cut down to 1 in
    // 32 bits, and -2147483649 is one below the lowest int. 1e300 is a valid double but too large
    // for a float. A whole number among the floats is accepted.
    std::ofstream(path, std::ios::trunc) << R"({"version": 1,
        "ints": {"good": 7, "wide": 4294967297, "low": -2147483649, "fraction": 1.5, "text": "x", "max": 2147483647},
        "floats": {"ok": 0.25, "null": null, "huge": 1e300, "word": "x", "whole": 2},
        "strings": {"name": "值", "number": 5},
        "extra": [1, 2]})";
    RestartWorld();
    EXPECT_EQ(KeyValueStore::GetInt("good"), 7);
    EXPECT_EQ(KeyValueStore::GetInt("max"), 2147483647);
    EXPECT_FLOAT_EQ(KeyValueStore::GetFloat("ok"), 0.25f);
    EXPECT_FLOAT_EQ(KeyValueStore::GetFloat("whole"), 2.0f);
    EXPECT_EQ(KeyValueStore::GetString("name"), "值");
    for (const char* skipped : {"wide", "low", "fraction", "text", "null", "huge", "word", "number"}) {
        SCOPED_TRACE(skipped);
        EXPECT_FALSE(KeyValueStore::HasKey(skipped));
        // The warning has to name the key in quotes, so that each skipped entry can be traced.
        EXPECT_TRUE(logs().Contains(LogLevel::Warning, std::string("\"") + skipped + "\""));
    }
    EXPECT_FALSE(logs().Contains(LogLevel::Error, "could not be read"));
}

TEST_F(KeyValueStoreTest, InvalidUtf8IsSavedWithReplacementsAndNeverThrows) {
    // Neither byte can occur in UTF-8, so each is replaced by its own U+FFFD, the bytes EF BF BD.
    // Keys are treated the same way, which is why the second value is later found under the
    // replaced key.
    KeyValueStore::SetString("name", "ok\xff\xfe end");
    KeyValueStore::SetString("bad\xc3", "value");
    EXPECT_TRUE(KeyValueStore::Save());
    // These are the first two bytes of a three-byte character, and the cut sequence becomes one
    // replacement. An exception escaping a destructor would normally end the program.
    KeyValueStore::SetString("late", "\xe4\xb8");   // saved by the world's end, from a destructor
    RestartWorld();
    EXPECT_EQ(KeyValueStore::GetString("name"), "ok\xef\xbf\xbd\xef\xbf\xbd end");
    EXPECT_EQ(KeyValueStore::GetString("bad\xef\xbf\xbd"), "value");
    EXPECT_EQ(KeyValueStore::GetString("late"), "\xef\xbf\xbd");
}

TEST_F(KeyValueStoreTest, TwoWritersOfOneFileNeverFailAndNeverLeaveAPartialFile) {
    const std::string path = KeyValueStore::FilePath();
    // The file has to exist before the reader starts, since a missing one reads as empty text and
    // would count as unreadable.
    ASSERT_TRUE(KeyValueStore::Save());
    constexpr int SAVES = 60;
    std::atomic<int> failures{0};
    std::atomic<bool> done{false};
    // Both views are read before either writer saves, so neither holds the other's keys.
    KeyValueStoreState firstStore(path), secondStore(path);
    // Each state is touched by one thread only; what the writers share is the file and the atomic
    // failure count. The 200-character text makes the file longer, so that a partial write is
    // easier to notice.
    auto writer = [&](KeyValueStoreState& store, const std::string& name) {
        for (int i = 0; i < SAVES; ++i) {
            store.values[name] = i;
            store.values[name + ".text"] = std::string(200, static_cast<char>('a' + i % 26));
            if (!store.SaveNow()) ++failures;
        }
    };
    // Plain ints are enough: the reader thread alone changes them, and they are checked after it
    // is joined.
    int snapshots = 0, unreadable = 0;
    std::thread first(writer, std::ref(firstStore), "first"), second(writer, std::ref(secondStore), "second");
    std::thread reader([&] {
        while (!done) {
            const std::string text = ReadFile(path);
            ++snapshots;
            // With exceptions turned off, broken text parses to a discarded value that is not an
            // object. An exception leaving the thread would end the program.
            if (!nlohmann::json::parse(text, nullptr, false).is_object()) ++unreadable;
        }
    });
    first.join();
    second.join();
    // Set after both writers have finished, so the reader does not stop while saves are still
    // going on.
    done = true;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_GT(snapshots, 0);
    EXPECT_EQ(unreadable, 0);
    // Whoever saved last wrote the whole of its own view.
    RestartWorld();
    // Either writer may have been last, but its final save holds its own counter at 59.
    EXPECT_EQ(KeyValueStore::GetInt(KeyValueStore::HasKey("first") ? "first" : "second"), SAVES - 1);
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << entry.path();
    }
}

// Mutated copies of a good file: each either loads (keeping only well-formed entries) or is moved
// aside whole, byte for byte; none may crash or hang the load.
TEST_F(KeyValueStoreTest, RandomlyDamagedFilesLoadOrAreMovedAsideIntact) {
    const std::string path = KeyValueStore::FilePath();
    KeyValueStore::SetInt("coins", 120);
    KeyValueStore::SetInt("GameAdService.Local.RewardedAdCount", 3);
    KeyValueStore::SetFloat("volume", 0.75f);
    KeyValueStore::SetString("name", "玩家10001");
    KeyValueStore::SetString("date", "2025-07-01");
    ASSERT_TRUE(KeyValueStore::Save());
    const std::string good = ReadFile(path);
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();

    // A fixed seed repeats the same sequence, so the case number in a failure message identifies
    // the damaged text.
    std::mt19937 random(20250701);
    constexpr int CASES = 1500;
    for (int i = 0; i < CASES; ++i) {
        const std::string damaged = fuzz::Mutate(good, random);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
        // Loads in its constructor, straight from the path, without restarting the world for each
        // case.
        KeyValueStoreState store(path);
        bool asideIntact = true;
        int asideFiles = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename().string().find(".corrupt-") == std::string::npos) continue;
            ++asideFiles;
            asideIntact = asideIntact && ReadFile(entry.path().string()) == damaged;
            // Removed so that the next case finds no file but its own.
            std::filesystem::remove(entry.path());
        }
        if (asideFiles > 0) {
            ASSERT_TRUE(asideIntact) << "case " << i;
            ASSERT_TRUE(store.values.empty()) << "case " << i;
        } else {
            ASSERT_EQ(ReadFile(path), damaged) << "case " << i << ": loading must not rewrite the file";
        }
        store.dirty = false;   // nothing to save: the next case writes its own file
    }
}
