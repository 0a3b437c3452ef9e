// The last word of a crashing program: on a fatal signal the call stack goes to the writer that
// the application installed (so that it reaches the log), a report program may be started, and
// the process ends with a non-zero status.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace w9 {

struct CrashReport {
    int Signal = 0;
    std::string_view SignalName;                // "SIGSEGV", ...
    std::uintptr_t Address = 0;                 // the faulting address where the signal gives one
    std::span<const std::uintptr_t> CallStack;  // innermost first
};

// Runs inside the signal handler: it may write files, but should not take locks.
using CrashWriter = void (*)(const CrashReport& report);

struct CrashHandling {
    CrashWriter Writer = nullptr;            // null: the stack goes to standard error
    std::vector<std::string> ReportProgram;  // program and arguments; empty: none is started
};

// Installs the handler for SIGSEGV, SIGABRT, SIGFPE, SIGBUS and SIGILL. In builds with the address
// sanitizer the sanitizer's own report is kept and nothing is installed; answers whether it was.
bool InstallCrashHandler(CrashHandling handling);
// Gives the signals back to their defaults.
void RemoveCrashHandler();

}  // namespace w9
