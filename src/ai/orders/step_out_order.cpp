#include "ai/orders/step_out_order.h"

#include <cmath>

#include "ai/gait_queries.h"
#include "ai/side_queries.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "level/geometry/level_geometry.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/level_model_scene.h"
#include "level/loaded_levels.h"
#include "model/model_instance.h"
#include "monster/animation/character_animation.h"
#include "monster/combat/combat.h"
#include "monster/files/monster_refs.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"

namespace w9 {

namespace {

constexpr std::uint32_t LineMask = trace_mask::Ground | trace_mask::Models |
                                   trace_mask::Unread16;  // the level and the models by their boxes
constexpr std::int32_t LineModels = trace_mode::Characters | trace_mode::SceneObjects;
constexpr std::uint32_t FloorMask =
    trace_mask::GroundProbe | trace_mask::Models |
    trace_mask::Unread16;             // the ground, and scene objects to stand on
constexpr float TargetLift = 0.3f;    // metres above the target point
constexpr float ClearShare = 0.95f;   // of the way to the target a wall may stand behind
constexpr float FarStep = 25;         // metres beyond which a step goes down low
constexpr float WorthAiming = 0.25f;  // the chance that keeps a raised pose
constexpr float BoxLift = 0.1875f;    // metres the swept body box is raised
constexpr float GroundLift = 0.3f;    // a candidate is raised before it is dropped
constexpr float FloorDepth = 0.6f;
constexpr float FloorLift = 0.05f;
constexpr float Arrival = 0.1f;  // metres
constexpr int StepStand = 101;
constexpr int StepCrouch = 102;
constexpr int StepLying = 103;
constexpr int MotionMove = 0;
constexpr FireMode RoughAim = FireMode::RoughFire;

// Whether the line from the point to the target is blocked: by a friend of the shooter's side
// or by the level short of the clear length, measured from the weapon. An enemy, a neutral or a
// scene object in the way does not block: the shot would find it first.
bool LineBlocked(const Monster& shooter, const Vector3& from, const Vector3& weapon,
                 const Vector3& target, float clearLength) {
    Level* level = CurrentLevel();
    TraceResult result;
    if (!level || !level->TraceSegment(from, target, LineMask, LineModels, result)) return false;
    if (result.Model >= 0) {
        const Monster* owner = CharacterHitBy(result);
        return owner && owner->HasSide() &&
               SideRelation(owner->SideIndex(), shooter.SideIndex()) == Relation::Friend;
    }
    return Length(result.Point - weapon) < clearLength;
}

// The shooter's own body is out of the traces while it looks for a spot.
class OwnModelHidden {
public:
    explicit OwnModelHidden(const Monster& character) {
        Level* level = CurrentLevel();
        const ModelInstance* model = character.Model();
        if (!level || !model) return;
        m_Model = level->Geometry().FindModel(level->Models().HandleOf(*model));
        if (!m_Model) return;
        m_WasHittable = m_Model->Hittable;
        m_Model->Hittable = false;
    }
    ~OwnModelHidden() {
        if (m_Model) m_Model->Hittable = m_WasHittable;
    }
    OwnModelHidden(const OwnModelHidden&) = delete;
    OwnModelHidden& operator=(const OwnModelHidden&) = delete;

private:
    TraceModel* m_Model = nullptr;
    bool m_WasHittable = true;
};

struct StepChoice {
    Pose StepPose = Pose::Lay;
    MoveMode Mode = MoveMode::SideStepLying;
    int Animation = StepLying;
};

// A step in the queued pose while the target is near or can be hit from there; else low.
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

bool UpdateStepOut(Monster& character, CharacterOrder& order, int, Random&) {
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
    MoveMode mode = record->Gait;
    Pose pose = record->Pose;
    ActionList list;
    character.SetActionDuration(turn);
    list.push_back(std::move(turn));
    if (character.GetQueuedPose() != pose) {
        ActionNode setPose{action::SetPose{pose, mode, PoseCheck::Plain}, character.Position(),
                           character.Position(), 0};
        character.SetActionDuration(setPose);
        list.push_back(std::move(setPose));
    }
    int animation = ChooseAnimationForPose(MotionMove, mode, pose, character.IsWounded(), right);
    ActionNode move{action::Move{animation, 0, {}}, character.Position(), order.Position, 0};
    character.SetActionDuration(move);
    list.push_back(std::move(move));
    character.EnqueueActions(std::move(list));
    return true;
}

void SaveStepOutData(TextStream& stream, const OrderData& data) {
    const StepOutRecord* record = std::get_if<StepOutRecord>(&data);
    if (!record) return stream.WriteKeyword("NoData", true);
    stream.WriteInt(int(record->Gait));
    stream.WriteInt(int(record->Pose));
    WriteMonsterRef(stream, record->Target);
    stream.WriteKeyword("TD", true);
    stream.WriteVector3(record->TargetPoint);
}

// The older form has no "TD": the point is then the target's.
OrderData LoadStepOutData(TextReader& reader) {
    if (reader.TestKeyword("NoData")) return std::monostate{};
    StepOutRecord record;
    record.Gait = MoveMode(reader.GetInt());
    record.Pose = Pose(reader.GetInt());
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

bool MakeStepOutToFireOrder(Monster& character, Monster* target, Vector3 point, OrderList& list,
                            Random& random) {
    if (target) point = target->Position();
    OwnModelHidden hidden(character);
    Vector3 weapon = character.GetWeaponPoint();
    Vector3 aim = point + Vector3{0, TargetLift, 0};
    float clearLength = ClearShare * Length(aim - weapon);
    if (!LineBlocked(character, weapon, weapon, aim, clearLength)) return false;

    StepChoice step = ChooseStep(character, target, point);
    float length = character.GetAnimationLength(Anim(step.Animation)) *
                   StepSpeed(character, step.Mode, step.StepPose);
    Vector3 across = Normalize(
        Vector3{-(point.Z - character.Position().Z), 0, point.X - character.Position().X});
    Level* level = CurrentLevel();
    BoundingBox box = character.CollisionBox();
    box.Min.Y += BoxLift;
    box.Max.Y += BoxLift;
    box.Refresh();
    // The weapon goes with the body: the line is tried from where it would be at the spot.
    Vector3 weaponOffset = weapon - character.Position();
    std::optional<Vector3> spot;
    for (int k = 1; k <= 3 && !spot; ++k) {
        float first = random.Unit() < 0.5f ? 1.0f : -1.0f;
        for (float side : {first, -first}) {
            Vector3 candidate = character.Position() + across * (length * float(k) * side);
            candidate.Y += GroundLift;
            if (level) candidate = ProjectPointToGround(level->Geometry(), candidate);
            if (!character.CanStandAt(candidate, false)) continue;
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
        if (level->TraceSegment(*spot, *spot - Vector3{0, FloorDepth, 0}, FloorMask,
                                trace_mode::SceneObjects, floor))
            spot = floor.Point + Vector3{0, FloorLift, 0};
    }
    StepOutRecord record{step.Mode, step.StepPose, target ? target->Id() : MonsterId{}, point};
    PushOrder(list, CharacterOrderType::StepOutToFire, *spot, record);
    return true;
}

bool MakeStepOutToFireOrderAt(Monster& character, Monster& target, OrderList& list,
                              Random& random) {
    return MakeStepOutToFireOrder(character, &target, target.Position(), list, random);
}

}  // namespace w9
