// The session's messages: players that join and leave, the side table, ready and start, the
// settings that the lobby changes, and the chat.
#include <algorithm>
#include <string>

#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/files/byte_reader.h"
#include "core/settings/game_complexity.h"
#include "core/settings/local_strings.h"
#include "gui/message_box.h"
#include "gui/message_log.h"
#include "level/level_frame.h"
#include "monster/monster.h"
#include "multiplayer/match/match_start.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/network_game.h"
#include "multiplayer/replay/gameplay_recorder.h"
#include "multiplayer/scenario/scenario_summary.h"
#include "multiplayer/session/network_session.h"
#include "multiplayer/session/server_session.h"
#include "multiplayer/side_manager.h"
#include "multiplayer/wire/arrival.h"
#include "multiplayer/wire/batches.h"
#include "multiplayer/wire/lobby_settings.h"
#include "multiplayer/wire/message_processing.h"
#include "multiplayer/wire/scenario_transfer.h"
#include "multiplayer/wire/session_screen_link.h"
#include "multiplayer/wire/side_table.h"
#include "physics/ground_object.h"
#include "world/game_mode.h"
#include "world/game_requests.h"

namespace w9 {
namespace {

constexpr int SessionLostText = 670;
constexpr int SideReadyText = 671;
constexpr int MatchBeginsText = 672;
constexpr Argb Green = 0xFF00FF00u;
constexpr Argb Yellow = 0xFFFFFF00u;

bool InLobby() { return CurrentNetworkGameState() == NetworkGameState::None; }

void AddLogLine(std::string_view text, Argb colour) {
    if (ConsoleInfo* log = Installed<ConsoleInfo>::Find()) log->AddLine(text, colour);
}

void BroadcastSideTable(const SideManager& sides) {
    BroadcastMessage(BuildSideTableMessage(sides));
}

bool ApplyPlayerJoined(SideManager& sides, const MessageNode& node) {
    PlayerRecord joined;
    if (CurrentNetworkRole() != NetworkRole::Server || !joined.SetFromJoin(node.Payload))
        return false;
    if (sides.FindSideOfRemotePlayer(joined.ManID) != NoSide) return false;
    if (sides.AddPlayerSide(joined.ManID, joined.PlayerName) < 0) return false;
    // The newcomer learns the scenario first, then who plays which of its roles.
    if (sides.CurrentScenario().Loaded)
        BroadcastMessage(BuildSummarySetting(MessageKind::SettingChanged,
                                             ScenarioSummary::From(sides.CurrentScenario())));
    BroadcastSideTable(sides);
    return true;
}

bool AllSidesReady(const SideManager& sides) {
    for (int index = 0; index < sides.Count(); ++index)
        if (!sides.Side(index)->Ready) return false;
    return sides.Count() > 0;
}

// The server starts the match when every side has its level loaded; it tells the clients and
// starts here. A side that says it is ready in the lobby starts nothing.
void StartWhenAllReady(const SideManager& sides) {
    if (CurrentNetworkRole() != NetworkRole::Server ||
        CurrentNetworkGameState() != NetworkGameState::Starting || !AllSidesReady(sides))
        return;
    MessageNode start = MessageNode::Make(MessageKind::GameStart);
    BroadcastMessage(start);
    ApplyMessage(start);
}

bool ApplyPlayerLeft(SideManager& sides, const MessageNode& node) {
    PlayerRecord left;
    if (CurrentNetworkRole() != NetworkRole::Server || !left.SetFromJoin(node.Payload))
        return false;
    int side = sides.FindSideOfRemotePlayer(left.ManID);
    if (side == NoSide) return false;
    sides.RemoveSide(side);
    if (PauseState* pause = FindPause()) pause->ClearSideFlags(side);
    if (CurrentNetworkGameState() == NetworkGameState::Starting) StartWhenAllReady(sides);
    BroadcastSideTable(sides);
    return true;
}

bool ApplySideTableMessage(SideManager& sides, const MessageNode& node) {
    ByteReader in(node.Payload, "side table");
    std::optional<std::vector<SideTableRow>> rows = ReadSideTable(in);
    if (!rows) return false;
    ApplySideTable(sides, *rows);
    return true;
}

// The transport's connect result: the result code and the server's reply word, whose low byte
// is this player's key.
bool ApplyConnectResult(SideManager& sides, const MessageNode& node) {
    ByteReader in(node.Payload, "connect result");
    std::int32_t result = in.I32();
    std::uint32_t reply = in.U32();
    MPSide* local = sides.Side(sides.LocalSide());
    if (!in.Ok() || !local) return false;
    if (result == 0) local->Player.ManID = int(reply & 0xFF);
    if (SessionScreenLink* screen = CurrentSessionScreen()) screen->OnConnectResult(result);
    return true;
}

// What the transport tells of a host search: a host answered (its entry id), or the search
// failed (its result code).
bool TellSearch(const MessageNode& node) {
    ByteReader in(node.Payload, "host search");
    std::int32_t value = in.I32();
    SessionScreenLink* screen = CurrentSessionScreen();
    if (!in.Ok() || !screen) return false;
    if (node.Kind == MessageKind::HostFound) {
        screen->OnHostFound(value);
    } else {
        screen->OnSearchFailed(value);
    }
    return true;
}

// The host's difficulty flags, sent as it starts the match.
bool ApplyGameOptions(const MessageNode& node) {
    GameComplexity* complexity = Installed<GameComplexity>::Find();
    if (!complexity || node.Payload.size() != GameComplexity::FlagCount) return false;
    for (int flag = 0; flag < GameComplexity::FlagCount; ++flag)
        complexity->SetFlag(flag, node.Payload[flag] != 0);
    if (CurrentNetworkRole() == NetworkRole::Client)
        if (SessionScreenLink* screen = CurrentSessionScreen()) screen->OnMatchStarting();
    return true;
}

bool ApplySideReady(SideManager& sides, const MessageNode& node) {
    MPSide* side = sides.Side(node.Sender);
    if (!side) return false;
    side->Ready = true;
    if (CurrentNetworkRole() == NetworkRole::Server) SendToOtherRemotePlayers(node);
    if (node.Sender == 0)
        for (int index = 0; index < sides.Count(); ++index)
            if (sides.Side(index)->Player.AI) sides.Side(index)->Ready = true;
    AddLogLine(side->Player.PlayerName + " " + std::string(GetLocalString(SideReadyText)), Green);
    StartWhenAllReady(sides);
    return true;
}

bool ApplyGameStart(const MessageNode& node) {
    ByteReader in(node.Payload, "game start");
    std::int32_t nextObject = in.I32();
    if (!in.Ok()) return false;
    // Every peer numbers the ground objects of the match from the server's counter.
    if (CurrentNetworkRole() == NetworkRole::Client) SetNextGroundObjectId(nextObject);
    SetNetworkGameState(NetworkGameState::Playing);
    if (NetworkSession* session = CurrentNetworkSession()) session->MatchTraffic() = {};
    if (SideManager* sides = Sides()) StartMatchRules(*sides, nextObject);
    // Every match is recorded from its level's start, under the next numbered name; the
    // statistics window at its end asks whether to keep the record.
    if (Recorder().State() == RecorderState::Idle && IsLevelLoaded()) {
        Recorder().SetName(std::nullopt);
        Recorder().StartRecording();
    }
    SwitchScreen(IsLocalSideEliminated() ? ScreenId::MultiplayerCountdown : ScreenId::MainHud);
    AddLogLine(GetLocalString(MatchBeginsText), Yellow);
    return true;
}

// The transport lost the server: the player is told, a recording under way stops unwritten, the
// session ends and the main menu comes back.
bool ApplySessionLost() {
    Recorder().Stop(false);
    ShowMessageBox(GetLocalString(SessionLostText), BoxAnswer::Ok);
    ClearIncomingMessages();
    CloseNetworkTransport();
    SetNetworkGameState(NetworkGameState::None);
    SwitchScreen(ScreenId::MainMenu);
    return true;
}

bool RoleHeldByAnother(const SideManager& sides, int side, int role) {
    for (int index = 0; index < sides.Count(); ++index)
        if (index != side && role != -1 && sides.Side(index)->Player.AssignedToRole == role)
            return true;
    return false;
}

// A player's request of the lobby: only its own side's role, and the soldier slots of the role
// it plays; indexes in range.
bool MayRequest(const SideManager& sides, const Arrival& arrival, ByteReader& in) {
    auto kind = static_cast<SettingKind>(in.U8());
    int sender = arrival.Node.Sender;
    if (kind == SettingKind::SideRole) {
        int side = in.U8();
        int role = in.I32();
        if (!in.Ok() || side >= sides.Count() || role < -1 || role >= MaxScenarioRoles)
            return false;
        if (arrival.FromRemotePlayer && side != sender) return false;
        return !RoleHeldByAnother(sides, side, role);
    }
    if (kind == SettingKind::SoldierSlot) {
        int role = in.U8();
        int slot = in.U8();
        if (!in.Ok() || role >= MaxScenarioRoles || slot >= MaxRoleSoldiers) return false;
        return !arrival.FromRemotePlayer || sides.Side(sender)->Player.AssignedToRole == role;
    }
    return !arrival.FromRemotePlayer;
}

bool ApplySettingRequest(SideManager& sides, const Arrival& arrival) {
    if (!arrival.AtServer || !InLobby()) return false;
    ByteReader in(arrival.Node.Payload, "setting request");
    if (!MayRequest(sides, arrival, in)) {
        LogMessage(LogLevel::Note, "Network: a setting that side {} asked for is refused",
                   arrival.Node.Sender);
        return false;
    }
    MessageNode changed = MessageNode::Make(MessageKind::SettingChanged);
    changed.Payload = arrival.Node.Payload;
    BroadcastMessage(changed);
    ApplyMessage(changed);
    return true;
}

bool ApplySettingChanged(SideManager& sides, const MessageNode& node) {
    return InLobby() && ApplyLobbySetting(sides, node);
}

}  // namespace

void KickSide(int side) {
    SideManager* sides = Sides();
    const MPSide* target = sides ? sides->Side(side) : nullptr;
    if (!target || side == sides->LocalSide() || CurrentNetworkRole() != NetworkRole::Server)
        return;
    if (!target->Player.AI) {
        if (ServerSession* server = FindServerSession()) server->Kick(target->Player.ManID);
        return;
    }
    sides->RemoveSide(side);
    BroadcastSideTable(*sides);
}

void AnnounceLevelLoaded() {
    SideManager* sides = Sides();
    if (!sides) return;
    MessageNode ready = MessageNode::Make(MessageKind::SideReady);
    if (CurrentNetworkRole() != NetworkRole::Client) {
        ApplyMessage(ready);
        return;
    }
    if (MPSide* local = sides->Side(sides->LocalSide())) local->Ready = true;
    BroadcastMessage(ready);
}

bool ApplySessionMessage(const Arrival& arrival) {
    SideManager* sides = Sides();
    if (!sides) return false;
    const MessageNode& node = arrival.Node;
    switch (node.Kind) {
        case MessageKind::PlayerJoined: return ApplyPlayerJoined(*sides, node);
        case MessageKind::PlayerLeft: return ApplyPlayerLeft(*sides, node);
        case MessageKind::SideTable: return ApplySideTableMessage(*sides, node);
        case MessageKind::SessionLost: return ApplySessionLost();
        case MessageKind::ConnectResult: return ApplyConnectResult(*sides, node);
        case MessageKind::HostFound:
        case MessageKind::HostSearchFailed: return TellSearch(node);
        case MessageKind::GameOptions: return ApplyGameOptions(node);
        case MessageKind::SideReady: return !MatchRunning() && ApplySideReady(*sides, node);
        case MessageKind::GameStart: return ApplyGameStart(node);
        case MessageKind::SettingRequest: return ApplySettingRequest(*sides, arrival);
        case MessageKind::SettingChanged: return ApplySettingChanged(*sides, node);
        case MessageKind::ScenarioRequest: return ApplyScenarioRequest(arrival);
        case MessageKind::ScenarioFile: return ApplyScenarioFile(arrival);
        case MessageKind::ChatLine: return ApplyChatLine(arrival);
        default: return false;
    }
}

}  // namespace w9
