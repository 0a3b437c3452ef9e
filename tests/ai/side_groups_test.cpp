#include <memory>

#include "ai/ai_fixture.h"
#include "ai/ai_group.h"
#include "ai/plans/plan.h"
#include "ai/squad_ai_driver.h"
#include "ai/subplans/sub_plan.h"

namespace w9 {
namespace {

class CalmPlan : public Plan {
public:
    CalmPlan() { m_Type = PlanType::Plain6; }
};

class SideGroupsTest : public AiTest {
protected:
    std::vector<MonsterId> MakeSide(int count, int side) {
        std::vector<MonsterId> ids;
        for (int i = 0; i < count; ++i) {
            Monster& character = Make({float(i), 0, 0});
            character.SetSideIndex(side);
            ids.push_back(character.Id());
        }
        return ids;
    }
};

TEST_F(SideGroupsTest, ALargeCalmGroupSplitsAndTheFallenLeave) {
    std::vector<MonsterId> ids = MakeSide(6, 0);
    std::vector<MonsterId> list = ids;
    int index = CreateAiGroup(0, list, 3, 0);
    AiGroup& group = *m_Ai->Group(0, index);
    group.PushPlan(std::make_unique<CalmPlan>());
    UpdateSideGroups(0);
    ASSERT_EQ(m_Ai->Sides[0].Groups.size(), 2u);
    EXPECT_EQ(group.Members().size(), 3u);
    EXPECT_EQ(m_Ai->Group(0, 1)->Members().size(), 3u);

    Monster* fallen = FindMonsterById(group.Members().front().Character, true);
    fallen->Body().Health = 0;
    UpdateSideGroups(0);
    EXPECT_EQ(group.Members().size(), 2u);
    EXPECT_EQ(fallen->AssignedToGroup(), -1);
}

TEST_F(SideGroupsTest, AnUngroupedCharacterJoinsTheGroupOfTheNearestMember) {
    std::vector<MonsterId> near = MakeSide(1, 2);
    std::vector<MonsterId> far = MakeSide(1, 2);
    FindMonsterById(far[0])->SetPosition({50, 0, 0});
    int nearGroup = CreateAiGroup(2, near, 3, 0);
    CreateAiGroup(2, far, 3, 0);
    Monster& newcomer = Make({2, 0, 0});
    newcomer.SetSideIndex(2);
    UpdateSideGroups(2);
    EXPECT_EQ(newcomer.AssignedToGroup(), nearGroup);
}

}  // namespace
}  // namespace w9
