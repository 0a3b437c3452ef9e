// Starting other programs, never through a shell: every argument reaches the program as it is.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace w9 {

class ChildProcess {
public:
    explicit ChildProcess(int pid) : m_Pid(pid) {}
    ChildProcess(ChildProcess&& other) noexcept : m_Pid(std::exchange(other.m_Pid, 0)) {}
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    // A child that nobody waited for is reaped in the background when it ends.
    ~ChildProcess();

    // Waits for the end; answers the exit status, or -1 when it was killed by a signal.
    int Wait();

    int Pid() const { return m_Pid; }

private:
    int m_Pid;
};

// Starts the program (searched on PATH when the name holds no '/') with the given arguments, the
// first of which is the program's own name. Answers nothing, with the reason in `error`, when it
// cannot be started.
std::optional<ChildProcess> StartProgram(std::span<const std::string> arguments,
                                         std::string* error = nullptr);
// Starts it and waits: the exit status, or -1 when it could not start or was killed.
int RunProgram(std::span<const std::string> arguments);

// Opens a web address with the desktop's handler, without waiting.
bool OpenUrl(std::string_view url);

}  // namespace w9
