/*
 * Turns argv into values in the caller's own variables. The Add methods store options with a
 * closure that checks a text and writes the target; Parse matches arguments to options by name and
 * runs the closures, and Usage lists the same options as help. Targets are held by reference, so
 * they must outlive the last Parse, and options must be added before it. Parse works left to right
 * and stops at the first error, so targets set by earlier arguments stay changed.
 */
#include "engine/app/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace engine {

CommandLine::CommandLine(std::string program, std::string summary)
    : program_(std::move(program)), summary_(std::move(summary)) {}

void CommandLine::AddFlag(const std::string& name, const std::string& help, bool& target) {
    options_.push_back({name, "", help, [&target](const std::string&, std::string&) {
                            target = true;
                            return true;
                        }});
}

void CommandLine::AddInt(const std::string& name, const std::string& valueName, const std::string& help,
                         int& target, int minimum, int maximum) {
    options_.push_back({name, valueName, help, [&target, minimum, maximum](const std::string& text, std::string& why) {
                            char* end = nullptr;
                            // strtoll sets errno on overflow but does not clear it on success, so
                            // an old ERANGE would reject a good number.
                            errno = 0;
                            // Reading into a long long lets the range check see values too big for
                            // an int, so the later cast loses nothing. With limits 1 to 100, "12x"
                            // fails on the leftover "x" and "500" on the maximum.
                            const long long value = std::strtoll(text.c_str(), &end, 10);
                            if (text.empty() || end == text.c_str() || *end != '\0' || errno == ERANGE ||
                                value < minimum || value > maximum) {
                                why = "a whole number from " + std::to_string(minimum) + " to " +
                                      std::to_string(maximum);
                                return false;
                            }
                            target = static_cast<int>(value);
                            return true;
                        }});
}

void CommandLine::AddString(const std::string& name, const std::string& valueName, const std::string& help,
                            std::string& target) {
    options_.push_back({name, valueName, help, [&target](const std::string& text, std::string& why) {
                            if (text.empty()) {
                                why = "a value that is not empty";
                                return false;
                            }
                            target = text;
                            return true;
                        }});
}

const CommandLine::Option* CommandLine::Find(const std::string& name) const {
    // When a name was added twice, the option added first wins.
    for (const Option& option : options_) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

int CommandLine::Fail(const std::string& message) const {
    std::fprintf(stderr, "%s: %s (see %s --help)\n", program_.c_str(), message.c_str(), program_.c_str());
    return BAD_USAGE;
}

std::optional<int> CommandLine::Parse(int argc, const char* const* argv) const {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i] != nullptr ? argv[i] : "";
        // Help ends parsing at once: an error after it goes unreported, while one before it has
        // already returned.
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage().c_str(), stdout);
            return 0;
        }
        // "--frames=10" reads like "--frames 10".
        std::string name = arg;
        std::optional<std::string> value;
        // Splits at the first '=', so "--name=a=b" gives the value "a=b". An argument without the
        // leading "--" is looked up whole.
        if (const size_t equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        const Option* option = Find(name);
        if (option == nullptr) return Fail("unknown option '" + arg + "'");
        if (option->valueName.empty()) {
            // "--headless=" fails here too, because an empty value still counts as given.
            if (value) return Fail(name + " takes no value");
        } else if (!value) {
            if (i + 1 >= argc) return Fail(name + " needs " + option->valueName);
            // The next argument is taken as it stands, even one that looks like an option:
            // "--frames --headless" tries "--headless" as the number.
            value = argv[++i];
        }
        std::string why;
        if (!option->take(value.value_or(""), why)) {
            // The value is set whenever this runs, since a flag's closure cannot return false.
            return Fail("bad value '" + *value + "' for " + name + ": expected " + why);
        }
    }
    return std::nullopt;
}

std::string CommandLine::Usage() const {
    std::string text = "usage: " + program_ + " [options]\n" + summary_ + "\n\noptions:\n";
    std::vector<std::string> heads;
    size_t width = std::string("--help").size();
    for (const Option& option : options_) {
        heads.push_back(option.valueName.empty() ? option.name : option.name + " " + option.valueName);
        width = std::max(width, heads.back().size());
    }
    // Help of several lines goes on under its first line.
    const auto line = [&text, width](const std::string& head, const std::string& help) {
        std::string padded = "  " + head + std::string(width - head.size() + 2, ' ');
        for (const char c : help) {
            padded += c;
            if (c == '\n') padded += std::string(width + 4, ' ');
        }
        text += padded + "\n";
    };
    for (size_t i = 0; i < options_.size(); ++i) line(heads[i], options_[i].help);
    line("--help", "show this help and exit");
    return text;
}

}  // namespace engine
