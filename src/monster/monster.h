// The character: a mercenary, a trader or a creature standing in the level. Only the part that
// placing characters needs is declared so far.
#pragma once

#include <memory>

#include "core/math/vector.h"

namespace w9 {

// One step of a character's action queue (move, turn, fire, ...).
struct ActionNode;

// Frees a whole node list from its head.
void FreeActionList(ActionNode* head);

struct ActionListDeleter {
    void operator()(ActionNode* head) const { FreeActionList(head); }
};

// A node list that nobody has queued yet.
using ActionList = std::unique_ptr<ActionNode, ActionListDeleter>;

class Monster {
public:
    // Where the character's feet are.
    const Vector3& Position() const { return m_Position; }
    void SetPosition(const Vector3& position) { m_Position = position; }
    // The walk type its moves use (0 walk, 1 run, 2 sprint, ...).
    int CurWalkType() const { return m_CurWalkType; }

    // Where the queued actions end: the destination of the last move or ladder step, else the
    // position.
    Vector3 GetQueuedEndPosition() const;
    // Whether a ray from the character's eye reaches the point (0.1 up).
    bool IsPointInSight(const Vector3& point) const;
    // A plan to go to the point with that walk type, from now or from the end of the queue;
    // empty when there is nothing to do or no way.
    ActionList PlanMove(const Vector3& target, int moveMode, bool fromNow, int motionPoints);
    // Plans a move to the point and queues it; whether a path was found.
    bool AppendMoveTo(const Vector3& point, int moveMode, int option);
    // Appends the list to the queue, which takes it over.
    void EnqueueActions(ActionList list);
    // Cancels the queue: all of it, or all but what cannot be cancelled.
    void CancelActions(bool all);

private:
    Vector3 m_Position;
    int m_CurWalkType = 0;
};

}  // namespace w9
