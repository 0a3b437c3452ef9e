// The editor's files: the graph written by X, a node saved as a custom action and the custom
// actions on disk that the palette offers.
#include "editor_fixture.h"
#include "graph_fixture.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

constexpr std::size_t FollowItem = 3;

class EditorFilesTest : public test::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        m_Folder.InstallGameFolder();
    }
    ActionLink& Root() { return RootLinkOf(Runner()); }
    void Drag(std::pair<int, int> from, std::pair<int, int> to) {
        PressAt(from.first, from.second);
        ReleaseAt(to.first, to.second);
    }
    test::TempFolder m_Folder;
};

TEST_F(EditorFilesTest, XWritesAnEmptyGraphAsOneLinkWithoutANodeUnderTheCharactersName) {
    m_Hero->SetName("Maren");
    ActionModelerScreen& editor = OpenEditor();
    EXPECT_TRUE(editor.OnKey(ActionModelerScreen::WriteKey));
    std::string text = m_Folder.Read("ActionGraph.sav");
    EXPECT_NE(text.find("Character  \"Maren\""), std::string::npos) << text;
    EXPECT_NE(text.find("Count  1"), std::string::npos) << text;
    EXPECT_NE(text.find("ActionList"), std::string::npos);
    EXPECT_EQ(text.find("Action "), std::string::npos) << "the link has no node";
}

TEST_F(EditorFilesTest, XKeepsTheGraphsOfOtherCharactersInTheFile) {
    m_Hero->SetName("Maren");
    ActionModelerScreen& editor = OpenEditor();
    EXPECT_TRUE(editor.OnKey(ActionModelerScreen::WriteKey));
    std::string first = m_Folder.Read("ActionGraph.sav");
    // Another character's entry, then the editor writes again.
    std::string sentry = first;
    sentry.replace(sentry.find("Maren"), 5, "Sentry");
    m_Folder.Write("ActionGraph.sav", sentry + first);
    Drag(ItemPoint(EditorList::Actions, FollowItem), LinkPoint(Root()));
    EXPECT_TRUE(editor.OnKey(ActionModelerScreen::WriteKey));
    std::string text = m_Folder.Read("ActionGraph.sav");
    EXPECT_EQ(text.substr(0, sentry.size()), sentry) << "the other entry is written as it was";
    EXPECT_NE(text.find("\"Maren\""), std::string::npos) << text;
    EXPECT_EQ(text.find("\"Maren\""), text.rfind("\"Maren\"")) << "one entry for the hero";

    // A damaged file is left alone rather than written over with what could be read of it.
    std::string damaged = sentry + "Character \"Ulla\" ActionList Count 7";
    m_Folder.Write("ActionGraph.sav", damaged);
    EXPECT_FALSE(editor.WriteGraph());
    EXPECT_EQ(m_Folder.Read("ActionGraph.sav"), damaged);
}

TEST_F(EditorFilesTest, ANodeSavedAsACustomActionIsWrittenAndOfferedInThePalette) {
    ActionModelerScreen& editor = OpenEditor();
    Drag(ItemPoint(EditorList::Actions, FollowItem), LinkPoint(Root()));
    auto root = LinkPoint(Root());
    ASSERT_TRUE(editor.RunCommand(EditorCommand::SaveAsCustomAction, root.first, root.second));
    std::string text = m_Folder.Read("CustomActions/Follow player.as");
    EXPECT_NE(text.find("CustomAction"), std::string::npos) << text;
    const std::vector<ListItem>& palette = editor.List(EditorList::CustomActions).Items();
    ASSERT_EQ(palette.size(), 1u);
    EXPECT_EQ(NodeLabel(*palette.front().Node), "Follow player");

    // A name that would leave the folder is refused.
    Root().Node->Name = "..\\escape";
    EXPECT_FALSE(editor.RunCommand(EditorCommand::SaveAsCustomAction, root.first, root.second));
    EXPECT_EQ(editor.List(EditorList::CustomActions).Items().size(), 1u);
}

TEST_F(EditorFilesTest, ThePaletteOffersTheCustomActionsOnDiskAndLeavesOutDamagedFiles) {
    // Two written by the editor, one cut off, one that is no custom action.
    {
        ActionModelerScreen& editor = OpenEditor();
        Drag(ItemPoint(EditorList::Actions, FollowItem), LinkPoint(Root()));
        auto root = LinkPoint(Root());
        Root().Node->Name = "Walk";
        ASSERT_TRUE(editor.RunCommand(EditorCommand::SaveAsCustomAction, root.first, root.second));
        Root().Node->Name = "Aside";
        ASSERT_TRUE(editor.RunCommand(EditorCommand::SaveAsCustomAction, root.first, root.second));
        // Saved again under a name the palette shows: one entry for it.
        ASSERT_TRUE(editor.RunCommand(EditorCommand::SaveAsCustomAction, root.first, root.second));
        EXPECT_EQ(editor.List(EditorList::CustomActions).Items().size(), 2u);
    }
    std::string walk = m_Folder.Read("CustomActions/Walk.as");
    m_Folder.Write("CustomActions/Cut.as", walk.substr(0, walk.size() / 2));
    m_Folder.Write("CustomActions/Plain.as", walk.substr(walk.find("ParametrizedAction")));
    m_Folder.Write("CustomActions/Notes.txt", walk);

    ActionModelerScreen& editor = OpenEditor();
    const std::vector<ListItem>& palette = editor.List(EditorList::CustomActions).Items();
    ASSERT_EQ(palette.size(), 2u);
    EXPECT_EQ(palette[0].Node->Name, "Aside");
    EXPECT_EQ(palette[1].Node->Name, "Walk");
    EXPECT_EQ(palette[1].Node->Type, GraphNodeType::Custom);
    ASSERT_NE(palette[1].Node->Inner(), nullptr);
    EXPECT_EQ(palette[1].Node->Inner()->Type, GraphNodeType::FollowPlayer);
}

}  // namespace
}  // namespace w9
