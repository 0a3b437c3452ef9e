// Call stacks in the log, for assertions and for the crash handler of the platform layer.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace w9 {

// At most this many addresses are written for one stack.
inline constexpr std::size_t MaxCallStackDepth = 100;

// Writes one Serious line per address: "<module file>\t0x<module base>\t0x<address>". Safe to call
// from a crash handler: it allocates nothing beyond what writing a log line needs.
void LogCallStack(std::span<const std::uintptr_t> addresses);

// Writes the report of a fatal fault: a header naming the calling thread (when it has a name),
// what happened and where, then the call stack as LogCallStack does.
void LogCrash(std::string_view what, std::uintptr_t address,
              std::span<const std::uintptr_t> callStack);

// Collects the calling thread's return addresses, innermost first, skipping this many callers.
std::size_t CaptureCallStack(std::span<std::uintptr_t> addresses, int skip = 0);

}  // namespace w9
