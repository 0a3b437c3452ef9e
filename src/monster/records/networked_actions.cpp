// The actions of a character in a network game: the server gives every action that goes over the
// network its id and tells the peers to run it and when it has finished; a client announces the
// action its character is about to start and holds it until the server confirms.
#include <algorithm>
#include <cmath>

#include "core/base/installed.h"
#include "core/math/vector.h"
#include "core/settings/config.h"
#include "monster/monster.h"
#include "monster/records/network_state.h"
#include "monster/world_facts.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"

namespace w9 {

namespace {

constexpr float DefaultSyncDistance = 1.0f;

enum NetworkFlag { Announced = 0, CancelAnnounced = 1, Confirmed = 2 };

bool OnServer() { return CurrentNetworkRole() == NetworkRole::Server; }
// The machine that decides what happens: any but a client.
bool Decides() { return CurrentNetworkRole() != NetworkRole::Client; }

// The character belongs to a player on another machine.
bool IsRemotePlayers(const Monster& character) { return !character.IsRunHere(); }

float SyncDistance() {
    const Config* config = Installed<Config>::Find();
    return config ? config->SynchPosInterval : DefaultSyncDistance;
}

bool IsHeldAnnouncement(const ActionNode* head, const ActionNode& copy) {
    return head && head->NetworkId == copy.NetworkId && head->Kind() == copy.Kind();
}

void ClearFlags(Monster& character) {
    for (bool& flag : character.SentFlags) flag = false;
}

void ForgetQueuedIds(Monster& character) {
    for (ActionNode& node : character.Actions()) node.NetworkId = -1;
}

// Kinds that run at once without the server's word.
bool RunsUnannounced(const ActionNode* head) { return !head || !IsReportedKind(*head); }

void SendPlacement(Monster& character) {
    character.LastSentPosition = character.Position();
    BroadcastMessage(BuildBodyMotionMessage(character.Id().Value, character.Position(),
                                            character.Orientation()));
}

void SendActionNode(MessageKind kind, const Monster& character, const ActionNode& node) {
    if (std::optional<MessageNode> message =
            BuildActionNodeMessage(kind, character.Id().Value, node))
        BroadcastMessage(*message);
}

// The server's step for an action of a character it runs itself: it goes ahead, and the peers are
// told to run it.
void Confirm(Monster& character, const ActionNode& action) {
    if (!character.SentFlags[CancelAnnounced]) {
        character.SentFlags[Announced] = false;
        character.SentFlags[Confirmed] = true;
    }
    SendActionNode(MessageKind::ActionConfirmed, character, action);
}

void Announce(Monster& character, ActionNode& head) {
    character.SentFlags[Announced] = true;
    SideManager* sides = Sides();
    head.NetworkId = sides ? sides->TakeNetworkActionId() : -1;
    character.SentAction = head;
    if (Decides())
        Confirm(character, head);
    else
        SendActionNode(MessageKind::ActionStarted, character, head);
}

// The announced action was replaced before it ended: the peers drop it.
void CallOffAnnouncement(Monster& character) {
    std::int32_t id = character.SentAction ? character.SentAction->NetworkId : -1;
    ForgetQueuedIds(character);
    character.SentFlags[CancelAnnounced] = true;
    if (Decides())
        OnActionCancelled(character, id);
    else
        BroadcastMessage(
            BuildActionRefMessage(MessageKind::ActionCancelled, character.Id().Value, id));
}

// The kinds whose object ids and seed only the deciding machine chooses.
bool AssignsObjectIds(const ActionNode& node) {
    return node.Is(ActionKind::LaunchGrenade) || node.Is(ActionKind::ThrowItem) ||
           node.Is(ActionKind::ThrowKnife);
}

// What the deciding machine chose goes into a node of the same id and kind.
void CopyObjectIds(ActionNode& target, const ActionNode& decided) {
    if (!IsHeldAnnouncement(&target, decided)) return;
    if (auto* launch = target.As<action::LaunchGrenade>()) {
        const auto& from = decided.As<action::LaunchGrenade>()->Launch;
        if (launch->Launch && from) launch->Launch->GroundObjectId = from->GroundObjectId;
    } else if (auto* thrown = target.As<action::ThrowItem>()) {
        const ItemThrowRecord& from = decided.As<action::ThrowItem>()->Throw;
        thrown->Throw.GroundObjectId = from.GroundObjectId;
        thrown->Throw.Seed = from.Seed;
    } else if (auto* knife = target.As<action::ThrowKnife>()) {
        knife->GroundObject = decided.As<action::ThrowKnife>()->GroundObject;
    }
}

void ApplyObjectIds(Monster& character, const ActionNode& decided) {
    if (character.SentAction) CopyObjectIds(*character.SentAction, decided);
    if (ActionNode* head = character.Head()) CopyObjectIds(*head, decided);
}

// A character of another machine plays what it is told: the action becomes its queue when it has
// nothing to do.
void TakeRemoteAction(Monster& character, const ActionNode& action) {
    if (!character.HasActions()) character.ReplaceActions(action);
    ApplyObjectIds(character, action);
}

void MarkConfirmed(Monster& character, const ActionNode& action) {
    if (character.SentFlags[CancelAnnounced]) return;
    character.SentFlags[Announced] = false;
    character.SentFlags[Confirmed] = true;
    ApplyObjectIds(character, action);
}

}  // namespace

void ConfirmReceivedAction(Monster& character, ActionNode action) {
    bool assigned = AssignsObjectIds(action);
    AssignActionObjectIds(action);
    bool remote = IsRemotePlayers(character);
    if (remote)
        TakeRemoteAction(character, action);
    else
        MarkConfirmed(character, action);
    int id = character.Id().Value;
    std::optional<MessageNode> full =
        BuildActionNodeMessage(MessageKind::ActionConfirmed, id, action);
    if (!full) return;
    int own = character.SideIndex();
    SendToOtherPlayers(*full, own);
    if (!remote) return;
    // The owner has the action already; it needs it again only for the ids chosen here.
    if (assigned)
        SendMessageToSide(own, *full);
    else
        SendMessageToSide(
            own, BuildActionStepMessage(MessageKind::ActionConfirmed, id, action.NetworkId));
}

void OnActionConfirmed(Monster& character, const ActionNode* action, std::int32_t actionId) {
    if (!action) {
        // Only the id came back: the action is the one announced.
        if (!character.SentAction || character.SentAction->NetworkId != actionId) return;
        action = &*character.SentAction;
    }
    ActionNode confirmed = *action;
    if (IsRemotePlayers(character))
        TakeRemoteAction(character, confirmed);
    else
        MarkConfirmed(character, confirmed);
}

bool NetworkAllowsHead(Monster& character) {
    if (character.IsControlled()) return true;
    if (IsGamePaused()) return false;
    ActionNode* head = character.Head();
    if (OnServer() && head && head->NetworkId != -1 &&
        VectorDistance(character.Position(), character.LastSentPosition) > SyncDistance()) {
        BroadcastMessage(
            BuildActionTimeSyncMessage(character.Id().Value, head->NetworkId, head->Remaining));
        character.LastSentPosition = character.Position();
    }
    if (IsRemotePlayers(character)) return true;
    if (character.SentAction) {
        if (!IsHeldAnnouncement(head, *character.SentAction)) {
            if (!character.SentFlags[CancelAnnounced]) CallOffAnnouncement(character);
            return false;
        }
        if (character.SentFlags[Confirmed]) return true;
        if (character.SentFlags[Announced]) return false;
    } else {
        if (RunsUnannounced(head)) return true;
        if (character.SentFlags[Confirmed]) return false;
        ForgetQueuedIds(character);
        if (character.SentFlags[Announced]) return false;
    }
    Announce(character, *head);
    return false;
}

void ReportFinishedHead(Monster& character) {
    ActionNode* head = character.Head();
    if (head && IsReportedKind(*head)) {
        // A client keeps the head until the server says it has finished.
        if (!Decides()) return;
        BroadcastMessage(BuildActionRefMessage(MessageKind::ActionFinished, character.Id().Value,
                                               head->NetworkId));
        character.LastSentPosition = character.Position();
        ForgetAnnouncedAction(character);
    }
    character.PopHeadAction();
}

void OnActionFinished(Monster& character, std::int32_t actionId) {
    // The head runs out here as it ran out where it was decided: a walk ends at its end point,
    // wherever this machine's copy of it had come to.
    auto completeHead = [&] {
        if (!character.HasActions()) return;
        character.FinishHeadAction(actionId);
        if (character.HasActions()) character.PopHeadAction();
    };
    if (IsRemotePlayers(character)) return completeHead();
    // The announced copy stands in for a head that has gone meanwhile.
    ActionNode* head = character.Head();
    if (character.SentAction && (!head || head->NetworkId != actionId))
        character.Actions().push_front(*character.SentAction);
    completeHead();
    ForgetAnnouncedAction(character);
}

CatchUp CatchUpWith(float local, float server) {
    float window = std::max(server - local, 5.0f);
    if (window > local) window = std::max(local, 1.0f);
    return {std::max((local - server) / window + 1, 0.0f), window};
}

void OnActionTiming(Monster& character, std::int32_t actionId, float remaining) {
    ActionNode* head = character.Head();
    if (!head || head->NetworkId != actionId || !std::isfinite(remaining) || remaining < 0) return;
    if (IsGamePaused()) {
        head->Remaining = remaining;
        return;
    }
    CatchUp catchUp = CatchUpWith(head->Remaining, remaining);
    character.MPTimeFactor = catchUp.Factor;
    character.MPTimeFactorCountdown = catchUp.Window;
}

void OnActionCancelled(Monster& character, std::int32_t actionId) {
    character.MPTimeFactor = 1.0f;
    bool server = Decides();
    bool remote = IsRemotePlayers(character);
    if (!remote) {
        ForgetAnnouncedAction(character);
    } else if (!server) {
        character.CancelActions(CancelScope::All);
    } else {
        // A remote player's character that had nothing to drop: nothing more is said.
        if (!character.HasActions()) return;
        character.CancelActions(CancelScope::All);
    }
    if (!server) return;
    BroadcastMessage(
        BuildActionRefMessage(MessageKind::ActionCancelled, character.Id().Value, actionId));
    SendPlacement(character);
}

void ForgetAnnouncedAction(Monster& character) {
    character.SentAction.reset();
    ClearFlags(character);
}

}  // namespace w9
