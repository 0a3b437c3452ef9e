#include "ai/orders/step_out_order.h"

#include <cmath>

#include "ai/side_queries.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "level/geometry/level_geometry.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/animation/character_animation.h"
#include "monster/files/monster_refs.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"

namespace w9 {

namespace {

constexpr std::uint32_t LineMask = 66719 & ~trace_mask::Models;
constexpr std::uint32_t FloorMask = 70847 & ~trace_mask::Models;
constexpr float TargetLift = 0.3f;       // metres above the target point
constexpr float ClearShare = 0.95f;      // of the way to the target a wall may stand behind
constexpr float FarStep = 25;            // metres beyond which a step goes down low
constexpr float WorthAiming = 0.25f;     // the chance that keeps a raised pose
constexpr float PlainStepLength = 0.8f;  // metres, when the step animation has no length
constexpr float Arrival = 0.1f;          // metres
constexpr int StepStand = 101;
constexpr int StepCrouch = 102;
constexpr int StepLying = 103;
constexpr int MotionMove = 0;
constexpr int RoughAim = 2;

// Whether a friend or the level stands in the line from the point to the target short of the
// clear length, the distance measured from the weapon.
bool LineBlocked(const Monster& shooter, const Vector3& from, const Vector3& weapon,
                 const Vector3& target, float clearLength) {
    if (Level* level = CurrentLevel()) {
        TraceResult result;
        if (level->TraceSegment(from, target, LineMask, 0, result) &&
            Length(result.Point - weapon) < clearLength)
            return true;
    }
    Vector3 line = target - from;
    for (int side = 0; side < SideCount(); ++side) {
        if (SideRelation(side, shooter.SideIndex()) != Relation::Friend) continue;
        for (MonsterId id : SideMemberIds(side)) {
            const Monster* friendly = FindMonsterById(id, false);
            if (!friendly || friendly == &shooter) continue;
            Vector3 middle =
                friendly->Position() + Vector3{0, friendly->CollisionBox().Height * 0.5f, 0};
            SegmentDistance gap = DistanceToSegment(middle, from, line);
            float radius = friendly->CollisionSize() * 0.5f;
            if (gap.T > 0 && gap.T < 1 && gap.DistanceSquared < radius * radius) return true;
        }
    }
    return false;
}

struct StepChoice {
    Pose StepPose = Pose::Lay;
    MoveMode Mode = MoveMode::SideStepLying;
    int Animation = StepLying;
};

StepChoice ChooseStep(Monster& character, Monster* target, const Vector3& point) {
    float distance = Length(point - character.Position());
    bool aims = target && HitChanceAt(character, *target, RoughAim, distance) >= WorthAiming;
    if (!aims && distance > FarStep) return {};
    switch (character.GetQueuedPose()) {
        case Pose::Stand: return {Pose::Stand, MoveMode::SideStep, StepStand};
        case Pose::Sit: return {Pose::Sit, MoveMode::SideStep, StepCrouch};
        default: return {};
    }
}

bool UpdateStepOut(Monster& character, CharacterOrder& order, int) {
    StepOutRecord* record = order.DataAs<StepOutRecord>();
    if (!record) return false;
    if (Monster* target = FindMonsterById(record->Target, true))
        record->TargetPoint = target->Position();
    if (Length(order.Position - character.Position()) < Arrival) {
        character.SetPosition(order.Position);
        order.Data = std::monostate{};
        return false;
    }
    ActionNode turn = MakeTurnNode(character.GetQueuedEndOrientation(), character.Position(),
                                   record->TargetPoint, MoveMode::Walk);
    float heading = turn.Destination.Y;
    Vector3 facing{-std::sin(heading), 0, std::cos(heading)};
    Vector3 way = Normalize(order.Position - character.Position());
    float up = Normalize(Cross(facing, way)).Y;
    bool right = !(up < -0.5f);
    MoveMode mode = MoveMode(record->Gait);
    Pose pose = Pose(record->Pose);
    ActionList list;
    character.SetActionDuration(turn);
    list.push_back(std::move(turn));
    if (character.GetQueuedPose() != pose) {
        ActionNode setPose{action::SetPose{pose, mode, PoseCheck::Plain}, character.Position(),
                           character.Position(), 0};
        character.SetActionDuration(setPose);
        list.push_back(std::move(setPose));
    }
    int animation = ChooseAnimationForPose(MotionMove, mode, pose, false, right);
    ActionNode move{action::Move{animation, 0, {}}, character.Position(), order.Position, 0};
    character.SetActionDuration(move);
    list.push_back(std::move(move));
    character.EnqueueActions(std::move(list));
    return true;
}

void SaveStepOutData(TextStream& stream, const OrderData& data) {
    const StepOutRecord* record = std::get_if<StepOutRecord>(&data);
    if (!record) return stream.WriteKeyword("NoData", true);
    stream.WriteInt(record->Gait);
    stream.WriteInt(record->Pose);
    WriteMonsterRef(stream, record->Target);
    stream.WriteKeyword("TD", true);
    stream.WriteVector3(record->TargetPoint);
}

// The older form has no "TD": the point is then the target's.
OrderData LoadStepOutData(TextReader& reader) {
    if (reader.TestKeyword("NoData")) return std::monostate{};
    StepOutRecord record;
    record.Gait = reader.GetInt();
    record.Pose = reader.GetInt();
    Monster* target = ReadMonsterRef(reader);
    if (target) record.Target = target->Id();
    if (reader.TestKeyword("TD"))
        record.TargetPoint = reader.GetVector3();
    else if (target)
        record.TargetPoint = target->Position();
    return record;
}

}  // namespace

OrderCallbacks StepOutOrderCallbacks() {
    OrderCallbacks callbacks;
    callbacks.Update = UpdateStepOut;
    callbacks.Save = SaveStepOutData;
    callbacks.Load = LoadStepOutData;
    return callbacks;
}

bool MakeStepOutToFireOrder(Monster& character, Monster* target, Vector3 point, OrderList& list) {
    if (target) point = target->Position();
    Vector3 weapon = character.GetWeaponPoint();
    Vector3 aim = point + Vector3{0, TargetLift, 0};
    float clearLength = ClearShare * Length(aim - weapon);
    if (!LineBlocked(character, weapon, weapon, aim, clearLength)) return false;

    StepChoice step = ChooseStep(character, target, point);
    float length = character.GetAnimationLength(Anim(step.Animation));
    if (length <= 0) length = PlainStepLength;
    Vector3 across = Normalize(
        Vector3{-(point.Z - character.Position().Z), 0, point.X - character.Position().X});
    Level* level = CurrentLevel();
    BoundingBox box = character.CollisionBox();
    box.Min.Y += 0.1875f;
    box.Max.Y += 0.1875f;
    box.Refresh();
    Vector3 weaponOffset = weapon - character.Position();
    std::optional<Vector3> spot;
    for (int k = 1; k <= 3 && !spot; ++k) {
        float first = RandomUnit() < 0.5f ? 1.0f : -1.0f;
        for (float side : {first, -first}) {
            Vector3 candidate = character.Position() + across * (length * float(k) * side);
            candidate.Y += 0.3f;
            if (level) candidate = ProjectPointToGround(level->Geometry(), candidate);
            if (!character.CanStandAt(candidate, int(step.StepPose))) continue;
            if (level && level->Geometry().SweepBox(weapon, candidate, box)) continue;
            if (LineBlocked(character, candidate + weaponOffset, weapon, aim, clearLength))
                continue;
            spot = candidate;
            break;
        }
    }
    if (!spot) return false;
    if (level) {
        TraceResult floor;
        if (level->TraceSegment(*spot, *spot - Vector3{0, 0.6f, 0}, FloorMask, 0, floor))
            spot = floor.Point + Vector3{0, 0.05f, 0};
    }
    StepOutRecord record{int(step.Mode), int(step.StepPose), target ? target->Id() : MonsterId{},
                         point};
    PushOrder(list, CharacterOrderType::StepOutToFire, *spot, record);
    return true;
}

bool MakeStepOutToFireOrderAt(Monster& character, Monster& target, OrderList& list) {
    return MakeStepOutToFireOrder(character, &target, target.Position(), list);
}

}  // namespace w9
