// What the network and the game recorder keep of a character: the head node last sent, the
// position last sent, the node kept for the recorder, and the time factor that catches a
// character up with the other players.
#pragma once

#include <cstdint>
#include <optional>

#include "core/math/vector.h"
#include "monster/actions/action_node.h"

namespace w9 {

class Monster;

class MonsterNetworkState {
public:
    // The head action announced to the server, and its flags: announced (waiting for the
    // server), its cancellation announced, confirmed.
    std::optional<ActionNode> SentAction;
    bool SentFlags[3] = {false, false, false};
    Vector3 LastSentPosition;
    std::optional<ActionNode> RecordedAction;
    bool RecorderFlag = false;
    // Seconds of its coming frame that a replay has run already: what was left of an action that
    // the record says has finished.
    float ReplayTimeAhead = 0;
    // While the countdown runs the character's frame and animation times are multiplied.
    float MPTimeFactor = 1.0f;
    float MPTimeFactorCountdown = 0;
};

// May the character run its head node now in a network game (also sends its position and queue
// updates).
bool NetworkAllowsHead(Monster& character);
// A finished head reported to the others and popped; a client keeps a head that went over the
// network until the server says it has finished.
void ReportFinishedHead(Monster& character);
// The deciding machine's step for an action that a client announced for its character: the ids
// of the objects it makes are chosen, and every machine is told to run it.
void ConfirmReceivedAction(Monster& character, ActionNode action);
// A client's step when the deciding machine has confirmed an action: the action itself, or none
// when only its network id came back (then it is the one announced).
void OnActionConfirmed(Monster& character, const ActionNode* action, std::int32_t actionId);
// The server says that the character's head action (its network id) has finished.
void OnActionFinished(Monster& character, std::int32_t actionId);
// The server's remaining time of the character's head action (its network id): while the game is
// paused the head takes it, else the character plays faster or slower until it catches up.
void OnActionTiming(Monster& character, std::int32_t actionId, float remaining);
// The speed at which an action with local seconds left catches up with the server's seconds
// left, and the seconds over which it does (the window).
struct CatchUp {
    float Factor = 1;
    float Window = 0;
};
CatchUp CatchUpWith(float local, float server);
// The announced action of the character (its network id) was called off.
void OnActionCancelled(Monster& character, std::int32_t actionId);
// The announced action and its flags are dropped.
void ForgetAnnouncedAction(Monster& character);
// The ids of the objects the action will make, and its seed, chosen where the game is decided.
void AssignActionObjectIds(ActionNode& node);
// The kinds whose nodes go over the network.
bool IsReportedKind(const ActionNode& node);
// A character that cannot walk lies down on every machine.
void SendLieDownCommand(const Monster& character);
// The gameplay recorder keeps the head and the end of a node; the head is kept as it stood before
// the slice of this frame that it is about to run was taken off it.
void RecordHeadAction(Monster& character, float slice);
void RecordActionEnd(Monster& character);

}  // namespace w9
