#include "ai/plans/own_orders_plans.h"

#include "ai/ai_group.h"
#include "ai/orders/aim_orders.h"
#include "ai/orders/approach_orders.h"
#include "ai/orders/idle_watch_order.h"
#include "ai/orders/pose_orders.h"
#include "ai/plans/plan_helpers.h"
#include "ai/squad_ai_state.h"
#include "ai/subplans/sub_plan.h"
#include "core/math/random.h"
#include "monster/files/monster_refs.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "multiplayer/network_game.h"

namespace w9 {

namespace {

constexpr int SoldierSide = 1;
constexpr int AnimalSide = 3;
// Within this squared distance the selected character in the line of fire keeps a watcher still.
constexpr float CloseSq = 100.0f;

bool IsAggressiveKind(int kind) {
    return kind == int(BehaviourKind::Default) || kind == int(BehaviourKind::Aggressive6) ||
           kind == int(BehaviourKind::Aggressive7);
}

bool PlayerSideAtWar() {
    SquadAiState* state = SquadAi();
    return state && state->PlayerSideAtWar;
}

}  // namespace

OwnOrdersPlan::OwnOrdersPlan() { m_Type = PlanType::OwnOrders; }

OwnOrdersPlan::OwnOrdersPlan(AiGroup& group) : OwnOrdersPlan() { SetGroup(&group); }

bool OwnOrdersPlan::Update(float) {
    AiGroup* group = Group();
    if (!group) return false;
    int kind = group->Behaviour().Kind;
    if (kind == int(BehaviourKind::Route) || IsAggressiveKind(kind)) return false;
    for (MonsterId id : MemberSnapshot(*group))
        if (GroupMember* member = FindGroupMember(Group(), id))
            if (Monster* character = member->Find()) RunOrders(*character, member->Orders, 0);
    return true;
}

void OwnOrdersPlan::OnNoise(Monster& source, float radius) {
    AiGroup* group = Group();
    if (!group) return;
    for (GroupMember& member : group->Members()) {
        Monster* character = member.Find();
        if (!character) continue;
        if (HearsNoise(Length(source.Position() - character->Position()), radius))
            MakeWatchPointOrder(member.Orders, source.Position());
    }
}

WatchPlan::WatchPlan() { m_Type = PlanType::Watch; }

WatchPlan::WatchPlan(AiGroup& group) : WatchPlan() {
    SetGroup(&group);
    StopMembers(group, false);
}

bool WatchPlan::Update(float) {
    if (!Group()) return false;
    int kind = Group()->Behaviour().Kind;
    for (MonsterId id : MemberSnapshot(*Group())) {
        GroupMember* member = FindGroupMember(Group(), id);
        Monster* character = member ? member->Find() : nullptr;
        if (!character) continue;
        OrderList& orders = member->Orders;
        if (orders.empty()) {
            MakeIdleWatchOrder(orders);
            MakeChangePoseOrder(orders, *character, int(Pose::Stand));
        }
        int sideKind = SideKind(character->SideIndex());
        int flag = 0;
        if (PlayerSideAtWar()) {
            if (sideKind != SoldierSide && !HasOrderOfType(orders, CharacterOrderType::TakeCover)) {
                if (sideKind == AnimalSide)
                    MakeTakeCoverOrder(orders, *character, 100, 0, GameRandom());
                else
                    MakeTakeCoverOrder(orders, *character, 49, 0.5f, GameRandom());
            }
        } else if (sideKind == SoldierSide) {
            flag = kind == int(BehaviourKind::Aggressive7) ? 1 : 0;
        } else {
            flag = IsAggressiveKind(kind) ? 1 : 0;
        }
        bool watching = HasOrderOfType(orders, CharacterOrderType::IdleWatch);
        RunOrders(*character, orders, flag);
        // The list may have gone with the member.
        member = FindGroupMember(Group(), id);
        if (watching && (!member || !HasOrderOfType(member->Orders, CharacterOrderType::IdleWatch)))
            return false;
    }
    return true;
}

void WatchPlan::OnNoise(Monster& source, float radius) {
    AiGroup* group = Group();
    if (!group) return;
    bool war = PlayerSideAtWar();
    Monster* selected = MainSelectedCharacter();
    for (GroupMember& member : group->Members()) {
        Monster* character = member.Find();
        if (!character) continue;
        if (war && character->AttitudeState != 1) continue;
        float distance = Length(source.Position() - character->Position());
        if (!HearsNoise(distance, radius) ||
            HasOrderOfType(member.Orders, CharacterOrderType::WatchPoint))
            continue;
        bool heldBySelected =
            character->AttitudeState == 2 && selected &&
            LengthSquared(selected->Position() - character->Position()) <= CloseSq &&
            character->CheckFireLine(*selected, true, false);
        if (heldBySelected) continue;
        character->CancelActions(CancelScope::KeepUncancellable);
        MakeWatchPointOrder(member.Orders, source.Position());
    }
}

ScriptedIdlePlan::ScriptedIdlePlan() {
    m_Type = PlanType::ScriptedIdle;
    m_State = PlanState::Scripted;
    KeepFlag = false;
    AttackStart = false;
}

ScriptedIdlePlan::ScriptedIdlePlan(AiGroup& group) : ScriptedIdlePlan() { SetGroup(&group); }

ScriptedPursuitPlan::ScriptedPursuitPlan() {
    m_Type = PlanType::ScriptedPursuit;
    m_State = PlanState::Scripted;
    KeepFlag = false;
}

ScriptedPursuitPlan::ScriptedPursuitPlan(AiGroup& group, MonsterId target) : ScriptedPursuitPlan() {
    SetGroup(&group);
    m_Target = target;
}

bool ScriptedPursuitPlan::Update(float) {
    // A target that has left the level counts as none.
    if (!FindAble(m_Target) || !Group()) return false;
    for (MonsterId id : MemberSnapshot(*Group())) {
        GroupMember* member = FindGroupMember(Group(), id);
        Monster* character = member ? member->Find() : nullptr;
        if (!character) continue;
        if (member->Orders.empty()) MakeChaseCharacterOrder(member->Orders, m_Target);
        RunOrders(*character, member->Orders, 1);
    }
    return true;
}

void ScriptedPursuitPlan::Save(TextStream& stream) const {
    Plan::Save(stream);
    WriteMonsterRef(stream, m_Target);
}

void ScriptedPursuitPlan::Load(TextReader& reader) {
    Plan::Load(reader);
    Monster* target = ReadMonsterRef(reader);
    m_Target = target ? target->Id() : MonsterId{};
}

}  // namespace w9
