// The orders a character takes: the builders that turn a wish (go there, take this pose, pick
// that up, talk to him) into node lists for the queue, and the player's planning control of the
// main selected character under the hard pause.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "core/math/vector.h"
#include "monster/actions/action_node.h"
#include "monster/pose.h"
#include "world/monster_id.h"

namespace w9 {

struct CheckPoint;

class Item;
class GroundObject;
class Monster;
class Plan;
struct ItemThrowRecord;
class Pocket;
class PlanningSnapshot;

// Seconds to handle an item of the handling time with that dexterity (skill DXT).
float HandlingTimeWithSkill(float handlingTime, int dexterity);

class MonsterOrders {
public:
    // Plans a move to the point and queues it; whether a path was found.
    bool AppendMoveTo(const Vector3& point, int moveMode, int option);
    // The same after cancelling all of the queue but its running part.
    bool OrderMoveTo(const Vector3& point, int moveMode, int option);
    // A pose change at the end of the queue (append), or at once, before the moves and turns
    // that wait; asking at the end for the pose the character has drops pending pose changes.
    void QueueSetPose(Pose pose, MoveMode mode, bool append);
    // A Turn toward the point from now (queued right after the running part) or from where the
    // queue ends (appended); extra is the walk type the turn is made for.
    ActionNode MakeTurnToPoint(const Vector3& point, MoveMode extra, bool fromCurrent);
    void QueueTurnTo(const Vector3& point, bool fromCurrent, MoveMode extra = MoveMode::Walk);
    // The queue is replaced by a walk to the ground object (or point) and the pick-up.
    void QueuePickUp(int groundObject, const Vector3& point, MoveMode mode);
    // The mine in the hands placed at the spot (walked to when farther than 1 m); a mine with a
    // string is walked from there to the end, where the string is fixed.
    void QueuePlaceMine(const Vector3& spot, const Vector3& end, bool withString);
    // Seconds to use or move an item in the pocket.
    float GetItemUseTime(const Pocket* pocket) const;
    // A UseItem node of that time for the pocket, only on the main and character screens; in
    // front of the queue answers the node that was first before.
    ActionNode* QueueItemAction(float time, const Pocket* pocket, int value, bool inFront);
    // Moving units of items (and perhaps clips) between pockets.
    void QueueItemHandling(int units, const Item* first, const Item* second, bool inFront);
    ActionNode* QueueReload(bool inFront, bool launcher);
    void QueueLauncherReload(bool inFront);
    // Re-locks the weapon in the hands; a weapon in good condition is likelier to clear its jam.
    void QueueReLock(bool inFront);
    // A talk with the partner after what is queued (with cancel, instead of it; the partner's
    // queue is parked meanwhile). Nothing under planning control, without a partner or once
    // the character is to leave the sector; whether it was queued.
    bool QueueTalkTo(Monster* partner, bool cancel, float duration, int turns);
    // The step of the head TalkTo: walk up, turn toward each other, then talk or chat.
    bool StepTalkTo(Monster& partner);
    // Two characters take turns talking and waiting, in one to three exchanges.
    void StartChat(ActionNode* node, Monster* partner);
    void QueueLeaveSector(float duration);
    // The victory pose for the seconds, when the character stands with no enemy in sight.
    void QueueVictory(float duration);
    void QueueResumeActionGraph();
    // Turns half the angle to the left, waits half the pause, turns the whole angle to the
    // right, waits again and turns back to where it looked.
    void QueueLookAround(float pause, float angle);
    // A run to the nearest live explosive lying in the level to pick it up and throw it away;
    // the object, or null when there is none.
    GroundObject* QueueThrowAwayNearestExplosive();
    // A new item of the named type, into the hands when they are free; null when no type has
    // that name or the inventory has no room (the item then lies at the character's feet).
    Item* GiveItemByName(std::string_view typeName);
    // An aim in the watch mode, queued where the queue ends.
    void QueueAimAhead(FireMode watchMode);
    // The squad AI's graph of the character advances.
    void AdvanceActionGraph(float seconds);
    // The squad AI's alert records: one per key, added to a character of a computer side unless
    // it holds one with that key (true when added); they go once the queue has run empty
    // (ForgetAiEvents, asked by the AI and when the model is released).
    bool RememberAiEvent(int key, MonsterId other);
    void ForgetAiEvents();
    // The current plan of the character's AI group; null off a computer side, without a group or
    // without a plan.
    Plan* GetGroupPlan() const;
    // -1 off a computer side; 0 without a group or outside its member list; else the value of
    // the character's member entry.
    int GetGroupMemberValue() const;
    // Moves the character from its level region to another, keeping the level's per-region
    // counts (regions 1 to 13; 0 is none).
    void SetLevelRegion(int region);
    int LevelRegion() const { return m_LevelRegion; }
    // Of the places round the navigation point, the first from whose stand point the point lies
    // outside the place's corners (at least a right angle from both) and in sight; none when
    // no place serves.
    const CheckPoint* FindViewPlace(const Vector3& point, const CheckPoint& navPoint);
    // Goes where the point can be seen: from the navigation point the character stands on with
    // one step, else along a planned walk to the quickest of the navigation points within 5 m
    // that has such a place. False when none has.
    bool MoveToViewPoint(const Vector3& point);

    // The executors of the item and mine kinds, and of the door, meeting, care and scripted
    // kinds.
    bool ExecuteItemAction(ActionNode& node, float slice);
    bool ExecuteScriptedAction(ActionNode& node, float slice);
    // What the item kinds carry out at their moment: the mine in hand planted at the point (mode
    // 0 or 2) or a wire mine's second point set (mode 1); a placed mine (by id) disarmed; the
    // item of a throw sent flying to the point; the knife in hand thrown at the target's point
    // plus the offset, as the ground object of that id (-1 a new one).
    void PlaceMine(const Vector3& point, int mode);
    void DisarmMine(std::int32_t mine);
    // The character's side knows of the placed mine (by id); with add the character has just
    // planted it, else it has found it and, on the local side, says so.
    void NoticeMine(std::int32_t mine, bool add);
    // Walks up to the placed mine (by id) when it is more than 1 m away and disarms it.
    void QueueDisarmMine(std::int32_t mine);
    GroundObject* PerformItemThrow(const Vector3& point, ItemThrowRecord& record);
    void ThrowKnife(Monster& target, const Vector3& offset, std::int32_t groundObject);
    // The item of the ground object goes into the hands when they are free, else into the
    // inventory; others on the way to it find nothing there. With throwAway it is thrown 25 m
    // ahead at once.
    void PickUpGroundObject(GroundObject& object, bool throwAway);
    // One step of first aid on the patient (this character itself too); false while the care
    // goes on. The patient is forgotten (none) when the care ends without effect.
    bool TreatCharacter(MonsterId& patient, float slice, bool firstCall);

    // Planning control: the player plans the main character's orders under the hard pause.
    // Each order runs at once on the live world and a copy of it is kept; leaving puts the world
    // back and the copies become the queue, behind what could not be cancelled.
    bool IsControlled() const { return m_ControlState == 1; }
    // 0 none, 1 planning, 2 asked for (waiting for the hard pause).
    int ControlState() const { return m_ControlState; }
    void RequestControl();
    void EnterControl();
    // Nothing unless the character is planning.
    void LeaveControl();
    // Under planning, every planned order goes and planning starts afresh; otherwise the planned
    // order that holds the node and every later one are dropped (all of the queue without a
    // node).
    void CancelPlannedActions(const ActionNode* node);
    // The queue holds a plan marker.
    bool HasPlanMarker() const;
    // The frame of the main character under planning control: the queue runs at once and a copy
    // of it is kept.
    void RunPlanningFrame();
    // Where the queue ends, at once.
    void JumpToQueuedEnd();
    // The planned orders so far (frames in which a copy was kept); the HUD shows it.
    int PlanningCounter = 0;
    // The kind of the player's last order the character answered (an OrderRemark), -1 none.
    int LastOrder = -1;
    // The kept copies of the planned queue, one list per planning frame.
    ActionList PlanningRecords;

private:
    bool ExecutePickUp(ActionNode& node);
    bool ExecuteUseItem(ActionNode& node);
    bool ExecuteMoveItem(ActionNode& node);
    bool ExecuteUseDoor(ActionNode& node);
    // An AI character walks on for a moment, turns to the door and closes it, then goes on.
    void CloseDoorBehind(int door, const Vector3& doorCentre);
    bool ExecuteRevive(ActionNode& node, float slice);
    void ApproachForTalk(Monster& partner);
    void OpenTalk(Monster& partner);

    struct HandledAiEvent {
        int Key = 0;
        MonsterId Other;
    };

    void DropReturningPoseChanges();
    // keep: the node cannot be cancelled.
    ActionNode* QueueOwnNode(ActionNode node, bool inFront, bool keep);

    // Asks for the hard pause, under which planning begins.
    void AskForControl();

    int m_ControlState = 0;
    // The pause flags when control was asked for: automatic x 4 + hard x 2 + pause.
    int m_SavedPauseFlags = 0;
    Vector3 m_PlanSavedOrientation;
    Vector3 m_PlanSavedPosition;
    Pose m_PlanSavedPose = Pose::Stand;
    MoveMode m_PlanSavedMoveMode = MoveMode::Walk;
    bool m_PlanWasCreeping = false;
    // What could not be cancelled when planning began; it runs before the planned orders.
    ActionList m_PlanKeptActions;
    std::shared_ptr<PlanningSnapshot> m_PlanSnapshot;
    int m_LevelRegion = 0;
    std::vector<HandledAiEvent> m_HandledAiEvents;  // newest first
};

}  // namespace w9
