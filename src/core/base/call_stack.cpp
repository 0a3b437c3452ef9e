#include "core/base/call_stack.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <string_view>

#include "core/base/log.h"
#include "core/base/thread_name.h"

namespace w9 {

std::size_t CaptureCallStack(std::span<std::uintptr_t> addresses, int skip) {
    void* frames[MaxCallStackDepth + 8];
    int wanted = static_cast<int>(std::min(addresses.size() + skip + 1, std::size(frames)));
    int found = backtrace(frames, wanted);
    std::size_t count = 0;
    // The first frame is this function itself.
    for (int i = 1 + skip; i < found && count < addresses.size(); ++i) {
        addresses[count++] = reinterpret_cast<std::uintptr_t>(frames[i]);
    }
    return count;
}

void LogCallStack(std::span<const std::uintptr_t> addresses) {
    for (std::uintptr_t address : addresses.first(std::min(addresses.size(), MaxCallStackDepth))) {
        Dl_info info{};
        std::string_view module = "?";
        std::uintptr_t base = 0;
        if (dladdr(reinterpret_cast<void*>(address), &info) != 0) {
            if (info.dli_fname) {
                module = info.dli_fname;
                std::size_t slash = module.rfind('/');
                if (slash != std::string_view::npos) module.remove_prefix(slash + 1);
            }
            base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        }
        LogMessage(LogLevel::Serious, "{}\t0x{:016X}\t0x{:016X}\n", module, base, address);
    }
}

void LogCrash(std::string_view what, std::uintptr_t address,
              std::span<const std::uintptr_t> callStack) {
    constexpr std::string_view Rule =
        ">-----------------------------------------------------------\n";
    constexpr std::string_view StackRule =
        ">-------------------- Call stack ---------------------------\n";
    const std::string& thread = ThreadName();
    if (thread.empty()) {
        LogMessage(LogLevel::Serious, "{}> {} at 0x{:016X}\n{}", Rule, what, address, StackRule);
    } else {
        LogMessage(LogLevel::Serious, "{}> {} | {} at 0x{:016X}\n{}", Rule, thread, what, address,
                   StackRule);
    }
    LogCallStack(callStack);
}

}  // namespace w9
