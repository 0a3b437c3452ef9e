// A group entering a small baked level around a point: stand places first, then the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "core/math/angles.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "level/nav/nav_graph.h"
#include "monster/character_fixture.h"
#include "monster/files/placed_groups.h"
#include "monster/placement.h"
#include "multiplayer/side_manager.h"
#include "support/baked_level.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

constexpr std::string_view OpenGround = R"(# open ground with a house
level Field extent 30 height 20 lightmap 64 spacing 3
ground size 50 cell 5 colour 7f7a4c
house at 0 0 size 6 5 floors 1 door front 0
)";

class GroupPlacement : public CharacterTest {
protected:
    void SetUp() override { AdoptBakedLevel(OpenGround, "Field", m_Folder.Path(), *m_Levels); }

    std::vector<MonsterId> Group(int size, const Vector3& at) {
        std::vector<MonsterId> group;
        for (int i = 0; i < size; ++i) group.push_back(Make(at).Id());
        return group;
    }
    Monster& Member(MonsterId id) { return *m_Registry->Find(id); }

    // How many of the level's stand places lie in the ring.
    static int SpotsInRing(const Vector3& p, float inner, float outer) {
        int count = 0;
        for (const auto& spot : CurrentLevel()->CheckPoints().Points()) {
            float d = LengthSquared(spot->Position - p);
            if (d >= inner * inner && d <= outer * outer && spot->Position.Y < 5) ++count;
        }
        return count;
    }

    test::TempFolder m_Folder;
    Installed<LoadedLevels> m_Levels;
};

TEST_F(GroupPlacement, MembersStandApartInTheRingFacingThePoint) {
    const Vector3 p{14, 0, -14};
    ASSERT_GE(SpotsInRing(p, 1, 7), 4) << "the ring needs stand places";
    std::vector<MonsterId> group = Group(3, {-100, 0, -100});
    PlaceGroupAroundPoint(group, p, 1, 7);
    for (std::size_t i = 0; i < group.size(); ++i) {
        const Monster& member = Member(group[i]);
        float d = std::sqrt(LengthSquared(member.Position() - p));
        EXPECT_GE(d, 0.5f);
        EXPECT_LE(d, 8.0f);
        EXPECT_NEAR(member.Position().Y, 0, 0.5f);
        EXPECT_NEAR(member.Heading(), HeadingTo(member.Position(), p), 1e-4f);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GE(LengthSquared(member.Position() - Member(group[j]).Position()), 2.25f - 1e-3f)
                << "members " << j << " and " << i;
    }
}

TEST_F(GroupPlacement, GroupLargerThanTheStandPlacesStillFindsGround) {
    const Vector3 p{14, 0, -14};
    int spots = SpotsInRing(p, 0, 2.5f);
    std::vector<MonsterId> group = Group(spots + 4, {-100, 0, -100});
    PlaceGroupAroundPoint(group, p, 0, 2.5f);
    for (MonsterId id : group) {
        const Vector3& at = Member(id).Position();
        EXPECT_LE(std::sqrt(LengthSquared(at - p)), 3.5f);
        EXPECT_NEAR(at.Y, 0, 0.5f);
    }
}

TEST_F(GroupPlacement, WithoutGroundOrLevelMembersKeepTheirPlaces) {
    // Far outside the level no trace meets ground.
    std::vector<MonsterId> group = Group(2, {3, 0, -9});
    PlaceGroupAroundPoint(group, {900, 0, 900}, 0, 2);
    for (MonsterId id : group) ExpectNear(Member(id).Position(), {3, 0, -9});
    m_Levels->ForgetCurrent();
    PlaceGroupAroundPoint(group, {14, 0, -14}, 0, 2);
    for (MonsterId id : group) ExpectNear(Member(id).Position(), {3, 0, -9});
    PlaceGroupAroundPoint({}, {14, 0, -14}, 0, 2);
}

// A level stretch of the route graph: node 0 at the origin links to node 1 along x; the last two
// slots are the searches' own.
class RouteStretch : public GroupPlacement {
protected:
    void Link(float cost, float height) {
        m_Points[0].Position = {0, 0, 0};
        m_Points[1].Position = {20, height, 0};
        NavGraph graph(4);
        graph.SetNode(0, &m_Points[0]);
        graph.SetNode(1, &m_Points[1]);
        NavEdge edge;
        edge.To = 1;
        edge.Cost = cost;
        graph.EditNode(0).Edges.push_back(edge);
        CurrentLevel()->Graph() = std::move(graph);
    }

    CheckPoint m_Points[2];
};

TEST_F(RouteStretch, AGroupStandsEvenlyBetweenTheNodesOfAShortLevelStretch) {
    Link(20, 0.2f);
    std::vector<MonsterId> group = Group(3, {-100, 0, -100});
    PlaceGroupOnRoute(group, false);
    // Three members split the 20 m into five steps, from the neighbour node towards the other.
    const Vector3 expected[] = {{16, 0.16f, 0}, {12, 0.12f, 0}, {8, 0.08f, 0}};
    for (std::size_t i = 0; i < group.size(); ++i)
        ExpectNear(Member(group[i]).Position(), expected[i]);
}

TEST_F(RouteStretch, NothingMovesWithoutAStretchThatServes) {
    struct Case {
        const char* Name;
        float Cost;
        float Height;
        int Slots;  // 0: the two linked nodes
    } cases[] = {
        {"too short", 10, 0, 0},
        {"too long", 30, 0, 0},
        {"too steep", 20, 0.5f, 0},
        {"no level nodes", 20, 0, 2},
    };
    for (const Case& test : cases) {
        Link(test.Cost, test.Height);
        if (test.Slots) CurrentLevel()->Graph() = NavGraph(test.Slots);
        std::vector<MonsterId> group = Group(2, {-100, 0, -100});
        PlaceGroupOnRoute(group, false);
        for (MonsterId id : group) EXPECT_FLOAT_EQ(Member(id).Position().X, -100) << test.Name;
    }
}

TEST_F(RouteStretch, AnEnemyWithin60MetresKeepsTheGroupWhereItIs) {
    Installed<SideManager> sides;
    int squad = sides->AddSide(true);
    sides->SetRelation(squad, sides->LocalSide(), Relation::Enemy);
    Link(20, 0);
    std::vector<MonsterId> group = Group(2, {-100, 0, -100});
    for (MonsterId id : group) Member(id).SetSideIndex(squad);
    Make({10, 0, 50}).SetSideIndex(sides->LocalSide());
    PlaceGroupOnRoute(group, true);
    for (MonsterId id : group) EXPECT_FLOAT_EQ(Member(id).Position().X, -100);
}

}  // namespace
}  // namespace w9
