// The assault: members that cannot yet hit the enemies well close in on them, some bounding
// towards check points near the enemy, some giving covering fire, some flanking and pacing the
// bounds; a member whose chance has become good enough goes back to the plan.
#pragma once

#include <vector>

#include "ai/subplans/sub_plan.h"
#include "core/math/vector.h"

namespace w9 {

struct CheckPoint;

class AssaultSubPlan : public SubPlan {
public:
    static constexpr SubPlanType Kind = SubPlanType::Assault;
    explicit AssaultSubPlan(Plan* owner);

    void AddMember(MonsterId character) override;
    void RemoveMember(MonsterId character) override;
    bool Update(float frameTime, MemberList& released) override;
    void OnPlanEvent(std::vector<PeekPair>& pairs, MemberList& released) override;
    void OnCharacterEvent(Monster& character) override;
    void OnNoise(Monster& source, float radius) override;
    void Load(TextReader& reader) override;

    const std::vector<const CheckPoint*>& BoundPoints() const { return m_Bounds; }
    // Gives the member its role by its chance and the roles of the others.
    void AssignAssaultRole(float chance, GroupMember& member);
    // Whether the target and the first member lie within 22.5 degrees of each other as the member
    // sees them: a pacing member in that lane flanks instead of bounding.
    static bool LinedUpBehindFirst(const Vector3& member, const Vector3& target,
                                   const Vector3& first);

private:
    void Replan();
    void UpdateMember(GroupMember& member, MemberList::iterator& at, MemberList& released,
                      float frameTime, bool& handedBack);

    std::vector<const CheckPoint*> m_Bounds;
    float m_ReplanTimer = 8;
    float m_BoundTimer = 1000000.0f;
    float m_ResetTimer = 0;
};

}  // namespace w9
