// The round of a group that walks a list of check points: every member goes on from the check
// point it stands at to the next one of the list, round and round. At the start the members set
// off one after another, each once the one before it has reached its first check point.
#pragma once

#include "ai/plans/plan.h"

namespace w9 {

class CheckPointRoundPlan : public Plan {
public:
    // For loading.
    CheckPointRoundPlan();
    explicit CheckPointRoundPlan(AiGroup& group);

    void RemoveMember(MonsterId character) override;
    void OnMemberKilled(MonsterId character) override;
    bool Update(float frameTime) override;
    void OnNoise(Monster& source, float radius) override;
    Monster* GetLeader() override;
    void SetDestination(const Vector3& point) override;
    void Save(TextStream& stream) const override;
    void Load(TextReader& reader) override;

    bool StartingUp() const { return m_StartUp; }
    MonsterId Current() const { return m_Current; }

private:
    // False when the member has orders or stands at none of the check points.
    bool SendToNextCheckPoint(GroupMember& member);
    void PassOn(MonsterId character);

    bool m_StartUp = true;
    MonsterId m_Current;  // the member being started; none once all have
};

}  // namespace w9
