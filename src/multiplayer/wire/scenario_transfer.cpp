#include "multiplayer/wire/scenario_transfer.h"

#include <optional>
#include <string>

#include <fmt/format.h>

#include "core/base/log.h"
#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "core/files/file_checks.h"
#include "monster/files/soldier_models.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/network_game.h"
#include "multiplayer/scenario/scenario_list.h"
#include "multiplayer/scenario/scenario_packing.h"
#include "multiplayer/scenario/scenario_summary.h"
#include "multiplayer/session/client_session.h"
#include "multiplayer/side_manager.h"
#include "multiplayer/wire/arrival.h"
#include "multiplayer/wire/session_screen_link.h"
#include "multiplayer/wire/side_table.h"
#include "save/game/save_names.h"

namespace w9 {
namespace {

constexpr std::size_t MaxFileNameLength = 80;

bool InLobby() { return CurrentNetworkGameState() == NetworkGameState::None; }

std::string_view PlainName(std::string_view path) {
    std::size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

MessageNode BuildScenarioFileMessage(std::string_view fileName, const Scenario& scenario) {
    SoldierModelList models;
    models.LoadGameFile();
    ByteWriter out;
    std::string_view name = fileName.substr(0, MaxFileNameLength);
    out.U8(std::uint8_t(name.size()));
    out.Text(name);
    PackScenario(out, scenario, ScenarioPackingContext{GameItemTypes(), models});
    MessageNode node = MessageNode::Make(MessageKind::ScenarioFile);
    node.Payload = out.Take();
    return node;
}

bool ApplyScenarioRequest(const Arrival& arrival) {
    SideManager* sides = Sides();
    if (!sides || !arrival.AtServer || !InLobby()) return false;
    ByteReader in(arrival.Node.Payload, "scenario request");
    std::string guid = in.FixedText(ScenarioSummary::GuidBytes);
    if (!in.Ok()) return false;
    ScenarioList list;
    const ScenarioListEntry* entry = list.FindByGuid(guid);
    std::optional<Scenario> scenario = entry ? LoadScenarioFile(entry->Path) : std::nullopt;
    if (!scenario) {
        LogMessage(LogLevel::Note, "Network: side {} asks for a scenario this host lacks",
                   arrival.Node.Sender);
        return false;
    }
    int asking = arrival.Node.Sender;
    SendMessageToSide(asking, BuildScenarioFileMessage(PlainName(entry->Path), *scenario));
    SendMessageToSide(asking, BuildSideTableMessage(*sides));
    return true;
}

bool ApplyScenarioFile(const Arrival& arrival) {
    SideManager* sides = Sides();
    if (!sides || CurrentNetworkRole() != NetworkRole::Client || !InLobby()) return false;
    ByteReader in(arrival.Node.Payload, "scenario file");
    std::size_t length = in.U8();
    std::span<const std::uint8_t> bytes = in.Bytes(length);
    std::string name(bytes.begin(), bytes.end());
    SoldierModelList models;
    models.LoadGameFile();
    std::optional<Scenario> scenario =
        in.Ok() ? UnpackScenario(in, ScenarioPackingContext{GameItemTypes(), models})
                : std::nullopt;
    ClientSession* client = FindClientSession();
    // Only a plain name, only the scenario this player asked for.
    if (!scenario || !client || !IsPlainScenarioFileName(name) || name.size() > MaxFileNameLength ||
        !client->AwaitedScenario || scenario->GUID != client->AwaitedScenario->GUID) {
        LogMessage(LogLevel::Note, "Network: a scenario file that was not asked for is ignored");
        return false;
    }
    std::string path = fmt::format("{}\\{}", ReceivedScenarioFolder, name);
    if (ResourceExists(path))
        path = NextNumberedName(fmt::format("{}\\", ReceivedScenarioFolder), "w9s");
    if (std::optional<FileError> failed = WriteScenarioFile(*scenario, path)) {
        LogMessage(LogLevel::Important, "The received scenario could not be kept: {}",
                   failed->Text());
        return false;
    }
    std::optional<Scenario> kept = LoadScenarioFile(path);
    if (!kept) return false;
    Scenario& current = sides->CurrentScenario();
    current = std::move(*kept);
    client->AwaitedScenario->ApplyTo(current);
    client->AwaitedScenario.reset();
    if (SessionScreenLink* screen = CurrentSessionScreen()) screen->OnScenarioChosen(true);
    return true;
}

}  // namespace w9
