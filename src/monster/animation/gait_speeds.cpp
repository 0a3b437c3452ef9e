#include "monster/animation/gait_speeds.h"

#include <cmath>

#include "items/container.h"
#include "model/model_instance.h"
#include "monster/monster.h"

namespace w9 {

namespace {

constexpr float LyingTurn = 0.5f;
constexpr float CrouchingTurn = 0.9090909f;
constexpr float PlayedMotionFactor = 3.3333333f;
constexpr float PositiveTurnFactor = 1.3f;

bool Sideways(MoveMode type) {
    return type == MoveMode::SideStep || type == MoveMode::SideStepLying;
}

}  // namespace

GaitConditions GaitConditionsOf(const Monster& character) {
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

float FatigueFactor(float maxEnergy, float energy) {
    if (maxEnergy <= 0) return 1;
    return (maxEnergy - energy) / maxEnergy * 0.3f + 1;
}

std::optional<Gait> GaitFor(MoveMode type, Pose pose) {
    const bool lying = pose == Pose::Lay, crouching = pose == Pose::Sit;
    switch (type) {
        case MoveMode::Walk:
            return lying ? Gait::LieWalk : crouching ? Gait::CrouchWalk : Gait::StandWalk;
        case MoveMode::Run:
        case MoveMode::RunCreep:
            if (lying) return std::nullopt;
            return crouching ? Gait::CrouchRun : Gait::StandRun;
        case MoveMode::Sprint: return Gait::StandFastRun;
        case MoveMode::BackStep:
            return lying       ? Gait::LieWalkBack
                   : crouching ? Gait::CrouchWalkBack
                               : Gait::StandWalkBack;
        case MoveMode::SideStep:
            if (lying) return std::nullopt;
            return crouching ? Gait::CrouchStrafeRight : Gait::StandStrafeRight;
        case MoveMode::SideStepLying: return Gait::LieRollLeft;
        case MoveMode::Creep:
            if (lying) return std::nullopt;
            return crouching ? Gait::CrouchWalk : Gait::StandWalk;
    }
    return std::nullopt;
}

float GaitSpeed(const GaitConditions& conditions, Gait gait) {
    if (!conditions.Speeds) return 1;
    float speed = (*conditions.Speeds)[std::size_t(gait)];
    return speed > 0 ? speed : 1;  // never a speed of 0 to divide a distance by
}

float MoveFactor(int kind, MoveMode type, Pose pose, const GaitConditions& conditions) {
    if (kind < MoveKindMove || kind > MoveKindPlay) return 1;
    float a;
    if (kind == MoveKindTurn)
        a = pose == Pose::Lay ? LyingTurn : pose == Pose::Sit ? CrouchingTurn : 1.0f;
    else
        a = Sideways(type) ? 1.0f : 1 / conditions.Overload;
    if (!Sideways(type)) a /= conditions.Fatigue;
    return kind == MoveKindPlay ? a * PlayedMotionFactor : a;
}

float MoveSpeed(int kind, MoveMode type, Pose pose, const GaitConditions& conditions) {
    if (kind < MoveKindMove || kind > MoveKindPlay) return 1;
    float s = MoveFactor(kind, type, pose, conditions);
    if (kind == MoveKindTurn) s /= conditions.SpeedFactor;
    std::optional<Gait> gait = GaitFor(type, pose);
    return gait ? s * conditions.SpeedFactor * GaitSpeed(conditions, *gait) : s;
}

float ScaleByRunGait(float x, Pose pose, const GaitConditions& conditions) {
    Gait gait = pose == Pose::Lay   ? Gait::LieWalk
                : pose == Pose::Sit ? Gait::CrouchRun
                                    : Gait::StandRun;
    return x * conditions.Overload / conditions.Fatigue * conditions.SpeedFactor *
           GaitSpeed(conditions, gait);
}

float TurnTime(float angle, Pose pose, float speed) {
    float share = std::abs(angle) / 3.14159265f;
    float b = std::pow(share, 1.1f);
    if (angle > 0) b *= PositiveTurnFactor;
    float rate = pose == Pose::Lay ? 1.0f : pose == Pose::Sit ? 2.0f : 3.0f;
    return speed > 0 ? b / rate / speed : b / rate;
}

}  // namespace w9
