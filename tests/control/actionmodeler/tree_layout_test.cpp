// The editor's tree layout: children centred under their parent by the widths of their
// subtrees, the bounds of the content, folded branches and the hit tests; and the scroll offsets.
#include <gtest/gtest.h>

#include "control/actionmodeler/link_layout.h"
#include "graph_fixture.h"

namespace w9 {
namespace {

using test::Branch;
using test::Follow;
using test::Node;

// Boxes 40 x 20 with 10 between subtrees: a leaf is 50 wide; children stand 50 lower.
constexpr BoxSize Box{40, 20};
constexpr int StepX = 10, StepY = 50;

// A root with three children: A with two leaves, B a leaf, C with two leaves. The children are
// 100, 50 and 100 wide: 250 in all, so A stands at -125 + 50, B at -25 + 25, C at 25 + 50.
struct ThreeBranches {
    ActionLink Root{Node(GraphNodeType::Skip)};
    ActionLink* A = nullptr;
    ActionLink* B = nullptr;
    ActionLink* C = nullptr;

    ThreeBranches() {
        StandartAction& root = *Root.Node;
        root.Next.clear();
        Branch(root, Node());
        Branch(root, Node());
        Branch(root, Node());
        auto it = root.Next.begin();
        A = &*it++;
        B = &*it++;
        C = &*it;
        for (ActionLink* parent : {A, C}) {
            parent->Node->Next.clear();
            Branch(*parent->Node, Node());
            Branch(*parent->Node, Node());
        }
        B->Node->Next.clear();
    }
};

TEST(TreeLayout, SubtreeWidthsAddUpTheirLeaves) {
    ThreeBranches tree;
    EXPECT_EQ(SubtreeWidth(tree.B->Node.get(), StepX, Box), 50);
    EXPECT_EQ(SubtreeWidth(tree.A->Node.get(), StepX, Box), 100);
    EXPECT_EQ(SubtreeWidth(tree.Root.Node.get(), StepX, Box), 250);
    // An empty or folded child counts as one leaf whatever hangs below it.
    tree.A->Collapsed = true;
    EXPECT_EQ(SubtreeWidth(tree.Root.Node.get(), StepX, Box), 200);
}

TEST(TreeLayout, ChildrenAreCentredUnderTheirParentByTheirWidths) {
    ThreeBranches tree;
    ContentBounds bounds = LayoutTree(tree.Root, StepX, StepY, Box);
    struct Case {
        const ActionLink* Link;
        int X, Y;
    };
    auto grand = [](const ActionLink* parent, int index) {
        auto it = parent->Node->Next.begin();
        std::advance(it, index);
        return &*it;
    };
    for (const Case& c :
         {Case{&tree.Root, 0, 0}, Case{tree.A, -75, 50}, Case{tree.B, 0, 50}, Case{tree.C, 75, 50},
          Case{grand(tree.A, 0), -100, 100}, Case{grand(tree.A, 1), -50, 100},
          Case{grand(tree.C, 0), 50, 100}, Case{grand(tree.C, 1), 100, 100}}) {
        EXPECT_EQ(c.Link->X, c.X);
        EXPECT_EQ(c.Link->Y, c.Y);
    }
    EXPECT_EQ(bounds.Left, -100);
    EXPECT_EQ(bounds.Right, 100 + 40);
    EXPECT_EQ(bounds.Top, 0);
    // Every leaf's free link stands one step below it.
    EXPECT_EQ(bounds.Bottom, 150 + 20);
}

TEST(TreeLayout, OneChildStandsStraightBelowAndAnEmptyGraphIsOneBox) {
    ActionLink root{Node()};
    StandartAction& child = Follow(*root.Node, Node());
    child.Next.clear();
    ContentBounds bounds = LayoutTree(root, StepX, StepY, Box);
    EXPECT_EQ(root.Node->Next.front().X, 0);
    EXPECT_EQ(root.Node->Next.front().Y, 50);
    EXPECT_EQ(bounds.Width(), 40);
    EXPECT_EQ(bounds.Height(), 70);

    ActionLink empty;
    ContentBounds one = LayoutTree(empty, StepX, StepY, Box);
    EXPECT_EQ(one.Width(), 40);
    EXPECT_EQ(one.Height(), 20);
    EXPECT_FALSE(ShowsFoldButton(empty));
    EXPECT_FALSE(ShowsExpandButton(empty));
}

TEST(TreeLayout, AFoldedBranchHidesItsSubtreeFromTheHitTests) {
    ThreeBranches tree;
    LayoutTree(tree.Root, StepX, StepY, Box);
    ActionLink* leaf = &tree.A->Node->Next.front();  // at (-100, 100)
    EXPECT_EQ(HitTestTree(tree.Root, -100, 100, Box), leaf);
    EXPECT_EQ(HitTestTree(tree.Root, -60, 120, Box), leaf) << "the edges belong to the box";
    EXPECT_EQ(HitTestTree(tree.Root, -59, 120, Box), nullptr);
    EXPECT_TRUE(ShowsFoldButton(*tree.A));
    // The fold button stands right of the box.
    EXPECT_EQ(HitTestBranchButtons(tree.Root, -75 + 40 + 5, 55, Box, {12, 12}), tree.A);

    tree.A->Collapsed = true;
    LayoutTree(tree.Root, StepX, StepY, Box);
    EXPECT_EQ(HitTestTree(tree.Root, -100 + 5, 105, Box), nullptr);
    EXPECT_EQ(HitTestTree(tree.Root, tree.A->X + 1, 51, Box), tree.A);
    EXPECT_TRUE(ShowsExpandButton(*tree.A));
    EXPECT_FALSE(ShowsFoldButton(*tree.A));
}

TEST(TreeLayout, AnExceptionHandlerShowsItsInnerNodeAndIsWalkedThrough) {
    // A Fire node brings a free link and a handler of the weapon without rounds.
    ActionLink root{Node(GraphNodeType::Fire)};
    ASSERT_EQ(root.Node->Next.size(), 2u);
    ActionLink& handler = root.Node->Next.back();
    ASSERT_TRUE(LeadsToExceptionHandler(handler));
    EXPECT_EQ(ShownNode(handler), nullptr);
    auto reload = Node(GraphNodeType::ReloadAmmo);
    StandartAction* inner = reload.get();
    static_cast<ParametrizedAction&>(*handler.Node).Action = std::move(reload);
    EXPECT_EQ(ShownNode(handler), inner);
    LayoutTree(root, StepX, StepY, Box);
    // The reload's own free link hangs below the handler's box.
    EXPECT_EQ(inner->Next.front().Y, 100);
    EXPECT_EQ(FindShownParent(root, inner->Next.front()), &handler);
}

TEST(ListScroll, TheBarsBringEitherEdgeOfTheContentIntoView) {
    ListRect view{100, 300, 0, 200};
    ContentBounds wide{-150, 190, 0, 400};  // from 50 to 390 on the screen with the origin 200
    // At the left end the content's left edge comes to the view's: 50 pixels to the right.
    EXPECT_EQ(ScrollOffsetX(view, 200, wide, 0), 50);
    // At the right end its right edge does: 90 pixels to the left.
    EXPECT_EQ(ScrollOffsetX(view, 200, wide, 1), -90);
    // Vertical: the top of the bar shows the top, its bottom the last 200 pixels.
    EXPECT_EQ(ScrollOffsetY(view, wide, 400, 0, 400), 0);
    EXPECT_EQ(ScrollOffsetY(view, wide, 0, 0, 400), -200);
    ContentBounds small{0, 40, 0, 20};
    EXPECT_EQ(ScrollOffsetY(view, small, 0, 0, 400), 0);
}

TEST(ListClip, PicturesAndLinesAreCutToTheView) {
    ListRect view{10, 110, 20, 70};
    std::optional<SpriteRect> part = ClipToView(view, 0, 60, 40, 20);
    ASSERT_TRUE(part);
    EXPECT_EQ(*part, (SpriteRect{10, 40, 0, 10}));
    EXPECT_FALSE(ClipToView(view, 200, 30, 10, 10));
    EXPECT_FALSE(ClipLineToView(view, 0, 0, 200, 0));
    std::optional<ClippedLine> line = ClipLineToView(view, 60, 40, 160, 40);
    ASSERT_TRUE(line);
    EXPECT_FLOAT_EQ(line->X1, 110);
    EXPECT_FLOAT_EQ(line->X0, 60);
}

}  // namespace
}  // namespace w9
