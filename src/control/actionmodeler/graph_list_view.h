// One list of the action-graph editor: the tree of the edited character's graph, or one of the
// flat lists (characters, palettes, sub-actions, global handlers, parameter chain). A list shows
// its links as boxes inside its area, cut to the area's rectangle, scrolled by its bars. The tree
// can also show the inside of a node (an event handler's body, a parameter chain, a custom
// action's body, a sub-action): the node's inner node then hangs on a link of the view's own,
// and leaving the inside gives it back.
#pragma once

#include <memory>
#include <vector>

#include "ai/actiongraph/graph_node.h"
#include "control/actionmodeler/editor_pictures.h"
#include "control/actionmodeler/list_geometry.h"
#include "core/math/colour.h"

namespace w9 {

class GuiControl;
class ScrollBar;
enum class EditorList : int;

// What the tree shows the inside of.
enum class InsideKind : int { Root = 0, Handler, ParameterOwner, Continuous, Custom };

// One entry of a flat list: the link (null for a link the list made for a chain of producers),
// the node it shows and the character of a characters-list entry, with its place.
struct ListItem {
    ActionLink* Link = nullptr;
    StandartAction* Node = nullptr;
    MonsterId Character;
    int X = 0;
    int Y = 0;
};

class GraphListView {
public:
    GraphListView(EditorList kind, const EditorPictures& pictures);
    ~GraphListView();
    GraphListView(const GraphListView&) = delete;
    GraphListView& operator=(const GraphListView&) = delete;

    EditorList Kind() const { return m_Kind; }
    bool IsTree() const;

    // The view rectangle is the area's, its top left moved in by the margins.
    void Init(GuiControl& area, ScrollBar* vertical, ScrollBar* horizontal, int marginX,
              int marginY);
    void SetOrigin(int x, int y);
    void SetSteps(int x, int y);
    GuiControl* Area() const { return m_Area; }
    ScrollBar* VerticalBar() const { return m_Vertical; }
    ScrollBar* HorizontalBar() const { return m_Horizontal; }
    // Whether the area shows and holds the screen point.
    bool Under(int x, int y) const;
    const ListRect& View() const { return m_View; }
    int DrawX() const { return m_OriginX + m_ScrollX; }
    int DrawY() const { return m_OriginY + m_ScrollY; }
    const ContentBounds& Content() const { return m_Content; }

    // Places the links, sets the bars to the content and the offsets to the bars.
    void Layout();
    // The offsets follow the bars (before each frame's drawing).
    void FollowBars();
    void ScrollForward(float amount);
    void ScrollBack(float amount);
    void Draw(bool withControls, bool editorShown);

    // The link (flat lists: the item) whose box holds the screen point.
    ActionLink* HitTest(int x, int y);
    const ListItem* ItemAt(int x, int y) const;
    // Whether a context menu may open the item.
    bool CanOpen(const ListItem& item) const;

    ActionLink* Selection() const { return m_Selection; }
    const StandartAction* SelectedNode() const { return m_SelectedNode; }
    void Select(ActionLink* link, StandartAction* node = nullptr);

    // Flat lists: links the list owns (palettes, characters), a list of the graph shown as it is
    // (sub-actions, global handlers), or the chain of a node's producers.
    ActionLinkList& OwnLinks() { return m_OwnLinks; }
    void ShowOwnLinks();
    void ShowLinks(ActionLinkList* links);
    const std::vector<ListItem>& Items() const { return m_Items; }
    // The producers of the owner from its inner node down the first Next links, the last one
    // first; false (the list empty) for a node that takes no parameter, unchanged for a "Goto".
    bool SetParameterOwner(StandartAction* owner);
    void SetSubActionOwner(StandartActionContinuous* owner);
    StandartAction* Owner() const { return m_Owner; }

    // Tree: gives the inside shown so far back to its node, then shows the link (owned by the
    // view when given so), selecting it.
    void SetRoot(ActionLink* link, std::unique_ptr<ActionLink> owned = nullptr);
    void SetInside(InsideKind kind, StandartAction* node);
    ActionLink* RootLink() const { return m_Root; }
    InsideKind ShownInside() const { return m_InsideKind; }
    StandartAction* ShownInsideNode() const { return m_InsideNode; }
    // The tree link whose box or shown branch button holds the screen point.
    ActionLink* BranchAt(int x, int y, bool byBox);

private:
    void LayoutFlat();
    void DrawTreeLink(ActionLink& link, ActionLink* parent, bool editorShown);
    void DrawFlatItem(const ListItem& item);
    void DrawPicture(TextureResource* picture, float x, float y);
    void DrawNode(const StandartAction& node, float x, float y, bool eventBox);
    void DrawBranchLabel(const ActionLink& link, const ActionLink& parent, float x, float y);
    void GiveInsideBack();

    EditorList m_Kind;
    const EditorPictures& m_Pictures;
    GuiControl* m_Area = nullptr;
    ScrollBar* m_Vertical = nullptr;
    ScrollBar* m_Horizontal = nullptr;
    ListRect m_View;
    int m_OriginX = 0, m_OriginY = 0;
    int m_StepX = 0, m_StepY = 0;
    int m_ScrollX = 0, m_ScrollY = 0;
    ContentBounds m_Content;

    ActionLink* m_Selection = nullptr;
    StandartAction* m_SelectedNode = nullptr;

    ActionLinkList m_OwnLinks;
    ActionLinkList* m_Links = nullptr;
    std::vector<StandartAction*> m_Chain;
    std::vector<ListItem> m_Items;
    StandartAction* m_Owner = nullptr;

    ActionLink* m_Root = nullptr;
    std::unique_ptr<ActionLink> m_OwnedRoot;
    InsideKind m_InsideKind = InsideKind::Root;
    StandartAction* m_InsideNode = nullptr;
};

// A node's face and label at a screen point, cut to the view when one is given.
void DrawNodeFace(const EditorPictures& pictures, const StandartAction& node, float x, float y,
                  bool eventBox, const ListRect* view);
// The text a node shows on its face, and its colour.
std::string NodeLabel(const StandartAction& node);
Argb NodeLabelColour(const StandartAction& node);
// The label of a link under a "Switch" by the switch's parameter type and the link's branch
// value; empty for none.
std::string_view BranchLabel(ActionValueType parameter, int options);

}  // namespace w9
