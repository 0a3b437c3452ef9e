// What the network screens hear of the session while one of them is shown: hosts that answer a
// search, the result of a connect, the host's start of the match, a chat line, changes of the
// sides or of the match settings. The screen installs itself while it is current; with none
// installed the messages still do their work and nobody is told.
#pragma once

#include <cstdint>
#include <string_view>

namespace w9 {

class SessionScreenLink {
public:
    virtual ~SessionScreenLink() = default;
    virtual void OnHostFound(int /*hostId*/) {}
    virtual void OnConnectResult(std::int32_t /*code*/) {}
    virtual void OnSearchFailed(std::int32_t /*code*/) {}
    // The host started the match (a client hears it).
    virtual void OnMatchStarting() {}
    virtual void OnChatLine(std::string_view /*text*/, std::uint32_t /*colour*/) {}
    // The sides, their roles or the match settings changed.
    virtual void OnSessionChanged() {}
    // The host's choice of scenario arrived; the scenario is the session's own now, or is asked
    // for when this machine lacks it.
    virtual void OnScenarioChosen(bool present) { (void)present; }
    // A lobby command asks the host's screen to start the match.
    virtual void StartFromCommand() {}
};

// The screen that listens, or null.
SessionScreenLink* CurrentSessionScreen();
// Installs the screen (null for none) and gives back the one it replaces.
SessionScreenLink* SetSessionScreen(SessionScreenLink* screen);

}  // namespace w9
