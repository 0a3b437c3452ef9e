// The players' chat (message kind 45): the server passes a line on to those who may read it, and
// takes a line that begins with a backslash as a command of the lobby; every peer shows the lines
// of its friends and everyone's lines that are not for a team only.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "control/hud/phrase_balloon.h"
#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/files/byte_reader.h"
#include "core/settings/local_strings.h"
#include "gui/message_log.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/world_facts.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/network_game.h"
#include "multiplayer/scenario/scenario_list.h"
#include "multiplayer/scenario/scenario_summary.h"
#include "multiplayer/side_manager.h"
#include "multiplayer/wire/arrival.h"
#include "multiplayer/wire/lobby_settings.h"
#include "multiplayer/wire/message_processing.h"
#include "multiplayer/wire/session_screen_link.h"

namespace w9 {
namespace {

constexpr int UnknownSideText = 950;
constexpr Argb Red = 0xFFFF0000u;
constexpr Argb Green = 0xFF00FF00u;
constexpr float BalloonSecondsPerCharacter = 0.17f;
// The lobby writes each side's lines in a colour of its own.
constexpr std::array<Argb, 8> ChatColours{0xFFFFFFFFu, 0xFF23230Bu, 0xFFFFFF00u, 0xFFFF0000u,
                                          0xFF0000FFu, 0xFF00FF00u, 0xFFAE00E0u, 0xFF000000u};

bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

void Say(std::string_view text) {
    MessageNode line = BuildChatMessage(text, false);
    BroadcastMessage(line);
}

// "\scenario name": a scenario file of that plain name under the scenarios' folder becomes the
// session's, for everybody. A name that would leave the folder is refused.
void ChooseScenarioByName(std::string_view name) {
    std::string file = std::string(name) + std::string(ScenarioExtension);
    if (!IsPlainScenarioFileName(file)) {
        LogMessage(LogLevel::Note, "Network: no scenario may be named \"{}\"",
                   std::string(name.substr(0, 32)));
        return;
    }
    std::optional<Scenario> scenario = LoadScenarioFile(std::string(ScenarioFolder) + "\\" + file);
    if (!scenario) return;
    MessageNode chosen =
        BuildSummarySetting(MessageKind::SettingChanged, ScenarioSummary::From(*scenario));
    BroadcastMessage(chosen);
    ApplyMessage(chosen);
}

// The server's commands, for the lobby only: "\ready" tells everyone that the side is ready,
// "\start" starts the match as the host's Start does, "\scenario name" chooses a scenario.
void RunChatCommand(const SideManager& sides, const MessageNode& node, std::string_view line) {
    std::string_view command = line.substr(
        1, line.find(' ') == std::string_view::npos ? std::string_view::npos : line.find(' ') - 1);
    if (CurrentNetworkGameState() != NetworkGameState::None) {
        LogMessage(LogLevel::Note, "Network: a chat command of side {} outside the lobby ignored",
                   node.Sender);
        return;
    }
    const MPSide* side = sides.Side(node.Sender);
    if (SameWord(command, "ready") && side) {
        Say(side->Player.PlayerName + " is ready!");
        return;
    }
    if (SameWord(command, "start")) {
        if (SessionScreenLink* screen = CurrentSessionScreen()) screen->StartFromCommand();
        return;
    }
    if (SameWord(command, "scenario") && line.size() > command.size() + 2) {
        ChooseScenarioByName(line.substr(command.size() + 2));
        return;
    }
    LogMessage(LogLevel::Note, "Network: chat command \"{}\" of side {} is not handled here",
               std::string(command.substr(0, 16)), node.Sender);
}

void PassOn(const MessageNode& node, bool teamOnly) {
    for (int side = 0; side < SideCount(); ++side) {
        if (!IsRemotePlayerSide(side)) continue;
        if (teamOnly && SideRelation(node.Sender, side) != Relation::Friend) continue;
        SendMessageToSide(side, node);
    }
}

void ShowChatLine(const SideManager& sides, int sender, const std::string& text) {
    const MPSide* side = sides.Side(sender);
    std::string name =
        side ? side->Player.PlayerName : std::string(GetLocalString(UnknownSideText));
    bool friendly = SideRelation(sender, sides.LocalSide()) == Relation::Friend;
    if (ConsoleInfo* log = Installed<ConsoleInfo>::Find(); log && OnMainHud())
        log->AddFormattedLine(friendly ? Green : Red, "[{}]: {}", name, text);
    std::vector<MonsterId> members = sides.Members(sender);
    const Monster* speaker = members.empty() ? nullptr : FindMonsterById(members.front());
    if (speaker && OnMainHud())
        ShowPhraseBalloon(speaker->FacePicture(), text,
                          BalloonSecondsPerCharacter * static_cast<float>(text.size()), -1);
    if (SessionScreenLink* screen = CurrentSessionScreen())
        screen->OnChatLine(name + ": " + text,
                           ChatColours[std::size_t(std::min(sender, int(ChatColours.size()) - 1))]);
}

}  // namespace

void ChatSend(std::string_view text, bool teamOnly) {
    MessageNode line = BuildChatMessage(text, teamOnly);
    BroadcastMessage(line);
    // The server hears its own line at once; a client's comes back from the server.
    if (CurrentNetworkRole() != NetworkRole::Client) ApplyMessage(line);
}

bool ApplyChatLine(const Arrival& arrival) {
    const SideManager* sides = Sides();
    const MessageNode& node = arrival.Node;
    ByteReader in(node.Payload, "chat line");
    std::string text = in.ZeroTerminatedText(node.Payload.size());
    bool teamOnly = in.U8() != 0;
    if (!in.Ok() || !sides) return false;
    if (arrival.AtServer && node.Sender != sides->LocalSide()) {
        if (text.starts_with('\\')) {
            RunChatCommand(*sides, node, text);
            return true;
        }
        PassOn(node, teamOnly);
    }
    if (!teamOnly || SideRelation(node.Sender, sides->LocalSide()) == Relation::Friend)
        ShowChatLine(*sides, node.Sender, text);
    return true;
}

}  // namespace w9
