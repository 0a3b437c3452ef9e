// The action-graph editor: screen 15, where the designer builds the graphs of the player's
// characters. The characters stand at the left; the edited character's graph is a tree in the
// middle with his global event handlers below it; palettes of actions, events and custom actions
// behind three tabs at the right, and under them the sub-actions or the parameter chain of the
// selected node. Nodes are dragged between the lists; keys and a context menu configure, run and
// write the graph.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "control/actionmodeler/editor_pictures.h"
#include "control/actionmodeler/graph_list_view.h"
#include "gui/gui_window.h"
#include "world/monster_id.h"

namespace w9 {

class ActionGraphRunner;
class DraggedNode;
class Monster;
class PlayerController;
class ScrollBar;
class SubActionSettingsDialog;

// The editor's lists, by their stored kinds.
enum class EditorList : int {
    Tree = 1,
    Characters = 2,
    Actions = 3,
    SubActions = 4,
    Events = 5,
    CustomActions = 6,
    GlobalHandlers = 7,
    ParameterChain = 8,
};
inline constexpr int EditorListCount = 8;

// The palettes behind the three tabs.
enum class PaletteTab : int { Actions = 0, Events = 1, CustomActions = 2 };

// The commands of the editor's context menu, by their stored numbers.
enum class EditorCommand : int {
    Open = 18,
    SaveAsCustomAction = 19,
    InsertDummyBefore = 20,
    InsertDummyAfter = 21,
    Delete = 22,
    Collapse = 23,
    Expand = 24,
    Settings = 25,
};

// One entry of the view history: the root shown, or the node whose inside is shown.
struct EditorView {
    InsideKind Kind = InsideKind::Root;
    StandartAction* Node = nullptr;  // the node whose inside is shown
    ActionLink* Link = nullptr;      // the root link of a plain view or the sub-action's link
};

class ActionModelerScreen : public GuiWindow {
public:
    static constexpr int BackKey = 'B';
    static constexpr int ConfigureKey = 'N';
    static constexpr int StartKey = 'V';
    static constexpr int WriteKey = 'X';
    static constexpr const char* GraphFile = "ActionGraph.sav";

    // Pauses the game and edits the main selected character's graph.
    ActionModelerScreen();
    ~ActionModelerScreen() override;

    bool OnKey(int code) override;
    // Typed characters go to an open settings dialog's time field.
    bool OnCharacter(std::uint8_t code) override;
    void Draw(float frameTime) override;
    void OnMouseWheel(float delta) override;

    // The tree shows the character's graph and the handler list his global handlers; the view
    // history holds that view alone.
    void EditCharacter(Monster* character);
    Monster* EditedCharacter() const;
    ActionGraphRunner* EditedRunner() const;
    // Shows a view in the tree; push adds it to the history.
    void ShowView(const EditorView& view, bool push);
    // The up button: back to the previous view.
    void GoUp();
    const std::vector<EditorView>& ViewHistory() const { return m_History; }
    // The configuration of a node takes the view history with it and gives it back.
    std::vector<EditorView> TakeViewHistory();
    void RestoreViewHistory(std::vector<EditorView> history, EditorList selectedList);
    void Select(ActionLink* link, GraphListView& list, StandartAction* node = nullptr);
    GraphListView& List(EditorList kind) { return *m_Lists[static_cast<std::size_t>(kind) - 1]; }
    GraphListView* SelectedList() const { return m_SelectedList; }
    GraphListView* ActivePalette() const { return m_ActivePalette; }
    void SetActivePalette(GraphListView* list) { m_ActivePalette = list; }
    // The first list whose area is under the screen point.
    GraphListView* ListAt(int x, int y);

    void ShowPalette(PaletteTab tab);
    PaletteTab ShownPalette() const { return m_Palette; }
    GuiControl* Tab(PaletteTab tab) const { return m_Tabs[static_cast<std::size_t>(tab)]; }
    GuiControl* UpButton() const { return m_UpButton; }

    // The settings dialog of the node's sub-action data (none for a node without data).
    void OpenSettings(StandartAction& node);
    void CloseSettings(bool apply);
    SubActionSettingsDialog* Settings() const { return m_Settings.get(); }

    // A context-menu command on the item under the screen point; false when nothing was done.
    bool RunCommand(EditorCommand command, int x, int y);
    // The commands the item under the point offers.
    std::vector<EditorCommand> CommandsAt(int x, int y);

    // Drags (the player controller's object-drag mode carries the node).
    void BeginDrag(GraphListView& list, PlayerController& controller);
    // A click while a node is dragged: every list under the cursor is offered it.
    void DropAtCursor(PlayerController& controller);
    const StandartAction* CarriedNode() const;
    // Folds or opens the tree link under the point (its box, or else its branch button).
    bool ToggleBranchAt(int x, int y, bool byBox);
    // The controller that the editor's drags run in: the game's unless another is given.
    void UseController(PlayerController* controller) { m_Controller = controller; }
    // Writes the graph of the edited character to the file; false when it could not.
    bool WriteGraph(const char* file = GraphFile);

private:
    struct ListControls {
        GuiControl* Area = nullptr;
        ScrollBar* Vertical = nullptr;
        ScrollBar* Horizontal = nullptr;
    };

    void BuildControls();
    void BuildLists();
    void FillPalettes();
    // The custom actions of the files in "CustomActions\", in name order; a damaged file is
    // logged and left out.
    void FillCustomActions();
    void FillCharacters();
    void ShowSelectionContents(StandartAction* node);
    void OpenItem(GraphListView& list, const ListItem* item, ActionLink* link);
    void RefreshHandlers();
    void DropOn(GraphListView& list, PlayerController& controller);
    void DropOnTree(PlayerController& controller);
    void KeepDragging(std::unique_ptr<StandartAction> node, int offsetX, int offsetY,
                      PlayerController& controller);
    void EndDrag(PlayerController& controller);
    void EditsGraph();
    void ListPressed(EditorList kind);
    void ConfigureSelected();

    EditorPictures m_Pictures;
    std::array<ListControls, EditorListCount> m_Controls;
    std::array<std::unique_ptr<GraphListView>, EditorListCount> m_Lists;
    std::array<GuiControl*, 3> m_Tabs{};
    GuiControl* m_UpButton = nullptr;
    PaletteTab m_Palette = PaletteTab::Actions;
    GraphListView* m_SelectedList = nullptr;
    GraphListView* m_ActivePalette = nullptr;
    std::vector<EditorView> m_History;
    MonsterId m_Edited;
    std::unique_ptr<SubActionSettingsDialog> m_Settings;
    std::unique_ptr<DraggedNode> m_Drag;
    PlayerController* m_Controller = nullptr;
    bool m_PausedGame = false;
};

// The editor when it is the current screen, else null.
ActionModelerScreen* CurrentActionModeler();

}  // namespace w9
