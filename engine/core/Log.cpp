#include "engine/core/Log.h"

#include "engine/core/Object.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool consoleInfo = std::getenv("KORM_QUIET_LOG") == nullptr;
};

LogState& State() {
    static LogState state;   // the process's one log; lives until exit
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}
}  // namespace

void Log::Info(const std::string& text, const Object* context) { Write(LogLevel::Info, text, context); }
void Log::Warning(const std::string& text, const Object* context) { Write(LogLevel::Warning, text, context); }
void Log::Error(const std::string& text, const Object* context) { Write(LogLevel::Error, text, context); }

void Log::Write(LogLevel level, const std::string& text, const Object* context) {
    LogEntry entry{level, text, context ? context->name() : std::string()};
    std::vector<std::pair<int, Sink>> sinks;
    bool consoleInfo;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        sinks = State().sinks;
        consoleInfo = State().consoleInfo;
    }
    if (level != LogLevel::Info || consoleInfo) {
        FILE* out = level == LogLevel::Info ? stdout : stderr;
        if (entry.context.empty()) {
            std::fprintf(out, "[%s] %s\n", LevelName(level), text.c_str());
        } else {
            std::fprintf(out, "[%s] %s (%s)\n", LevelName(level), text.c_str(), entry.context.c_str());
        }
        std::fflush(out);
    }
    for (auto& [id, sink] : sinks) sink(entry);
}

int Log::AddSink(Sink sink) {
    std::lock_guard<std::mutex> lock(State().mutex);
    const int id = State().nextId++;
    State().sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard<std::mutex> lock(State().mutex);
    auto& sinks = State().sinks;
    for (auto it = sinks.begin(); it != sinks.end(); ++it) {
        if (it->first == id) {
            sinks.erase(it);
            return;
        }
    }
}

void Log::SetConsoleInfo(bool enabled) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().consoleInfo = enabled;
}

LogCapture::LogCapture() {
    sinkId_ = Log::AddSink([this](const LogEntry& e) { entries_.push_back(e); });
}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId_); }

bool LogCapture::Contains(const std::string& fragment) const { return CountContaining(fragment) > 0; }

bool LogCapture::Contains(LogLevel level, const std::string& fragment) const {
    for (const auto& e : entries_) {
        if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& e : entries_) n += e.level == level ? 1 : 0;
    return n;
}

int LogCapture::CountContaining(const std::string& fragment) const {
    int n = 0;
    for (const auto& e : entries_) n += e.text.find(fragment) != std::string::npos ? 1 : 0;
    return n;
}

std::string LogCapture::Dump() const {
    std::string out;
    for (const auto& e : entries_) {
        out += "[";
        out += LevelName(e.level);
        out += "] ";
        out += e.text;
        out += "\n";
    }
    return out;
}

}  // namespace engine
