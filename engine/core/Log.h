#pragma once
// One route for information, warnings and errors. Lines go to the console and to any sinks a
// test installs; nothing here throws.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string text;
    std::string context;   // name of the context object, empty without one
};

class Log {
public:
    // A text is copied only for the sinks, so a fixed line costs no heap when none is installed.
    static void Info(std::string_view text, const Object* context = nullptr);
    static void Warning(std::string_view text, const Object* context = nullptr);
    static void Error(std::string_view text, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view text, const Object* context = nullptr);

    using Sink = std::function<void(const LogEntry&)>;
    // Returns an id for RemoveSink. Sinks run on the calling thread, in the order added.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Console output of info lines can be silenced (warnings and errors always print).
    static void SetConsoleInfo(bool enabled);
    // Whether an info line goes anywhere (the console, a sink): a line built on every hit is only
    // worth building when it does.
    static bool InfoEnabled();
};

// Collects every line written while it lives; tests assert on it.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    bool Contains(const std::string& fragment) const;                      // any level
    bool Contains(LogLevel level, const std::string& fragment) const;
    int Count(LogLevel level) const;
    int CountContaining(const std::string& fragment) const;
    void Clear() { entries_.clear(); }
    std::string Dump() const;   // every line, for a failing test's message

private:
    std::vector<LogEntry> entries_;
    int sinkId_ = -1;
};

}  // namespace engine
