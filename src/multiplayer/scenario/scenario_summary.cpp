#include "multiplayer/scenario/scenario_summary.h"

#include <algorithm>
#include <cmath>

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"

namespace w9 {

ScenarioSummary ScenarioSummary::From(const Scenario& scenario) {
    ScenarioSummary summary;
    summary.GUID = scenario.GUID.substr(0, GuidBytes - 1);
    summary.StartHour = scenario.StartHour;
    summary.StartMinute = scenario.StartMinute;
    const ScenarioRules& rules = scenario.Rules;
    summary.PauseTime = rules.PauseTime;
    summary.PauseTimeByTeam = rules.PauseTimeByTeam;
    summary.TimeLimit = rules.TimeLimit;
    summary.PauseOutPenalty = rules.PauseOutPenalty;
    summary.SlowMotion = rules.SlowMotion;
    summary.SlowMotionScale = rules.SlowMotionScale;
    for (std::size_t role = 0; role < scenario.Roles.size() && role < MaxScenarioRoles; ++role) {
        summary.SoldierEnabled[role] = scenario.Roles[role].SoldierEnabled;
        summary.Colors[role] = std::uint8_t(scenario.Roles[role].Color);
    }
    return summary;
}

void ScenarioSummary::ApplyTo(Scenario& scenario) const {
    scenario.StartHour = StartHour;
    scenario.StartMinute = StartMinute;
    ScenarioRules& rules = scenario.Rules;
    rules.PauseTime = PauseTime;
    rules.PauseTimeByTeam = PauseTimeByTeam;
    rules.TimeLimit = TimeLimit;
    rules.PauseOutPenalty = PauseOutPenalty;
    rules.SlowMotion = SlowMotion;
    rules.SlowMotionScale = SlowMotionScale;
    for (std::size_t role = 0; role < scenario.Roles.size() && role < MaxScenarioRoles; ++role) {
        scenario.Roles[role].SoldierEnabled = SoldierEnabled[role];
        scenario.Roles[role].Color = Colors[role];
    }
}

void ScenarioSummary::Pack(ByteWriter& out) const {
    std::array<std::uint8_t, GuidBytes> guid{};
    std::copy_n(GUID.begin(), std::min(GUID.size(), GuidBytes - 1), guid.begin());
    out.Bytes(guid);
    out.I32(StartHour);
    out.I32(StartMinute);
    out.F32(PauseTime);
    out.U8(PauseTimeByTeam ? 1 : 0);
    out.F32(TimeLimit);
    out.U8(PauseOutPenalty ? 1 : 0);
    out.U8(SlowMotion ? 1 : 0);
    out.F32(SlowMotionScale);
    for (const auto& role : SoldierEnabled)
        for (bool enabled : role) out.U8(enabled ? 1 : 0);
    out.Bytes(Colors);
}

std::optional<ScenarioSummary> ScenarioSummary::Read(ByteReader& in) {
    ScenarioSummary summary;
    summary.GUID = in.FixedText(GuidBytes);
    summary.StartHour = in.I32();
    summary.StartMinute = in.I32();
    summary.PauseTime = in.F32();
    summary.PauseTimeByTeam = in.U8() != 0;
    summary.TimeLimit = in.F32();
    summary.PauseOutPenalty = in.U8() != 0;
    summary.SlowMotion = in.U8() != 0;
    summary.SlowMotionScale = in.F32();
    for (auto& role : summary.SoldierEnabled)
        for (bool& enabled : role) enabled = in.U8() != 0;
    for (std::uint8_t& colour : summary.Colors) colour = in.U8();
    if (!in.Ok()) return std::nullopt;
    if (summary.StartHour < 0 || summary.StartHour > 23 || summary.StartMinute < 0 ||
        summary.StartMinute > 59)
        return std::nullopt;
    for (float value : {summary.PauseTime, summary.TimeLimit, summary.SlowMotionScale})
        if (!std::isfinite(value)) return std::nullopt;
    for (std::uint8_t colour : summary.Colors)
        if (colour >= MaxScenarioRoles) return std::nullopt;
    return summary;
}

}  // namespace w9
