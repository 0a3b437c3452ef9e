#include "ai/gait_queries.h"

#include "items/container.h"
#include "model/model_instance.h"
#include "monster/animation/gait_speeds.h"
#include "monster/monster.h"

namespace w9 {

namespace {

GaitConditions ConditionsOf(const Monster& character) {
    SkillSet skills = character.Skills();  // the rules raise low values on the way
    GaitConditions conditions;
    conditions.SpeedFactor = skills.GetSpeedFactor();
    const ItemContainer* inventory = character.Inventory();
    conditions.Overload = skills.GetEffortFactor(inventory ? float(inventory->GetWeight()) : 0);
    conditions.Fatigue = FatigueFactor(character.Body().MaxEnergy, character.Body().Energy);
    if (const ModelInstance* model = character.Model(); model && model->Actor)
        conditions.Speeds = &model->Actor->Type().Speeds;
    return conditions;
}

}  // namespace

float RouteBudget(const Monster& character, float amount) {
    GaitConditions conditions = ConditionsOf(character);
    Pose pose = character.CurrentPose();
    Gait gait = pose == Pose::Lay   ? Gait::LieWalk
                : pose == Pose::Sit ? Gait::CrouchRun
                                    : Gait::StandRun;
    return amount * conditions.Overload / conditions.Fatigue * GaitSpeed(conditions, gait);
}

float StepSpeed(const Monster& character, MoveMode mode, Pose pose) {
    GaitConditions conditions = ConditionsOf(character);
    std::optional<Gait> gait = GaitFor(mode, pose);
    float entry = gait ? GaitSpeed(conditions, *gait) : 1;
    return entry * conditions.SpeedFactor;
}

}  // namespace w9
