// The game: it runs in its game folder (the working folder) and reads no command line.
#include <cstdio>
#include <string>

#include "app/start_up.h"
#include "core/base/call_stack.h"
#include "core/base/log.h"
#include "platform/system/crash_handler.h"

namespace {

// A crash report goes to the log, which survives the crash.
void WriteCrashToLog(const w9::CrashReport& report) {
    w9::LogMessage(w9::LogLevel::Serious, "Crash: {} at {:#x}", report.SignalName, report.Address);
    for (std::uintptr_t address : report.CallStack) {
        w9::LogMessage(w9::LogLevel::Serious, "  {:#x}", address);
    }
}

}  // namespace

int main() {
    w9::InstallCrashHandler({WriteCrashToLog, {}});
    return w9::RunGame({});
}
