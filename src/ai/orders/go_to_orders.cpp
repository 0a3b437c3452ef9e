#include "ai/orders/go_to_orders.h"

#include "ai/item_scoring.h"
#include "core/math/random.h"
#include "monster/monster.h"
#include "multiplayer/network_game.h"

namespace w9 {

namespace {

constexpr float ArrivalDistance = 0.1f;  // metres: put exactly on the point
constexpr float NearDistance = 0.6f;     // metres: close enough, no re-planning
constexpr float ShortLeg = 0.5f;         // metres: a last leg this short is left out

enum class Arrival { Far, Exact, Near };

Arrival ArrivalAt(const Monster& character, const Vector3& point) {
    float distance = Length(point - character.Position());
    if (distance < ArrivalDistance) return Arrival::Exact;
    if (distance < NearDistance) return Arrival::Near;
    return Arrival::Far;
}

// Very near the point the character is put on it; near it, it stays where it is.
bool EndsAtPoint(Monster& character, const Vector3& point) {
    Arrival arrival = ArrivalAt(character, point);
    if (arrival == Arrival::Exact) character.SetPosition(point);
    return arrival != Arrival::Far;
}

int CrawlOrRun(const Monster& character) {
    return character.CurrentPose() != Pose::Lay ? int(MoveMode::Run) : int(MoveMode::Walk);
}

// The planner is asked as the local player's side would be asked, free of the character's own
// avoidances and of its plan's say on exposed edges; the character's settings come back
// afterwards.
bool PlanAsLocalSide(Monster& character, const Vector3& point, int gait, int option) {
    int side = character.SideIndex();
    bool freely = character.MoveFreely();
    RouteOwnerAside freeRoute(character);
    character.SetSideIndex(LocalSideIndex());
    character.SetMoveFreely(true);
    character.OrderMoveTo(point, gait, option);
    character.SetSideIndex(side);
    character.SetMoveFreely(freely);
    return character.HasActions();
}

bool UpdateGoToPoint(Monster& character, CharacterOrder& order, int, Random& random) {
    if (EndsAtPoint(character, order.Position)) return false;
    character.OrderMoveTo(order.Position, int(MoveMode::Walk), order.Number());
    if (!character.HasActions()) QueueRetryPause(character, random);
    return true;
}

bool UpdateGoToPointFreely(Monster& character, CharacterOrder& order, int, Random& random) {
    if (EndsAtPoint(character, order.Position)) return false;
    bool freely = character.MoveFreely();
    character.SetMoveFreely(true);
    character.OrderMoveTo(order.Position, CrawlOrRun(character), order.Number());
    character.SetMoveFreely(freely);
    if (!character.HasActions()) QueueRetryPause(character, random);
    return true;
}

bool UpdateGoToPointCautiously(Monster& character, CharacterOrder& order, int, Random& random) {
    if (EndsAtPoint(character, order.Position)) return false;
    {
        AvoidingThreats careful(character);
        character.OrderMoveTo(order.Position, CrawlOrRun(character), order.Number());
    }
    if (character.HasActions()) return true;
    if (PlanAsLocalSide(character, order.Position, int(MoveMode::Run), order.Number())) return true;
    QueueRetryPause(character, random);
    return true;
}

bool UpdateGoToPointOrPlace(Monster& character, CharacterOrder& order, int, Random&) {
    if (EndsAtPoint(character, order.Position)) return false;
    character.OrderMoveTo(order.Position, int(MoveMode::Walk), order.Number());
    if (character.HasActions()) return true;
    character.SetPosition(order.Position);
    return false;
}

bool UpdateRunToPoint(Monster& character, CharacterOrder& order, int, Random& random) {
    switch (ArrivalAt(character, order.Position)) {
        case Arrival::Exact:
            character.SetMoveFreely(false);
            character.SetPosition(order.Position);
            return false;
        case Arrival::Near: character.SetMoveFreely(false); return false;
        case Arrival::Far: break;
    }
    int side = character.SideIndex();
    character.SetMoveFreely(true);
    character.SetSideIndex(LocalSideIndex());
    {
        RouteOwnerAside freeRoute(character);
        character.OrderMoveTo(order.Position, int(MoveMode::Sprint), order.Number());
    }
    character.SetSideIndex(side);
    if (character.HasActions()) {
        // Running stays free of the character's avoidances until it arrives.
        MonsterBody& body = character.Body();
        body.ChangeEnergy(body.MaxEnergy);
        return true;
    }
    character.SetMoveFreely(false);
    QueueRetryPause(character, random);
    return true;
}

bool UpdateMoveNearPoint(Monster& character, CharacterOrder& order, int, Random&) {
    int gait = order.Number() != 0 ? int(MoveMode::Run) : int(MoveMode::Walk);
    ActionList route = character.PlanMove(order.Position, gait, true, 2);
    if (route.empty()) return false;
    bool farLegKept = false;
    for (auto node = route.begin(); node != route.end(); ++node) {
        if (!node->Is(ActionKind::Move)) continue;
        if (Length(node->Destination - order.Position) <= ShortLeg) {
            route.erase(node, route.end());
            break;
        }
        farLegKept = true;
    }
    if (route.empty()) return false;
    character.EnqueueActions(std::move(route));
    return farLegKept;
}

bool UpdateWalkStraightTo(Monster& character, CharacterOrder& order, int, Random&) {
    if (EndsAtPoint(character, order.Position)) return false;
    ActionNode move{action::Move{order.Number(), 0, {}}, character.Position(), order.Position, 0};
    character.SetActionDuration(move);
    ActionList list;
    list.push_back(std::move(move));
    character.EnqueueActions(std::move(list));
    return true;
}

}  // namespace

void QueueRetryPause(Monster& character, Random& random) {
    float pause = 2 + 3 * random.Unit();
    ActionList list;
    list.emplace_back(action::Wait{}, character.Position(), character.Position(), pause);
    character.EnqueueActions(std::move(list));
}

OrderCallbacks GoToOrderCallbacks(CharacterOrderType type) {
    OrderCallbacks callbacks;
    switch (type) {
        case CharacterOrderType::GoToPoint: callbacks.Update = UpdateGoToPoint; break;
        case CharacterOrderType::GoToPointFreely: callbacks.Update = UpdateGoToPointFreely; break;
        case CharacterOrderType::MoveNearPoint: callbacks.Update = UpdateMoveNearPoint; break;
        case CharacterOrderType::WalkStraightTo: callbacks.Update = UpdateWalkStraightTo; break;
        case CharacterOrderType::GoToPointCautiously:
            callbacks.Update = UpdateGoToPointCautiously;
            break;
        case CharacterOrderType::GoToPointOrPlace: callbacks.Update = UpdateGoToPointOrPlace; break;
        case CharacterOrderType::RunToPoint: callbacks.Update = UpdateRunToPoint; break;
        default: break;
    }
    return callbacks;
}

CharacterOrder& MakeGoToPointOrder(OrderList& list, const Vector3& point, int option) {
    return PushOrder(list, CharacterOrderType::GoToPoint, point, std::int32_t(option));
}

CharacterOrder& MakeGoToPointFreelyOrder(OrderList& list, const Vector3& point, int option) {
    return PushOrder(list, CharacterOrderType::GoToPointFreely, point, std::int32_t(option));
}

CharacterOrder& MakeMoveNearPointOrder(OrderList& list, const Vector3& point, int gait) {
    return PushOrder(list, CharacterOrderType::MoveNearPoint, point, std::int32_t(gait));
}

CharacterOrder& MakeGoToPointCautiouslyOrder(OrderList& list, const Vector3& point, int option) {
    return PushOrder(list, CharacterOrderType::GoToPointCautiously, point, std::int32_t(option));
}

CharacterOrder& MakeGoToPointOrPlaceOrder(OrderList& list, const Vector3& point, int option) {
    return PushOrder(list, CharacterOrderType::GoToPointOrPlace, point, std::int32_t(option));
}

CharacterOrder& MakeRunToPointOrder(OrderList& list, const Vector3& point) {
    return PushOrder(list, CharacterOrderType::RunToPoint, point, std::int32_t(0));
}

}  // namespace w9
