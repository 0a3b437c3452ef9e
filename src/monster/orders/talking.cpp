// Talks between characters: the character walks up to its partner, the two turn toward each
// other, and then the player's talk opens, or two computer characters chat, taking turns. And the
// order to leave the sector.
#include <cmath>
#include <limits>
#include <optional>

#include "ai/squad_ai.h"
#include "control/controller/player_controller.h"
#include "control/talk.h"
#include "core/math/angles.h"
#include "core/math/random.h"
#include "gui/gui_context.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/motion/move_planning.h"
#include "monster/world_facts.h"
#include "multiplayer/network_game.h"
#include "platform/system/virtual_keys.h"

namespace w9 {
namespace {

// Closer than this the two can talk.
constexpr float TalkReach = 4.0f;
// The places tried around a partner that is too far.
constexpr float TalkPlaceDistance = 3.6f;
constexpr int TalkPlaceCount = 10;
constexpr float TalkPlaceStep = 0.62831855f;
// A heading that differs by more than this needs a turn before the talk.
constexpr float TalkFacing = 0.2617994f;
constexpr int TalkTurns = 3;
// Two characters this close may change places.
constexpr float SwapReach = 1.5f;
constexpr int ChatTurns = 3;
// A chat line lasts ChatLineBase + ChatLineSpread x r seconds.
constexpr float ChatLineBase = 3.0f;
constexpr float ChatLineSpread = 5.0f;

float ChatLineLength() { return ChatLineBase + ChatLineSpread * RandomUnit(); }

float HeadingDifference(const Monster& character, const Vector3& toward) {
    return std::fabs(AngleDifference(HeadingTo(character.Position(), toward), character.Heading()));
}

ActionNode TalkNode(MonsterId partner, const Vector3& at, float seconds, int turns) {
    return ActionNode{action::TalkTo{partner, turns}, at, at, seconds};
}

ActionNode WaitNode(const Vector3& at, float seconds) {
    return ActionNode{action::Wait{}, at, at, seconds};
}

// The turn toward a point, right after the head node.
float InsertTurnAfterHead(Monster& character, const Vector3& toward) {
    ActionNode turn = MakeTurnNode(character.Orientation(), character.Position(), toward,
                                   character.CurWalkType());
    character.SetActionDuration(turn);
    float seconds = turn.Remaining;
    ActionList& queue = character.Actions();
    queue.insert(queue.empty() ? queue.end() : std::next(queue.begin()), std::move(turn));
    return seconds;
}

bool HasQueuedLeaveSector(const Monster& character) {
    for (const ActionNode& node : character.Actions())
        if (node.Is(ActionKind::LeaveSector)) return true;
    return false;
}

// With Shift held, out of a fight, a character next to a peaceful partner, or to one who stands
// at a switch, changes places with it instead of talking.
bool ChangesPlaces(const Monster& self, const Monster& partner) {
    const Level* level = CurrentLevel();
    if (!level || !IsKeyHeld(VirtualKey::Shift)) return false;
    const PlayerController* controller = FindPlayerController();
    if (!controller || controller->Locked() || SideHasEnemiesPresent(LocalSideIndex()))
        return false;
    const ActionNode* head = self.Head();
    if (head && !head->Is(ActionKind::TalkTo)) return false;
    Vector3 apart = partner.Position() - self.Position();
    if (Dot(apart, apart) >= SwapReach * SwapReach) return false;
    if (partner.SideType() == PeacefulSideType) return true;
    for (const LevelSwitchRecord& wallSwitch : level->WallSwitches())
        if (Length(wallSwitch.Point - partner.Position()) <= SwapReach) return true;
    return false;
}

}  // namespace

bool MonsterOrders::QueueTalkTo(Monster* partner, bool cancel, float duration, int count) {
    Monster& self = SelfOf(*this);
    if (IsControlled() || !partner || HasQueuedLeaveSector(self)) return false;
    if (ChangesPlaces(self, *partner)) {
        Vector3 place = self.Position();
        self.SetPosition(partner->Position());
        partner->SetPosition(place);
        self.CancelActions(CancelScope::All);
        return false;
    }
    if (cancel) {
        self.CancelActions(CancelScope::KeepUncancellable);
        self.RemoveNodesOfKinds({ActionKind::TalkTo});
        // The partner's own orders wait until the talk is over; a queue parked before stays.
        if (partner->SuspendedActions().empty() && partner->HasActions()) {
            partner->SuspendedActions().splice(partner->SuspendedActions().end(),
                                               partner->Actions());
            partner->SuspendedYaw = partner->Heading();
        }
    }
    ActionList talk;
    talk.push_back(TalkNode(partner->Id(), self.Position(), duration, count));
    self.EnqueueActions(std::move(talk));
    return true;
}

bool MonsterOrders::StepTalkTo(Monster& partner) {
    Monster& self = SelfOf(*this);
    ActionNode* head = self.Head();
    auto* talk = head ? head->As<action::TalkTo>() : nullptr;
    if (!talk) return true;
    float d = Length(partner.Position() - self.Position());
    if (d > TalkReach) {
        if (!self.IsLocalSide() && !partner.IsLocalSide()) talk->Partner = MonsterId{};
        ApproachForTalk(partner);
        return true;
    }
    if (--talk->Turns < 1) {
        talk->Partner = MonsterId{};
        OpenTalk(partner);
        return true;
    }
    bool selfTurns = HeadingDifference(self, partner.Position()) > TalkFacing;
    bool partnerTurns =
        !partner.IsIncapacitated() && HeadingDifference(partner, self.Position()) > TalkFacing;
    if (!selfTurns && !partnerTurns) {
        talk->Partner = MonsterId{};
        OpenTalk(partner);
        return true;
    }
    float own = 0;
    if (selfTurns) {
        own = InsertTurnAfterHead(self, partner.Position());
        self.QueueAimAhead(FireMode::None);
    }
    // The next talk waits for the partner's turn to end.
    float wait = 0;
    if (partnerTurns) {
        float theirs = InsertTurnAfterHead(partner, self.Position());
        partner.QueueAimAhead(FireMode::None);
        wait = std::max(theirs - own, 0.0f);
    }
    int turns = talk->Turns;
    talk->Partner = MonsterId{};
    QueueTalkTo(&partner, false, wait, turns);
    return true;
}

void MonsterOrders::ApproachForTalk(Monster& partner) {
    Monster& self = SelfOf(*this);
    const Level* level = CurrentLevel();
    Vector3 away = self.Position() - partner.Position();
    away.Y = 0;
    float length = Length(away);
    away = length > 0 ? away * (TalkPlaceDistance / length) : Vector3{0, 0, TalkPlaceDistance};
    std::optional<ActionList> best;
    float bestTime = std::numeric_limits<float>::max();
    for (int i = 0; i < TalkPlaceCount; ++i) {
        float a = i * TalkPlaceStep;
        Vector3 turned{away.X * std::cos(a) + away.Z * std::sin(a), 0,
                       -away.X * std::sin(a) + away.Z * std::cos(a)};
        Vector3 place = partner.Position() + turned;
        if (level) place = ProjectPointToGround(level->Geometry(), place);
        if (!self.IsLocalSide() && !partner.IsPointInSight(place)) continue;
        ActionList plan;
        {
            ActionQueue::SetAside queue(self);
            plan = self.PlanMove(place, int(self.CurWalkType()), true, 0);
        }
        if (plan.empty()) continue;
        float time = SumActionDurations(plan);
        if (time < bestTime) {
            bestTime = time;
            best = std::move(plan);
        }
    }
    ActionNode* head = self.Head();
    if (!best) {
        if (!self.IsLocalSide()) StartChat(head, &partner);
        return;
    }
    const ActionNode* last = nullptr;
    for (const ActionNode& node : *best)
        if (node.Is(ActionKind::Move)) last = &node;
    Vector3 end = last ? last->Destination : self.Position();
    if (Length(end - partner.Position()) > TalkReach) {
        if (auto* talk = head ? head->As<action::TalkTo>() : nullptr) talk->Partner = MonsterId{};
        return;
    }
    self.EnqueueActions(std::move(*best));
    QueueTalkTo(&partner, false, 0, TalkTurns);
    // The talk goes on from the new node behind the walk: this one has done its part.
    if (auto* talk = head ? head->As<action::TalkTo>() : nullptr) talk->Partner = MonsterId{};
}

void MonsterOrders::OpenTalk(Monster& partner) {
    Monster& self = SelfOf(*this);
    if (!self.IsLocalSide()) return StartChat(self.Head(), &partner);
    self.PlayAnimation(Anim::StandTalk, true);
    self.UpdateAnimation(GameFrameTime(), GameFrameTime(), true);
    StartTalk(self.Id(), partner.Id());
    SuspendAiForTalk(partner.Id());
}

void MonsterOrders::StartChat(ActionNode* node, Monster* partner) {
    Monster& self = SelfOf(*this);
    if (!node || !partner) return;
    float length = node->Remaining + ChatLineLength();
    node->Remaining = node->Total = length;
    partner->CancelActions(CancelScope::KeepUncancellable);
    ActionList partnerWait;
    partnerWait.push_back(WaitNode(partner->Position(), length));
    partner->EnqueueActions(std::move(partnerWait));

    // The two take turns: while one talks the other waits.
    ActionList& queue = self.Actions();
    auto after = queue.begin();
    while (after != queue.end() && &*after != node) ++after;
    if (after != queue.end()) ++after;
    for (int n = 1 + RandomInt(ChatTurns); n > 0; n -= 2) {
        float line = ChatLineLength();
        ActionList theirs;
        theirs.push_back(TalkNode(MonsterId{}, partner->Position(), line, ChatTurns));
        partner->EnqueueActions(std::move(theirs));
        after = std::next(queue.insert(after, WaitNode(self.Position(), line)));
        if (n >= 2) {
            float reply = ChatLineLength();
            after = std::next(
                queue.insert(after, TalkNode(MonsterId{}, self.Position(), reply, ChatTurns)));
            ActionList wait;
            wait.push_back(WaitNode(partner->Position(), reply));
            partner->EnqueueActions(std::move(wait));
        }
    }
}

void MonsterOrders::QueueLeaveSector(float duration) {
    Monster& self = SelfOf(*this);
    ActionNode leave{action::LeaveSector{}, self.Position(), self.Position(), duration};
    leave.Divisible = false;
    leave.Cancellable = false;
    ActionList list;
    list.push_back(std::move(leave));
    self.EnqueueActions(std::move(list));
    self.QueueAimAhead(FireMode::None);
}

}  // namespace w9
