// Pose changes queued for a character: at the end of the queue, or at once, before the moves and
// turns that wait, which are then walked in the new pose.
#include <algorithm>
#include <iterator>

#include "monster/facet.h"
#include "monster/monster.h"

namespace w9 {
namespace {

bool IsUnstartedSetPose(const ActionNode& node) {
    return node.Is(ActionKind::SetPose) && !node.HasStarted();
}

PoseAndMode PoseOf(const ActionNode& node) {
    const action::SetPose& wanted = *node.As<action::SetPose>();
    return {wanted.Wanted, wanted.Mode};
}

}  // namespace

void MonsterOrders::QueueSetPose(Pose pose, MoveMode mode, bool append) {
    Monster& self = SelfOf(*this);
    ActionList& queue = self.Actions();
    PoseAndMode current{self.CurrentPose(), self.CurWalkType()};
    PoseAndMode wanted{pose, mode};
    Vector3 here = self.Position();

    if (append) {
        if (wanted == current && std::all_of(queue.begin(), queue.end(), IsUnstartedSetPose)) {
            ActionList pending;
            pending.splice(pending.end(), queue);
            self.ForgetNodes(pending);
            return;
        }
        ActionNode node{action::SetPose{pose, mode, PoseCheck::Plain}, here, here, 0};
        self.SetActionDuration(node);
        ActionList list;
        list.push_back(std::move(node));
        self.EnqueueActions(std::move(list));
        return;
    }

    // The moves and turns that wait follow the new pose.
    auto firstMotion = std::find_if(queue.begin(), queue.end(), [](const ActionNode& node) {
        return node.Is(ActionKind::Move) || node.Is(ActionKind::Turn) || node.Is(ActionKind::Wait);
    });
    ActionList cut;
    cut.splice(cut.end(), queue, firstMotion, queue.end());
    ActionNode node{action::SetPose{pose, mode, PoseCheck::Plain}, here, here, 0};
    self.SetActionDuration(node);
    ActionList list;
    list.push_back(std::move(node));
    self.EnqueueActions(std::move(list));
    if (!cut.empty()) {
        bool kept = !queue.empty();
        auto lastKept = kept ? std::prev(queue.end()) : queue.end();
        self.EnqueueActions(std::move(cut));
        // Only the nodes behind the pose change take the new gait.
        ActionList before;
        if (kept) before.splice(before.end(), queue, queue.begin(), std::next(lastKept));
        self.SetQueuedGait(pose, mode);
        queue.splice(queue.begin(), before);
    }
    DropReturningPoseChanges();
}

void MonsterOrders::DropReturningPoseChanges() {
    Monster& self = SelfOf(*this);
    ActionList& queue = self.Actions();
    PoseAndMode effect{self.CurrentPose(), self.CurWalkType()};
    for (auto it = queue.begin(); it != queue.end();) {
        if (!it->Is(ActionKind::SetPose)) {
            ++it;
            continue;
        }
        if (it->HasStarted()) {
            effect = PoseOf(*it);
            ++it;
            continue;
        }
        // A run of pose changes that comes back to the pose in effect changes nothing.
        auto back = std::next(it);
        while (back != queue.end() && back->Is(ActionKind::SetPose) && PoseOf(*back) != effect)
            ++back;
        if (back != queue.end() && back->Is(ActionKind::SetPose)) {
            ActionList dropped;
            auto after = std::next(back);
            dropped.splice(dropped.end(), queue, it, after);
            self.ForgetNodes(dropped);
            it = after;
            continue;
        }
        effect = PoseOf(*it);
        ++it;
    }
}

}  // namespace w9
