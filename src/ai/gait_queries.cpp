#include "ai/gait_queries.h"

#include "monster/animation/gait_speeds.h"
#include "monster/monster.h"

namespace w9 {

float RouteBudget(const Monster& character, float amount) {
    GaitConditions conditions = GaitConditionsOf(character);
    Pose pose = character.CurrentPose();
    Gait gait = pose == Pose::Lay   ? Gait::LieWalk
                : pose == Pose::Sit ? Gait::CrouchRun
                                    : Gait::StandRun;
    return amount * conditions.Overload / conditions.Fatigue * GaitSpeed(conditions, gait);
}

float StepSpeed(const Monster& character, MoveMode mode, Pose pose) {
    GaitConditions conditions = GaitConditionsOf(character);
    std::optional<Gait> gait = GaitFor(mode, pose);
    float entry = gait ? GaitSpeed(conditions, *gait) : 1;
    return entry * conditions.SpeedFactor;
}

}  // namespace w9
