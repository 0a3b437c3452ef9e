// What the network and the game recorder keep of a character: the head node last sent, the
// position last sent, the node kept for the recorder, and the time factor that catches a
// character up with the other players.
#pragma once

#include <optional>

#include "core/math/vector.h"
#include "monster/actions/action_node.h"

namespace w9 {

class Monster;

class MonsterNetworkState {
public:
    std::optional<ActionNode> SentAction;
    bool SentFlags[3] = {false, false, false};
    Vector3 LastSentPosition;
    std::optional<ActionNode> RecordedAction;
    bool RecorderFlag = false;
    // While the countdown runs the character's frame and animation times are multiplied.
    float MPTimeFactor = 1.0f;
    float MPTimeFactorCountdown = 0;
};

// May the character run its head node now in a network game (also sends its position and queue
// updates).
bool NetworkAllowsHead(Monster& character);
// A finished head reported to the others and popped.
void ReportFinishedHead(Monster& character);
// The kinds whose nodes go over the network.
bool IsReportedKind(const ActionNode& node);
// A character that cannot walk lies down on every machine.
void SendLieDownCommand(const Monster& character);
// The gameplay recorder keeps the head and the end of a node.
void RecordHeadAction(Monster& character);
void RecordActionEnd(Monster& character);

}  // namespace w9
