#include "ai/plans/area_sweep_plans.h"

#include "ai/ai_frame.h"
#include "ai/ai_group.h"
#include "ai/area_tree.h"
#include "ai/check_point_queries.h"
#include "ai/orders/approach_orders.h"
#include "ai/orders/go_to_orders.h"
#include "ai/orders/pose_orders.h"
#include "ai/plans/plan_helpers.h"
#include "ai/subplans/sub_plan.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {

namespace {

constexpr const char* DestinationKeyword = "CheckPoint";
constexpr const char* FirstStopKeyword = "TTFS";
constexpr const char* HoldKeyword = "Hold";
constexpr float NearbyNoise = 25.0f;
constexpr float NoiseSightLift = 0.3f;
constexpr float NoiseSightReach = 500000.0f;
constexpr float FreeWalkTime = 10.0f;
constexpr float DestinationHold = 60.0f;
constexpr int CarefulRoute = 1;
constexpr int BoundingLevel = 2;

AreaTreeNode* FirstChild(AreaTreeNode& node) {
    for (auto& child : node.Children)
        if (child) return child.get();
    return nullptr;
}

AreaTreeNode* LastChild(AreaTreeNode& node) {
    for (auto child = node.Children.rbegin(); child != node.Children.rend(); ++child)
        if (*child) return child->get();
    return nullptr;
}

AreaTreeNode* NextSibling(AreaTreeNode& node) {
    if (!node.Parent) return nullptr;
    bool after = false;
    for (auto& child : node.Parent->Children) {
        if (after && child) return child.get();
        if (child.get() == &node) after = true;
    }
    return nullptr;
}

// A group's level as its plans read it: the plainer behaviour plays every group at level 0.
int EffectiveLevel(const AiGroup& group) { return PlainAiBehaviour() ? 0 : group.AiLevel; }

void WriteAreaId(TextStream& stream, const AreaTreeNode* node) {
    stream.WriteInt(node ? node->Id : -1);
}

}  // namespace

AreaSweepPlan::AreaSweepPlan(PlanType type) { m_Type = type; }

AreaSweepPlan::AreaSweepPlan(AiGroup& group, AreaTreeNode*& area, int share, PlanType type)
    : AreaSweepPlan(type) {
    SetGroup(&group);
    StopMembers(group, true);
    if (GroupMember* leader = group.ChooseLeader()) m_Leader = leader->Character;
    AreaTreeNode* node = area ? area : AreaTreeRoot();
    // Each pass claims a node or climbs towards the root, so the walk ends.
    while (node && (share > 0 || share == -1)) {
        if (!node->Owner) {
            node->Owner = &group;
            m_Current = node;
            if (share > 0) --share;
        } else if (node->Owner == &group) {
            m_Current = node;
        }
        AreaTreeNode* next = nullptr;
        for (auto& child : node->Children)
            if (child && !child->Owner) {
                next = child.get();
                break;
            }
        if (!next) next = node->Parent;
        if (!next) break;
        node = next;
    }
    area = node;
}

void AreaSweepPlan::RemoveMember(MonsterId character) {
    if (character == m_Leader) m_Leader = {};
    Plan::RemoveMember(character);
}

void AreaSweepPlan::OnMemberKilled(MonsterId character) {
    if (character == m_Leader) m_Leader = {};
    Plan::OnMemberKilled(character);
}

void AreaSweepPlan::StepArea() {
    AreaTreeNode* current = m_Current;
    if (m_Previous && m_Previous == current->Parent) {
        if (AreaTreeNode* child = FirstChild(*current)) {
            m_Previous = current;
            m_Current = child;
            return;
        }
    }
    if (current->Parent) {
        if (AreaTreeNode* sibling = NextSibling(*current)) {
            m_Previous = current->Parent;
            m_Current = sibling;
        } else {
            m_Previous = current;
            m_Current = current->Parent;
        }
        return;
    }
    if (AreaTreeNode* child = FirstChild(*current)) {
        m_Previous = current;
        m_Current = child;
    }
}

void AreaSweepPlan::AdvanceArea(bool randomStart) {
    if (!m_Current) {
        m_Previous = nullptr;
        m_Current = AreaTreeRoot();
    }
    if (!m_Current) return;
    if (m_Previous) {
        StepArea();
    } else {
        m_Previous = m_Current->Parent ? m_Current->Parent : LastChild(*m_Current);
        if (randomStart) {
            int steps = GameRandom().Draw() % 4;
            for (int i = 0; i < steps; ++i) StepArea();
        }
    }
    if (AiGroup* group = Group()) group->Area = m_Current;
}

void AreaSweepPlan::SendLeaderTo(GroupMember& member, const Vector3& point) {
    member.Orders.clear();
    int option = m_Type == PlanType::CarefulAreaSweep ? CarefulRoute : 0;
    if (m_TimeToFirstStop > 0)
        MakeGoToPointFreelyOrder(member.Orders, point, option);
    else
        MakeGoToPointOrder(member.Orders, point, option);
}

bool AreaSweepPlan::Update(float frameTime) { return Sweep(frameTime, true); }

bool AreaSweepPlan::Sweep(float frameTime, bool endForBounding) {
    AiGroup* group = Group();
    Monster* leader = FindAble(m_Leader);
    if (!group || !leader) return false;
    if (endForBounding && EffectiveLevel(*group) == BoundingLevel && group->CountAbleMembers() > 1)
        return false;
    m_TimeToFirstStop -= frameTime;
    m_Hold -= frameTime;
    for (GroupMember& member : group->Members()) {
        Monster* character = member.Find();
        if (!character || !member.Orders.empty()) continue;
        if (member.Character == m_Leader) {
            if (m_HasDestination) {
                m_HasDestination = false;
                SendLeaderTo(member, m_Destination);
            } else if (m_Hold <= 0) {
                AdvanceArea(true);
                // An area without a representative gives no walk.
                if (m_Current && m_Current->Representative)
                    SendLeaderTo(member,
                                 m_Current->Representative->StandPoint(PoseScale(*character)));
            }
        } else if (m_Hold <= 0) {
            MakeChaseCharacterOrder(member.Orders, m_Leader);
        }
    }
    for (MonsterId id : MemberSnapshot(*group)) {
        GroupMember* member = FindGroupMember(Group(), id);
        Monster* character = member ? member->Find() : nullptr;
        if (!character) continue;
        Pose pose = Pose::Stand;
        if (m_Hold > 0) {
            bool leading = id == m_Leader && m_TimeToFirstStop > 0 && !member->Orders.empty();
            pose = leading ? Pose::Stand : Pose::Lay;
        }
        MakeChangePoseOrder(member->Orders, *character, int(pose));
        RunOrders(*character, member->Orders, 0);
    }
    return true;
}

void AreaSweepPlan::OnNoise(Monster& source, float radius) {
    AiGroup* group = Group();
    if (!group) return;
    GroupMember* nearest = NearestBlockedListener(group->Members(), source, radius);
    Monster* character = nearest ? nearest->Find() : nullptr;
    if (!character) return;
    if (Length(source.Position() - character->Position()) >= NearbyNoise) {
        float best = NoiseSightReach;
        Vector3 from = source.Position() + Vector3{0, NoiseSightLift, 0};
        if (AreaTreeNode* found = FindVisibleArea(AreaTreeRoot(), from, best)) {
            group->Area = m_Current;
            m_Previous = nullptr;
            m_Current = found;
            StopMembers(*group, false);
        }
    } else {
        ApproachNoise(*character, *nearest, source.Position());
    }
}

Monster* AreaSweepPlan::GetLeader() { return FindMonsterById(m_Leader, true); }

void AreaSweepPlan::SetDestination(const Vector3& point) {
    m_HasDestination = true;
    m_Destination = point;
    AiGroup* group = Group();
    GroupMember* leader = group ? group->ChooseLeader() : nullptr;
    m_Leader = leader ? leader->Character : MonsterId{};
    if (leader) leader->Orders.clear();
    m_TimeToFirstStop = FreeWalkTime;
    m_Hold = 0;
}

void AreaSweepPlan::ApplyDestination() {
    AdvanceArea(true);
    if (AiGroup* group = Group()) StopMembers(*group, false);
    m_Hold = DestinationHold;
}

void AreaSweepPlan::Save(TextStream& stream) const {
    Plan::Save(stream);
    stream.WriteVector3(m_RememberedPoint);
    stream.WriteFloat(m_RememberedDistance);
    WriteAreaId(stream, m_Previous);
    WriteAreaId(stream, m_Current);
    if (m_HasDestination) {
        stream.WriteKeyword(DestinationKeyword, false);
        stream.WriteVector3(m_Destination);
    }
    if (m_TimeToFirstStop > 0) {
        stream.WriteKeyword(FirstStopKeyword, false);
        stream.WriteFloat(m_TimeToFirstStop);
    }
    if (m_Hold > 0) {
        stream.WriteKeyword(HoldKeyword, false);
        stream.WriteFloat(m_Hold);
    }
    WriteMemberRef(stream, Group(), m_Leader);
}

void AreaSweepPlan::Load(TextReader& reader) {
    Plan::Load(reader);
    m_RememberedPoint = reader.GetVector3();
    m_RememberedDistance = reader.GetFloat();
    m_Previous = FindAreaById(reader.GetInt());
    m_Current = FindAreaById(reader.GetInt());
    m_HasDestination = reader.TestKeyword(DestinationKeyword);
    if (m_HasDestination) m_Destination = reader.GetVector3();
    m_TimeToFirstStop = reader.TestKeyword(FirstStopKeyword) ? reader.GetFloat() : 0;
    m_Hold = reader.TestKeyword(HoldKeyword) ? reader.GetFloat() : 0;
    m_Leader = ReadMemberRef(reader, Group());
}

}  // namespace w9
