// The game: it runs in its game folder (the working folder) and reads no command line.
#include "app/start_up.h"
#include "core/base/call_stack.h"
#include "platform/system/crash_handler.h"

namespace {

// A crash report goes to the log, which survives the crash: the thread, the signal and where,
// then a line per return address with its module.
void WriteCrashToLog(const w9::CrashReport& report) {
    w9::LogCrash(report.SignalName, report.Address, report.CallStack);
}

}  // namespace

int main() {
    w9::InstallCrashHandler({WriteCrashToLog, {}});
    return w9::RunGame({});
}
