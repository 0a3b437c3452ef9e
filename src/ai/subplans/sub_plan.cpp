#include "ai/subplans/sub_plan.h"

#include "ai/orders/aim_orders.h"
#include "ai/orders/personal_order.h"
#include "ai/squad_ai_save.h"
#include "ai/subplans/assault_sub_plan.h"
#include "ai/subplans/fire_sub_plans.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {

namespace {
constexpr const char* SubPlanKeyword = "SubPlan";

// Runs a member's orders on an empty queue: what they queue replaces the old queue, and when
// they queue nothing the old queue comes back.
void RunMemberOrders(Monster& character, OrderList& orders) {
    ActionQueue::SetAside aside(character);
    RunOrders(character, orders, 0);
    if (character.HasActions()) aside.Parked().swap(character.Actions());
}
}  // namespace

SubPlan::SubPlan(Plan* owner) : Timer(1 + RandomUnit()), m_Owner(owner) {}

SubPlan::~SubPlan() = default;

void SubPlan::AddMember(MonsterId character) {
    if (FindMember(m_Members, character)) return;
    GroupMember& member = m_Members.emplace_front(0, character);
    member.Timer = 2 * (1 + RandomUnit());
    Monster* found = member.Find();
    if (!found) return;
    if (!found->HasActions()) found->ChooseFireMode(FireMode::None);
    if (ActionNode* head = found->Head(); head && head->Kind() == ActionKind::Wait)
        head->Remaining = head->Total = member.Timer;
}

void SubPlan::RemoveMember(MonsterId character) {
    for (auto member = m_Members.begin(); member != m_Members.end(); ++member) {
        if (member->Character != character) continue;
        m_Members.erase(member);
        if (Monster* found = FindMonsterById(character, true))
            found->CancelActions(CancelScope::KeepUncancellable);
        return;
    }
}

bool SubPlan::Update(float frameTime, MemberList& idle) {
    for (auto member = m_Members.begin(); member != m_Members.end();) {
        member->Timer -= frameTime;
        Monster* character = member->Find();
        if (character && !member->Orders.empty() && !HasPersonalOrder(*character))
            RunMemberOrders(*character, member->Orders);
        if (!character || (!character->HasActions() && !HasPersonalOrder(*character))) {
            auto next = std::next(member);
            idle.splice(idle.begin(), m_Members, member);
            member = next;
        } else {
            ++member;
        }
    }
    return !m_Members.empty();
}

void SubPlan::OnPlanEvent(std::vector<PeekPair>&, MemberList&) {}

void SubPlan::OnCharacterEvent(Monster& character) {
    for (GroupMember& member : m_Members) {
        Monster* found = member.Find();
        if (!found) continue;
        if (!member.Orders.empty() && member.Orders.front().Callbacks.OnEvent)
            member.Orders.front().Callbacks.OnEvent(*found, member.Orders.front(),
                                                    character.Id().Value);
        const ActionNode* head = found->Head();
        if (head && head->Kind() == ActionKind::Wait &&
            found->CheckFireLine(character, false, false)) {
            found->CancelActions(CancelScope::KeepUncancellable);
            member.Timer = 0;
        }
    }
}

void SubPlan::Broadcast(Monster& character) {
    for (GroupMember& member : m_Members) {
        Monster* found = member.Find();
        if (!found || member.Orders.empty() || !member.Orders.front().Callbacks.Notify) continue;
        member.Orders.front().Callbacks.Notify(*found, member.Orders.front(), character);
    }
}

void SubPlan::OnMemberKilled(MonsterId) {}

void SubPlan::OnNoise(Monster& source, float radius) {
    for (GroupMember& member : m_Members) {
        Monster* found = member.Find();
        if (!found) continue;
        float distance = Length(source.Position() - found->Position());
        if (RandomUnit() < (radius - distance) / (radius * 0.5f))
            MakeWatchPointOrder(member.Orders, source.Position());
    }
}

void SubPlan::Save(TextStream& stream) const {
    stream.WriteKeyword(SubPlanKeyword);
    stream.WriteInt(int(m_Type));
    stream.WriteFloat(Timer);
    SaveMemberList(stream, m_Members);
}

void SubPlan::Load(TextReader& reader) {
    m_Type = SubPlanType(reader.GetInt());
    Timer = reader.GetFloat();
    m_Members = LoadMemberList(reader);
}

void SubPlan::TakeAllMembers(MemberList& list) { list.splice(list.begin(), m_Members); }

std::unique_ptr<SubPlan> MakeSubPlanOfType(SubPlanType type, Plan* owner) {
    switch (type) {
        case SubPlanType::PeekFire: return MakePeekFireSubPlan(owner);
        case SubPlanType::Fire: return std::make_unique<FireSubPlan>(owner);
        case SubPlanType::Assault: return std::make_unique<AssaultSubPlan>(owner);
        case SubPlanType::Suppress: return MakeSuppressSubPlan(owner);
        case SubPlanType::Launcher: return std::make_unique<LauncherSubPlan>(owner);
        case SubPlanType::Grenade: return MakeGrenadeSubPlan(owner);
        case SubPlanType::MoveToPoint: return MakeMoveToPointSubPlan(owner);
        default: return nullptr;
    }
}

std::unique_ptr<SubPlan> CreateSubPlan(TextReader& reader, Plan* owner) {
    int type = reader.PeekInt();
    reader.Rewind();
    if (std::unique_ptr<SubPlan> subPlan = MakeSubPlanOfType(SubPlanType(type), owner))
        return subPlan;
    return std::make_unique<SubPlan>(owner);
}

std::list<std::unique_ptr<SubPlan>> LoadSubPlanList(TextReader& reader, Plan* owner) {
    std::list<std::unique_ptr<SubPlan>> list;
    while (reader.TestKeyword(SubPlanKeyword)) {
        std::unique_ptr<SubPlan> subPlan = CreateSubPlan(reader, owner);
        subPlan->Load(reader);
        list.push_back(std::move(subPlan));
    }
    return list;
}

}  // namespace w9
