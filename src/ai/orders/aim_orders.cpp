#include "ai/orders/aim_orders.h"
#include "core/math/random.h"

#include <algorithm>

#include "ai/ai_frame.h"
#include "ai/side_queries.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/angles.h"
#include "items/item.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"

namespace w9 {

namespace {

constexpr float FacingTolerance = 0.15707964f;  // radians, 9 degrees
constexpr float OnPoint = 0.95f;                // cosine between the aim and the point
constexpr float RetargetRangeSq = 225;          // squared metres
constexpr float LongestAimTime = 10;            // seconds
constexpr float HopelessWatch = 15;             // seconds: the point cannot be covered in time
// The aim that lets the character choose its own mode.
constexpr FireMode ChooserMode = FireMode::None;
constexpr int PeacefulState = 2;

Vector3 Raised(const Vector3& point, float height) { return point + Vector3{0, height, 0}; }

// The aim mode of an AimAtPoint order; a stored number that names no mode lets it choose.
FireMode OrderedAimMode(const CharacterOrder& order) {
    return FireModeOf(order.Number()).value_or(ChooserMode);
}

void AimWithMode(Monster& character, FireMode mode, bool lowerFirst) {
    if (Aims(mode)) return character.AimWithFireMode(mode);
    if (lowerFirst) character.LowerWeapon(false);
    character.ChooseFireMode(mode);
}

bool UpdateAimAtPoint(Monster& character, CharacterOrder& order, int, Random&) {
    if (character.WeaponRaised() && character.AimMode() == OrderedAimMode(order)) {
        // The aim record's point lies beyond the character on the line to the point.
        Vector3 u = Normalize(character.Position() - character.AimPoint());
        Vector3 v = Normalize(order.Position - character.Position());
        if (Dot(u, v) < -OnPoint) return false;
    }
    if (!character.HasActions()) {
        character.CancelActions(CancelScope::KeepUncancellable);
        character.QueueTurnTo(order.Position, false);
        AimWithMode(character, OrderedAimMode(order), false);
    }
    return true;
}

// The nearest enemy within 15 m that the side knows of, when the character is not already
// watching one of the player's enemies.
const Monster* NearbyEnemy(const Monster& character) {
    float best = RetargetRangeSq;
    const Monster* nearest = nullptr;
    bool watching = character.FindSeenEnemyOfPlayer() != nullptr;
    for (int side = 0; side < SideCount(); ++side) {
        if (SideRelation(character.SideIndex(), side) != Relation::Enemy) continue;
        for (MonsterId id : SideMemberIds(side)) {
            const Monster* member = FindMonsterById(id, true);
            if (!member) continue;
            float distance = LengthSquared(member->Position() - character.Position());
            if (distance >= best) continue;
            if (watching && !member->IsSeenByFriendOf(character.SideIndex())) continue;
            best = distance;
            nearest = member;
        }
    }
    return nearest;
}

// How long the queue that the aim makes takes on an empty queue.
float QueuedAimTime(Monster& character, FireMode mode) {
    ActionQueue::SetAside aside(character);
    if (mode == ChooserMode)
        character.ChooseFireMode(ChooserMode);
    else
        character.AimWithFireMode(mode);
    return character.GetQueuedDuration();
}

// The aim mode with which the character is ready soonest at the point, and that time.
WatchRecord ChooseWatchAim(Monster& character, const Vector3& point) {
    Vector3 orientation = character.Orientation();
    character.SetOrientation({0, HeadingTo(character.Position(), point), 0});
    const Item* held = character.ItemInHand();
    const Item* scope = held ? held->FindAttachment(AttachmentKind::Scope) : nullptr;
    const Vector3& from = character.Position();

    float t0 =
        std::min(EstimateAimTime(character, from, ChooserMode, point, scope), LongestAimTime);
    t0 = std::max(t0, QueuedAimTime(character, ChooserMode) - 1);
    WatchRecord record{ChooserMode, t0};

    float t3 = EstimateAimTime(character, from, FireMode::AimFire, point, scope);
    t3 = std::max(t3, QueuedAimTime(character, FireMode::AimFire) - 1);
    if (t3 < record.TimeLeft) record = {FireMode::AimFire, t3};

    if (character.IsFireModeAvailable(FireMode::AimOptFire, TriggerMode::Single)) {
        float t4 = std::min(EstimateAimTime(character, from, FireMode::AimOptFire, point, scope),
                            LongestAimTime);
        t4 += QueuedAimTime(character, FireMode::AimOptFire);
        if (t4 < record.TimeLeft) record = {FireMode::AimOptFire, t4};
    }
    character.SetOrientation(orientation);
    return record;
}

// The first run: a point out of sight is replaced by a nearby enemy or by the first corner of
// the way there; then the aim is chosen.
bool StartWatch(Monster& character, CharacterOrder& order) {
    bool retarget = false;
    if (LengthSquared(order.Position - character.Position()) < RetargetRangeSq)
        retarget = !character.IsPointInSight(Raised(order.Position, 0.5f));
    if (!PlainAiBehaviour() && !retarget &&
        !character.IsPointInSight(Raised(order.Position, 0.5f))) {
        if (const Monster* enemy = NearbyEnemy(character)) {
            order.Position = enemy->Position();
            retarget = true;
        }
    }
    if (retarget) {
        bool freely = character.MoveFreely();
        character.SetMoveFreely(true);
        ActionList route = character.PlanMove(order.Position, int(MoveMode::Walk), true, 0);
        character.SetMoveFreely(freely);
        for (const ActionNode& node : route)
            if (node.Is(ActionKind::Move)) {
                order.Position = node.Destination;
                break;
            }
    }
    WatchRecord record = ChooseWatchAim(character, order.Position);
    record.TimeLeft += 1;
    if (record.TimeLeft >= HopelessWatch) return false;
    order.Data = record;
    return true;
}

bool UpdateWatchPoint(Monster& character, CharacterOrder& order, int, Random&) {
    WatchRecord* record = order.DataAs<WatchRecord>();
    if (!record) return StartWatch(character, order);
    bool faces = HeadingDeviation(character.Orientation(), character.Position(), order.Position) <=
                 FacingTolerance;
    if (faces && character.GetEffectiveAimMode(false) == record->AimMode) {
        record->TimeLeft -= AiGameStep();
        if (record->TimeLeft >= 0 && character.AttitudeState != PeacefulState) return true;
        order.Data = std::monostate{};
        character.CancelActions(CancelScope::KeepUncancellable);
        character.LowerWeapon(false);
        return false;
    }
    if (character.AttitudeState != PeacefulState &&
        !character.IsPointInSight(Raised(order.Position, 0.3f))) {
        order.Data = std::monostate{};
        return false;
    }
    character.CancelActions(CancelScope::KeepUncancellable);
    character.QueueTurnTo(order.Position, false);
    AimWithMode(character, record->AimMode, true);
    return true;
}

void SaveWatchData(TextStream& stream, const OrderData& data) {
    const WatchRecord* record = std::get_if<WatchRecord>(&data);
    if (!record) return stream.WriteKeyword("NoData", true);
    stream.WriteInt(static_cast<int>(record->AimMode));
    stream.WriteFloat(record->TimeLeft);
}

OrderData LoadWatchData(TextReader& reader) {
    if (reader.TestKeyword("NoData")) return std::monostate{};
    WatchRecord record;
    record.AimMode = FireModeOf(reader.GetInt()).value_or(ChooserMode);
    record.TimeLeft = reader.GetFloat();
    return record;
}

}  // namespace

OrderCallbacks AimOrderCallbacks(CharacterOrderType type) {
    OrderCallbacks callbacks;
    if (type == CharacterOrderType::AimAtPoint) {
        callbacks.Update = UpdateAimAtPoint;
    } else if (type == CharacterOrderType::WatchPoint) {
        callbacks.Update = UpdateWatchPoint;
        callbacks.Save = SaveWatchData;
        callbacks.Load = LoadWatchData;
    }
    return callbacks;
}

CharacterOrder& MakeWatchPointOrder(OrderList& list, const Vector3& point) {
    return PushOrder(list, CharacterOrderType::WatchPoint, point);
}

CharacterOrder& MakeAimAtPointOrder(OrderList& list, const Vector3& point, FireMode aimMode) {
    return PushOrder(list, CharacterOrderType::AimAtPoint, point,
                     static_cast<std::int32_t>(aimMode));
}

}  // namespace w9
