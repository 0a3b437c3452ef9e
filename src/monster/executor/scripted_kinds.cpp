// The kinds that act on the level or on other characters without weapons: doors and wall
// switches, meetings, spoken texts, first aid, talks, leaving the sector and the steps of the
// action graph.
#include <algorithm>
#include <string>
#include <vector>

#include "ai/actiongraph/action_graph_runner.h"
#include "ai/squad_ai_state.h"
#include "audio/game_sounds.h"
#include "audio/sound_manager.h"
#include "audio/sound_tables.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/motion/move_planning.h"
#include "monster/roster/sector_roster.h"
#include "monster/world_facts.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/match/treatments.h"
#include "quest/quest_events.h"
#include "strategy/strat_squad.h"

namespace w9 {
namespace {

// The action-graph event of a door that the character opened.
constexpr int DoorWasOpenedEvent = 14;
// How far an AI character walks on through a door before it turns to close it.
constexpr float CloseBehindAfter = 1.0f;
constexpr float DoorSoundRange = 10.0f;
constexpr float LockedSoundMinDistance = 1.0f;
constexpr float LockedSoundRange = 30.0f;
constexpr std::string_view DoorLockedEvent = "Door is locked";
constexpr std::string_view LockedPhrase = "Locked ";
constexpr std::string_view LockedSound = "Door.wav";
constexpr std::string_view RegainsConsciousnessPhrase = "PC regains consciousness ";

// One of the player's strategic squads lists the character.
bool InPlayerSquad(MonsterId id) {
    for (const auto& squad : StratSquads()) {
        const std::vector<int>& members = squad->Members();
        if (std::find(members.begin(), members.end(), id.Value) != members.end()) return true;
    }
    return false;
}

Anim UseAnimation(Pose pose) { return ByPose(pose, Anim::UseLay, Anim::UseSit, Anim::UseStand); }
Anim TakeAnimation(Pose pose) {
    return ByPose(pose, Anim::TakeLay, Anim::TakeSit, Anim::TakeStand);
}

}  // namespace

bool MonsterOrders::ExecuteScriptedAction(ActionNode& node, float slice) {
    Monster& self = SelfOf(*this);
    switch (node.Kind()) {
        case ActionKind::UseDoor: return ExecuteUseDoor(node);
        case ActionKind::UseSwitch: {
            self.PlayAnimation(UseAnimation(self.CurrentPose()));
            if (node.Remaining > 0 || IsControlled()) {
                self.LowerWeapon(true);
                return true;
            }
            if (Level* level = CurrentLevel())
                level->ActivateWallSwitch(node.As<action::UseSwitch>()->Switch, self.IsLocalSide());
            return true;
        }
        case ActionKind::MeetCharacter: {
            MonsterId partner = node.As<action::MeetCharacter>()->Partner;
            if (partner && FindMonsterById(partner, true))
                self.RemoveBlockerAndNotify(partner, true, true);
            return true;
        }
        case ActionKind::Speak: {
            const std::string& text = node.As<action::Speak>()->Text;
            if (node.Remaining <= 0 && !text.empty()) PostQuestEvent(text);
            return true;
        }
        case ActionKind::Revive: return ExecuteRevive(node, slice);
        case ActionKind::TalkTo: {
            auto& talk = *node.As<action::TalkTo>();
            if (node.Remaining > 0) {
                if (!self.IsLocalSide()) self.PlayAnimation(Anim::StandTalk);
                return true;
            }
            Monster* partner = talk.Partner ? FindMonsterById(talk.Partner, false) : nullptr;
            if (partner && !partner->IsDead())
                StepTalkTo(*partner);
            else
                talk.Partner = MonsterId{};  // nobody is left to wait for
            if (self.IsLocalSide()) return true;
            const ActionNode* head = self.Head();
            const auto* still = head ? head->As<action::TalkTo>() : nullptr;
            return !(head == &node && still && (still->Partner || node.Remaining > 0));
        }
        case ActionKind::LeaveSector: {
            if (node.Remaining > 0) return true;
            SectorActorEntry* entry = SectorActors().Find(self.Id());
            if (!entry) return false;
            // A squad member leaves with its squad, which waits until all have walked out.
            if (InPlayerSquad(self.Id())) {
                entry->Left = true;
                return true;
            }
            self.LeaveSector(true, true);
            return false;
        }
        case ActionKind::ResumeActionGraph:
            if (SquadAi()) AiOf(self).Graph.Resume();
            return true;
        case ActionKind::CustomAction:
            if (node.Remaining > 0) return true;
            return !SquadAi() || AiOf(self).Graph.RunCustomAction(self, node);
        default: return true;
    }
}

bool MonsterOrders::ExecuteUseDoor(ActionNode& node) {
    Monster& self = SelfOf(*this);
    Level* level = CurrentLevel();
    const auto use = *node.As<action::UseDoor>();
    if (!level || use.Door < 0 || use.Door >= level->DoorCount()) {
        node.Remaining = 0;
        return true;
    }
    bool open = level->Door(use.Door).Open;
    if ((open && use.WantedState == 0) || (!open && use.WantedState == 1)) {
        node.Remaining = 0;
        return true;
    }
    self.PlayAnimation(UseAnimation(self.CurrentPose()));
    if (node.Remaining > 0 || IsControlled()) {
        self.LowerWeapon(true);
        return true;
    }
    if (!level->ToggleSwitch(use.Door, true, self.IsLocalSide())) {
        node.Divisible = false;
        self.CancelActions(CancelScope::KeepUncancellable);
        PostQuestEvent(DoorLockedEvent);
        self.SayPhrase(LockedPhrase);
        if (SoundManager* sounds = CurrentSoundManager())
            sounds->PlaySoundAt(LockedSound, level->Door(use.Door).Box.Centre(),
                                LockedSoundMinDistance, LockedSoundRange, 0, nullptr, true, true);
        return true;
    }
    const std::string& sound = CurrentSoundTables().PickEvent(SoundEvent::DoorOpen);
    if (!sound.empty())
        EmitSoundAt(sound, node.Destination, DoorSoundRange, DoorSoundRange, nullptr);
    const LevelDoor& door = level->Door(use.Door);
    if (!door.Open) return true;
    if (SquadAi()) AiOf(self).Graph.HandleEvent(self, DoorWasOpenedEvent);
    if (!self.IsLocalSide() && door.ClosesBehind) CloseDoorBehind(use.Door, door.Box.Centre());
    return true;
}

void MonsterOrders::CloseDoorBehind(int door, const Vector3& doorCentre) {
    Monster& self = SelfOf(*this);
    ActionList& queue = self.Actions();
    // The head stays where it is; what follows is divided at a second of travel.
    ActionList head;
    head.splice(head.end(), queue, queue.begin());
    ActionList kept;
    ActionList rest;
    self.SplitQueueAt(CloseBehindAfter, kept, rest);
    queue.splice(queue.begin(), head);
    self.EnqueueActions(std::move(kept));

    Vector3 end = self.GetQueuedEndPosition();
    ActionNode close{action::UseDoor{door, 1}, end, end, 0};
    self.SetActionDuration(close);
    ActionNode turn =
        MakeTurnNode(self.GetQueuedEndOrientation(), end, doorCentre, self.GetQueuedMoveMode());
    self.SetActionDuration(turn);
    ActionList closing;
    closing.push_back(std::move(turn));
    closing.push_back(std::move(close));
    self.EnqueueActions(std::move(closing));
    for (ActionNode& queued : queue) {
        queued.Divisible = false;
        queued.Cancellable = false;
    }
    self.EnqueueActions(std::move(rest));
}

bool MonsterOrders::ExecuteRevive(ActionNode& node, float slice) {
    Monster& self = SelfOf(*this);
    self.PlayAnimation(TakeAnimation(self.CurrentPose()));
    self.LowerWeapon(true);
    auto& revive = *node.As<action::Revive>();
    bool firstCall = revive.FirstCall;
    revive.FirstCall = false;
    if (!revive.Patient) {
        node.Remaining = 0;
        return true;
    }
    Monster* patient = FindMonsterById(revive.Patient, true);
    bool wasDown = patient && patient->IsIncapacitated();
    bool hadWounds = patient && !patient->Body().Wounds.empty();
    bool done = TreatCharacter(revive.Patient, slice, firstCall);
    if (patient && wasDown && !patient->IsIncapacitated() && patient->IsLocalSide())
        patient->SayPhrase(RegainsConsciousnessPhrase);
    // The care runs on every machine in its own frames; when its work on the wounds ends, the
    // machine that runs the patient tells the others what it left.
    if (done && hadWounds && !patient->IsDead() && patient->IsRunHere() &&
        (IsMultiplayerGame() || IsRecording()))
        SendHealthState(*patient);
    return done;
}

void MonsterOrders::QueueResumeActionGraph() {
    Monster& self = SelfOf(*this);
    if (!SquadAi() || !AiOf(self).Graph.IsSuspended()) return;
    ActionNode resume{action::ResumeActionGraph{}, {}, {}, 0};
    self.Actions().push_back(std::move(resume));
}

}  // namespace w9
