// The attack plan: what a soldier group does once its side has reported enemies. It keeps the
// targets, follows whether the side still sees them, finds the check points from which members
// can fire and hands its members to fire, assault, launcher, grenade and peek-and-fire sub-plans.
// It ends when the targets are gone, lost or out of reach.
#pragma once

#include <vector>

#include "ai/plans/plan.h"

namespace w9 {

struct CheckPoint;

class AttackPlan : public Plan {
public:
    // For loading.
    AttackPlan();
    AttackPlan(AiGroup& group, MemberList targets);

    void RemoveMember(MonsterId character) override;
    void OnMemberAdded(MonsterId character) override;
    bool Update(float frameTime) override;
    void OnCharacterEvent(Monster& character) override;
    bool AcceptAttackTargets(MemberList& entries) override;
    MemberList* GetMembers() override { return &m_Targets; }
    void Save(TextStream& stream) const override;
    void Load(TextReader& reader) override;

    // Gives each listed member a sub-plan.
    void AssignMembers(const std::vector<MonsterId>& members);
    // The timer the plan keeps for a target; 0 for none.
    float TargetTimer(MonsterId target) const;
    void SetTargetTimer(MonsterId target, float value);

    struct FiringPosition {
        const CheckPoint* Point = nullptr;
        MonsterId Target;
    };
    struct PeekPair {
        const CheckPoint* Point = nullptr;
        int Count = 0;
    };

private:
    void BuildAttackGraph();
    bool IsSeen(const Monster& target) const;
    // The plan's sub-plan of the class, made with the targets when there is none.
    template <class T>
    T& SubPlanOfType();

    MemberList m_Targets;  // the last seen time holds the seconds unseen
    float m_GiveUpTimer = 30;
    float m_GraphTimer = 0;
    float m_SubPlanTimer = 0;
    std::vector<FiringPosition> m_FiringPositions;  // newest first
    std::vector<PeekPair> m_PeekPairs;              // newest first
    std::vector<int> m_ExcludedNodes;
};

// The target a member should attack and whether to use its launcher: the nearest seen target
// weighted by its attackers, among those it can hit well enough; the aim mode it would use.
struct TargetChoice {
    GroupMember* Chosen = nullptr;
    GroupMember* Launcher = nullptr;
    float BestChance = 0;
    float Greatest = 0;  // the best chance over all targets, seen or not
    int AimMode = 3;
};
TargetChoice ChooseTarget(Monster& member, MemberList& targets, bool launcherStaysAtHighChance);

// The timer that the top plan of the character's group keeps for the target; 0 for none.
float GetTargetTimer(const Monster& character, MonsterId key);
void SetTargetTimer(const Monster& character, MonsterId key, float value);

}  // namespace w9
