#include "ai/orders/approach_orders.h"
#include "core/math/random.h"

#include "ai/orders/go_to_orders.h"
#include "ai/squad_ai_state.h"
#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/edge_cost.h"
#include "monster/animation/character_animation.h"
#include "monster/monster.h"
#include "monster/placement.h"
#include "multiplayer/network_game.h"
#include "physics/ground_object.h"
#include "strategy/sector.h"
#include "world/command_queue.h"

namespace w9 {

namespace {

constexpr float ApproachDistance = 2.0f;       // metres
constexpr float ApproachTolerance = 0.1f;      // metres
constexpr float ChaseRadiusEngaged = 11.0f;    // metres, with the engagement flag
constexpr float ChaseRadius = 22.5f;           // metres
constexpr float ChaseShare = 0.67f;            // of the route's time run before looking again
constexpr float ArrivalDistance = 0.1f;        // metres
constexpr float LongestStep = 4.0f;            // metres
constexpr float PickUpReach = 1.5f;            // metres
constexpr float PickUpStandOff = 0.3f * 0.9f;  // metres short of the object
constexpr float StraightWayLimit = 10.0f;      // cost of the straight way worth a second try
constexpr float CornerMatch = 0.1f;            // squared metres
constexpr int MotionPlay = 2;

bool IsAble(const Monster& character) {
    return !character.IsDead() && !character.IsIncapacitated();
}

bool IsNearTarget(const Monster& character, const Monster& target, float distance) {
    float gap = Length(character.GetQueuedEndPosition() - target.Position());
    return gap <= distance || std::abs(gap - distance) <= ApproachTolerance;
}

bool UpdateApproach(Monster& character, CharacterOrder& order, int, Random&) {
    Monster* target = order.DataCharacter();
    if (!target || IsNearTarget(character, *target, ApproachDistance)) return false;
    return MoveNearTarget(character, *target, ApproachDistance, false, true);
}

bool UpdateChase(Monster& character, CharacterOrder& order, int flag, Random& random) {
    Monster* target = order.DataCharacter();
    if (!target || !IsAble(*target)) return false;
    float radius = flag != 0 ? ChaseRadiusEngaged : ChaseRadius;
    if (Length(target->Position() - character.Position()) <= radius &&
        character.SeesCharacter(*target))
        return true;
    character.OrderMoveTo(target->Position(), int(MoveMode::Run), 0);
    character.TrimActions(ChaseShare * character.GetQueuedDuration());
    if (!character.HasActions()) QueueRetryPause(character, random);
    return true;
}

// One step motion to the point; the facing kept while stepping is towards the point faced.
bool UpdateStep(Monster& character, CharacterOrder& order, bool facingTarget) {
    if (character.HasActions()) return true;
    float distance = Length(order.Position - character.Position());
    if (distance < ArrivalDistance) {
        character.SetPosition(order.Position);
        return false;
    }
    if (distance > LongestStep) return false;
    Vector3 faced = character.Position();
    if (facingTarget) {
        Monster* target = order.DataCharacter();
        if (!target || !IsAble(*target)) return false;
        faced = target->Position();
    }
    int animation = ChooseAnimationForPose(MotionPlay, MoveMode::Walk, character.CurrentPose());
    ActionNode step{action::PlayMotion{animation, {}}, character.Position(), order.Position, 0};
    character.SetActionDuration(step);
    ActionNode turn = MakeTurnNode(character.Orientation(), order.Position, faced, MoveMode::Walk);
    step.As<action::PlayMotion>()->Directions = DirectionPair{turn.Origin, turn.Destination};
    ActionList list;
    list.push_back(std::move(step));
    character.EnqueueActions(std::move(list));
    return true;
}

bool UpdateStepFacing(Monster& character, CharacterOrder& order, int, Random&) {
    return UpdateStep(character, order, true);
}

bool UpdateStepToPoint(Monster& character, CharacterOrder& order, int, Random&) {
    return UpdateStep(character, order, false);
}

// The order's own object, else the nearest item within reach of where it lay.
GroundObject* ChoosePickUpObject(std::int32_t own, const Vector3& where) {
    BodyLists* lists = FindBodyLists();
    if (!lists) return nullptr;
    GroundObject* nearest = nullptr;
    float best = PickUpReach;
    for (const auto& body : lists->GroundObjects.Bodies()) {
        auto* object = dynamic_cast<GroundObject*>(body.get());
        if (!object || object->RemoveMark || !object->GetItem()) continue;
        if (object->Id() == own) return object;
        float distance = Length(object->Position - where);
        if (distance < best) best = distance, nearest = object;
    }
    return nearest;
}

bool UpdatePickUp(Monster& character, CharacterOrder& order, int, Random&) {
    const GroundObjectRef* ref = order.DataAs<GroundObjectRef>();
    if (!ref || ref->Object == -1) return false;
    GroundObject* object = ChoosePickUpObject(ref->Object, order.Position);
    if (!object) return false;
    Level* level = CurrentLevel();
    Vector3 spot = object->Position;
    if (level)
        if (std::optional<Vector3> ground = level->Geometry().GroundBelow(object->Position))
            spot = *ground;
    float distance = Length(spot - character.Position());
    if (distance > PickUpReach)
        spot += Normalize(character.Position() - object->Position) * PickUpStandOff;
    character.QueueTurnTo(spot, true);
    if (distance <= PickUpReach) {
        ActionNode pick{action::PickUp{object->Id(), -1}, spot, spot, 0};
        character.SetActionDuration(pick);
        ActionList list;
        list.push_back(std::move(pick));
        character.EnqueueActions(std::move(list));
        order.Data = std::monostate{};
        return true;
    }
    ActionList route = character.PlanMove(spot, int(MoveMode::Run), false, 0);
    if (route.empty()) {
        if (!level) return false;
        BoundingBox box = character.CollisionBox();
        box.Max.Y += 0.1875f;
        box.Refresh();
        box.InflateXZ(-0.15f);
        if (NavEdgeCost(level->Geometry(), character.Position(), spot, box) > StraightWayLimit)
            return false;
        int side = character.SideIndex();
        character.SetSideIndex(LocalSideIndex());
        route = character.PlanMove(spot, int(MoveMode::Run), false, 0);
        character.SetSideIndex(side);
        if (route.empty()) return false;
    }
    character.EnqueueActions(std::move(route));
    return true;
}

bool InsideExit(const ExitRectangle& exit, Vector3 point) {
    float height = 0;
    for (const Vector3& corner : exit.Corners) height += corner.Y;
    point.Y = height / 4;
    for (std::size_t i = 0; i < exit.Corners.size(); ++i) {
        const Vector3& a = exit.Corners[i];
        const Vector3& b = exit.Corners[(i + 1) % exit.Corners.size()];
        if (Dot(point - a, b - a) < 0) return false;
    }
    return true;
}

bool UpdateLeaveSector(Monster& character, CharacterOrder& order, int, Random& random) {
    const ExitRectangle* exit = order.DataAs<ExitRectangle>();
    if (!exit) return false;
    if (InsideExit(*exit, character.Position())) {
        if (CommandQueue* commands = Installed<CommandQueue>::Find())
            commands->Post(CommandType::RemoveCharacter).Payload = character.Id().Value;
        return false;
    }
    if (character.CurrentPose() != Pose::Stand && !AiOf(character).PoseLock)
        character.QueueSetPose(Pose::Stand, MoveMode::Sprint, true);
    Vector3 middle = (exit->Corners[0] + exit->Corners[2]) * 0.5f;
    if (character.AppendMoveTo(middle, int(MoveMode::Run), 0)) return true;
    int side = character.SideIndex();
    character.SetSideIndex(LocalSideIndex());
    bool queued = character.AppendMoveTo(middle, int(MoveMode::Run), 0);
    character.SetSideIndex(side);
    if (!queued) QueueRetryPause(character, random);
    return true;
}

void SaveApproachData(TextStream& stream, const OrderData& data) {
    const MonsterId* id = std::get_if<MonsterId>(&data);
    if (!id) return stream.WriteKeyword("NoData", true);
    stream.WriteInt(id->Value);
}

OrderData LoadApproachData(TextReader& reader) {
    if (reader.TestKeyword("NoData")) return std::monostate{};
    return LoadCharacterData(reader);
}

void SavePickUpData(TextStream& stream, const OrderData& data) {
    const GroundObjectRef* ref = std::get_if<GroundObjectRef>(&data);
    BodyLists* lists = FindBodyLists();
    PhysicsBody* body = ref && lists ? lists->GroundObjects.FindById(ref->Object) : nullptr;
    if (!body) return stream.WriteKeyword("NULL", true);
    stream.WriteVector3(body->Position);
}

// The nearest unmarked object with an item, at any distance.
OrderData LoadPickUpData(TextReader& reader) {
    if (reader.TestKeyword("NULL")) return std::monostate{};
    Vector3 position = reader.GetVector3();
    BodyLists* lists = FindBodyLists();
    if (!lists) return std::monostate{};
    const GroundObject* nearest = nullptr;
    float best = 0;
    for (const auto& body : lists->GroundObjects.Bodies()) {
        auto* object = dynamic_cast<const GroundObject*>(body.get());
        if (!object || object->RemoveMark || !object->GetItem()) continue;
        float distance = LengthSquared(object->Position - position);
        if (!nearest || distance < best) nearest = object, best = distance;
    }
    if (!nearest) return std::monostate{};
    return GroundObjectRef{nearest->Id()};
}

void SaveExitData(TextStream& stream, const OrderData& data) {
    const ExitRectangle* exit = std::get_if<ExitRectangle>(&data);
    if (!exit) return stream.WriteKeyword("NoData", true);
    for (const Vector3& corner : exit->Corners) stream.WriteVector3(corner);
}

// The current sector's exit whose corners match the saved ones; none when it has gone.
OrderData LoadExitData(TextReader& reader) {
    if (reader.TestKeyword("NoData")) return std::monostate{};
    ExitRectangle saved;
    for (Vector3& corner : saved.Corners) corner = reader.GetVector3();
    for (const ExitRectangle& exit : CurrentSectorExits()) {
        bool same = true;
        for (std::size_t i = 0; i < saved.Corners.size(); ++i)
            same = same && LengthSquared(exit.Corners[i] - saved.Corners[i]) <= CornerMatch;
        if (same) return exit;
    }
    return std::monostate{};
}

}  // namespace

OrderCallbacks ApproachOrderCallbacks(CharacterOrderType type) {
    OrderCallbacks callbacks;
    switch (type) {
        case CharacterOrderType::ApproachCharacter:
            callbacks.Update = UpdateApproach;
            callbacks.Save = SaveApproachData;
            callbacks.Load = LoadApproachData;
            break;
        case CharacterOrderType::ChaseCharacter:
            callbacks.Update = UpdateChase;
            callbacks.Save = SaveCharacterData;
            callbacks.Load = LoadCharacterData;
            break;
        case CharacterOrderType::StepFacingCharacter:
            callbacks.Update = UpdateStepFacing;
            callbacks.Save = SaveCharacterData;
            callbacks.Load = LoadCharacterData;
            break;
        case CharacterOrderType::StepToPoint: callbacks.Update = UpdateStepToPoint; break;
        case CharacterOrderType::PickUpGroundObject:
            callbacks.Update = UpdatePickUp;
            callbacks.Save = SavePickUpData;
            callbacks.Load = LoadPickUpData;
            break;
        case CharacterOrderType::LeaveSector:
            callbacks.Update = UpdateLeaveSector;
            callbacks.Save = SaveExitData;
            callbacks.Load = LoadExitData;
            break;
        default: break;
    }
    return callbacks;
}

CharacterOrder& MakeApproachCharacterOrder(OrderList& list, MonsterId character) {
    return PushOrder(list, CharacterOrderType::ApproachCharacter, {}, character);
}

CharacterOrder& MakeChaseCharacterOrder(OrderList& list, MonsterId character) {
    return PushOrder(list, CharacterOrderType::ChaseCharacter, {}, character);
}

CharacterOrder& MakeStepFacingCharacterOrder(OrderList& list, const Vector3& point,
                                             MonsterId character) {
    return PushOrder(list, CharacterOrderType::StepFacingCharacter, point, character);
}

CharacterOrder& MakeStepToPointOrder(OrderList& list, const Vector3& point) {
    return PushOrder(list, CharacterOrderType::StepToPoint, point, std::int32_t(0));
}

CharacterOrder& MakePickUpGroundObjectOrder(OrderList& list, int groundObject,
                                            const Vector3& position) {
    return PushOrder(list, CharacterOrderType::PickUpGroundObject, position,
                     GroundObjectRef{groundObject});
}

CharacterOrder& MakeLeaveSectorOrder(OrderList& list, const ExitRectangle& exit) {
    return PushOrder(list, CharacterOrderType::LeaveSector, {}, exit);
}

}  // namespace w9
