#include "platform/system/crash_handler.h"

#include <execinfo.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "core/base/call_stack.h"

extern char** environ;

namespace w9 {

namespace {

struct FatalSignal {
    int Number;
    std::string_view Name;
};

constexpr std::array<FatalSignal, 5> FatalSignals = {{
    {SIGSEGV, "SIGSEGV"},
    {SIGABRT, "SIGABRT"},
    {SIGFPE, "SIGFPE"},
    {SIGBUS, "SIGBUS"},
    {SIGILL, "SIGILL"},
}};

// Everything the handler needs, made ready when it is installed: a handler may not allocate.
struct Armed {
    CrashWriter Writer = nullptr;
    std::vector<std::string> Program;
    std::vector<char*> Argv;
    std::vector<char> AlternateStack;
    std::array<std::uintptr_t, MaxCallStackDepth> Stack{};
};

Armed& TheArmed() {
    static Armed armed;
    return armed;
}

void WriteText(std::string_view text) {
    while (!text.empty()) {
        ssize_t written = write(STDERR_FILENO, text.data(), text.size());
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

void RestoreDefaults() {
    for (const FatalSignal& fatal : FatalSignals) signal(fatal.Number, SIG_DFL);
}

void OnFatalSignal(int number, siginfo_t* info, void*) {
    // A fault in here ends the process at once instead of coming back.
    RestoreDefaults();
    Armed& armed = TheArmed();
    std::string_view name = "signal";
    for (const FatalSignal& fatal : FatalSignals) {
        if (fatal.Number == number) name = fatal.Name;
    }
    std::size_t depth = CaptureCallStack(armed.Stack);
    CrashReport report{number, name,
                       reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr),
                       std::span<const std::uintptr_t>(armed.Stack.data(), depth)};
    if (armed.Writer) {
        armed.Writer(report);
    } else {
        WriteText("Fatal ");
        WriteText(name);
        WriteText(", call stack:\n");
        std::array<void*, MaxCallStackDepth> frames{};
        for (std::size_t i = 0; i < depth; ++i) frames[i] = reinterpret_cast<void*>(armed.Stack[i]);
        backtrace_symbols_fd(frames.data(), static_cast<int>(depth), STDERR_FILENO);
    }
    if (!armed.Argv.empty()) {
        pid_t pid = 0;
        posix_spawnp(&pid, armed.Argv[0], nullptr, nullptr, armed.Argv.data(), environ);
    }
    _exit(128 + number);
}

bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__) || defined(W9_SANITIZE)
    return true;
#else
    return false;
#endif
}

}  // namespace

bool InstallCrashHandler(CrashHandling handling) {
    if (UnderAddressSanitizer()) return false;
    Armed& armed = TheArmed();
    armed.Writer = handling.Writer;
    armed.Program = std::move(handling.ReportProgram);
    armed.Argv.clear();
    for (std::string& argument : armed.Program) armed.Argv.push_back(argument.data());
    if (!armed.Argv.empty()) armed.Argv.push_back(nullptr);

    // The first walk of the stack loads what it needs; that must not happen inside the handler.
    CaptureCallStack(armed.Stack);

    // A stack of its own, so that an overflow of the main stack can still be reported.
    if (armed.AlternateStack.empty()) {
        armed.AlternateStack.resize(256 * 1024);
        stack_t stack{};
        stack.ss_sp = armed.AlternateStack.data();
        stack.ss_size = armed.AlternateStack.size();
        sigaltstack(&stack, nullptr);
    }
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const FatalSignal& fatal : FatalSignals) sigaction(fatal.Number, &action, nullptr);
    return true;
}

void RemoveCrashHandler() { RestoreDefaults(); }

}  // namespace w9
