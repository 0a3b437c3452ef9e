// The console's commands of a network game: the players' chat, pause time that the server adds
// for everyone, and pause time that one player gives another.
#include <string>

#include "core/base/data_format.h"
#include "core/files/byte_writer.h"
#include "core/settings/local_strings.h"
#include "menus/console/console_commands.h"
#include "menus/console/console_texts.h"
#include "menus/console_window.h"
#include "monster/world_facts.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/network_game.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

using Words = std::span<const std::string>;

// The side whose machine keeps the pause budgets.
constexpr int BudgetKeeperSide = 0;

void Print(std::string_view text) {
    if (Console* console = FindConsole()) console->PrintLine(text);
}

void PrintLocal(int id) { Print(GetLocalString(id)); }

void Say(Words words) {
    if (words.size() < 2) return;
    bool team = EqualsIgnoringCase(words[1], "team");
    std::string text = JoinConsoleWords(words, team ? 2 : 1, " ");
    Print(text);
    ChatSend(text, team);
}

void AddPause(Words words) {
    if (!IsMultiplayerGame()) return PrintLocal(ConsoleText::OnlyInNetworkGame);
    if (words.size() < 2) return Print("Usage: ap time_to_add");
    if (CurrentNetworkRole() != NetworkRole::Server) {
        return PrintLocal(ConsoleText::OnlyServerAddsPause);
    }
    std::optional<float> seconds = ParseConsoleNumber<float>(words[1]);
    PauseState* pause = FindPause();
    // The pause sends the new budgets to every player.
    if (seconds && *seconds > 0 && pause) pause->AddBudget(*seconds);
}

std::optional<int> FindPlayerSide(std::string_view name) {
    for (int side = 0; side < SideCount(); ++side) {
        if (SideName(side) == name) return side;
    }
    return std::nullopt;
}

void SharePause(Words words) {
    if (!IsMultiplayerGame()) return PrintLocal(ConsoleText::OnlyInNetworkGame);
    if (words.size() < 3) return Print("Usage: sp player_name time_to_share");
    std::optional<int> target = FindPlayerSide(words[1]);
    if (!target) {
        return Print(FormatDataText(GetLocalString(ConsoleText::NoSuchPlayer), words[1]).Text);
    }
    PauseState* pause = FindPause();
    if (!pause) return;
    int local = LocalSideIndex();
    float left = pause->RemainingBudget(local);
    std::optional<float> seconds = ParseConsoleNumber<float>(words[2]);
    if (seconds && *seconds > 0 && left > *seconds) {
        if (local == BudgetKeeperSide) return pause->TransferBudget(local, *target, *seconds);
        ByteWriter body;
        body.U8(static_cast<std::uint8_t>(local));
        body.U8(static_cast<std::uint8_t>(*target));
        body.F32(*seconds);
        return SendCharacterMessage(BudgetKeeperSide, PauseShareMessage, body.Data());
    }
    int whole = static_cast<int>(left);
    if (left < 1) return PrintLocal(ConsoleText::NoPauseToShare);
    Print(FormatDataText(GetLocalString(ConsoleText::PauseToShare), whole).Text);
}

}  // namespace

void RegisterNetworkCommands(Console& console) {
    console.RegisterCommand("Say", Say);
    console.RegisterCommand("Ap", AddPause);
    console.RegisterCommand("Sp", SharePause);
}

}  // namespace w9
