// What the recorder keeps of a character's actions: the start of every action that goes over the
// network, with the ids of the objects it will make, and its end, each with the character's
// position, so that a replay runs the same actions at the same places.
#include "core/math/random.h"
#include "monster/monster.h"
#include "monster/records/network_state.h"
#include "monster/world_facts.h"
#include "multiplayer/gameplay_recorder.h"
#include "physics/ground_object.h"

namespace w9 {

namespace {

bool IsSameAction(const ActionNode& a, const ActionNode& b) {
    return a.NetworkId == b.NetworkId && a.Kind() == b.Kind();
}

}  // namespace

void AssignActionObjectIds(ActionNode& node) {
    if (auto* launch = node.As<action::LaunchGrenade>()) {
        if (launch->Launch) launch->Launch->GroundObjectId = NextGroundObjectId();
    } else if (auto* thrown = node.As<action::ThrowItem>()) {
        thrown->Throw.Seed = ReseedRandom();
        if (thrown->Throw.GroundObjectId == -1) thrown->Throw.GroundObjectId = NextGroundObjectId();
    } else if (auto* knife = node.As<action::ThrowKnife>()) {
        knife->GroundObject = NextGroundObjectId();
    }
}

void RecordHeadAction(Monster& character, float slice) {
    if (IsGamePaused()) return;
    ActionNode* head = character.Head();
    // Outside a network game a node has no id of its own: the recorder gives it one, so that a
    // head replaced by another of its kind is told apart.
    if (head && head->NetworkId == -1 && !IsMultiplayerGame())
        head->NetworkId = TakeRecordedActionId();
    if (character.RecordedAction && head && IsSameAction(*character.RecordedAction, *head)) return;
    int id = character.Id().Value;
    // An action that ended with nothing after it ends in the record too.
    if (character.RecordedAction) {
        RecordActionEnded(id);
        RecordCharacterPosition(id, character.Position());
        character.RecordedAction.reset();
    }
    if (!head) return;
    // A replay runs no squad AI: every head is kept, also those that do not go over the network.
    if (!IsMultiplayerGame() && IsReportedKind(*head)) AssignActionObjectIds(*head);
    character.RecordedAction = *head;
    RecordCharacterPosition(id, character.Position());
    // The replay takes this frame's slice off the node again as it runs it.
    ActionNode started = *head;
    if (started.Remaining >= 0 && started.Remaining != TimeFromAnimation && slice > 0)
        started.Remaining += slice;
    RecordActionStarted(id, started);
}

void RecordActionEnd(Monster& character) {
    character.RecordedAction.reset();
    RecordActionsFinished(character.Id().Value);
}

}  // namespace w9
