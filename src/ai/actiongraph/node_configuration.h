// Configuring a node of an action graph by demonstration: the game goes to the HUD with the
// character, the player gives the orders that the node is to replay, and the node keeps them.
#pragma once

namespace w9 {

class ActionGraphRunner;
class StandartAction;

// Starts configuring the node of the runner's graph; the runner is suspended meanwhile and
// resumed when the configuration ends.
void StartNodeConfiguration(StandartAction& target, ActionGraphRunner& runner);
// Whether a node is being configured now (the runner is then neither stopped nor suspended by
// the hard pause).
bool IsNodeConfigurationOpen();

}  // namespace w9
