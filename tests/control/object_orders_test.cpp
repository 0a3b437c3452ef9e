// The orders of a click on a house's wall switch, ladder and the corner way in.
#include "control/controller/cursor_targets.h"
#include "control/controller/player_controller.h"
#include "control/orders/order_effects.h"
#include "control/orders/player_orders.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "monster/character_fixture.h"
#include "monster/character_passes.h"
#include "monster/selection.h"
#include "multiplayer/side_manager.h"
#include "support/baked_level.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

class FlatHost : public ControllerHost {
public:
    int PointerX() override { return 0; }
    int PointerY() override { return 0; }
    void SetPointer(int, int) override {}
    bool KeyDown(int) override { return false; }
    GuiWindow* Screen() override { return nullptr; }
    bool TraceSegment(const Vector3& from, const Vector3& to, std::uint32_t mask, std::int32_t mode,
                      TraceResult& result) override {
        return CurrentLevel()->TraceSegment(from, to, mask, mode, result);
    }
};

// A two-storey house with a door, the switch beside it and a ladder to the upper floor.
class HouseOrdersTest : public CharacterTest {
protected:
    void SetUp() override {
        AdoptBakedLevel(R"(# a house
level Field extent 30 height 20 lightmap 64 spacing 3
ground size 50 cell 5 colour 7f7a4c
house at 0 0 size 6 5 floors 2 door front 0 switch
)",
                        "Field", m_Folder.Path(), *m_Levels);
        m_Level = CurrentLevel();
        ASSERT_NE(m_Level, nullptr);
        ASSERT_FALSE(m_Level->WallSwitches().empty());
        ASSERT_FALSE(m_Level->Ladders().empty());
    }
    ~HouseOrdersTest() override {
        ClearMainSelection();
        m_Levels->ForgetCurrent();
    }

    Monster& Member(const Vector3& position) {
        Monster& character = Make(position);
        character.SetSideIndex(0);
        character.SetCollisionBox({{-0.3f, 0, -0.3f}, {0.3f, 1.8f, 0.3f}});
        SelectMainCharacter(&character);
        return character;
    }
    bool Queued(const Monster& m, ActionKind kind) {
        for (ActionKind k : Kinds(m))
            if (k == kind) return true;
        return false;
    }

    test::TempFolder m_Folder;
    Installed<LoadedLevels> m_Levels;
    Installed<SideManager> m_Sides;
    FlatHost m_Host;
    PlayerController m_Controller{m_Host};
    Level* m_Level = nullptr;
};

TEST_F(HouseOrdersTest, TheSwitchIsWalkedToFacedAndWorked) {
    const LevelSwitchRecord& wallSwitch = m_Level->WallSwitches()[0];
    Vector3 door = m_Level->Door(0).Box.Centre();
    // Outside, a few metres in front of the door.
    Vector3 out = Normalize(Vector3{door.X, 0, door.Z});
    Monster& m = Member(Vector3{door.X, 0, door.Z} + out * 4.0f);

    OrderUseObject(m_Controller, 0);
    ASSERT_TRUE(Queued(m, ActionKind::Move)) << "walked to the switch";
    auto use = std::find_if(m.Actions().begin(), m.Actions().end(),
                            [](const ActionNode& n) { return n.Is(ActionKind::UseSwitch); });
    ASSERT_NE(use, m.Actions().end());
    EXPECT_EQ(use->As<action::UseSwitch>()->Switch, 0);
    ExpectNear(use->Destination, wallSwitch.Point);
    // It is worked from inside, where the hand reaches it, not through the wall.
    Vector3 end = m.GetQueuedEndPosition();
    EXPECT_LT(VectorDistance(end, Vector3{wallSwitch.Point.X, end.Y, wallSwitch.Point.Z}), 1.0f);
    EXPECT_LT(std::fabs(end.Z), 2.5f);

    // No such switch: nothing is ordered, and what was queued is kept.
    std::size_t before = m.Actions().size();
    OrderUseObject(m_Controller, 7);
    OrderUseObject(m_Controller, -1);
    EXPECT_EQ(m.Actions().size(), before);
}

TEST_F(HouseOrdersTest, ALadderIsClimbedToItsFarEnd) {
    const LevelLadder& ladder = m_Level->Ladders()[0];
    ASSERT_TRUE(ladder.Lower && ladder.Upper);
    // At the foot of the ladder the way to the upper exit is the longer one: it is taken.
    Monster& m = Member(ladder.Lower->StandPoint(0.6f * 1.41421356f));
    OrderGoThroughPassage(m_Controller, 0);
    EXPECT_TRUE(Queued(m, ActionKind::LadderUp));
    EXPECT_NEAR(m.GetQueuedEndPosition().Y, ladder.Upper->Position.Y, 0.3f);

    m.CancelActions(CancelScope::All);
    OrderGoThroughPassage(m_Controller, 3);
    EXPECT_FALSE(m.HasActions());
}

TEST_F(HouseOrdersTest, TheFirstWaypointIsFoundOnlyWhereTheWayIsBlocked) {
    Vector3 door = m_Level->Door(0).Box.Centre();
    Vector3 out = Normalize(Vector3{door.X, 0, door.Z});
    Member(Vector3{door.X, 0, door.Z} + out * 4.0f);
    // In the open, in front of the house: straight there.
    Vector3 front = Vector3{door.X, 0, door.Z} + out * 4.0f;
    Vector3 aside = front + Vector3{out.Z, 0, -out.X} * 2.0f;
    EXPECT_EQ(FindFirstWaypoint(front, aside), nullptr);

    // Behind the house to in front of it: round the walls, by a point of the graph.
    Vector3 behind = Vector3{door.X, 0, door.Z} - out * 9.0f;
    const CheckPoint* first = FindFirstWaypoint(behind, front);
    ASSERT_NE(first, nullptr);
    EXPECT_GE(first->Node, 0);
    // Walked to, not through a wall: it lies outside the house (6 by 5 about the origin).
    EXPECT_TRUE(std::fabs(first->Position.X) > 3 || std::fabs(first->Position.Z) > 2.5f)
        << first->Position.X << " " << first->Position.Z;
    // The reserved slots are left empty for the next search.
    NavGraph& graph = m_Level->Graph();
    EXPECT_FALSE(graph.HasNode(graph.StartSlot()));
    EXPECT_FALSE(graph.HasNode(graph.GoalSlot()));
}

TEST(CursorTargets, TheNearestPointWithinReachIsPicked) {
    std::vector<Vector3> points{{0, 0, 0}, {1, 0, 0}, {0.4f, 0, 0}};
    EXPECT_EQ(NearestWithin(points, {0.3f, 0, 0}, 0.5f), 2);
    EXPECT_EQ(NearestWithin(points, {0.9f, 0, 0}, 0.5f), 1);
    EXPECT_EQ(NearestWithin(points, {5, 0, 0}, 0.5f), -1);
    EXPECT_EQ(NearestWithin({}, {0, 0, 0}, 0.5f), -1);
    // Equally near: the first.
    EXPECT_EQ(NearestWithin({{1, 0, 0}, {-1, 0, 0}}, {0, 0, 0}, 1.0f), 0);
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

TEST_F(HouseOrdersTest, TalkingIsOrderedOnlyToSomeoneElseAndNotInThePreview) {
    Monster& m = Member({0, 0, -6});
    Monster& partner = Make({2, 0, -6});
    partner.SetSideIndex(1);
    // Tried out, the talk is an effect that nobody applies.
    TrialEffects tried;
    OrderTalkTo(m_Controller, partner.Id(), tried);
    ASSERT_EQ(tried.Effects().size(), 1u);
    const auto* talk = std::get_if<order_effect::Talk>(&tried.Effects().front());
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(talk->Partner, &partner);
    EXPECT_FALSE(m.HasActions());

    OrderTalkTo(m_Controller, m.Id());
    OrderTalkTo(m_Controller, MonsterId{});
    EXPECT_FALSE(m.HasActions());

    OrderTalkTo(m_Controller, partner.Id());
    EXPECT_TRUE(Queued(m, ActionKind::TalkTo));
}

}  // namespace
}  // namespace w9
