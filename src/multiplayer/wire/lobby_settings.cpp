#include "multiplayer/wire/lobby_settings.h"

#include <algorithm>
#include <cmath>

#include "core/base/log.h"
#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/network_game.h"
#include "multiplayer/scenario/scenario_list.h"
#include "multiplayer/scenario/scenario_summary.h"
#include "multiplayer/session/client_session.h"
#include "multiplayer/side_manager.h"
#include "multiplayer/wire/message_processing.h"
#include "multiplayer/wire/session_screen_link.h"

namespace w9 {
namespace {

MessageNode Setting(MessageKind kind, SettingKind sub, ByteWriter& fields) {
    MessageNode node = MessageNode::Make(kind);
    ByteWriter out;
    out.U8(std::uint8_t(sub));
    std::vector<std::uint8_t> rest = fields.Take();
    out.Bytes(rest);
    node.Payload = out.Take();
    return node;
}

MessageNode FloatSetting(MessageKind kind, SettingKind sub, float value) {
    ByteWriter out;
    out.F32(value);
    return Setting(kind, sub, out);
}

bool Finite(float value) { return std::isfinite(value); }

ScenarioRole* RoleAt(Scenario& scenario, int role) {
    if (role < 0 || role >= int(scenario.Roles.size())) return nullptr;
    return &scenario.Roles[std::size_t(role)];
}

void Tell() {
    if (SessionScreenLink* screen = CurrentSessionScreen()) screen->OnSessionChanged();
}

}  // namespace

MessageNode BuildRoleSetting(MessageKind kind, int side, int role) {
    ByteWriter out;
    out.U8(std::uint8_t(side));
    out.I32(role);
    return Setting(kind, SettingKind::SideRole, out);
}

MessageNode BuildStartTimeSetting(MessageKind kind, float hours) {
    return FloatSetting(kind, SettingKind::StartTime, hours);
}

MessageNode BuildPauseTimeSetting(MessageKind kind, float seconds) {
    return FloatSetting(kind, SettingKind::PauseTime, seconds);
}

MessageNode BuildTimeLimitSetting(MessageKind kind, float seconds) {
    return FloatSetting(kind, SettingKind::TimeLimit, seconds);
}

MessageNode BuildSoldierSlotSetting(MessageKind kind, int role, int slot, bool enabled) {
    ByteWriter out;
    out.U8(std::uint8_t(role));
    out.U8(std::uint8_t(slot));
    out.U8(enabled ? 1 : 0);
    return Setting(kind, SettingKind::SoldierSlot, out);
}

MessageNode BuildRoleColourSetting(MessageKind kind, int role, int colour) {
    ByteWriter out;
    out.U8(std::uint8_t(role));
    out.U8(std::uint8_t(colour));
    return Setting(kind, SettingKind::RoleColour, out);
}

MessageNode BuildSummarySetting(MessageKind kind, const ScenarioSummary& summary) {
    ByteWriter out;
    summary.Pack(out);
    return Setting(kind, SettingKind::Summary, out);
}

MessageNode BuildPauseRulesSetting(MessageKind kind, bool outPenalty, bool byTeam) {
    ByteWriter out;
    out.U8(outPenalty ? 1 : 0);
    out.U8(byTeam ? 1 : 0);
    return Setting(kind, SettingKind::PauseRules, out);
}

MessageNode BuildSlowMotionSetting(MessageKind kind, bool on, float scale) {
    ByteWriter out;
    out.U8(on ? 1 : 0);
    out.F32(scale);
    return Setting(kind, SettingKind::SlowMotion, out);
}

bool ChooseScenario(SideManager& sides, const ScenarioSummary& summary) {
    Scenario& current = sides.CurrentScenario();
    if (summary.GUID != current.GUID) {
        ScenarioList list;
        const ScenarioListEntry* entry = list.FindByGuid(summary.GUID);
        std::optional<Scenario> read = entry ? LoadScenarioFile(entry->Path) : std::nullopt;
        for (int side = 0; side < sides.Count(); ++side)
            sides.Side(side)->Player.AssignedToRole = -1;
        if (!read) {
            current = Scenario{};
            current.GUID = summary.GUID;
            if (CurrentNetworkRole() == NetworkRole::Client) {
                // The settings are the scenario's once its file has come.
                if (ClientSession* client = FindClientSession()) client->AwaitedScenario = summary;
                MessageNode ask = MessageNode::Make(MessageKind::ScenarioRequest);
                ask.Payload.assign(summary.GUID.begin(), summary.GUID.end());
                ask.Payload.resize(ScenarioSummary::GuidBytes, 0);
                BroadcastMessage(ask);
            }
            if (SessionScreenLink* screen = CurrentSessionScreen()) screen->OnScenarioChosen(false);
            return false;
        }
        current = std::move(*read);
        if (ClientSession* client = FindClientSession()) client->AwaitedScenario.reset();
    }
    summary.ApplyTo(current);
    if (SessionScreenLink* screen = CurrentSessionScreen()) screen->OnScenarioChosen(true);
    return true;
}

bool ApplyLobbySetting(SideManager& sides, const MessageNode& node) {
    ByteReader in(node.Payload, "setting");
    auto sub = static_cast<SettingKind>(in.U8());
    Scenario& scenario = sides.CurrentScenario();
    ScenarioRules& rules = scenario.Rules;
    switch (sub) {
        case SettingKind::SideRole: {
            int side = in.U8();
            int role = in.I32();
            MPSide* target = sides.Side(side);
            if (!in.Ok() || !target || role < -1 || role >= MaxScenarioRoles) return false;
            target->Player.AssignedToRole = role;
            break;
        }
        case SettingKind::StartTime: {
            float hours = in.F32();
            if (!in.Ok() || !Finite(hours) || hours < 0 || hours >= 24) return false;
            scenario.StartHour = int(hours);
            scenario.StartMinute = std::min(59, int((hours - float(scenario.StartHour)) * 60));
            break;
        }
        case SettingKind::PauseTime:
        case SettingKind::TimeLimit: {
            float value = in.F32();
            if (!in.Ok() || !Finite(value) || value < 0) return false;
            (sub == SettingKind::PauseTime ? rules.PauseTime : rules.TimeLimit) = value;
            break;
        }
        case SettingKind::SoldierSlot: {
            ScenarioRole* role = RoleAt(scenario, in.U8());
            int slot = in.U8();
            bool enabled = in.U8() != 0;
            if (!in.Ok() || !role || slot >= MaxRoleSoldiers) return false;
            role->SoldierEnabled[std::size_t(slot)] = enabled;
            break;
        }
        case SettingKind::RoleColour: {
            ScenarioRole* role = RoleAt(scenario, in.U8());
            int colour = in.U8();
            if (!in.Ok() || !role || colour >= ColourCount) return false;
            role->Color = colour;
            break;
        }
        case SettingKind::Summary: {
            std::optional<ScenarioSummary> summary = ScenarioSummary::Read(in);
            if (!summary) return false;
            ChooseScenario(sides, *summary);
            break;
        }
        case SettingKind::PauseRules: {
            bool penalty = in.U8() != 0;
            bool byTeam = in.U8() != 0;
            if (!in.Ok()) return false;
            rules.PauseOutPenalty = penalty;
            rules.PauseTimeByTeam = byTeam;
            break;
        }
        case SettingKind::SlowMotion: {
            bool on = in.U8() != 0;
            float scale = in.F32();
            if (!in.Ok() || !Finite(scale) || scale < 0 || scale > 1) return false;
            rules.SlowMotion = on;
            rules.SlowMotionScale = scale;
            break;
        }
        default: return false;
    }
    Tell();
    return true;
}

void RequestSetting(const MessageNode& request) {
    if (CurrentNetworkRole() == NetworkRole::Client) return BroadcastMessage(request);
    ApplyMessage(request);
}

float SlowMotionScaleAt(float s) {
    if (s < 0.01f) return 0;
    return s * (1.010101f * s - 0.02020202f) + 0.010101039f;
}

float SliderPositionFor(bool slowMotion, float scale) {
    if (!slowMotion) return 0;
    float root = std::sqrt(std::max(0.0f, 0.00040812162f - (0.010101039f - scale) * 4.040404f));
    // The inverse of the factor's formula: 0.495 brings 1.0 back to 1.0 and 0.5 to 0.5.
    return (root + 0.02020202f) * 0.495f;
}

int NextFreeRole(const SideManager& sides, int side, int roleCount, int step) {
    const MPSide* own = sides.Side(side);
    if (!own || roleCount <= 0) return -1;
    auto heldByAnother = [&](int role) {
        for (int other = 0; other < sides.Count(); ++other)
            if (other != side && sides.Side(other)->Player.AssignedToRole == role) return true;
        return false;
    };
    int role = own->Player.AssignedToRole;
    // The roles and "no role" in a ring of roleCount + 1 places, "no role" first.
    int places = roleCount + 1;
    for (int tries = 0; tries < places; ++tries) {
        role = ((role + 1 + step) % places + places) % places - 1;
        if (role == -1 || !heldByAnother(role)) return role;
    }
    return -1;
}

bool EverySideShareOneColour(const SideManager& sides, const Scenario& scenario) {
    int colour = -1;
    for (int side = 0; side < sides.Count(); ++side) {
        int role = sides.Side(side)->Player.AssignedToRole;
        if (role < 0 || role >= int(scenario.Roles.size())) continue;
        int own = scenario.Roles[std::size_t(role)].Color;
        if (colour != -1 && own != colour) return false;
        colour = own;
    }
    return true;
}

}  // namespace w9
