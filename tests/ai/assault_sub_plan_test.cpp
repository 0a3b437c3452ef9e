#include "ai/subplans/assault_sub_plan.h"

#include "ai/ai_fixture.h"

namespace w9 {
namespace {

class AssaultTest : public AiTest {};

TEST_F(AssaultTest, RolesBalanceBoundingAndCoveringMembers) {
    Monster& a = Make();
    Monster& b = Make();
    Monster& c = Make();
    AssaultSubPlan assault(nullptr);
    assault.AddMember(a.Id());
    assault.AddMember(b.Id());
    assault.AddMember(c.Id());
    MemberList& members = assault.Members();
    // First a bounding member, then one to cover it, then bounding again; a hopeless chance paces.
    std::vector<int> roles;
    for (GroupMember& member : members) {
        assault.AssignAssaultRole(0.3f, member);
        roles.push_back(member.Role);
    }
    EXPECT_EQ(roles, (std::vector<int>{1, 2, 1}));
    GroupMember lone(0, a.Id());
    assault.AssignAssaultRole(0.05f, lone);
    EXPECT_EQ(lone.Role, 3);
}

// A pacing member flanks when the target and the first member lie in one lane as he sees them;
// the lane is measured as an angle, also where the two headings fall either side of north.
TEST_F(AssaultTest, TheFlankingLaneIsTheAngleAtTheMember) {
    struct Case {
        Vector3 target, first;
        bool lined;
    };
    const Case cases[] = {
        {{0, 0, 40}, {2, 0, 10}, true},    // both ahead, 11 degrees apart
        {{-3, 0, 40}, {3, 0, 40}, true},   // either side of straight ahead, 8.6 degrees
        {{0, 0, 40}, {10, 0, 10}, false},  // 45 degrees apart
        {{0, 0, 40}, {0, 0, -10}, false},  // behind the member
        {{-1, 0, 10}, {0, 5, 10}, true},   // height does not count
    };
    for (const Case& c : cases)
        EXPECT_EQ(AssaultSubPlan::LinedUpBehindFirst({0, 0, 0}, c.target, c.first), c.lined)
            << c.target.X << " " << c.first.X;
}

TEST_F(AssaultTest, WithoutAPlanOrMembersItEnds) {
    AssaultSubPlan assault(nullptr);
    MemberList released;
    EXPECT_FALSE(assault.Update(0.1f, released));
    Monster& a = Make();
    assault.AddMember(a.Id());
    EXPECT_FALSE(assault.Update(0.1f, released));
    EXPECT_TRUE(assault.BoundPoints().empty());
}

}  // namespace
}  // namespace w9
