#include "core/base/assert.h"

#include <atomic>

#include "core/base/call_stack.h"
#include "core/base/log.h"

namespace w9 {
namespace {

std::atomic<bool> s_Reporting{false};

}  // namespace

std::string_view ShortSourcePath(std::string_view path) {
    // The build names sources relative to its own folder, or in full.
    while (path.starts_with("../")) path.remove_prefix(3);
    if (path.starts_with("./")) path.remove_prefix(2);
    if (path.empty() || path.front() != '/') return path;
    std::size_t src = path.rfind("/src/");
    return src == std::string_view::npos ? path : path.substr(src + 1);
}

void AssertFailed(std::string_view message, WithCallStack callStack, std::source_location where) {
    if (s_Reporting.exchange(true)) return;
    LogMessage(LogLevel::Serious,
               ">-----------------------------------------------------------\n"
               "> Assertion failed: {}\n> {}, {}\n{}",
               message, ShortSourcePath(where.file_name()), where.line(),
               callStack == WithCallStack::Yes
                   ? ">-------------------- Call stack ---------------------------\n"
                   : "");
    if (callStack == WithCallStack::Yes) RaiseCrash();
    s_Reporting = false;
}

void RaiseCrash() {
    std::uintptr_t addresses[MaxCallStackDepth];
    std::size_t count = CaptureCallStack(addresses, 1);
    LogCallStack(std::span(addresses, count));
}

}  // namespace w9
