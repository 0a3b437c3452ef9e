#include "ai/orders/personal_order.h"

#include "ai/ai_frame.h"
#include "ai/check_point_queries.h"
#include "ai/orders/aim_orders.h"
#include "ai/orders/approach_orders.h"
#include "ai/orders/attack_choice.h"
#include "ai/orders/go_to_orders.h"
#include "ai/orders/pose_orders.h"
#include "ai/side_queries.h"
#include "ai/squad_ai_state.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "monster/monster.h"
#include "multiplayer/network_game.h"
#include "strategy/sector.h"

namespace w9 {

namespace {

constexpr float Forever = 1000000.0f;

// A new personal order takes the place of the old one, unless the character's personal list is
// running: then it waits until that run has returned.
PersonalOrder& Install(Monster& character, std::unique_ptr<PersonalOrder> order) {
    CharacterAi& ai = AiOf(character);
    std::unique_ptr<PersonalOrder>& slot = ai.RunningPersonal ? ai.PendingPersonal : ai.Personal;
    slot = std::move(order);
    return *slot;
}

PersonalOrder& Fresh(Monster& character) {
    return Install(character, std::make_unique<PersonalOrder>());
}

// An order that queued nothing leaves no personal order behind.
void DropIfEmpty(Monster& character) {
    CharacterAi& ai = AiOf(character);
    std::unique_ptr<PersonalOrder>& slot = ai.RunningPersonal ? ai.PendingPersonal : ai.Personal;
    if (slot && slot->Orders.empty()) slot.reset();
}

bool IsFireOrder(const CharacterOrder& order) {
    return order.Type == CharacterOrderType::WatchPoint ||
           order.Type == CharacterOrderType::GoToPointCautiously;
}

void EndEvade(Monster& character) {
    CharacterAi& ai = AiOf(character);
    ai.PoseLock = false;
    ai.PreviousPoseLock = true;
    const ActionNode* head = character.Head();
    if (head && (head->Kind() == ActionKind::Move || head->Kind() == ActionKind::Turn))
        character.CancelActions(CancelScope::All);
}

}  // namespace

void RunPersonalOrder(Monster& character, float frameTime) {
    CharacterAi* found = SquadAi() ? SquadAi()->Find(character.Id()) : nullptr;
    if (!found || !found->Personal) return;
    CharacterAi& ai = *found;
    PersonalOrder& order = *ai.Personal;
    if (order.Delay > 0) {
        order.Delay -= frameTime;
        return;
    }
    if (!order.Orders.empty()) {
        ai.RunningPersonal = true;
        RunOrders(character, order.Orders, 0);
        ai.RunningPersonal = false;
        // An order of the list gave the character a new personal order.
        if (ai.PendingPersonal) {
            ai.Personal = std::move(ai.PendingPersonal);
            return;
        }
    }
    order.TimeLeft -= frameTime;
    if (order.TimeLeft > 0 && (!order.Orders.empty() || !order.EndWhenDone)) return;
    std::function<void(Monster&)> onEnd = std::move(order.OnEnd);
    ai.Personal.reset();
    if (onEnd) onEnd(character);
}

void FreePersonalOrder(Monster& character) {
    if (CharacterAi* ai = SquadAi() ? SquadAi()->Find(character.Id()) : nullptr) {
        if (ai->RunningPersonal)
            ai->PendingPersonal.reset();
        else
            ai->Personal.reset();
    }
}

PersonalOrder* FindPersonalOrder(const Monster& character) {
    CharacterAi* ai = SquadAi() ? SquadAi()->Find(character.Id()) : nullptr;
    return ai ? ai->Personal.get() : nullptr;
}

bool HasPersonalOrder(const Monster& character) { return FindPersonalOrder(character) != nullptr; }

PersonalOrder& ReplacePersonalOrder(Monster& character) { return Fresh(character); }

void SavePersonalOrder(const PersonalOrder& order, TextStream& stream) {
    stream.WriteFloat(order.TimeLeft);
    if (order.Delay > 0) {
        stream.WriteKeyword("ST", false);
        stream.WriteFloat(order.Delay);
    }
    SaveOrderList(stream, order.Orders);
}

void LoadPersonalOrder(PersonalOrder& order, TextReader& reader) {
    order.TimeLeft = reader.GetFloat();
    order.Delay = reader.TestKeyword("ST") ? reader.GetFloat() : 0;
    order.Orders = LoadOrderList(reader);
}

void DropPersonalFireOrders(Monster& character) {
    PersonalOrder* order = FindPersonalOrder(character);
    if (!order) return;
    order->Orders.remove_if(IsFireOrder);
    if (order->Orders.empty()) FreePersonalOrder(character);
}

void StartPersonalAttack(Monster& character, Monster& target) {
    if (HasPersonalOrder(character)) return;
    character.CancelActions(CancelScope::KeepUncancellable);
    PersonalOrder& order = Fresh(character);
    order.TimeLeft = 6;
    MemberList targets;
    targets.emplace_front(0, target.Id());
    ChooseAttackOrder(character, targets, 1, order.Orders, GameRandom());
    DropIfEmpty(character);
}

void StartPersonalAttackFromMelee(Monster& character, Monster& target) {
    StartPersonalAttack(character, target);
}

void TakeCoverFrom(Monster& character, const GlobalWarning& warning, Random& random) {
    FreePersonalOrder(character);
    const CheckPoint* cover = FindCoverCheckPoint(warning.Point, character, 100, 10000);
    if (!cover) return;
    bool local = warning.Side == LocalSideIndex();
    float delay = 0;
    if (local && !character.IsFacingPoint(warning.Origin)) {
        if (character.IsFacingPoint((warning.Origin + warning.Point) * 0.5f))
            delay = 1.5f;
        else if (character.IsFacingPoint(warning.Point))
            delay = 3;
        else
            return;
    }
    if (local) delay += 2 * random.Unit();
    if (!PlainAiBehaviour()) delay *= 0.5f;
    PersonalOrder& order = Fresh(character);
    MakeGoToPointCautiouslyOrder(order.Orders, cover->StandPoint(PoseScale(character)), 0);
    PushOrder(order.Orders, CharacterOrderType::ChangePose, {}, std::int32_t(Pose::Stand));
    if (delay > 0) MakeTimeLimitOrder(order.Orders, delay, true);
    order.TimeLeft = delay >= warning.Time ? delay + 1 : warning.Time;
}

void StepBackFrom(Monster& character, const GlobalWarning& warning) {
    PersonalOrder& order = Fresh(character);
    Vector3 away = character.Position() - warning.Point;
    away.Y = 0;
    Vector3 point = character.Position() + Normalize(away);
    MakeTimeLimitOrder(order.Orders, warning.Time, false);
    MakeWatchPointOrder(order.Orders, point);
    order.TimeLeft = warning.Time;
}

void AssignSectorRouteOrder(Monster& character) {
    PersonalOrder& order = Fresh(character);
    character.CancelActions(CancelScope::KeepUncancellable);
    if (std::optional<ExitRectangle> exit = CurrentSectorExit())
        MakeLeaveSectorOrder(order.Orders, *exit);
    order.TimeLeft = Forever;
    DropIfEmpty(character);
}

void GivePersonalGoToPoint(Monster& character, const Vector3& point) {
    PersonalOrder& order = Fresh(character);
    character.CancelActions(CancelScope::KeepUncancellable);
    MakeGoToPointOrder(order.Orders, point, 0);
    order.TimeLeft = Forever;
}

void GivePersonalApproach(Monster& character, Monster& other) {
    PersonalOrder& order = Fresh(character);
    character.CancelActions(CancelScope::KeepUncancellable);
    MakeApproachCharacterOrder(order.Orders, other.Id());
    order.TimeLeft = Forever;
}

void EvadeLineOfFire(Monster& character, const Vector3& point, float duration) {
    WeaponClass weaponClass = HeldWeaponClass(character);
    if (weaponClass == WeaponClass::Sniper || weaponClass == WeaponClass::MachineGun) return;
    if (LengthSquared(character.Position() - point) <= 400) return;
    if (!character.CanTakePose(Pose::Lay)) return;
    FreePersonalOrder(character);
    character.CancelActions(CancelScope::All);
    PersonalOrder& order = Fresh(character);
    MakeLockPoseOrder(order.Orders);
    PushOrder(order.Orders, CharacterOrderType::ChangePose, {}, std::int32_t(Pose::Lay));
    order.TimeLeft = duration + 2;
    order.EndWhenDone = false;
    if (!character.CannotWalk()) order.OnEnd = EndEvade;
}

void OrderGoToNearestCheckPoint(Monster& character) {
    Level* level = CurrentLevel();
    if (!level) return;
    const CheckPoint* nearest = nullptr;
    float best = 0;
    for (const auto& point : level->CheckPoints().Points()) {
        float distance = LengthSquared(point->Position - character.Position());
        if (distance < 1) continue;
        if (!nearest || distance < best) nearest = point.get(), best = distance;
    }
    if (!nearest) return;
    PersonalOrder& order = Fresh(character);
    MakeGoToPointOrder(order.Orders, nearest->StandPoint(PoseScale(character)), 0);
    PushOrder(order.Orders, CharacterOrderType::ChangePose, {}, std::int32_t(Pose::Stand));
    order.TimeLeft = 5;
}

void GivePersonalMoveOrder(Monster& character, const Vector3& point, float time) {
    PersonalOrder& order = Fresh(character);
    MakeGoToPointCautiouslyOrder(order.Orders, point, 0);
    PushOrder(order.Orders, CharacterOrderType::ChangePose, {}, std::int32_t(Pose::Stand));
    order.TimeLeft = time;
    order.EndWhenDone = true;
}

namespace {

// Gives the character the walk to the target and runs it once; whether it set off.
bool SetOff(Monster& character, Monster& target) {
    character.CancelActions(CancelScope::All);
    GivePersonalMoveOrder(character, target.Position(), 10);
    PersonalOrder* order = FindPersonalOrder(character);
    if (!order || order->Orders.empty()) return false;
    RunOrders(character, order->Orders, 0);
    const ActionNode* head = character.Head();
    return head && head->Kind() != ActionKind::Wait;
}

}  // namespace

bool BringEnemyToCharacter(Monster& character, Monster& target) {
    if (SetOff(character, target)) return true;
    if (const CheckPoint* point = FindReachableCheckPoint(character, true)) {
        character.SetPosition(point->StandPoint(PoseScale(character)));
        if (SetOff(character, target)) return true;
    }
    Vector3 origin = character.Position();
    int dx = 0;
    int dz = 0;
    while (!(dx == 20 && dz == -19)) {
        int& step = std::abs(dz) >= std::abs(dx) ? dx : dz;
        step = step >= 0 ? -step - 1 : 1 - step;
        character.SetPosition(origin + Vector3{float(dx), 0, float(dz)});
        const CheckPoint* point = FindReachableCheckPoint(character, true);
        if (!point) continue;
        character.SetPosition(point->StandPoint(PoseScale(character)));
        if (SetOff(character, target)) return true;
    }
    character.TakeHit(&target, HitType::Blast, 500, 500, BodyPart::Torso, false);
    return false;
}

}  // namespace w9
