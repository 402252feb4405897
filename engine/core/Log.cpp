/*
 * Sends log lines to the console and to installed sinks. Info, Warning and Error all end in Write,
 * which first drops an info line nobody wants by looking at two atomics, then takes the current
 * sink list under the mutex, prints, and calls the sinks with the mutex released. AddSink and
 * RemoveSink build a changed copy of the list and publish it under that mutex. LogCapture is built
 * on these: it registers a sink for its lifetime and answers questions about the entries gathered.
 */
#include "engine/core/Log.h"

#include "engine/core/Object.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>

namespace engine {

namespace {
using SinkList = std::vector<std::pair<int, Log::Sink>>;

// The sink list is replaced, never changed in place, so a line takes it by one count under the
// lock and runs it outside (a sink may add or remove sinks).
struct LogState {
    // Guards sinks and nextId; the two atomics can be read without it.
    std::mutex mutex;
    std::shared_ptr<const SinkList> sinks = std::make_shared<const SinkList>();
    // Counts up from 1 and ids are not handed out again on removal, so an old id cannot remove a
    // newer sink.
    int nextId = 1;
    // Info lines start silenced when the variable is set at all, whatever its value;
    // SetConsoleInfo can change that later.
    std::atomic<bool> consoleInfo{std::getenv("KORM_QUIET_LOG") == nullptr};
    // Mirrors the length of sinks so that Write can skip the lock. Every change of the list must
    // update it too.
    std::atomic<int> sinkCount{0};
};

LogState& State() {
    // Built on first use, so other static initialisers can already log.
    static LogState state;   // the process's one log; lives until exit
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    // Reached only by a value cast from outside the enum.
    return "info";
}
}  // namespace

void Log::Info(std::string_view text, const Object* context) { Write(LogLevel::Info, text, context); }
void Log::Warning(std::string_view text, const Object* context) { Write(LogLevel::Warning, text, context); }
void Log::Error(std::string_view text, const Object* context) { Write(LogLevel::Error, text, context); }

void Log::Write(LogLevel level, std::string_view text, const Object* context) {
    LogState& state = State();
    const bool toConsole = level != LogLevel::Info || state.consoleInfo.load(std::memory_order_relaxed);
    // The cheap way out for a silenced info line: no lock and no string.
    if (!toConsole && state.sinkCount.load(std::memory_order_relaxed) == 0) return;
    std::shared_ptr<const SinkList> sinks;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        sinks = state.sinks;
    }
    static const std::string noContext;
    const std::string& contextName = context ? context->name() : noContext;
    if (toConsole) {
        FILE* out = level == LogLevel::Info ? stdout : stderr;
        // A string_view need not end in a zero byte, so the length goes along as the precision,
        // which printf takes as an int.
        const int length = static_cast<int>(text.size());
        if (contextName.empty()) {
            std::fprintf(out, "[%s] %.*s\n", LevelName(level), length, text.data());
        } else {
            std::fprintf(out, "[%s] %.*s (%s)\n", LevelName(level), length, text.data(), contextName.c_str());
        }
        // Flushed per line so that the last lines are not lost in a buffer if the program dies.
        std::fflush(out);
    }
    if (sinks->empty()) return;
    const LogEntry entry{level, std::string(text), contextName};
    // Runs over the list taken above, so a sink added or removed by another sink takes effect from
    // the next line.
    for (const auto& [id, sink] : *sinks) sink(entry);
}

int Log::AddSink(Sink sink) {
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    const int id = state.nextId++;
    auto sinks = std::make_shared<SinkList>(*state.sinks);
    sinks->emplace_back(id, std::move(sink));
    state.sinkCount.store(static_cast<int>(sinks->size()), std::memory_order_relaxed);
    state.sinks = std::move(sinks);
    return id;
}

// An unknown id changes nothing: the copy is dropped and the published list stays.
void Log::RemoveSink(int id) {
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto sinks = std::make_shared<SinkList>(*state.sinks);
    for (auto it = sinks->begin(); it != sinks->end(); ++it) {
        if (it->first == id) {
            sinks->erase(it);
            state.sinkCount.store(static_cast<int>(sinks->size()), std::memory_order_relaxed);
            state.sinks = std::move(sinks);
            return;
        }
    }
}

void Log::SetConsoleInfo(bool enabled) { State().consoleInfo.store(enabled, std::memory_order_relaxed); }

// Must stay the same test that Write makes for an info line, or callers would skip lines that do
// have a reader.
bool Log::InfoEnabled() {
    const LogState& state = State();
    return state.consoleInfo.load(std::memory_order_relaxed) ||
           state.sinkCount.load(std::memory_order_relaxed) > 0;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, which is why the class cannot be copied.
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

// The match is case-sensitive and looks at the text only, not at the context name; an entry counts
// once however often the fragment occurs in it.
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
