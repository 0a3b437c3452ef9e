#include "platform/system/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace w9 {

namespace {

int ExitStatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

int WaitFor(int pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return ExitStatusOf(status);
}

// Reaps a child that nobody waits for, so that it leaves no zombie behind.
void ReapLater(int pid) {
    std::thread([pid] { WaitFor(pid); }).detach();
}

}  // namespace

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        if (m_Pid > 0) ReapLater(m_Pid);
        m_Pid = std::exchange(other.m_Pid, 0);
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    if (m_Pid > 0) ReapLater(m_Pid);
}

int ChildProcess::Wait() {
    if (m_Pid <= 0) return -1;
    return WaitFor(std::exchange(m_Pid, 0));
}

std::optional<ChildProcess> StartProgram(std::span<const std::string> arguments,
                                         std::string* error) {
    if (arguments.empty()) {
        if (error) *error = "No program was named.";
        return std::nullopt;
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int result = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (result != 0) {
        if (error) *error = arguments[0] + ": " + std::strerror(result);
        return std::nullopt;
    }
    return ChildProcess(pid);
}

int RunProgram(std::span<const std::string> arguments) {
    std::optional<ChildProcess> child = StartProgram(arguments);
    return child ? child->Wait() : -1;
}

bool OpenUrl(std::string_view url) {
    // "--" would be shown as a page by some handlers, so an address that looks like an option is
    // refused instead.
    if (url.empty() || url.front() == '-') return false;
    std::string arguments[] = {"xdg-open", std::string(url)};
    return StartProgram(arguments).has_value();
}

}  // namespace w9
