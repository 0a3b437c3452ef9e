#include <string>

#include "ai/ai_fixture.h"
#include "ai/orders/aim_orders.h"
#include "ai/orders/go_to_orders.h"
#include "ai/orders/group_fire_orders.h"
#include "ai/orders/idle_watch_order.h"
#include "ai/orders/personal_order.h"
#include "ai/orders/pose_orders.h"
#include "core/math/random.h"
#include "multiplayer/side_manager.h"

namespace w9 {
namespace {

class OrderTypesTest : public AiTest {
protected:
    // Runs the list with the weapon review out of the way.
    static bool Run(Monster& character, OrderList& list, int flag = 0) {
        AiOf(character).OrderTimer = 100;
        return RunOrders(character, list, flag);
    }
};

TEST_F(OrderTypesTest, AGoToOrderEndsAtOnceNearItsPointAndPlacesTheCharacterWhenVeryNear) {
    struct Case {
        float distance;
        bool placed;
    };
    for (CharacterOrderType type :
         {CharacterOrderType::GoToPoint, CharacterOrderType::GoToPointFreely,
          CharacterOrderType::GoToPointCautiously, CharacterOrderType::GoToPointOrPlace,
          CharacterOrderType::RunToPoint, CharacterOrderType::WalkStraightTo}) {
        for (Case c : {Case{0.05f, true}, Case{0.3f, false}, Case{0.59f, false}}) {
            Monster& character = Make({c.distance, 0, 0});
            OrderList list;
            PushOrder(list, type, {}, std::int32_t(0));
            EXPECT_FALSE(Run(character, list)) << int(type) << " " << c.distance;
            EXPECT_TRUE(list.empty());
            EXPECT_FALSE(character.HasActions());
            EXPECT_EQ(character.Position().X == 0, c.placed) << int(type) << " " << c.distance;
        }
    }
}

TEST_F(OrderTypesTest, ARunKeepsMovingFreelyUntilItArrives) {
    Monster& runner = Make();
    OrderList list;
    MakeRunToPointOrder(list, {10, 0, 0});
    EXPECT_TRUE(Run(runner, list));
    ASSERT_TRUE(runner.HasActions());
    EXPECT_TRUE(runner.MoveFreely());
    runner.CancelActions(CancelScope::All);
    runner.SetPosition({9.8f, 0, 0});
    EXPECT_FALSE(Run(runner, list));
    EXPECT_FALSE(runner.MoveFreely());
}

TEST_F(OrderTypesTest, AnAimEndsOnlyWhenTheWeaponPointsAtThePointNotAwayFromIt) {
    struct Case {
        Vector3 aim;
        bool ends;
    };
    // The point lies 10 m ahead along z.
    for (Case c : {Case{{0, 0, 20}, true}, Case{{0, 0, -20}, false}, Case{{20, 0, 0}, false}}) {
        Monster& character = Make();
        character.SetWeaponRaised(true);
        character.SetAimModeOnly(FireMode::AimFire);
        character.SetAimPoint(c.aim);
        OrderList list;
        MakeAimAtPointOrder(list, {0, 0, 10}, FireMode::AimFire);
        EXPECT_EQ(Run(character, list), !c.ends) << c.aim.Z;
        EXPECT_EQ(list.empty(), c.ends);
    }
}

TEST_F(OrderTypesTest, OrderDataComesBackFromTheSaveAsItWasWritten) {
    Monster& target = Make({4, 0, 0});
    OrderList list;
    CharacterOrder& watch = MakeWatchPointOrder(list, {1, 2, 3});
    watch.Data = WatchRecord{FireMode::AimOptFire, 2.5f};
    MakeWatchPointOrder(list, {0, 0, 1});
    FireLineRecord line{{1, 0, 0}, {2, 0, 0}, true, true};
    PushOrder(list, CharacterOrderType::FireAlongLine, {}, line);
    MakeThrowAtPointOrder(list, {5, 0, 5}, {6, 0, 6});
    SweepRecord sweep;
    sweep.Targets.emplace_front(0, target.Id());
    PushOrder(list, CharacterOrderType::SweepFireAtGroup, {}, std::move(sweep));
    MakeTimeLimitOrder(list, 3, true);

    std::string text = Written([&](TextStream& s) {
        SaveOrderList(s, list);
        s.WriteKeyword("After");
    });
    TextReader reader = TextReader::OverMemory(text);
    OrderList loaded = LoadOrderList(reader);
    EXPECT_TRUE(reader.TestKeyword("After"));
    ASSERT_EQ(loaded.size(), 6u);
    auto at = loaded.begin();
    EXPECT_EQ(at->Type, CharacterOrderType::TimeLimit);
    EXPECT_EQ(at->Number(), 1);
    EXPECT_FLOAT_EQ(at->Position.X, 3);
    ++at;
    const SweepRecord* readSweep = at->DataAs<SweepRecord>();
    ASSERT_TRUE(readSweep);
    EXPECT_FALSE(readSweep->Done);
    ASSERT_EQ(readSweep->Targets.size(), 1u);
    EXPECT_EQ(readSweep->Targets.front().Character, target.Id());
    EXPECT_TRUE(at->Callbacks.Notify);
    ++at;
    const ThrowAtPointRecord* readThrow = at->DataAs<ThrowAtPointRecord>();
    ASSERT_TRUE(readThrow);
    ExpectNear(at->Position, {5, 0, 5});
    ExpectNear(readThrow->Point, {6, 0, 6});
    ++at;
    const FireLineRecord* readLine = at->DataAs<FireLineRecord>();
    ASSERT_TRUE(readLine);
    ExpectNear(readLine->To, {2, 0, 0});
    EXPECT_TRUE(readLine->Done);
    EXPECT_TRUE(readLine->AimingOnly);
    ++at;
    EXPECT_FALSE(at->DataAs<WatchRecord>());
    ++at;
    const WatchRecord* readWatch = at->DataAs<WatchRecord>();
    ASSERT_TRUE(readWatch);
    EXPECT_EQ(readWatch->AimMode, FireMode::AimOptFire);
    EXPECT_FLOAT_EQ(readWatch->TimeLeft, 2.5f);
}

TEST_F(OrderTypesTest, AThrowFromThePersonalListHandsOverToTheMoveAwayAfterTheListReturns) {
    Monster& thrower = Make();
    PersonalOrder& personal = ReplacePersonalOrder(thrower);
    personal.TimeLeft = 15;
    MakeThrowAtPointOrder(personal.Orders, {8, 0, 0}, {-5, 0, 0});
    AiOf(thrower).OrderTimer = 100;
    RunPersonalOrder(thrower, 0.1f);
    PersonalOrder* after = FindPersonalOrder(thrower);
    ASSERT_TRUE(after);
    EXPECT_NE(after, &personal);
    ASSERT_EQ(after->Orders.size(), 2u);
    EXPECT_EQ(after->Orders.front().Type, CharacterOrderType::ChangePose);
    EXPECT_EQ(after->Orders.back().Type, CharacterOrderType::GoToPointCautiously);
    ExpectNear(after->Orders.back().Position, {-5, 0, 0});
    EXPECT_FLOAT_EQ(after->TimeLeft, 4);
}

TEST_F(OrderTypesTest, ASweepForgetsATargetThatWentDownAndStopsWithoutTargets) {
    Monster& shooter = Make();
    Monster& first = Make({0, 0, 10});
    Monster& second = Make({2, 0, 10});
    SweepRecord record;
    record.Targets.emplace_front(0, first.Id());
    record.Targets.emplace_front(0, second.Id());
    OrderList list;
    CharacterOrder& order = PushOrder(list, CharacterOrderType::SweepFireAtGroup, {}, record);
    shooter.EnqueueActions(List({Move({}, {0, 0, 1}, 5)}));
    // Before the burst is queued a report changes nothing.
    order.Callbacks.Notify(shooter, order, first);
    EXPECT_EQ(order.DataAs<SweepRecord>()->Targets.size(), 2u);
    order.DataAs<SweepRecord>()->Done = true;
    order.Callbacks.Notify(shooter, order, first);
    EXPECT_EQ(order.DataAs<SweepRecord>()->Targets.size(), 1u);
    EXPECT_TRUE(shooter.HasActions());
    order.Callbacks.Notify(shooter, order, second);
    EXPECT_FALSE(shooter.HasActions());
}

// The trial of what a member's orders would queue, by which the peek fire paces its members,
// draws the pause of a stored wait from a copy of the game's generator: the generator, the queue
// that was set aside and the position stay as they were, and the time counts both.
TEST_F(OrderTypesTest, ATrialOfTheOrdersLeavesTheGeneratorTheQueueAndThePositionAsTheyWere) {
    Monster& enemy = Make({0, 0, 30});
    Monster& member = Make();
    OrderList walk;
    MakeRunToPointOrder(walk, {10, 0, 0});
    ASSERT_TRUE(Run(member, walk));
    const float walking = member.GetQueuedDuration();
    const std::vector<ActionKind> queue = Kinds(member);
    OrderList orders;
    MakeWaitStoredTimeOrder(orders, enemy.Id());
    const std::uint32_t generator = GameRandom().State();
    float time = TrialFinishTime(member, orders);
    EXPECT_EQ(GameRandom().State(), generator);
    EXPECT_GE(time, walking + 1);  // the pause is 1 to 5 s
    EXPECT_LE(time, walking + 5);
    EXPECT_EQ(Kinds(member), queue);
    EXPECT_EQ(member.GetQueuedDuration(), walking);
    EXPECT_EQ(member.Position().X, 0);
    EXPECT_EQ(member.Position().Z, 0);
    EXPECT_EQ(orders.size(), 1u);
}

// Given for real, a launcher shot sets the launcher's fire mode and a single shot on the
// character; tried out, it leaves the character's modes and fire flag as they were.
TEST_F(OrderTypesTest, ATrialOfALauncherShotLeavesTheFireModesAndTheFireFlag) {
    Monster& member = Make();
    member.CursorAimingType = FireMode::AimFire;
    member.CursorBurstType = TriggerMode::ShortBurst;
    member.FireDoneFlag = true;
    OrderList orders;
    PushOrder(orders, CharacterOrderType::LauncherShotAtPoint, {0, 0, 20}, std::int32_t(1));
    TrialFinishTime(member, orders);
    EXPECT_EQ(member.CursorAimingType, FireMode::AimFire);
    EXPECT_EQ(member.CursorBurstType, TriggerMode::ShortBurst);
    EXPECT_TRUE(member.FireDoneFlag);
    EXPECT_FALSE(member.OnTrial());

    CharacterOrder& shot = orders.front();
    shot.Callbacks.Update(member, shot, 0, GameRandom());
    EXPECT_EQ(member.CursorAimingType, FireMode::Launcher);
    EXPECT_EQ(member.CursorBurstType, TriggerMode::Single);
}

TEST_F(OrderTypesTest, ASearchOfNoSecondsQueuesItsPauseAndEndsOnTheNextRun) {
    Monster& searcher = Make();
    OrderList list;
    MakeSearchGroundAndWaitOrder(list, 0);
    EXPECT_TRUE(Run(searcher, list));
    EXPECT_EQ(Kinds(searcher), (std::vector<ActionKind>{ActionKind::Wait}));
    searcher.CancelActions(CancelScope::All);
    EXPECT_FALSE(Run(searcher, list));
    EXPECT_TRUE(list.empty());
}

TEST_F(OrderTypesTest, ACharacterTakesCoverOnlyFromThoseWithinTheRadius) {
    Installed<SideManager> sides;
    int local = sides->CreateLocalSide();
    int other = sides->AddSide(true);
    sides->SetRelation(local, other, Relation::Enemy);
    Monster& hider = Make();
    Monster& stranger = Make({0, 0, 8});
    sides->AddMonster(stranger);
    stranger.SetSideIndex(other);
    struct Case {
        float radiusSq;
        bool covers;
    };
    // 8 m away: within 9 m (81), not within 7 m (49).
    for (Case c : {Case{81, true}, Case{49, false}}) {
        OrderList list;
        MakeTakeCoverOrder(list, hider, c.radiusSq, 0, GameRandom());
        ASSERT_EQ(list.size(), c.covers ? 1u : 0u) << c.radiusSq;
        if (!c.covers) continue;
        EXPECT_EQ(list.front().Type, CharacterOrderType::TakeCover);
        ExpectNear(list.front().Position, {0, 0, 8});
        EXPECT_EQ(list.front().Number(), 0);
    }
}

TEST_F(OrderTypesTest, AnIdleWatchKeepsItsThreatInTheSaveAndAnAlertCutsItsWaitShort) {
    Monster& threat = Make({0, 0, 8});
    OrderList list;
    CharacterOrder& order = MakeIdleWatchOrder(list);
    EXPECT_FALSE(order.DataAs<IdleWatchRecord>());
    AlertIdleWatch(order);
    IdleWatchRecord* record = order.DataAs<IdleWatchRecord>();
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->Alerted);
    EXPECT_FLOAT_EQ(record->Wait, -1);
    EXPECT_FLOAT_EQ(record->ThreatTimer, 2.5f);
    record->Threat = threat.Id();
    record->ThreatTimer = 1.25f;
    record->PhraseSaid = true;
    std::string text = Written([&](TextStream& s) { SaveOrderList(s, list); });
    TextReader reader = TextReader::OverMemory(text);
    OrderList loaded = LoadOrderList(reader);
    ASSERT_EQ(loaded.size(), 1u);
    const IdleWatchRecord* read = loaded.front().DataAs<IdleWatchRecord>();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Threat, threat.Id());
    EXPECT_FLOAT_EQ(read->ThreatTimer, 1.25f);
    EXPECT_TRUE(read->PhraseSaid);
    // What the save does not keep starts afresh.
    EXPECT_FALSE(read->Alerted);
    EXPECT_FLOAT_EQ(read->Wait, 0);
    EXPECT_FALSE(read->Point);
}

TEST_F(OrderTypesTest, AMeetingCountsForBothPartners) {
    Monster& host = Make();
    Monster& guest = Make({2, 0, 0});
    Monster& other = Make({4, 0, 0});
    for (Monster* character : {&host, &guest, &other}) character->SetSideIndex(2);
    EXPECT_FALSE(HasMeetAction(guest));
    ActionList meet;
    meet.emplace_back(action::TalkTo{guest.Id(), 3}, host.Position(), host.Position(), 5);
    host.EnqueueActions(std::move(meet));
    EXPECT_TRUE(HasMeetAction(host));
    EXPECT_TRUE(HasMeetAction(guest));
    EXPECT_FALSE(HasMeetAction(other));
}

}  // namespace
}  // namespace w9
