// The grenade sub-plan: its members run the orders they hold, and every few seconds up to two of
// them who carry grenades are sent to throw at enemies within 15 m, through a door beside the
// enemy where there is one, from a place where neither they nor a friend near the blast can see
// the blast.
#pragma once

#include "ai/subplans/sub_plan.h"
#include "core/math/vector.h"

namespace w9 {

class GrenadeSubPlan : public SubPlan {
public:
    static constexpr SubPlanType Kind = SubPlanType::Grenade;
    explicit GrenadeSubPlan(Plan* owner);

    bool Update(float frameTime, MemberList& released) override;
    void Save(TextStream& stream) const override;
    void Load(TextReader& reader) override;

    float AttemptTimer = 1000000.0f;  // seconds; an attempt is made once it passes 6

private:
    // The number of throws given.
    int Attempt();
};

// Whether the thrower, standing at the position, would be out of the blast's sight and of its
// friends' near the blast, and could walk there.
bool IsThrowPositionSafe(Monster& thrower, const Vector3& position, const Vector3& landing);

}  // namespace w9
