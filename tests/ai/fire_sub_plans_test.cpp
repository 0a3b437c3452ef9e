#include "ai/subplans/fire_sub_plans.h"

#include "ai/ai_fixture.h"

namespace w9 {
namespace {

class FireSubPlanTest : public AiTest {};

TEST_F(FireSubPlanTest, WithoutMembersItEndsAndMembersWithoutAShotGoBack) {
    Monster& a = Make();
    Monster& b = Make();
    Monster& shooter = Make();
    FireSubPlan empty(nullptr, {a.Id(), b.Id()});
    MemberList released;
    EXPECT_FALSE(empty.Update(0.1f, released));
    EXPECT_TRUE(released.empty());
    // The list's order is reversed.
    EXPECT_EQ(empty.Targets().front().Character, b.Id());

    // A member with no target to hit has nothing to do here.
    FireSubPlan none(nullptr);
    none.AddMember(shooter.Id());
    EXPECT_FALSE(none.Update(0.1f, released));
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released.front().Character, shooter.Id());
}

TEST_F(FireSubPlanTest, ALauncherSubPlanComesBackAsOneWithItsTargets) {
    Monster& a = Make();
    Monster& b = Make();
    LauncherSubPlan launcher(nullptr, {a.Id(), b.Id()});
    launcher.GrenadeTimer = 2.5f;
    std::string text = Written([&](TextStream& s) { launcher.Save(s); });
    TextReader reader = TextReader::OverMemory(text);
    std::list<std::unique_ptr<SubPlan>> loaded = LoadSubPlanList(reader, nullptr);
    ASSERT_EQ(loaded.size(), 1u);
    ASSERT_EQ(loaded.front()->Type(), SubPlanType::Launcher);
    auto* back = dynamic_cast<LauncherSubPlan*>(loaded.front().get());
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->GrenadeTimer, 2.5f);
    ASSERT_EQ(back->Targets().size(), 2u);
    EXPECT_EQ(back->Targets().front().Character, b.Id());
}

}  // namespace
}  // namespace w9
