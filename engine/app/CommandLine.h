#pragma once
// A program's command-line options: flags and options that take a value, each with a line of
// help. Parse answers --help (and -h) with the usage on standard output, and a bad or unknown
// option with one line on standard error; the caller then exits with the status it returns.
//
//     engine::CommandLine args("game", "Runs KORM.");
//     args.AddFlag("--headless", "no window, no audio device, a fixed time step", headless);
//     args.AddInt("--frames", "N", "stop after N frames", frames, 1, 1000000000);
//     if (const std::optional<int> status = args.Parse(argc, argv)) return *status;

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class CommandLine {
public:
    CommandLine(std::string program, std::string summary);

    void AddFlag(const std::string& name, const std::string& help, bool& target);
    // A whole number from `minimum` to `maximum`; anything else is a bad option.
    void AddInt(const std::string& name, const std::string& valueName, const std::string& help, int& target,
                int minimum, int maximum);
    void AddString(const std::string& name, const std::string& valueName, const std::string& help,
                   std::string& target);

    // Reads argv into the targets. Empty when the program should go on; otherwise the status to
    // exit with: 0 after --help, 2 after a bad or unknown option (or a missing value).
    std::optional<int> Parse(int argc, const char* const* argv) const;
    std::optional<int> Parse(int argc, char** argv) const { return Parse(argc, const_cast<const char* const*>(argv)); }
    std::string Usage() const;

    static constexpr int BAD_USAGE = 2;

private:
    struct Option {
        std::string name;
        std::string valueName;   // empty for a flag
        std::string help;
        // Stores the value; false (with the reason) when it is not one this option takes.
        std::function<bool(const std::string&, std::string&)> take;
    };

    const Option* Find(const std::string& name) const;
    int Fail(const std::string& message) const;

    std::string program_;
    std::string summary_;
    std::vector<Option> options_;
};

}  // namespace engine
