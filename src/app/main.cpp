// The game: it runs in its game folder (the working folder unless the command line names
// another; see ParseCommandLine).
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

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

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string error;
    std::optional<w9::StartOptions> options = w9::ParseCommandLine(args, error);
    if (!options) {
        std::fprintf(stderr,
                     "vestrel: %s\nusage: vestrel [--game-folder FOLDER] [--base-folder FOLDER]\n",
                     error.c_str());
        return w9::ExitCode::BadCommandLine;
    }
    w9::InstallCrashHandler({WriteCrashToLog, {}});
    return w9::RunGame(*options);
}
