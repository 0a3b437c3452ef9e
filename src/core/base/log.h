// The game's log: dated text lines under "Log/" that survive a crash, because every line is
// written and closed at once. Lines are written while logging is on (start-up and the first
// frames, or while a quest event runs) and serious ones always; important lines also reach the
// developer console through a callback that the application installs.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace w9 {

// Stored values: any level is written while logging is on, Serious and above always.
enum class LogLevel : int {
    Trace = 0,
    Detail = 1,
    Info = 2,
    Note = 3,
    Important = 4,  // also shown in the console, in white
    Serious = 5,    // written even with logging off; shown in the console in red
};

enum class ConsoleColour { White, Red };

// How a console shows a log line; the console belongs to the game, so the application installs it.
using LogConsole = std::function<void(std::string_view line, ConsoleColour colour)>;

// A line is cut to this many characters, as the log has always done.
inline constexpr std::size_t MaxLogLineLength = 511;

inline constexpr std::string_view ProgramVersion = "1.13";
inline constexpr std::string_view EditionTag = "linux";

// Whether a line of this level would be written now.
bool WillLog(LogLevel level);

// Writes one line (without its line feed). Use LogMessage for formatted lines.
void LogLine(LogLevel level, std::string_view text);

// A formatted line; the format is checked when the program is built, so no text from data can
// ever act as one.
template <class... Args>
void LogMessage(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
    if (!WillLog(level)) return;
    LogLine(level, fmt::format(format, std::forward<Args>(args)...));
}

bool IsLoggingOn();
void SetLogging(bool on);

// Logging stays on for this many more frame steps, then goes off: the frame step calls
// TickLoggingCountdown once each. A countdown of 0 ends logging with the second step.
void KeepLoggingFor(int frameSteps);
void TickLoggingCountdown();

// The log file of this run: "Log/<year>_<month>_<day>_<hour>_<minute>.log" under the log folder's
// parent, built from the local time on first use (which also writes the file's header) and kept
// for the whole run.
std::filesystem::path GetLogFileName();

// The folder that holds "Log/"; the working folder unless the application sets the game folder.
// Must be set before the first line is written.
void SetLogRoot(std::filesystem::path gameFolder);

// Installs (or, with an empty function, removes) the developer console.
void SetLogConsole(LogConsole console);

// Forgets the log file and console so that a test starts as a fresh run would.
void ResetLogForTests();

}  // namespace w9
