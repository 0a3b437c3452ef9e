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
    ~AttackPlan() override;

    void RemoveMember(MonsterId character) override;
    void OnMemberAdded(MonsterId character) override;
    bool Update(float frameTime) override;
    void OnCharacterEvent(Monster& character) override;
    bool AcceptAttackTargets(MemberList& entries) override;
    MemberList* GetMembers() override { return &m_Targets; }
    void Save(TextStream& stream) const override;
    void Load(TextReader& reader) override;
    bool IsRouteEdgeExposed(const CheckPoint& from, const CheckPoint& to,
                            float cost) const override;

    // Finds the firing positions and peek pairs again and marks the nodes outside the fight.
    void BuildAttackGraph();
    // The check point is no longer offered as a spot to peek from.
    void DropPeekPair(const CheckPoint* point);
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
        bool Taken = false;  // another group fights from it
    };
    const std::vector<FiringPosition>& FiringPositions() const { return m_FiringPositions; }
    const std::vector<PeekPair>& PeekPairs() const { return m_PeekPairs; }
    const std::vector<int>& ExcludedNodes() const { return m_ExcludedNodes; }

private:
    // A member waiting for a peek pair, and whether it had a target of its own.
    struct PairCandidate {
        MonsterId Character;
        bool HadTarget = false;
    };

    bool IsSeen(const Monster& target) const;
    // The plan's sub-plan of the class, made with the targets when there is none.
    template <class T>
    T& SubPlanOfType();
    // Whether a member with a target would rather fight from a peek pair: it stands at one, or
    // an unseen cover spot of one lies in clear view of where it stands, both ways unexposed.
    bool PrefersPeekPair(const Monster& member) const;
    void CountPeekPairMembers();
    // Sends the candidates to peek pairs; those without one stay on the list.
    void AssignPeekPairs(std::vector<PairCandidate>& candidates);
    const PeekPair* ChoosePeekPair(Monster& member);
    // The first cover spot of the pair that the targets have not seen; null when none.
    const CheckPoint* FirstUnseenChild(const PeekPair& pair) const;
    // The pair's first unseen cover spot, when no target sees it where the member would stand.
    const CheckPoint* CoverFor(const PeekPair& pair, const Monster& member) const;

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
    FireMode AimMode = FireMode::AimFire;
};
TargetChoice ChooseTarget(Monster& member, MemberList& targets, bool launcherStaysAtHighChance);

// The timer that the top plan of the character's group keeps for the target; 0 for none.
float GetTargetTimer(const Monster& character, MonsterId key);
void SetTargetTimer(const Monster& character, MonsterId key, float value);

}  // namespace w9
