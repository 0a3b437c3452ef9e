#include <string>

#include "ai/ai_fixture.h"
#include "ai/enemy_reaction.h"
#include "ai/orders/personal_order.h"
#include "ai/plans/plan.h"
#include "ai/subplans/grenade_sub_plan.h"
#include "ai/subplans/suppress_sub_plans.h"
#include "core/settings/game_complexity.h"

namespace w9 {
namespace {

// A plan that only lists its targets.
class TargetPlan : public Plan {
public:
    MemberList* GetMembers() override { return &Targets; }
    MemberList Targets;
};

class SmallSubPlansTest : public AiTest {};

TEST_F(SmallSubPlansTest, ASilencedShotIsHardToPlaceFromAfarAndEasyFromNearBy) {
    struct Case {
        float loudness, factor, distance, chance;
    };
    // k = (2.4 l - d) x 0.41666666; p = h - 50 h / k, raised towards 1 within 75 m.
    for (Case c : {Case{110, 0.3f, 200, -0.2625f}, Case{110, 0.3f, 10, 0.8878f},
                   Case{500, 1.0f, 100, 0.8909f}, Case{110, 0.3f, 264, 0}}) {
        EXPECT_NEAR(SilencedLocateChance(c.loudness, c.factor, c.distance), c.chance, 1e-3f)
            << c.loudness << " " << c.distance;
    }
}

TEST_F(SmallSubPlansTest, AReportedShooterIsWatchedForFifteenSecondsUnlessAnOrderIsRunning) {
    Monster& reactor = Make();
    Monster& shooter = Make({0, 0, 30});
    ReactToAiEvent(reactor, shooter, 0);
    PersonalOrder* order = FindPersonalOrder(reactor);
    ASSERT_TRUE(order);
    EXPECT_FLOAT_EQ(order->TimeLeft, 15);
    EXPECT_GE(order->Delay, 0.5f);
    EXPECT_LT(order->Delay, 1.5f);
    ASSERT_TRUE(HasOrderOfType(order->Orders, CharacterOrderType::WatchPoint));
    // The guess lies within a tenth of the distance of the shooter in x and in z.
    const CharacterOrder* watch = FindOrderOfType(order->Orders, CharacterOrderType::WatchPoint);
    EXPECT_LE(std::abs(watch->Position.X), 3.0f);
    EXPECT_NEAR(watch->Position.Z, 30, 3.0f);
    // A second report finds the order and leaves it alone.
    ReactToAiEvent(reactor, shooter, 1);
    EXPECT_EQ(FindPersonalOrder(reactor), order);
}

TEST_F(SmallSubPlansTest, MembersJoinOnceAndTheSuppressionReadsBackWhatItWrote) {
    Monster& gunner = Make();
    auto owned = std::make_unique<CheckPoint>();
    owned->Position = {3, 0, 4};
    owned->Axis[0] = {1, 0, 0};
    owned->Axis[1] = {0, 0, 1};
    owned->Children.push_back(std::make_unique<CheckPoint>());
    SuppressSubPlan withPoint({1, 2, 3}, owned.get(), nullptr);
    SuppressSubPlan without({5, 0, 5}, nullptr, nullptr);
    MoveToPointSubPlan move({7, 0, 7}, nullptr);
    for (SubPlan* subPlan : std::initializer_list<SubPlan*>{&withPoint, &without, &move}) {
        subPlan->AddMember(gunner.Id());
        subPlan->AddMember(gunner.Id());
        EXPECT_EQ(subPlan->Members().size(), 1u);
    }
    for (SuppressSubPlan* saved : {&withPoint, &without}) {
        std::string text = Written([&](TextStream& s) {
            saved->Save(s);
            s.WriteKeyword("After");
        });
        TextReader reader = TextReader::OverMemory(text);
        ASSERT_TRUE(reader.TestKeyword("SubPlan"));
        SuppressSubPlan loaded(nullptr);
        loaded.Load(reader);
        // The whole record is read, so the next word is where it belongs.
        EXPECT_TRUE(reader.TestKeyword("After"));
        EXPECT_EQ(loaded.Type(), SubPlanType::Suppress);
        ExpectNear(loaded.Point(), saved->Point());
        ASSERT_EQ(loaded.Target() != nullptr, saved->Target() != nullptr);
        if (!loaded.Target()) continue;
        ExpectNear(loaded.Target()->Position, {3, 0, 4});
        EXPECT_EQ(loaded.Target()->Children.size(), 1u);
    }
}

TEST_F(SmallSubPlansTest, AGrenadeAttemptWithoutAThrowComesBackTwoToThreeSecondsLater) {
    Monster& member = Make();
    Monster& far = Make({0, 0, 40});
    TargetPlan plan;
    plan.Targets.emplace_front(0, far.Id());
    GrenadeSubPlan subPlan(&plan);
    subPlan.AddMember(member.Id());
    MemberList released;
    subPlan.Update(0.1f, released);
    // 4 - r, then the frame: the next attempt comes once it passes 6.
    EXPECT_GT(subPlan.AttemptTimer, 3.1f);
    EXPECT_LE(subPlan.AttemptTimer, 4.1f);

    Installed<GameComplexity> complexity;
    complexity->SetFlag(9, true);
    GrenadeSubPlan plain(&plan);
    plain.AddMember(member.Id());
    plain.Update(0.1f, released);
    EXPECT_FLOAT_EQ(plain.AttemptTimer, 1000000.1f);
}

}  // namespace
}  // namespace w9
