#include "ai/orders/pose_orders.h"

#include <limits>

#include "ai/ai_frame.h"
#include "ai/check_point_queries.h"
#include "ai/plans/attack_plan.h"
#include "ai/side_queries.h"
#include "ai/squad_ai_state.h"
#include "core/math/angles.h"
#include "core/math/random.h"
#include "level/nav/check_point.h"
#include "monster/combat/projectile.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"
#include "scene/effects/effect_world.h"

namespace w9 {

namespace {

constexpr int PoseValues = 3;
constexpr std::int32_t PauseQueued = std::numeric_limits<std::int32_t>::max();
constexpr int LookForCover = 0;
constexpr int DropLow = 1;
constexpr int CoverDone = 2;
constexpr float TargetedRangeSq = 100;         // squared metres round the watched point
constexpr float TargetedAngle = 0.017453292f;  // radians, 1 degree
constexpr float EyeLift = 0.8f;                // metres above the feet for a passing round

void QueuePause(Monster& character, float seconds) {
    ActionList list;
    list.emplace_back(action::Wait{}, character.Position(), character.Position(), seconds);
    character.EnqueueActions(std::move(list));
}

bool UpdateChangePose(Monster& character, CharacterOrder& order, int, Random&) {
    int pose = order.Number();
    if (pose < 0 || pose >= PoseValues || pose == int(character.CurrentPose())) return false;
    if (AiOf(character).PoseLock) return false;
    // Busy while the change is queued; the run after it finds the pose taken.
    character.QueueSetPose(Pose(pose), MoveMode::Walk, true);
    return true;
}

bool UpdateLockPose(Monster& character, CharacterOrder&, int, Random&) {
    CharacterAi& ai = AiOf(character);
    ai.PreviousPoseLock = ai.PoseLock;
    ai.PoseLock = true;
    return false;
}

bool UpdateTimeLimit(Monster& character, CharacterOrder& order, int, Random&) {
    if (order.Position.X > 0) {
        order.Position.X -= AiGameStep();
        return true;
    }
    if (order.Number() != 0) character.CancelActions(CancelScope::KeepUncancellable);
    return false;
}

bool MayTakePose(Monster& character, Pose pose) {
    return character.GetQueuedPose() != pose && !AiOf(character).PoseLock &&
           character.CanTakePose(pose);
}

bool UpdateTakeCover(Monster& character, CharacterOrder& order, int, Random& random) {
    if (character.HasActions()) return true;
    switch (order.Number()) {
        case LookForCover: {
            const CheckPoint* cover = FindCoverCheckPoint(order.Position, character, 100, 10000);
            if (cover) {
                order.Data = std::int32_t(CoverDone);
                if (MayTakePose(character, Pose::Stand))
                    character.QueueSetPose(Pose::Stand, MoveMode::Sprint, true);
                if (character.AppendMoveTo(cover->StandPoint(PoseScale(character)),
                                           int(MoveMode::Sprint), 0)) {
                    character.TrimActions((1 + random.Unit()) * 5);
                    return true;
                }
            }
            order.Data = std::int32_t(DropLow);
            return true;
        }
        case DropLow: {
            if (MayTakePose(character, Pose::Sit))
                character.QueueSetPose(Pose::Sit, MoveMode::Walk, true);
            character.ChooseFireMode(FireMode::None);
            if (ActionNode* head = character.Head(); head && head->Is(ActionKind::Wait))
                head->Remaining = head->Total = 3 + 5 * random.Unit();
            order.Data = std::int32_t(CoverDone);
            return true;
        }
        case CoverDone: return false;
        default: return true;
    }
}

bool UpdateWaitStoredTime(Monster& character, CharacterOrder& order, int, Random& random) {
    if (character.HasActions()) return true;
    const MonsterId* key = order.DataAs<MonsterId>();
    MonsterId target = key ? *key : MonsterId{};
    float seconds = GetTargetTimer(character, target);
    if (seconds < 0.5f) {
        seconds = 1 + 4 * random.Unit();
        SetTargetTimer(character, target, seconds);
    }
    QueuePause(character, seconds);
    return false;
}

// An enemy whose fire action is about to go off near the point or along the line to it.
bool IsPointTargeted(const Monster& character, const Vector3& point) {
    for (int side = 0; side < SideCount(); ++side) {
        if (SideRelation(character.SideIndex(), side) != Relation::Enemy) continue;
        for (MonsterId id : SideMemberIds(side)) {
            const Monster* member = FindMonsterById(id, false);
            const ActionNode* head = member ? member->Head() : nullptr;
            if (!head || !head->Is(ActionKind::FireAtCharacter)) continue;
            if (LengthSquared(member->Position() - point) < TargetedRangeSq ||
                AngleAtPoint(head->Destination, member->Position(), point) < TargetedAngle)
                return true;
        }
    }
    return false;
}

bool UpdateHoldWhileTargeted(Monster& character, CharacterOrder& order, int, Random& random) {
    if (character.HasActions()) return true;
    if (!IsPointTargeted(character, order.Position)) return false;
    QueuePause(character, 0.2f + 0.5f * random.Unit());
    return true;
}

bool UpdateSearchGround(Monster& character, CharacterOrder& order, int, Random&) {
    if (character.HasActions()) return true;
    std::int32_t pause = order.Number();
    if (pause == PauseQueued) return false;
    if (pause <= 0) {
        QueuePause(character, float(-pause) / 1000);
        order.Data = PauseQueued;
        return true;
    }
    order.Data = std::int32_t(-pause);
    ActionList list;
    for (int i = 0; i < 2; ++i) {
        ActionNode pick{action::PickUp{-1, -1}, character.Position(), character.Position(), 0};
        character.SetActionDuration(pick);
        list.push_back(std::move(pick));
    }
    character.EnqueueActions(std::move(list));
    return true;
}

// The point nearest to the character's eyes on the path of a round flying within the radius.
std::optional<Vector3> PassingRound(const Monster& character, float radiusSq) {
    EffectWorld* world = CurrentEffectWorld();
    if (!world) return std::nullopt;
    Vector3 eyes = character.Position() + Vector3{0, EyeLift, 0};
    for (EffectHandle handle : world->Entries()) {
        EffectEntry* entry = world->Resolve(handle);
        if (!entry || entry->Type() != EffectType::Projectile) continue;
        const auto* round = dynamic_cast<const Projectile*>(&entry->Behaviour());
        if (!round) continue;
        Vector3 path = round->Direction * (round->BulletSpeed * round->InitBulletTime);
        SegmentDistance gap = DistanceToSegment(eyes, round->StartPos, path);
        if (gap.T > 0 && gap.DistanceSquared < radiusSq) return round->StartPos + path * gap.T;
    }
    return std::nullopt;
}

}  // namespace

OrderCallbacks PoseOrderCallbacks(CharacterOrderType type) {
    OrderCallbacks callbacks;
    switch (type) {
        case CharacterOrderType::ChangePose: callbacks.Update = UpdateChangePose; break;
        case CharacterOrderType::LockPose: callbacks.Update = UpdateLockPose; break;
        case CharacterOrderType::TimeLimit: callbacks.Update = UpdateTimeLimit; break;
        case CharacterOrderType::TakeCover: return TakeCoverCallbacks();
        case CharacterOrderType::WaitStoredTime: return WaitStoredTimeCallbacks();
        case CharacterOrderType::HoldWhileTargeted: return HoldWhileTargetedCallbacks();
        case CharacterOrderType::SearchGroundAndWait: return SearchGroundCallbacks();
        default: break;
    }
    return callbacks;
}

OrderCallbacks TakeCoverCallbacks() { return {UpdateTakeCover}; }

OrderCallbacks WaitStoredTimeCallbacks() {
    OrderCallbacks callbacks{UpdateWaitStoredTime};
    callbacks.Save = SaveCharacterData;
    callbacks.Load = LoadCharacterData;
    return callbacks;
}

OrderCallbacks HoldWhileTargetedCallbacks() { return {UpdateHoldWhileTargeted}; }

OrderCallbacks SearchGroundCallbacks() { return {UpdateSearchGround}; }

void MakeChangePoseOrder(OrderList& list, Monster& character, int pose) {
    Pose queued = character.GetQueuedPose();
    if (pose == int(queued) || AiOf(character).PoseLock) return;
    if (!character.CanTakePose(Pose(pose))) {
        if (pose != int(Pose::Lay) || queued == Pose::Sit || !character.CanTakePose(Pose::Sit))
            return;
        pose = int(Pose::Sit);
    }
    if (!list.empty() && list.front().Type == CharacterOrderType::ChangePose) return;
    PushOrder(list, CharacterOrderType::ChangePose, {}, std::int32_t(pose));
}

void MakeLockPoseOrder(OrderList& list) {
    PushOrder(list, CharacterOrderType::LockPose, {}, std::int32_t(0));
}

CharacterOrder& MakeTimeLimitOrder(OrderList& list, float seconds, bool cancel) {
    return PushOrder(list, CharacterOrderType::TimeLimit, {seconds, seconds, seconds},
                     std::int32_t(cancel ? 1 : 0));
}

void MakeTakeCoverOrder(OrderList& list, Monster& character, float radiusSq, float dropChance,
                        Random& random) {
    std::optional<Vector3> threat;
    for (int side = 0; side < SideCount() && !threat; ++side) {
        if (SideRelation(side, LocalSideIndex()) == Relation::Neutral) continue;
        for (MonsterId id : SideMemberIds(side)) {
            const Monster* member = FindMonsterById(id, false);
            if (member && LengthSquared(member->Position() - character.Position()) < radiusSq) {
                threat = member->Position();
                break;
            }
        }
    }
    if (!threat) threat = PassingRound(character, radiusSq);
    if (!threat) return;
    character.CancelActions(CancelScope::All);
    int state = random.Unit() < dropChance ? DropLow : LookForCover;
    PushOrder(list, CharacterOrderType::TakeCover, *threat, std::int32_t(state));
}

CharacterOrder& MakeWaitStoredTimeOrder(OrderList& list, MonsterId key) {
    return PushOrder(list, CharacterOrderType::WaitStoredTime, {}, key);
}

CharacterOrder& MakeHoldWhileTargetedOrder(OrderList& list, const Vector3& point) {
    return PushOrder(list, CharacterOrderType::HoldWhileTargeted, point, std::int32_t(0));
}

CharacterOrder& MakeSearchGroundAndWaitOrder(OrderList& list, float seconds) {
    return PushOrder(list, CharacterOrderType::SearchGroundAndWait, {},
                     std::int32_t(seconds * 1000));
}

}  // namespace w9
