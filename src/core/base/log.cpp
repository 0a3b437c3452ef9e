#include "core/base/log.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace w9 {
namespace {

// The log's state for the whole run. Lines may come from any thread; the lock is recursive so that
// a crash report raised while a line is being written can still write its own.
struct LogState {
    std::recursive_mutex Lock;
    bool LoggingOn = false;
    int Countdown = 0;
    std::filesystem::path Root;
    std::filesystem::path FileName;
    LogConsole Console;
};

LogState& State() {
    static LogState state;
    return state;
}

std::tm LocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// Appends text to the file; a file that cannot be opened (no "Log" folder) drops the text.
void Append(const std::filesystem::path& file, std::string_view text) {
    std::FILE* out = std::fopen(file.c_str(), "a");
    if (!out) return;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
}

const std::filesystem::path& FileNameLocked(LogState& state) {
    if (!state.FileName.empty()) return state.FileName;
    std::tm t = LocalNow();
    int year = t.tm_year + 1900;
    int month = t.tm_mon + 1;
    state.FileName =
        state.Root / "Log" /
        fmt::format("{}_{:02}_{:02}_{}_{:02}.log", year, month, t.tm_mday, t.tm_hour, t.tm_min);
    Append(state.FileName,
           fmt::format("Log started at {:02}.{:02}.{} {}:{:02}\nVersion {} {}\n", t.tm_mday, month,
                       year, t.tm_hour, t.tm_min, ProgramVersion, EditionTag));
    return state.FileName;
}

}  // namespace

bool WillLog(LogLevel level) { return level >= LogLevel::Serious || IsLoggingOn(); }

void LogLine(LogLevel level, std::string_view text) {
    LogState& state = State();
    std::lock_guard lock(state.Lock);
    if (!(level >= LogLevel::Serious || state.LoggingOn)) return;
    text = text.substr(0, MaxLogLineLength);
    std::string line(text);
    line += '\n';
    Append(FileNameLocked(state), line);
    if (state.Console && level >= LogLevel::Important) {
        state.Console(text, level >= LogLevel::Serious ? ConsoleColour::Red : ConsoleColour::White);
    }
}

bool IsLoggingOn() {
    LogState& state = State();
    std::lock_guard lock(state.Lock);
    return state.LoggingOn;
}

void SetLogging(bool on) {
    LogState& state = State();
    std::lock_guard lock(state.Lock);
    state.LoggingOn = on;
}

void KeepLoggingFor(int frameSteps) {
    LogState& state = State();
    std::lock_guard lock(state.Lock);
    state.Countdown = frameSteps;
    state.LoggingOn = true;
}

void TickLoggingCountdown() {
    LogState& state = State();
    std::lock_guard lock(state.Lock);
    if (state.Countdown >= 0) {
        --state.Countdown;
    } else {
        state.LoggingOn = false;
    }
}

std::filesystem::path GetLogFileName() {
    LogState& state = State();
    std::lock_guard lock(state.Lock);
    return FileNameLocked(state);
}

void SetLogRoot(std::filesystem::path gameFolder) {
    LogState& state = State();
    std::lock_guard lock(state.Lock);
    state.Root = std::move(gameFolder);
}

void SetLogConsole(LogConsole console) {
    LogState& state = State();
    std::lock_guard lock(state.Lock);
    state.Console = std::move(console);
}

void ResetLogForTests() {
    LogState& state = State();
    std::lock_guard lock(state.Lock);
    state.FileName.clear();
    state.Console = nullptr;
    state.Countdown = 0;
    state.LoggingOn = false;
}

}  // namespace w9
