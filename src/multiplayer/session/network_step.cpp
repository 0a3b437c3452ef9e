// The network's share of the main loop: the world lock, whose release lets the session take in
// what the connection brought, and the frame's network step.
#include "multiplayer/network_game.h"
#include "multiplayer/replay/gameplay_recorder.h"
#include "multiplayer/session/client_session.h"
#include "multiplayer/session/network_session.h"
#include "multiplayer/session/server_session.h"
#include "multiplayer/side_manager.h"
#include "multiplayer/wire/batches.h"
#include "world/pause_state.h"

namespace w9 {

namespace {

// The lock is the main thread's alone: it marks the stretches (an event, a frame) during which
// nothing that arrives may be taken in. Like a mutex it belongs to the process, not to a world.
int LockDepth = 0;
bool Polling = false;

void PollSession() {
    NetworkSession* session = CurrentNetworkSession();
    if (!session || Polling) return;
    Polling = true;
    session->Poll();
    Polling = false;
}

}  // namespace

void LockWorld() { ++LockDepth; }

void UnlockWorld() {
    if (LockDepth == 0) return;
    if (--LockDepth == 0) PollSession();
}

int WorldLockCount() { return LockDepth; }

void NetworkStep(float realFrameTime) {
    NetworkSession* session = CurrentNetworkSession();
    if (session) session->Flush();
    if (session && CurrentNetworkGameState() == NetworkGameState::Playing) {
        if (PauseState* pause = FindPause()) pause->TickBudgets(realFrameTime);
    }
    ProcessIncomingMessages();
    UpdateRecorder(realFrameTime);
}

void CloseNetworkTransport() { SetNetworkSession(nullptr); }

bool NetworkSessionOpen() { return CurrentNetworkSession() != nullptr; }

std::int32_t HostNetworkGame(const HostSettings& settings) {
    SetNetworkSession(nullptr);
    SetNetworkRole(NetworkRole::Server);
    std::int32_t result = 0;
    std::unique_ptr<ServerSession> session = ServerSession::Host(settings, result);
    if (session) SetNetworkSession(std::move(session));
    return result;
}

std::int32_t BecomeNetworkClient() {
    SetNetworkSession(nullptr);
    SetNetworkRole(NetworkRole::Client);
    std::int32_t result = 0;
    std::unique_ptr<ClientSession> session = ClientSession::Create(result);
    if (session) SetNetworkSession(std::move(session));
    return result;
}

}  // namespace w9
