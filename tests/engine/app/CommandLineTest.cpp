/*
 * Checks the command line parser through what a caller gets from it: the status, the variables
 * tied to the options and the text on both output streams. ParseArgs sets up the same three
 * options each time, parses with the output captured and hands everything back in one value. An
 * empty status means the program may go on, 0 that help was shown and 2 that the line was refused.
 */
#include "engine/app/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using engine::CommandLine;

namespace {

struct Parsed {
    std::optional<int> status;
    bool headless = false;
    // Lies outside the accepted range of 1 to 1000000, so an untouched value cannot pass for a
    // parsed one.
    int frames = -1;
    std::string file;
    std::string out;
    std::string err;
};

Parsed ParseArgs(const std::vector<std::string>& words) {
    // The options write into the fields of this object, so it has to exist before they are added
    // and stay in place until Parse returns.
    Parsed parsed;
    CommandLine args("game", "Runs the game.");
    args.AddFlag("--headless", "no window", parsed.headless);
    args.AddInt("--frames", "N", "stop after N frames", parsed.frames, 1, 1000000);
    args.AddString("--settings", "FILE", "the settings file\nshared with the service", parsed.file);
    std::vector<const char*> argv = {"game"};
    for (const std::string& word : words) argv.push_back(word.c_str());
    testing::internal::CaptureStdout();
    // GoogleTest allows one capture per stream at a time, so both are fetched below before
    // returning; otherwise the next call could not start its own.
    testing::internal::CaptureStderr();
    parsed.status = args.Parse(static_cast<int>(argv.size()), argv.data());
    parsed.out = testing::internal::GetCapturedStdout();
    parsed.err = testing::internal::GetCapturedStderr();
    return parsed;
}

TEST(CommandLine, ReadsKnownOptionsAndRefusesEverythingElseWithOneLine) {
    struct Row {
        const char* name;
        std::vector<std::string> words;
        std::optional<int> status;
        const char* error;   // the start of the one error line; nullptr when none
    };
    const Row rows[] = {
        {"nothing", {}, std::nullopt, nullptr},
        {"a flag and a number", {"--headless", "--frames", "300"}, std::nullopt, nullptr},
        {"a value after '='", {"--frames=25", "--settings=/tmp/s.json"}, std::nullopt, nullptr},
        {"a word for a number", {"--frames", "abc"}, 2, "game: bad value 'abc' for --frames: expected a whole number"},
        {"a number with a tail", {"--frames", "10x"}, 2, "game: bad value '10x' for --frames"},
        {"below the range", {"--frames", "0"}, 2, "game: bad value '0' for --frames"},
        {"past 64 bits", {"--frames", "99999999999999999999"}, 2, "game: bad value"},
        {"a missing value", {"--headless", "--frames"}, 2, "game: --frames needs N"},
        {"an empty text", {"--settings="}, 2, "game: bad value '' for --settings"},
        {"a value for a flag", {"--headless=yes"}, 2, "game: --headless takes no value"},
        {"an unknown option", {"--fullscreen"}, 2, "game: unknown option '--fullscreen' (see game --help)"},
        {"a stray word", {"frames"}, 2, "game: unknown option 'frames'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Parsed parsed = ParseArgs(row.words);
        EXPECT_EQ(parsed.status, row.status);
        EXPECT_TRUE(parsed.out.empty());
        if (row.error == nullptr) {
            EXPECT_TRUE(parsed.err.empty()) << parsed.err;
        } else {
            // Searching backwards from position 0 can match only at the very start, so a row may
            // give just the beginning of its message.
            EXPECT_EQ(parsed.err.rfind(row.error, 0), 0u) << parsed.err;
            // The first newline must also be the last character. For an empty text both sides come
            // out as npos, so it is the check above that catches a missing message.
            EXPECT_EQ(parsed.err.find('\n'), parsed.err.size() - 1) << "one line: " << parsed.err;
        }
    }
    const Parsed full = ParseArgs({"--headless", "--frames=25", "--settings", "a.json"});
    EXPECT_TRUE(full.headless);
    EXPECT_EQ(full.frames, 25);
    EXPECT_EQ(full.file, "a.json");
}

TEST(CommandLine, HelpListsEveryOptionAndStops) {
    for (const char* word : {"--help", "-h"}) {
        SCOPED_TRACE(word);
        // The unknown option stands after the help word. Parsing stops at help, so the status is 0
        // and no error is printed.
        const Parsed parsed = ParseArgs({"--frames", "5", word, "--bogus"});
        EXPECT_EQ(parsed.status, 0);
        EXPECT_TRUE(parsed.err.empty());
        EXPECT_EQ(parsed.out.rfind("usage: game [options]\nRuns the game.\n", 0), 0u) << parsed.out;
        for (const char* listed : {"--headless", "--frames N", "--settings FILE", "--help"}) {
            EXPECT_NE(parsed.out.find(listed), std::string::npos) << listed;
        }
        EXPECT_NE(parsed.out.find("the settings file\n"), std::string::npos);
    }
}

}  // namespace
