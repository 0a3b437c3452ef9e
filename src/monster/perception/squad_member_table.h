// The cache of sight lines between every pair of side members: where the last eye and fire traces
// of a pair started and ended and what they found, so that a pair that has not moved is not
// traced again.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/math/vector.h"

namespace w9 {

// Body ids of side members count from here, by their place in the table.
inline constexpr int SquadBodyIdBase = 1000000;
inline constexpr float NotTraced = 1000000.0f;

struct SightPairRecord {
    Vector3 EyeFrom{NotTraced, NotTraced, NotTraced};
    std::array<Vector3, 3> WeaponFrom{Vector3{NotTraced, NotTraced, NotTraced},
                                      Vector3{NotTraced, NotTraced, NotTraced},
                                      Vector3{NotTraced, NotTraced, NotTraced}};
    Vector3 EyeTo{NotTraced, NotTraced, NotTraced};
    Vector3 WeaponTo{NotTraced, NotTraced, NotTraced};
    float FacingYaw = NotTraced;
    // Results are cleared too, so that no caller reads one that was never traced.
    bool EyeBlocked = false;
    std::array<bool, 3> WeaponBlocked{};
    bool Facing = false;
    std::int32_t SmokeCloudHint = -1;
    std::int32_t SmokeParticleHint = -1;

    // Forgets the traces, so that the pair traces again.
    void ForgetPoints();
};

class SquadMemberTable {
public:
    // One record per viewer and target among the members.
    void Build(int memberCount);
    void ForgetAllPoints();
    void Clear() { m_Records.clear(), m_Count = 0; }
    int Count() const { return m_Count; }
    // The record of a pair by their body ids; null for a body id outside the table.
    SightPairRecord* Find(int viewerBodyId, int targetBodyId);

private:
    std::vector<SightPairRecord> m_Records;
    int m_Count = 0;
};

// Renumbers the members of every side in order (body ids from 1000000) and makes the table for
// them; the number of members.
int BuildSquadMemberTable();
// A door or switch changed: every pair traces again.
void ResetSquadMemberTable();
void FreeSquadMemberTable();

}  // namespace w9
