// An AI group: a squad of characters of one side that acts together under one stack of plans.
// Groups are made from lists of characters, and the best of them get the roles of the group's
// formation; a character belongs to at most one group of its side and keeps that group's index.
#pragma once

#include <memory>
#include <vector>

#include "ai/group_member.h"
#include "items/item.h"
#include "level/nav/check_point_io.h"
#include "world/monster_id.h"

namespace w9 {

class Monster;
class Plan;
struct AreaTreeNode;

// Behaviour kinds the squad AI tells apart ("DefaultBehaviour" of a group's file).
enum class BehaviourKind : int {
    OwnOrders = 0,  // no plans of its own, no attack or investigation
    Route = 2,      // walks a list of check points
    Default = 3,
    Flanking = 4,     // attacks by flanking
    Aggressive6 = 6,  // sweeps areas even when not at war
    Aggressive7 = 7,
};

struct BehaviourInfo {
    int Kind = int(BehaviourKind::Default);
    std::vector<CheckPointRef> Route;  // only the route kind uses it

    // The same kind with copies of the route's points (id -1, same position, nothing else).
    BehaviourInfo Clone() const;
};

// The member roles; ordinary members have role 1.
inline constexpr int RoleCount = 4;
inline constexpr int OrdinaryRole = 1;

class AiGroup {
public:
    AiGroup(int side, int index, int aiLevel);
    ~AiGroup();
    AiGroup(const AiGroup&) = delete;
    AiGroup& operator=(const AiGroup&) = delete;

    int Side() const { return m_Side; }
    int Index() const { return m_Index; }
    void SetIndex(int index) { m_Index = index; }
    int Formation = 1;  // which roles the group's making fills (0 to 3)
    int AiLevel = 0;    // 0, 1 or 2: which area plans the group uses
    const AreaTreeNode* Area = nullptr;

    MemberList& Members() { return m_Members; }
    const MemberList& Members() const { return m_Members; }
    const BehaviourInfo& Behaviour() const { return m_Behaviour; }
    // Drops the calm plans and takes the new behaviour.
    void SetBehaviourInfo(BehaviourInfo info);

    // The top of the plan stack, or null.
    Plan* TopPlan() const { return m_TopPlan.get(); }
    // The new plan goes on top; the old top lies below it.
    Plan& PushPlan(std::unique_ptr<Plan> plan);
    // The top plan goes; the one below becomes the top.
    void PopPlan();
    void DestroyPlans();
    // The stack as loaded, top first.
    void SetPlans(std::unique_ptr<Plan> top);
    bool HasPlan() const { return m_TopPlan != nullptr; }

    // A new entry at the head for a given character (which takes the group's index); the plans
    // are told in any case.
    void AddMember(int role, MonsterId character);
    // The plans are told first; then the entry goes with its orders. The character's group index
    // is left as it is.
    void RemoveMember(MonsterId character);
    int CountAbleMembers() const;
    // The member of the best fitness weighted by (100 - role); the first wins ties.
    GroupMember* ChooseLeader();
    // Frees the members (their characters leave the group unless a level is being entered) and
    // the plans.
    void Destroy();

private:
    int m_Side;
    int m_Index;
    MemberList m_Members;  // newest first
    std::unique_ptr<Plan> m_TopPlan;
    BehaviourInfo m_Behaviour;
};

// Makes a group of the characters on the side and gives the roles; the group's index. An AI
// level of -1 takes the difficulty's default.
int CreateAiGroup(int side, std::vector<MonsterId>& characters, int behaviourKind, int aiLevel);
// The characters leave their groups and join the group (or a new one when null); its index.
int MoveCharactersToGroup(const std::vector<MonsterId>& characters, AiGroup* group);
int MoveCharacterToGroup(MonsterId character, AiGroup* group);

// The ratings of role suitability.
float RateCombatStrength(const Monster& character);
void NormalizeTeamRatings(const std::vector<Monster*>& characters);
// The weight of a firearm's class for a role; 0.01 for any other class.
float WeaponRoleWeightForClass(int role, WeaponClass weaponClass);
float WeaponRoleWeight(int role, const Monster* character);
float RoleSuitability(int role, const Monster& character);
int GetBestRole(const Monster& character);
// The character without a group that suits the role best; null for none.
Monster* PickBestForRole(const std::vector<MonsterId>& characters, int role);
void AssignGroupRoles(AiGroup& group, const std::vector<MonsterId>& characters);

}  // namespace w9
