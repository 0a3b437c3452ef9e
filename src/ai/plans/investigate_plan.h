// The investigation of a friend's body: the member who found it walks there and searches the
// ground for a moment while the others follow him. Any other event for the group ends it.
#pragma once

#include "ai/plans/plan.h"

namespace w9 {

class InvestigatePlan : public Plan {
public:
    // For loading.
    InvestigatePlan();
    // Without a finder, the nearest member who sees the point goes.
    InvestigatePlan(AiGroup& group, const Vector3& point, MonsterId body, MonsterId finder);

    void RemoveMember(MonsterId character) override;
    bool Update(float frameTime) override;
    void OnMemberKilled(MonsterId character) override;
    bool AcceptAttackTargets(MemberList& entries) override;
    void OnNoise(Monster& source, float radius) override;
    void SetDestination(const Vector3& point) override;
    void ApplyDestination() override;
    void Save(TextStream& stream) const override;
    void Load(TextReader& reader) override;

    MonsterId Finder() const { return m_Finder; }
    MonsterId Body() const { return m_Body; }
    const Vector3& Point() const { return m_Point; }
    bool Searched() const { return m_Searched; }

private:
    bool Finish();

    MonsterId m_Finder;  // none ends the plan at its next update
    Vector3 m_Point;
    bool m_Searched = false;
    MonsterId m_Body;
};

}  // namespace w9
