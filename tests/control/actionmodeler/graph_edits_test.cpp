// The editor's edits of a graph: swapping on an occupied place, replacing a Dummy, deleting a
// link and inserting a Dummy before or after one.
#include <gtest/gtest.h>

#include "control/actionmodeler/graph_edits.h"
#include "graph_fixture.h"

namespace w9 {
namespace {

using test::Chain;
using test::Follow;
using test::Node;
using V = std::vector<std::string>;

class GraphEditsTest : public ::testing::Test {
protected:
    // The runner's graph: Sit -> Stand -> Lay, each with its free link at the end.
    void MakeChain() {
        ActionLink& root = RootLinkOf(m_Runner);
        root.Node = Node(GraphNodeType::Sit);
        StandartAction& stand = Follow(*root.Node, Node(GraphNodeType::Stand));
        Follow(stand, Node(GraphNodeType::Lay));
    }
    ActionLink& Root() { return RootLinkOf(m_Runner); }
    ActionLink& LinkAfter(StandartAction& node) { return node.Next.front(); }

    ActionGraphRunner m_Runner;
};

TEST_F(GraphEditsTest, DroppingOnAnOccupiedLinkHandsTheFormerNodeWithItsFollowersBack) {
    MakeChain();
    ActionLink& second = LinkAfter(*Root().Node);
    std::unique_ptr<StandartAction> displaced = PutNode(second, Node(GraphNodeType::Skip), Root());
    ASSERT_TRUE(displaced);
    EXPECT_EQ(Chain(displaced.get()), (V{"Stand", "Lay", "-"}));
    EXPECT_EQ(Chain(Root().Node.get()), (V{"Sit", "Skip", "-"}));
    // The displaced node finds a free place: the Skip's free link.
    EXPECT_FALSE(PutNode(LinkAfter(*second.Node), std::move(displaced), Root()));
    EXPECT_EQ(Chain(Root().Node.get()), (V{"Sit", "Skip", "Stand", "Lay", "-"}));
}

TEST_F(GraphEditsTest, ANodeWithAFreeFirstLinkTakesTheDummysPlaceAndFollower) {
    MakeChain();
    ASSERT_TRUE(InsertDummy(m_Runner, Root().Node ? &Root() : nullptr, nullptr));
    EXPECT_EQ(Chain(Root().Node.get()), (V{"Sit", "Dummy", "Stand", "Lay", "-"}));
    ActionLink& dummy = LinkAfter(*Root().Node);
    EXPECT_FALSE(PutNode(dummy, Node(GraphNodeType::Skip), Root()));
    EXPECT_EQ(Chain(Root().Node.get()), (V{"Sit", "Skip", "Stand", "Lay", "-"}));
}

TEST_F(GraphEditsTest, DeletingALinkLetsItsFirstFollowerTakeItsPlace) {
    MakeChain();
    ASSERT_TRUE(DeleteLink(m_Runner, LinkAfter(*Root().Node)));
    EXPECT_EQ(Chain(Root().Node.get()), (V{"Sit", "Lay", "-"}));
    // The root goes: its follower is the root.
    ASSERT_TRUE(DeleteLink(m_Runner, Root()));
    EXPECT_EQ(Chain(Root().Node.get()), (V{"Lay", "-"}));
    EXPECT_EQ(m_Runner.Action.size(), 1u);
    // An empty link and a link outside the graph are not deleted.
    EXPECT_FALSE(DeleteLink(m_Runner, LinkAfter(*Root().Node)));
    ActionLink stray{Node()};
    EXPECT_FALSE(DeleteLink(m_Runner, stray));
    EXPECT_EQ(Chain(Root().Node.get()), (V{"Lay", "-"}));
}

TEST_F(GraphEditsTest, ADummyGoesBetweenANodeAndItsFollowerOrBeforeTheRoot) {
    ActionLink& root = Root();
    root.Node = Node(GraphNodeType::Sit);
    // The only follower is a free link: the Dummy comes between.
    ASSERT_TRUE(InsertDummy(m_Runner, &root, nullptr));
    EXPECT_EQ(Chain(root.Node.get()), (V{"Sit", "Dummy", "-"}));
    ASSERT_TRUE(InsertDummy(m_Runner, nullptr, &Root()));
    EXPECT_EQ(Chain(Root().Node.get()), (V{"Dummy", "Sit", "Dummy", "-"}));
    // Before a link further down: after its parent.
    ActionLink& last = LinkAfter(*LinkAfter(*Root().Node).Node);
    ASSERT_TRUE(InsertDummy(m_Runner, nullptr, &last));
    EXPECT_EQ(Chain(Root().Node.get()), (V{"Dummy", "Sit", "Dummy", "Dummy", "-"}));
    // After an empty link there is nothing to insert before.
    ActionLink free;
    EXPECT_FALSE(InsertDummy(m_Runner, &free, nullptr));
    EXPECT_FALSE(InsertDummy(m_Runner, nullptr, nullptr));
}

TEST_F(GraphEditsTest, TakingANodeLeavesItsLinkFreeAndAHandlerGivesItsBody) {
    MakeChain();
    std::unique_ptr<StandartAction> taken = TakeNode(LinkAfter(*Root().Node));
    EXPECT_EQ(Chain(taken.get()), (V{"Stand", "Lay", "-"}));
    EXPECT_EQ(Chain(Root().Node.get()), (V{"Sit", "-"}));

    ActionLink handler{MakeEventHandler(ActionGraphEventType::Sound)};
    EXPECT_FALSE(PutNode(handler, std::move(taken), handler));
    ASSERT_TRUE(handler.Node->Inner());
    std::unique_ptr<StandartAction> body = TakeNode(handler);
    EXPECT_EQ(Chain(body.get()), (V{"Stand", "Lay", "-"}));
    EXPECT_TRUE(handler.Node) << "the handler stays in its link";
}

TEST_F(GraphEditsTest, SubActionsAndGlobalHandlersComeAndGo) {
    StandartActionContinuous walk(GraphNodeType::Go2Point);
    ActionLink& sub = AddSubAction(walk, Node(GraphNodeType::LookAround), 2.0f);
    EXPECT_FLOAT_EQ(sub.Period, 2.0f);
    EXPECT_EQ(sub.MasterActionType, 0);
    EXPECT_TRUE(sub.Node->SubAction);
    std::unique_ptr<StandartAction> back = RemoveSubAction(walk, sub);
    EXPECT_FALSE(back->SubAction);
    EXPECT_TRUE(walk.SubActions.empty());

    AddGlobalHandler(m_Runner, MakeEventHandler(ActionGraphEventType::Sound));
    ActionLink& first =
        AddGlobalHandler(m_Runner, MakeEventHandler(ActionGraphEventType::UnderFire));
    EXPECT_EQ(&m_Runner.Events2Handle.front(), &first) << "a new handler goes to the head";
    EXPECT_TRUE(RemoveGlobalHandler(m_Runner, first));
    EXPECT_EQ(m_Runner.Events2Handle.size(), 1u);
}

}  // namespace
}  // namespace w9
