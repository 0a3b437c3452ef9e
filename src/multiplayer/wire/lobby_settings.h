// The settings of the lobby as messages: a side's role, the start time, the pause budget, the
// time limit, a role's soldier slot and colour, the host's scenario with its settings, the pause
// rules and slow motion. Players ask the host for a change (kind 17); the host tells everybody
// what changed (kind 18), and each machine writes it into the session's scenario.
#pragma once

#include <cstdint>

#include "multiplayer/message_node.h"

namespace w9 {

class SideManager;
struct Scenario;
struct ScenarioSummary;

// Stored values of a setting's sub-kind.
enum class SettingKind : int {
    SideRole = 0,
    StartTime = 1,
    PauseTime = 2,
    TimeLimit = 3,
    SoldierSlot = 4,
    RoleColour = 5,
    Summary = 6,
    PauseRules = 7,
    SlowMotion = 8,
};

// A setting of the kind (17 or 18) with its fields.
MessageNode BuildRoleSetting(MessageKind kind, int side, int role);
MessageNode BuildStartTimeSetting(MessageKind kind, float hours);
MessageNode BuildPauseTimeSetting(MessageKind kind, float seconds);
MessageNode BuildTimeLimitSetting(MessageKind kind, float seconds);
MessageNode BuildSoldierSlotSetting(MessageKind kind, int role, int slot, bool enabled);
MessageNode BuildRoleColourSetting(MessageKind kind, int role, int colour);
MessageNode BuildSummarySetting(MessageKind kind, const ScenarioSummary& summary);
MessageNode BuildPauseRulesSetting(MessageKind kind, bool outPenalty, bool byTeam);
MessageNode BuildSlowMotionSetting(MessageKind kind, bool on, float scale);

// A change that the host made (kind 18) written into the sides and the session's scenario;
// false for a setting that does not read or is out of range.
bool ApplyLobbySetting(SideManager& sides, const MessageNode& node);
// The scenario of the identifier with the host's settings becomes the session's, when this
// machine has its file; every side's role goes when it is another scenario. False when the file
// is missing here (the host is then asked for it).
bool ChooseScenario(SideManager& sides, const ScenarioSummary& summary);

// The slow-motion slider: the factor at a position from 0 to 1 (0 for none below 0.01), and the
// position that shows a factor.
float SlowMotionScaleAt(float position);
float SliderPositionFor(bool slowMotion, float scale);
// The role a side takes next when its player clicks: the next role after the present one that no
// other side plays, wrapping through "no role" (-1).
int NextFreeRole(const SideManager& sides, int side, int roleCount, int step);
// The host may not start while every side with a role has one colour.
bool EverySideShareOneColour(const SideManager& sides, const Scenario& scenario);

// The player's request goes to the host; the host's own to itself, where it is tested alike.
void RequestSetting(const MessageNode& request);

}  // namespace w9
