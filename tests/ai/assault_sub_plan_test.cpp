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
