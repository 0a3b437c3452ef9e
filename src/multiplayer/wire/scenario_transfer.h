// A scenario file that a player lacks travels from the host: the player asks for the host's
// choice by its identifier (kind 20), the host answers with the scenario (kind 21) and the side
// table, and the player keeps the file under "Scenarios\\!Received!\\" and plays it.
#pragma once

#include <string_view>

#include "multiplayer/message_node.h"

namespace w9 {

struct Arrival;
struct Scenario;

// The host's answer: the file's plain name and the packed scenario.
MessageNode BuildScenarioFileMessage(std::string_view fileName, const Scenario& scenario);
// The host answers a player's request; false when it was ignored (not the host, not the lobby, a
// scenario the host does not have).
bool ApplyScenarioRequest(const Arrival& arrival);
// A player keeps the scenario it asked for; false when it did not ask for it, or the name or the
// scenario is not one to keep.
bool ApplyScenarioFile(const Arrival& arrival);

}  // namespace w9
