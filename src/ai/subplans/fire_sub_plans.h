// The fire sub-plans: each member attacks the best of a list of targets, spreading the fire and
// sending at most two grenades at a time; or, with launchers, shoots at the least-covered target.
#pragma once

#include <vector>

#include "ai/subplans/sub_plan.h"

namespace w9 {

class FireSubPlan : public SubPlan {
public:
    static constexpr SubPlanType Kind = SubPlanType::Fire;
    explicit FireSubPlan(Plan* owner);
    // One target entry per character, the list's order reversed.
    FireSubPlan(Plan* owner, const std::vector<MonsterId>& targets);

    bool Update(float frameTime, MemberList& released) override;
    void OnCharacterEvent(Monster& character) override;
    void Broadcast(Monster& character) override;
    void OnNoise(Monster& source, float radius) override;
    void Save(TextStream& stream) const override;
    void Load(TextReader& reader) override;

    MemberList& Targets() { return m_Targets; }
    float GrenadeTimer = 1000000.0f;  // seconds since a member last carried a grenade order

protected:
    MemberList m_Targets;  // the extra field counts the members attacking the target
};

class LauncherSubPlan : public FireSubPlan {
public:
    static constexpr SubPlanType Kind = SubPlanType::Launcher;
    explicit LauncherSubPlan(Plan* owner);
    LauncherSubPlan(Plan* owner, const std::vector<MonsterId>& targets);

    bool Update(float frameTime, MemberList& released) override;
};

// A launcher shot at the target with the fewest attackers that the member can fire at; false
// when it can fire at none.
bool MakeLauncherShotOrder(Monster& member, MemberList& targets, OrderList& list);

}  // namespace w9
