// A sub-plan: one task of a plan carried out by some of the group's members, such as firing at
// targets, a grenade throw, an assault or a move. It runs its members' orders every frame and
// hands back the members that have nothing left to do.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "ai/group_member.h"
#include "world/monster_id.h"

namespace w9 {

class Monster;
class Plan;
class TextReader;
class TextStream;
struct CheckPoint;

// Stored numbers of the sub-plan types.
enum class SubPlanType : int {
    Plain = 0,
    PeekFire = 1,
    Fire = 2,
    Assault = 3,
    Suppress = 4,
    Launcher = 5,
    Grenade = 6,
    MoveToPoint = 7,
};

// A check point a member peeks from and the enemy it peeks at.
struct PeekPair {
    const CheckPoint* Point = nullptr;
    MonsterId Target;
};

class SubPlan {
public:
    // Starts with a timer of 1 to 2 seconds.
    explicit SubPlan(Plan* owner);
    virtual ~SubPlan();
    SubPlan(const SubPlan&) = delete;
    SubPlan& operator=(const SubPlan&) = delete;

    virtual void AddMember(MonsterId character);
    virtual void RemoveMember(MonsterId character);
    // Runs the members' orders; the members left without work move to the idle list. True while
    // members remain.
    virtual bool Update(float frameTime, MemberList& idle);
    virtual void OnPlanEvent(std::vector<PeekPair>& pairs, MemberList& released);
    virtual void OnCharacterEvent(Monster& character);
    virtual void Broadcast(Monster& character);
    virtual void OnMemberKilled(MonsterId character);
    virtual void OnNoise(Monster& source, float radius);
    virtual void Save(TextStream& stream) const;
    virtual void Load(TextReader& reader);

    // The whole member list goes to the front of the other list.
    void TakeAllMembers(MemberList& list);

    SubPlanType Type() const { return m_Type; }
    Plan* Owner() const { return m_Owner; }
    void SetOwner(Plan* owner) { m_Owner = owner; }
    MemberList& Members() { return m_Members; }
    const MemberList& Members() const { return m_Members; }
    float Timer = 0;  // seconds

protected:
    SubPlanType m_Type = SubPlanType::Plain;
    Plan* m_Owner = nullptr;
    MemberList m_Members;  // newest first
};

// A sub-plan of the type with its defaults; null for a type without a class of its own.
std::unique_ptr<SubPlan> MakeSubPlanOfType(SubPlanType type, Plan* owner);
// The default-made sub-plans of the types, for loading; null while a type is not made yet.
std::unique_ptr<SubPlan> MakePeekFireSubPlan(Plan* owner);
std::unique_ptr<SubPlan> MakeSuppressSubPlan(Plan* owner);
std::unique_ptr<SubPlan> MakeGrenadeSubPlan(Plan* owner);
std::unique_ptr<SubPlan> MakeMoveToPointSubPlan(Plan* owner);
// A sub-plan of the type read next, with its defaults.
std::unique_ptr<SubPlan> CreateSubPlan(TextReader& reader, Plan* owner);
// The "SubPlan" records in file order.
std::list<std::unique_ptr<SubPlan>> LoadSubPlanList(TextReader& reader, Plan* owner);

}  // namespace w9
