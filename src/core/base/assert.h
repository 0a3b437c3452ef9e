// Failed assumptions. A failed assertion is written to the log with its place in the source (and,
// on request, the call stack) and the program goes on: assertions never stop the game.
#pragma once

#include <source_location>
#include <string_view>

namespace w9 {

enum class WithCallStack : bool { No, Yes };

// Reports a failed assumption. A further failure while one is being reported is dropped.
void AssertFailed(std::string_view message, WithCallStack callStack = WithCallStack::No,
                  std::source_location where = std::source_location::current());

// Reports the failure when the condition is false and returns the condition, so that a caller can
// write `if (!Verify(body != nullptr, "no body")) return;`.
inline bool Verify(bool condition, std::string_view message,
                   WithCallStack callStack = WithCallStack::No,
                   std::source_location where = std::source_location::current()) {
    if (!condition) AssertFailed(message, callStack, where);
    return condition;
}

// Writes the calling thread's call stack into the log, one line per return address, and returns.
void RaiseCrash();

// The way a source path is shown in a report: relative to the source tree.
std::string_view ShortSourcePath(std::string_view path);

}  // namespace w9
