// Finding where a point can be seen from: the places round the level's navigation points, and
// the way there.
#include <algorithm>
#include <limits>
#include <vector>

#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "monster/animation/character_animation.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/motion/move_planning.h"

namespace w9 {
namespace {

constexpr float NearNavPointTolerance = 0.2f;
constexpr float CandidateRadius = 5.0f;
constexpr float NoWay = 1000000.0f;

float PoseWidth(const Monster& character) {
    const BoundingBox& box = character.CollisionBox();
    return box.Max.X - box.Min.X;
}

// The stand point of a place lies beside its two corners, not between them: each is at least a
// right angle away from the point as seen from there.
bool LooksPastCorners(const CheckPoint& place, const Vector3& stand, const Vector3& point) {
    Vector3 toPoint = point - stand;
    for (const Vector3& edge : place.Axis)
        if (Dot(toPoint, place.Position + edge - stand) > 0) return false;
    return true;
}

}  // namespace

const CheckPoint* MonsterOrders::FindViewPlace(const Vector3& point, const CheckPoint& navPoint) {
    Monster& self = SelfOf(*this);
    const Vector3 kept = self.Position();
    const float width = PoseWidth(self);
    const CheckPoint* found = nullptr;
    for (const auto& place : navPoint.Children) {
        Vector3 stand = place->StandPoint(width);
        if (!LooksPastCorners(*place, stand, point)) continue;
        self.SetPosition(stand);
        bool seen = self.IsPointInSight(point);
        self.SetPosition(kept);
        if (seen) {
            found = place.get();
            break;
        }
    }
    return found;
}

bool MonsterOrders::MoveToViewPoint(const Vector3& point) {
    Monster& self = SelfOf(*this);
    const Level* level = CurrentLevel();
    if (!level) return false;
    const float width = PoseWidth(self);

    if (const CheckPoint* here =
            level->FindNearestNavPoint(self.Position(), width, NearNavPointTolerance)) {
        if (const CheckPoint* place = FindViewPlace(point, *here)) {
            self.CancelActions(CancelScope::KeepUncancellable);
            Vector3 stand = place->StandPoint(width);
            int animation = ChooseAnimationForPose(MotionMove, MoveMode::Walk, self.GetQueuedPose(),
                                                   self.IsWounded());
            ActionNode step{action::PlayMotion{animation, {}}, self.Position(), stand, 0};
            self.SetActionDuration(step);
            ActionNode turn = MakeTurnNode(self.GetQueuedEndOrientation(), self.Position(), stand,
                                           MoveMode::Walk);
            step.As<action::PlayMotion>()->Directions =
                DirectionPair{turn.Origin, turn.Destination};
            ActionList list;
            list.push_back(std::move(step));
            self.EnqueueActions(std::move(list));
            return true;
        }
    }

    std::vector<const CheckPoint*> candidates;
    level->CollectNavPointsNear(self.Position(), CandidateRadius, candidates);
    while (!candidates.empty()) {
        auto best = candidates.end();
        float quickest = NoWay;
        for (auto it = candidates.begin(); it != candidates.end(); ++it) {
            ActionList plan =
                self.PlanMove((*it)->StandPoint(width), int(self.CurWalkType()), true, 0);
            float time = plan.empty() ? NoWay : SumActionDurations(plan);
            self.ForgetNodes(plan);
            if (best == candidates.end() || time < quickest) {
                best = it;
                quickest = time;
            }
        }
        const CheckPoint* place = FindViewPlace(point, **best);
        if (!place) {
            candidates.erase(best);
            continue;
        }
        self.CancelActions(CancelScope::KeepUncancellable);
        Vector3 stand = place->StandPoint(width);
        if (!(stand == self.Position())) {
            if (self.CurrentPose() == Pose::Lay)
                self.QueueSetPose(Pose::Stand, MoveMode::Walk, true);
            self.AppendMoveTo(stand, int(self.CurWalkType()), 0);
        }
        return true;
    }
    return false;
}

}  // namespace w9
