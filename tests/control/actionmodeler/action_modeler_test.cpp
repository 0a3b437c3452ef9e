// The editor screen by injected clicks: nodes dragged from the palettes into the tree, swapped
// on an occupied place and thrown away on a palette; the tree's edits from the context menu;
// the keys; and the settings dialog, whose OK applies and Cancel drops.
#include "control/actionmodeler/settings_dialog.h"
#include "editor_fixture.h"
#include "graph_fixture.h"
#include "gui/edit_box.h"
#include "gui/scroll_bar.h"

namespace w9 {
namespace {

using test::Chain;
using V = std::vector<std::string>;

// The items of the Actions palette as it shows them, head first.
constexpr std::size_t LookAroundItem = 0, SkipItem = 2, FollowItem = 3;

class ActionModelerTest : public test::EditorTest {
protected:
    ActionLink& Root() { return RootLinkOf(Runner()); }
    // Pressed over one place and let go over another.
    void Drag(std::pair<int, int> from, std::pair<int, int> to) {
        PressAt(from.first, from.second);
        ReleaseAt(to.first, to.second);
    }
};

TEST_F(ActionModelerTest, OpeningPausesTheGameAndShowsTheActionsPalette) {
    ActionModelerScreen& editor = OpenEditor();
    EXPECT_TRUE(m_Pause->AutoPause());
    EXPECT_EQ(editor.ShownPalette(), PaletteTab::Actions);
    EXPECT_TRUE(editor.Tab(PaletteTab::Actions)->Pressed);
    EXPECT_FALSE(editor.Tab(PaletteTab::Events)->Pressed);
    EXPECT_TRUE(editor.UpButton()->Hidden);
    V names;
    for (const ListItem& item : editor.List(EditorList::Actions).Items())
        names.push_back(NodeLabel(*item.Node));
    EXPECT_EQ(names, (V{"Look around",
                        "Take and drop grenade",
                        "Skip",
                        "Follow player",
                        "\"GetDistToEnemy\"",
                        "\"GetRoleOfEnemy\"",
                        "\"Fire to monster\"",
                        "ChooseEnemy",
                        "GetLastViewedEnemy",
                        "StepTurn",
                        "Go2Point",
                        "Fire",
                        "ReloadAmmo",
                        "Switch",
                        "If",
                        "Replay",
                        "EndRecord",
                        "StartRecord",
                        "Lay",
                        "Stand",
                        "Sit"}));
    // The tree shows the character's graph: one free root link.
    EXPECT_EQ(editor.List(EditorList::Tree).RootLink(), &Root());
    m_Editor.reset();
    EXPECT_FALSE(m_Pause->AutoPause());
}

TEST_F(ActionModelerTest, APaletteNodeDroppedOnTheFreeRootFillsItAndThePaletteKeepsIt) {
    ActionModelerScreen& editor = OpenEditor();
    Drag(ItemPoint(EditorList::Actions, SkipItem), LinkPoint(Root()));
    EXPECT_EQ(m_Controller.Mode(), ControllerMode::Interface) << "the drag has ended";
    EXPECT_EQ(Chain(Root().Node.get()), (V{"Skip", "-"}));
    EXPECT_EQ(editor.List(EditorList::Actions).Items().size(), 21u);
    EXPECT_EQ(NodeLabel(*editor.List(EditorList::Actions).Items()[SkipItem].Node), "Skip");
}

TEST_F(ActionModelerTest, ADropOnAnOccupiedPlaceSwapsAndAPaletteThrowsTheNodeAway) {
    OpenEditor();
    Drag(ItemPoint(EditorList::Actions, SkipItem), LinkPoint(Root()));
    Drag(ItemPoint(EditorList::Actions, LookAroundItem), LinkPoint(Root()));
    // The Skip hangs at the cursor now.
    EXPECT_EQ(m_Controller.Mode(), ControllerMode::ObjectDrag);
    ASSERT_TRUE(m_Editor->CarriedNode());
    EXPECT_EQ(m_Editor->CarriedNode()->Type, GraphNodeType::Skip);
    EXPECT_EQ(Chain(Root().Node.get()), (V{"Look around", "-"}));
    // Dropped on the Look around's free link it follows it.
    GraphListView& tree = m_Editor->List(EditorList::Tree);
    tree.Layout();
    auto free = LinkPoint(Root().Node->Next.front());
    ClickAt(free.first, free.second);
    EXPECT_EQ(Chain(Root().Node.get()), (V{"Look around", "Skip", "-"}));
    EXPECT_EQ(m_Controller.Mode(), ControllerMode::Interface);

    // Taken from the tree and dropped on the palette, the Skip is gone.
    tree.Layout();
    Drag(LinkPoint(Root().Node->Next.front()), ItemPoint(EditorList::Actions, SkipItem));
    EXPECT_EQ(Chain(Root().Node.get()), (V{"Look around", "-"}));
    EXPECT_FALSE(m_Editor->CarriedNode());
}

TEST_F(ActionModelerTest, AnEventHandlerGoesToTheGlobalHandlersAndBack) {
    ActionModelerScreen& editor = OpenEditor();
    ClickAt(editor.Tab(PaletteTab::Events)->X + 5, editor.Tab(PaletteTab::Events)->Y + 5);
    ASSERT_EQ(editor.ShownPalette(), PaletteTab::Events);
    GraphListView& handlers = editor.List(EditorList::GlobalHandlers);
    auto into = std::pair{handlers.Area()->X + handlers.Area()->Width / 2,
                          handlers.Area()->Y + handlers.Area()->Height / 2};
    // A handler is refused by the tree and thrown away by the Actions palette only.
    Drag(ItemPoint(EditorList::Events, 0), LinkPoint(Root()));
    EXPECT_EQ(m_Controller.Mode(), ControllerMode::ObjectDrag);
    ClickAt(into.first, into.second);
    ASSERT_EQ(Runner().Events2Handle.size(), 1u);
    EXPECT_EQ(static_cast<EventHandler&>(*Runner().Events2Handle.front().Node).EventType,
              ActionGraphEventType::Sound);
    EXPECT_FALSE(Root().Node);

    Drag(ItemPoint(EditorList::GlobalHandlers, 0), ItemPoint(EditorList::Events, 0));
    EXPECT_TRUE(Runner().Events2Handle.empty());
    EXPECT_EQ(m_Controller.Mode(), ControllerMode::Interface);
}

TEST_F(ActionModelerTest, TheContextMenuInsertsDeletesAndFolds) {
    ActionModelerScreen& editor = OpenEditor();
    Drag(ItemPoint(EditorList::Actions, SkipItem), LinkPoint(Root()));
    auto root = LinkPoint(Root());
    ASSERT_TRUE(editor.RunCommand(EditorCommand::InsertDummyAfter, root.first, root.second));
    EXPECT_EQ(Chain(Root().Node.get()), (V{"Skip", "Dummy", "-"}));
    root = LinkPoint(Root());
    ASSERT_TRUE(editor.RunCommand(EditorCommand::InsertDummyBefore, root.first, root.second));

    EXPECT_EQ(Chain(Root().Node.get()), (V{"Dummy", "Skip", "Dummy", "-"}));
    EXPECT_FALSE(editor.UpButton()->Hidden) << "the new root is a view of its own";
    root = LinkPoint(Root());
    ASSERT_TRUE(editor.RunCommand(EditorCommand::Delete, root.first, root.second));
    EXPECT_EQ(Chain(Root().Node.get()), (V{"Skip", "Dummy", "-"}));

    root = LinkPoint(Root());
    ASSERT_TRUE(editor.RunCommand(EditorCommand::Collapse, root.first, root.second));
    EXPECT_TRUE(Root().Collapsed);
    auto below = LinkPoint(Root().Node->Next.front());
    EXPECT_EQ(editor.List(EditorList::Tree).HitTest(below.first, below.second), nullptr);
    ASSERT_TRUE(editor.RunCommand(EditorCommand::Expand, root.first, root.second));
    EXPECT_FALSE(Root().Collapsed);
}

TEST_F(ActionModelerTest, WhileTheDialogIsOpenTheKeysGoToIt) {
    ActionModelerScreen& editor = OpenEditor();
    Drag(ItemPoint(EditorList::Actions, LookAroundItem), LinkPoint(Root()));
    editor.OpenSettings(*Root().Node);
    ASSERT_TRUE(editor.Settings());
    m_Mode->Set(ScreenId::ActionModeler, RunState::Frozen);
    EXPECT_TRUE(editor.OnKey(ActionModelerScreen::BackKey));
    EXPECT_TRUE(editor.Settings()) << "B went to the dialog";
    editor.CloseSettings(false);
    EXPECT_FALSE(editor.Settings());
}

TEST_F(ActionModelerTest, TheSettingsDialogAppliesOnOkAndDropsOnCancel) {
    ActionModelerScreen& editor = OpenEditor();
    Drag(ItemPoint(EditorList::Actions, LookAroundItem), LinkPoint(Root()));
    StandartAction& look = *Root().Node;
    std::get<SALookAroundData>(look.SAData).Time = 4.5f;

    editor.OpenSettings(look);
    SubActionSettingsDialog* dialog = editor.Settings();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->TimeEdit()->Text(), "4");
    dialog->RangeBar()->Position = 0.5f;
    dialog->RangeBar()->OnLeftRelease(*dialog->RangeBar());
    ClickControl(*dialog->CancelButton());
    EXPECT_FALSE(editor.Settings());
    EXPECT_FLOAT_EQ(std::get<SALookAroundData>(look.SAData).Time, 4.5f);
    EXPECT_FLOAT_EQ(std::get<SALookAroundData>(look.SAData).Range, 1.5707964f);

    editor.OpenSettings(look);
    dialog = editor.Settings();
    dialog->TimeEdit()->SetText("");
    for (char typed : std::string("2.5")) editor.OnCharacter(static_cast<std::uint8_t>(typed));
    dialog->RangeBar()->Position = 0.5f;
    dialog->RangeBar()->OnLeftRelease(*dialog->RangeBar());
    ClickControl(*dialog->OkButton());
    EXPECT_FALSE(editor.Settings());
    EXPECT_FLOAT_EQ(std::get<SALookAroundData>(look.SAData).Time, 2.5f);
    EXPECT_FLOAT_EQ(std::get<SALookAroundData>(look.SAData).Range, 0.5f);

    // OK without typing takes the whole seconds shown.
    editor.OpenSettings(look);
    ClickControl(*editor.Settings()->OkButton());
    EXPECT_FLOAT_EQ(std::get<SALookAroundData>(look.SAData).Time, 2.0f);
}

TEST_F(ActionModelerTest, TheLookAroundTimeMustBeANumberAboveZero) {
    struct Case {
        const char* Text;
        std::optional<float> Time;
    };
    for (const Case& c :
         {Case{"4", 4.0f}, Case{" 2.5 ", 2.5f}, Case{"0", std::nullopt}, Case{"-3", std::nullopt},
          Case{"abc", std::nullopt}, Case{"3x", std::nullopt}, Case{"", std::nullopt}})
        EXPECT_EQ(ReadLookAroundTime(c.Text), c.Time) << c.Text;
}

TEST_F(ActionModelerTest, TheToggleAndTheEnemyBarsEditTheCopyOnly) {
    ActionModelerScreen& editor = OpenEditor();
    ClickAt(0, 0);  // nothing
    auto choose = MakeActionNode(GraphNodeType::ChooseEnemy);
    editor.OpenSettings(*choose);
    SubActionSettingsDialog* dialog = editor.Settings();
    ASSERT_TRUE(dialog && dialog->DistanceBar() && dialog->RoleBar());
    EXPECT_FLOAT_EQ(dialog->RoleBar()->Minimum, -1);
    dialog->RoleBar()->Position = -1;
    dialog->RoleBar()->OnLeftRelease(*dialog->RoleBar());
    dialog->DistanceBar()->Position = 2;
    dialog->DistanceBar()->OnLeftRelease(*dialog->DistanceBar());
    EXPECT_EQ(std::get<SAGetEnemyData>(choose->SAData).NeededDist, 0);
    ClickControl(*dialog->OkButton());
    EXPECT_EQ(std::get<SAGetEnemyData>(choose->SAData).NeededDist, 2);
    EXPECT_EQ(std::get<SAGetEnemyData>(choose->SAData).NeededRole, -1);

    auto walk = MakeActionNode(GraphNodeType::Go2Point);
    editor.OpenSettings(*walk);
    dialog = editor.Settings();
    ASSERT_TRUE(dialog->TillDefeatedToggle());
    EXPECT_TRUE(dialog->TillDefeatedToggle()->Checked);
    ClickControl(*dialog->TillDefeatedToggle());
    ClickControl(*dialog->OkButton());
    EXPECT_FALSE(std::get<SAGoData>(walk->SAData).TillDefeated) << "the copy keeps the flag";

    // A "Fire to monster" takes its aim kind and fire type from the chooser's cell: the third row
    // is the aimed fire, the fourth column the short burst.
    auto fireAt = MakeParametrizedAction(ParamActionType::FireToMonster);
    editor.OpenSettings(*fireAt);
    dialog = editor.Settings();
    ASSERT_TRUE(dialog->FireChooser());
    EXPECT_FALSE(dialog->TillDefeatedToggle()->Hidden);
    dialog->ChooseFireCell(2, 3);
    dialog->ChooseFireCell(1, 0);  // the names' column chooses nothing
    ClickControl(*dialog->OkButton());
    EXPECT_EQ(std::get<SAFireData>(fireAt->SAData).AimingType, 3);
    EXPECT_EQ(std::get<SAFireData>(fireAt->SAData).BurstType, 2);

    // A node without data gets no dialog.
    auto skip = MakeActionNode(GraphNodeType::Skip);
    editor.OpenSettings(*skip);
    EXPECT_FALSE(editor.Settings());
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

TEST_F(ActionModelerTest, AHandlersInsideIsEditedInTheTreeAndGivenBackOnTheWayUp) {
    ActionModelerScreen& editor = OpenEditor();
    Drag(ItemPoint(EditorList::Actions, SkipItem), LinkPoint(Root()));
    AddGlobalHandler(Runner(), MakeEventHandler(ActionGraphEventType::Sound));
    editor.List(EditorList::GlobalHandlers).ShowLinks(&Runner().Events2Handle);
    auto handler = ItemPoint(EditorList::GlobalHandlers, 0);
    ASSERT_TRUE(editor.RunCommand(EditorCommand::Open, handler.first, handler.second));
    GraphListView& tree = editor.List(EditorList::Tree);
    EXPECT_EQ(tree.ShownInside(), InsideKind::Handler);
    EXPECT_FALSE(editor.UpButton()->Hidden);
    ASSERT_TRUE(tree.RootLink());
    EXPECT_FALSE(tree.RootLink()->Node) << "a new handler does nothing yet";

    Drag(ItemPoint(EditorList::Actions, LookAroundItem), LinkPoint(*tree.RootLink()));
    editor.GoUp();
    EXPECT_TRUE(editor.UpButton()->Hidden);
    EXPECT_EQ(tree.RootLink(), &Root());
    auto& sound = static_cast<EventHandler&>(*Runner().Events2Handle.front().Node);
    ASSERT_TRUE(sound.Action);
    EXPECT_EQ(sound.Action->Type, GraphNodeType::LookAround);
    EXPECT_EQ(Chain(Root().Node.get()), (V{"Skip", "-"})) << "the graph is as it was";
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

TEST_F(ActionModelerTest, AnInsideWithinAnInsideComesBackWholeOnTheWayUp) {
    ActionModelerScreen& editor = OpenEditor();
    auto custom = MakeActionNode(GraphNodeType::Custom);
    custom->Name = "Patrol";
    static_cast<CustomAction&>(*custom).SetInner(MakeActionNode(GraphNodeType::Skip));
    ActionLink& handler = AddGlobalHandler(Runner(), MakeEventHandler(ActionGraphEventType::Sound));
    static_cast<EventHandler&>(*handler.Node).Action = std::move(custom);
    editor.List(EditorList::GlobalHandlers).ShowLinks(&Runner().Events2Handle);

    auto item = ItemPoint(EditorList::GlobalHandlers, 0);
    ASSERT_TRUE(editor.RunCommand(EditorCommand::Open, item.first, item.second));
    GraphListView& tree = editor.List(EditorList::Tree);
    ASSERT_TRUE(tree.RootLink()->Node);
    EXPECT_EQ(NodeLabel(*tree.RootLink()->Node), "Patrol");
    auto root = LinkPoint(*tree.RootLink());
    ASSERT_TRUE(editor.RunCommand(EditorCommand::Open, root.first, root.second));
    EXPECT_EQ(tree.ShownInside(), InsideKind::Custom);
    EXPECT_EQ(tree.RootLink()->Node->Type, GraphNodeType::Skip);
    EXPECT_EQ(editor.ViewHistory().size(), 3u);

    editor.GoUp();
    editor.GoUp();
    EXPECT_TRUE(editor.UpButton()->Hidden);
    EXPECT_EQ(tree.RootLink(), &Root());
    auto& sound = static_cast<EventHandler&>(*Runner().Events2Handle.front().Node);
    ASSERT_TRUE(sound.Action);
    auto& patrol = static_cast<CustomAction&>(*sound.Action);
    ASSERT_TRUE(patrol.Action);
    EXPECT_EQ(patrol.Action->Type, GraphNodeType::Skip);
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

TEST_F(ActionModelerTest, AClickOnAnotherMercenaryEditsHisGraph) {
    Monster& second = Make({4, 0, 0});
    second.SetSideIndex(m_Sides->LocalSide());
    ActionModelerScreen& editor = OpenEditor();
    const std::vector<ListItem>& items = editor.List(EditorList::Characters).Items();
    ASSERT_EQ(items.size(), 2u);
    // The characters are listed last made first.
    EXPECT_EQ(items.front().Character, second.Id());
    auto at = ItemPoint(EditorList::Characters, 0);
    ClickAt(at.first, at.second);
    EXPECT_EQ(editor.EditedCharacter(), &second);
    EXPECT_EQ(MainSelectedCharacter(), &second);
    EXPECT_EQ(editor.List(EditorList::Tree).RootLink(), &RootLinkOf(*GraphOf(second)));
}

TEST_F(ActionModelerTest, ASwitchKeepsItsBranchesWhenItsParameterViewIsLeft) {
    auto made = MakeControlNode(ControlType::Switch);
    ControlNode& choice = *made;
    ASSERT_EQ(choice.SetInner(MakeParametrizedAction(ParamActionType::GetRoleOfEnemy)), nullptr);
    ASSERT_EQ(choice.Next.size(), 4u);
    choice.Next.front().Node = MakeActionNode(GraphNodeType::Lay);  // the "Defender" branch
    Root().Node = std::move(made);
    ActionModelerScreen& editor = OpenEditor();
    GraphListView& chain = editor.List(EditorList::ParameterChain);
    ASSERT_EQ(chain.Items().size(), 1u);
    auto producer = ItemPoint(EditorList::ParameterChain, 0);
    ASSERT_TRUE(editor.RunCommand(EditorCommand::Open, producer.first, producer.second));
    EXPECT_EQ(editor.List(EditorList::Tree).ShownInside(), InsideKind::ParameterOwner);

    editor.GoUp();
    EXPECT_EQ(editor.List(EditorList::Tree).RootLink(), &Root());
    ASSERT_NE(choice.Action, nullptr);
    EXPECT_EQ(choice.Action->ResultReceiver, &choice);
    EXPECT_EQ(choice.Parameter.Type, ActionValueType::Role);
    ASSERT_EQ(choice.Next.size(), 4u);
    ASSERT_NE(choice.Next.front().Node, nullptr) << "what hung under the branch is kept";
    EXPECT_EQ(choice.Next.front().Node->Type, GraphNodeType::Lay);
    EXPECT_EQ(choice.Next.front().Options, 3);
}

}  // namespace
}  // namespace w9
