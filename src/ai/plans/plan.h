// A plan: what one AI group does (walk check points, sweep areas, attack, retreat, pursue). A
// group holds a stack of plans whose top is updated every frame and receives the group's events;
// a plan may hand some members to sub-plans. The type number is what the save keeps.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "ai/group_member.h"
#include "core/math/vector.h"
#include "world/monster_id.h"

namespace w9 {

class AiGroup;
struct CheckPoint;
class Monster;
class NavGraph;
class SubPlan;
class TextReader;
class TextStream;

// Stored numbers of the plan types (15 is never made).
enum class PlanType : int {
    None = 0,
    OwnOrders = 1,
    CheckPointRound = 2,
    AreaSweep = 3,
    CarefulAreaSweep = 4,
    BoundingAdvance = 5,
    Plain6 = 6,
    Plain7 = 7,
    Plain8 = 8,
    Attack = 9,
    Retreat = 10,
    NoWeapon = 11,
    HoldOrders = 12,
    Investigate = 13,
    FlankAttack = 14,
    Unmade15 = 15,
    Watch = 16,
    ScriptedIdle = 17,
    ScriptedPursuit = 18,
};

// Stored values of a plan's state.
enum class PlanState : int { Calm = 0, Fighting = 1, Retreating = 2, Scripted = 3 };

using SubPlanList = std::list<std::unique_ptr<SubPlan>>;

class Plan {
public:
    Plan() = default;
    // A plan of the group; the types push themselves on its stack through their makers.
    explicit Plan(AiGroup* group);
    virtual ~Plan();
    Plan(const Plan&) = delete;
    Plan& operator=(const Plan&) = delete;

    virtual void RemoveMember(MonsterId character);
    virtual void OnMemberAdded(MonsterId character);
    // False ends the plan.
    virtual bool Update(float frameTime);
    virtual void OnCharacterEvent(Monster& character);
    virtual void OnMemberKilled(MonsterId character);
    // Reported enemies offered to the plan; true when it keeps them.
    virtual bool AcceptAttackTargets(MemberList& entries);
    virtual void OnNoise(Monster& source, float radius);
    virtual void OnEnemySpotted(Monster& character, Monster& finder);
    virtual NavGraph* GetNavGraph();
    // The route hook of the plan's members: whether walking the edge between two check points
    // exposes a walker to the plan's enemies, so that their routes leave it out.
    virtual bool IsRouteEdgeExposed(const CheckPoint& from, const CheckPoint& to, float cost) const;
    // The attack plans answer their list of targets.
    virtual MemberList* GetMembers();
    GroupMember* FindMemberWithOrder(CharacterOrderType type);
    virtual Monster* GetLeader();
    // The plans that do not take a destination pass it down the stack.
    virtual void SetDestination(const Vector3& point);
    virtual void ApplyDestination();
    virtual void Save(TextStream& stream) const;
    virtual void Load(TextReader& reader);

    PlanType Type() const { return m_Type; }
    PlanState State() const { return m_State; }
    AiGroup* Group() const { return m_Group; }
    void SetGroup(AiGroup* group) { m_Group = group; }
    SubPlanList& SubPlans() { return m_SubPlans; }
    // The plan below in the stack, or null.
    Plan* Next() const { return m_Next.get(); }

    bool UsesLevelGraph = true;
    float Timer = 0;  // the retreat plans' countdown; not kept by the base save
    bool KeepFlag = true;
    bool AttackStart = true;      // reported enemies make the side start an attack plan
    bool AcceptsTargets = false;  // reported enemies are offered to the plan

protected:
    PlanType m_Type = PlanType::None;
    PlanState m_State = PlanState::Calm;

private:
    friend class AiGroup;
    friend std::unique_ptr<Plan> LoadPlanList(TextReader& reader);
    AiGroup* m_Group = nullptr;  // the owner of the stack
    SubPlanList m_SubPlans;
    std::unique_ptr<Plan> m_Next;
};

// A plan of the type with its defaults; null for a type without a class of its own.
std::unique_ptr<Plan> MakePlanOfType(PlanType type);
std::unique_ptr<Plan> MakeOtherPlanOfType(PlanType type);
// A plan of the type read next, with its defaults; null for type 15.
std::unique_ptr<Plan> CreatePlan(TextReader& reader);
// The "Plan" records, top first; the stack's top.
std::unique_ptr<Plan> LoadPlanList(TextReader& reader);
void SavePlanList(TextStream& stream, const Plan* top);
// A noise of the character reaches the top plans of the sides that do not see it.
void NotifyHostilePlans(Monster& character, float radius);

}  // namespace w9
