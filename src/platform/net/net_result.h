// The result codes of the network transport. A connect, a host search or a session ends with one
// of them, and a refused connect carries the host's reason to the client. The values are stored:
// the screens compare them and show their texts, and they cross the network in a refusal.
#pragma once

#include <cstdint>

namespace w9 {

enum class NetResult : std::int32_t {
    Ok = 0,
    Failed = static_cast<std::int32_t>(0x80004005u),
    OutOfMemory = static_cast<std::int32_t>(0x8007000Eu),
    AlreadyClosing = static_cast<std::int32_t>(0x80158030u),
    AlreadyConnected = static_cast<std::int32_t>(0x80158040u),
    AlreadyStarted = static_cast<std::int32_t>(0x80158060u),
    Connecting = static_cast<std::int32_t>(0x80158150u),
    ConnectionLost = static_cast<std::int32_t>(0x80158160u),
    DataTooLarge = static_cast<std::int32_t>(0x80158175u),
    HostRefused = static_cast<std::int32_t>(0x80158270u),
    HostEndedSession = static_cast<std::int32_t>(0x80158280u),
    IncompleteAddress = static_cast<std::int32_t>(0x80158290u),
    WrongPassword = static_cast<std::int32_t>(0x80158330u),
    NoConnection = static_cast<std::int32_t>(0x80158480u),
    NoAnswer = static_cast<std::int32_t>(0x80158510u),
    NotHosting = static_cast<std::int32_t>(0x80158530u),
    SessionFull = static_cast<std::int32_t>(0x80158610u),
    TimedOut = static_cast<std::int32_t>(0x80158630u),
    NotStarted = static_cast<std::int32_t>(0x80158640u),
    // The player gave up; the screens report nothing for it.
    Cancelled = static_cast<std::int32_t>(0x80158650u),
};

constexpr std::int32_t Code(NetResult result) { return static_cast<std::int32_t>(result); }

// The number of the local text that explains a result code: 606 for success, 645 for a code the
// table does not know.
int NetResultTextId(std::int32_t code);

}  // namespace w9
