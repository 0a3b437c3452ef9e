// The settings of a session that the lobby exchanges: which scenario (its identifier), its start
// time and match settings, and the lobby's choices for its roles (which soldiers take part and
// each role's colour). 111 bytes on the wire.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "multiplayer/scenario/scenario.h"

namespace w9 {

class ByteReader;
class ByteWriter;

struct ScenarioSummary {
    static constexpr std::size_t PackedBytes = 111;
    static constexpr std::size_t GuidBytes = 32;

    std::string GUID;
    int StartHour = 0;
    int StartMinute = 0;
    float PauseTime = 0;
    bool PauseTimeByTeam = true;
    float TimeLimit = 0;
    bool PauseOutPenalty = false;
    bool SlowMotion = false;
    float SlowMotionScale = 0.1f;
    std::array<std::array<bool, MaxRoleSoldiers>, MaxScenarioRoles> SoldierEnabled{};
    std::array<std::uint8_t, MaxScenarioRoles> Colors{};

    static ScenarioSummary From(const Scenario& scenario);
    // Writes the settings into the scenario; the roles' rows only for the roles it has.
    void ApplyTo(Scenario& scenario) const;
    void Pack(ByteWriter& out) const;
    // None for bytes cut short, a time out of the day, a colour past the eighth or a setting that
    // is not a finite number.
    static std::optional<ScenarioSummary> Read(ByteReader& in);
};

}  // namespace w9
