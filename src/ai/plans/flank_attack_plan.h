// The flank attack of a group whose behaviour flanks: it shares the attack plan's targets and
// target choice, gives up much sooner, and instead of peek spots keeps check points near the
// targets from which members keep them under suppressing fire.
#pragma once

#include <vector>

#include "ai/plans/plan.h"

namespace w9 {

struct CheckPoint;

class FlankAttackPlan : public Plan {
public:
    // For loading.
    FlankAttackPlan();
    FlankAttackPlan(AiGroup& group, MemberList targets);

    void OnMemberAdded(MonsterId character) override;
    bool Update(float frameTime) override;
    void OnCharacterEvent(Monster& character) override;
    bool AcceptAttackTargets(MemberList& entries) override;
    MemberList* GetMembers() override { return &m_Targets; }
    void Save(TextStream& stream) const override;
    void Load(TextReader& reader) override;

    // Gives each listed member a sub-plan.
    void AssignMembers(const std::vector<MonsterId>& members);

    struct FlankPosition {
        const CheckPoint* Point = nullptr;
        float Weight = 0;  // how much the targets near it call for fire from there
    };
    const std::vector<FlankPosition>& FlankPositions() const { return m_FlankPositions; }
    float GiveUpTimer() const { return m_GiveUpTimer; }

private:
    void BuildFlankPositions();
    bool TryFlankPosition(Monster& member, GroupMember* target);
    void JoinGrenades(Monster& member);
    bool IsSeen(const Monster& target) const;

    MemberList m_Targets;
    float m_GiveUpTimer = 0;
    float m_RebuildTimer = 0;
    std::vector<FlankPosition> m_FlankPositions;  // newest first
};

}  // namespace w9
