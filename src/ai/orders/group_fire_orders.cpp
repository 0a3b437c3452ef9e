#include "ai/orders/group_fire_orders.h"

#include "ai/ai_frame.h"
#include "ai/check_point_queries.h"
#include "ai/item_scoring.h"
#include "ai/orders/attack_choice.h"
#include "ai/orders/personal_order.h"
#include "ai/side_queries.h"
#include "ai/squad_ai_save.h"
#include "ai/weapon_review.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "level/nav/check_point.h"
#include "monster/monster.h"

namespace w9 {

namespace {

constexpr float LineHalfWidth = 2.0f;   // metres each side of the point
constexpr float LineHeight = 0.8f;      // metres above the point
constexpr float SweepOvershoot = 0.4f;  // metres before the first and past the last target
constexpr float SnapRangeSq = 100;      // squared metres
constexpr float CrouchRangeSq = 900;    // squared metres
constexpr float LieDownRangeSq = 400;   // squared metres
constexpr float AimHeightShare = 0.6f;  // of the lowest head height
constexpr float MoveAwayTime = 4;       // seconds of the move after a throw
constexpr int LineSweepRounds = 30;     // rounds the character must carry to sweep a line

bool IsAble(const Monster& character) {
    return !character.IsDead() && !character.IsIncapacitated();
}

void SetPendingFire(Monster& character, FireMode aimMode, TriggerMode pattern) {
    character.CursorAimingType = aimMode;
    character.CursorBurstType = pattern;
}

bool UpdateGrenadeAtGroup(Monster& character, CharacterOrder& order, int, Random& random) {
    if (character.HasActions()) return true;
    MemberList* targets = order.DataAs<MemberList>();
    if (!targets) return false;
    Vector3 sum;
    int used = 0;
    for (GroupMember& entry : *targets) {
        Monster* target = entry.Find();
        if (!target || !IsAble(*target)) continue;
        Vector3 point = target->Position();
        ScatterAimPoint(character, point, entry.Timer, true, random);
        sum += point;
        ++used;
    }
    if (used > 0) {
        Vector3 middle = sum * (1.0f / float(used));
        if (IsPointUnseenBySide(character.SideIndex(), middle + Vector3{0, 0.1f, 0}))
            character.QueueGrenadeThrow(middle, false, false, random);
    }
    order.Data = std::monostate{};
    return true;
}

Vector3 RaisedBy(const Monster& target, float height) {
    return target.Position() + Vector3{0, height, 0};
}

bool UpdateSweepFire(Monster& character, CharacterOrder& order, int, Random& random) {
    if (character.HasActions()) return true;
    SweepRecord* record = order.DataAs<SweepRecord>();
    if (!record || record->Done) return false;
    record->Targets.remove_if([&](const GroupMember& entry) {
        Monster* target = entry.Find();
        return !target || !IsAble(*target) || !character.SeesCharacter(*target);
    });
    if (record->Targets.empty()) {
        record->Done = true;
        return false;
    }
    float height = 1000000.0f;
    for (const GroupMember& entry : record->Targets)
        height = std::min(height, entry.Find()->HeadHeight() - entry.Find()->Position().Y);
    Monster& first = *record->Targets.front().Find();
    Monster& last = *record->Targets.back().Find();
    Vector3 firstPoint = RaisedBy(first, AimHeightShare * height);
    Vector3 lastPoint = RaisedBy(last, AimHeightShare * height);
    float distance = LengthSquared(firstPoint - character.Position());
    bool standing = character.CurrentPose() == Pose::Stand;
    FireMode aim = distance > SnapRangeSq || !standing || PlainAiBehaviour() ? FireMode::RoughFire
                                                                             : FireMode::SnapFire;
    if (record->Targets.size() == 1) {
        if (character.IsFireModeAvailable(aim, TriggerMode::WeaponBurst)) {
            SetPendingFire(character, aim, TriggerMode::WeaponBurst);
            character.QueueFireAction(&first, firstPoint, true, false, false, random);
        } else {
            SetPendingFire(character,
                           character.IsFireModeAvailable(aim, TriggerMode::ShortBurst)
                               ? aim
                               : FireMode::RoughFire,
                           TriggerMode::ShortBurst);
            int rounds = 3 + random.Int(3);
            character.QueueFireActionAt(&first, firstPoint, firstPoint, true, rounds, random);
        }
    } else {
        Vector3 along = Normalize(lastPoint - firstPoint);
        Vector3 start = firstPoint - along * SweepOvershoot;
        Vector3 end = lastPoint + along * SweepOvershoot;
        SetPendingFire(
            character,
            character.IsFireModeAvailable(aim, TriggerMode::TunedBurst) ? aim : FireMode::RoughFire,
            TriggerMode::TunedBurst);
        if (standing && distance > LieDownRangeSq) {
            bool crouch = character.FindEnemySighting() && distance < CrouchRangeSq;
            character.QueueSetPose(crouch ? Pose::Sit : Pose::Lay, MoveMode::Walk, true);
        }
        int count = int(record->Targets.size());
        int rounds = count <= 3 ? random.Int(10) + 8 * count : -1;
        character.QueueFireActionAt(&first, start, end, false, rounds, random);
    }
    record->Done = true;
    return true;
}

// A target that went down after the burst was queued leaves the sweep; without targets the
// burst stops.
void NotifySweepFire(Monster& character, CharacterOrder& order, Monster& other) {
    SweepRecord* record = order.DataAs<SweepRecord>();
    if (!record || !record->Done) return;
    record->Targets.remove_if(
        [&](const GroupMember& entry) { return entry.Character == other.Id(); });
    if (record->Targets.empty()) character.CancelActions(CancelScope::All);
}

bool UpdateFireAlongLine(Monster& character, CharacterOrder& order, int, Random& random) {
    if (character.HasActions()) return true;
    FireLineRecord* record = order.DataAs<FireLineRecord>();
    if (!record || record->Done) return false;
    Vector3 middle = (record->From + record->To) * 0.5f;
    if (record->AimingOnly) {
        FireMode aim = FireMode::None;
        for (FireMode mode : {FireMode::AimOptFire, FireMode::AimFire, FireMode::RoughFire})
            if (character.IsFireModeAvailable(mode, TriggerMode::Single)) {
                aim = mode;
                break;
            }
        if (aim == FireMode::None) return false;
        character.CursorAimingType = aim;
        character.SetPreparedAimPoint(middle);
        record->Done = true;
        return true;
    }
    character.CursorAimingType = FireMode::RoughFire;
    const Item* held = character.ItemInHand();
    bool sweeps = held && CountCompatibleRounds(character, *held) >= LineSweepRounds &&
                  (character.IsFireModeAvailable(FireMode::RoughFire, TriggerMode::TunedBurst) ||
                   character.IsFireModeAvailable(FireMode::RoughFire, TriggerMode::ShortBurst));
    if (sweeps) {
        character.CursorBurstType = TriggerMode::TunedBurst;
        int rounds = int(10 - 5 * random.Unit());
        character.QueueFireActionAt(nullptr, record->From, record->To, false, rounds, random);
    } else {
        if (!character.IsFireModeAvailable(FireMode::RoughFire, TriggerMode::Single)) return false;
        character.CursorBurstType = TriggerMode::Single;
        character.QueueFireAction(nullptr, middle, false, false, false, random);
    }
    record->Done = true;
    return true;
}

bool UpdateLauncherShot(Monster& character, CharacterOrder& order, int, Random& random) {
    if (character.HasActions()) return true;
    if (order.Number() == 0) return false;
    SetPendingFire(character, FireMode::Launcher, TriggerMode::Single);
    character.QueueLaunchGrenade(order.Position, false, random);
    order.Data = std::int32_t(0);
    return true;
}

bool UpdateThrowAtPoint(Monster& character, CharacterOrder& order, int, Random& random) {
    if (character.HasActions()) return true;
    ThrowAtPointRecord* record = order.DataAs<ThrowAtPointRecord>();
    if (!record || record->Done) return false;
    if (Item* grenade = character.FindGrenade(false)) {
        character.SwitchHeldItem(grenade, true);
        character.QueueGrenadeThrow(order.Position, false, false, random);
    }
    record->Done = true;
    // When this list is the personal one, the move takes its place once the list has returned.
    GivePersonalMoveOrder(character, record->Point, MoveAwayTime);
    return true;
}

void SaveGrenadeData(TextStream& stream, const OrderData& data) {
    const MemberList* targets = std::get_if<MemberList>(&data);
    if (!targets) return stream.WriteKeyword("NoData", true);
    SaveMemberList(stream, *targets);
}

OrderData LoadGrenadeData(TextReader& reader) {
    if (reader.TestKeyword("NoData")) return std::monostate{};
    return LoadMemberList(reader);
}

void SaveSweepData(TextStream& stream, const OrderData& data) {
    const SweepRecord* record = std::get_if<SweepRecord>(&data);
    if (!record) return stream.WriteKeyword("NoData", true);
    SaveMemberList(stream, record->Targets);
    stream.WriteByte(record->Done ? 1 : 0);
}

OrderData LoadSweepData(TextReader& reader) {
    if (reader.TestKeyword("NoData")) return std::monostate{};
    SweepRecord record;
    record.Targets = LoadMemberList(reader);
    record.Done = reader.GetInt() != 0;
    return record;
}

void SaveLineData(TextStream& stream, const OrderData& data) {
    const FireLineRecord* record = std::get_if<FireLineRecord>(&data);
    if (!record) return stream.WriteKeyword("NoData", true);
    stream.WriteVector3(record->From);
    stream.WriteVector3(record->To);
    stream.WriteByte(record->Done ? 1 : 0);
    if (record->AimingOnly) stream.WriteKeyword("AimingOnly", true);
}

OrderData LoadLineData(TextReader& reader) {
    if (reader.TestKeyword("NoData")) return std::monostate{};
    FireLineRecord record;
    record.From = reader.GetVector3();
    record.To = reader.GetVector3();
    record.Done = reader.GetInt() != 0;
    record.AimingOnly = reader.TestKeyword("AimingOnly");
    return record;
}

void SaveThrowData(TextStream& stream, const OrderData& data) {
    const ThrowAtPointRecord* record = std::get_if<ThrowAtPointRecord>(&data);
    if (!record) return stream.WriteKeyword("NoData", true);
    stream.WriteByte(record->Done ? 1 : 0);
    stream.WriteVector3(record->Point);
}

OrderData LoadThrowData(TextReader& reader) {
    if (reader.TestKeyword("NoData")) return std::monostate{};
    ThrowAtPointRecord record;
    record.Done = reader.GetInt() != 0;
    record.Point = reader.GetVector3();
    return record;
}

}  // namespace

OrderCallbacks GroupFireOrderCallbacks(CharacterOrderType type) {
    OrderCallbacks callbacks;
    switch (type) {
        case CharacterOrderType::GrenadeAtGroup:
            callbacks.Update = UpdateGrenadeAtGroup;
            callbacks.Save = SaveGrenadeData;
            callbacks.Load = LoadGrenadeData;
            break;
        case CharacterOrderType::SweepFireAtGroup:
            callbacks.Update = UpdateSweepFire;
            callbacks.Notify = NotifySweepFire;
            callbacks.Save = SaveSweepData;
            callbacks.Load = LoadSweepData;
            break;
        case CharacterOrderType::FireAlongLine:
            callbacks.Update = UpdateFireAlongLine;
            callbacks.Save = SaveLineData;
            callbacks.Load = LoadLineData;
            break;
        case CharacterOrderType::LauncherShotAtPoint: callbacks.Update = UpdateLauncherShot; break;
        case CharacterOrderType::ThrowAtPoint:
            callbacks.Update = UpdateThrowAtPoint;
            callbacks.Save = SaveThrowData;
            callbacks.Load = LoadThrowData;
            break;
        default: break;
    }
    return callbacks;
}

bool MakeFireAlongLineOrder(OrderList& list, Monster& character, const CheckPoint* point,
                            const Vector3& fallback, bool aimingOnly) {
    if (!character.IsHeldWeaponReady()) {
        OrderList review;
        ReviewCharacterWeapons(character, review);
        return false;
    }
    Vector3 target = point ? point->StandPoint(PoseScale(character)) : fallback;
    target.Y += LineHeight;
    Vector3 u = Normalize(target - character.Position());
    Vector3 side{-u.Z, 0, u.X};
    FireLineRecord record;
    record.From = target - side * LineHalfWidth;
    record.To = target + side * LineHalfWidth;
    record.AimingOnly = aimingOnly;
    PushOrder(list, CharacterOrderType::FireAlongLine, {}, record);
    return true;
}

bool MakeFireAlongLineOrder(OrderList& list, Monster& character, const Vector3& point,
                            bool aimingOnly) {
    return MakeFireAlongLineOrder(list, character, nullptr, point, aimingOnly);
}

CharacterOrder& MakeThrowAtPointOrder(OrderList& list, const Vector3& target,
                                      const Vector3& afterwards) {
    return PushOrder(list, CharacterOrderType::ThrowAtPoint, target,
                     ThrowAtPointRecord{false, afterwards});
}

}  // namespace w9
