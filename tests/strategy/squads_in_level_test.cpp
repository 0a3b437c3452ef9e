// The roles of the soldiers that a squad of the strategic map brings into a level.
#include "strategy/squads_in_level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/math/random.h"

namespace w9 {
namespace {

using enum PatrolRole;

// Snipers, then grenadiers, then fighters.
int SpecialistRank(PatrolRole role) { return role == Sniper ? 0 : role == Grenadier ? 1 : 2; }

TEST(PatrolRoles, LeadersComeWithTheSizeAndPoorSoldiersAreAllFighters) {
    // A quality outside 0 to 2 leaves too little skill for any sniper or grenadier.
    struct Case {
        int Size;
        std::vector<PatrolRole> Roles;
    };
    const Case cases[] = {
        {0, {}},
        {6, {Fighter, Fighter, Fighter, Fighter, Fighter, Fighter}},
        {7, {Commander, Fighter, Fighter, Fighter, Fighter, Fighter, Fighter}},
        {8, {Commander, Medic, Fighter, Fighter, Fighter, Fighter, Fighter, Fighter}},
    };
    for (const Case& c : cases) {
        Random random(5);
        EXPECT_EQ(ChoosePatrolRoles(c.Size, -1, random), c.Roles) << c.Size;
    }
}

TEST(PatrolRoles, SpecialistsFollowTheLeadersAndAtLeastFourFightersStay) {
    int snipers = 0;
    int grenadiers = 0;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        Random random(seed);
        std::vector<PatrolRole> roles = ChoosePatrolRoles(12, 2, random);
        ASSERT_EQ(roles.size(), 12u);
        EXPECT_EQ(roles[0], Commander);
        EXPECT_EQ(roles[1], Medic);
        EXPECT_TRUE(std::is_sorted(roles.begin() + 2, roles.end(), [](PatrolRole a, PatrolRole b) {
            return SpecialistRank(a) < SpecialistRank(b);
        })) << seed;
        EXPECT_GE(std::count(roles.begin(), roles.end(), Fighter), 4) << seed;
        snipers += static_cast<int>(std::count(roles.begin(), roles.end(), Sniper));
        grenadiers += static_cast<int>(std::count(roles.begin(), roles.end(), Grenadier));
    }
    // The best soldiers bring both kinds of specialist.
    EXPECT_GT(snipers, 0);
    EXPECT_GT(grenadiers, 0);
}

}  // namespace
}  // namespace w9
