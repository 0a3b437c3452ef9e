#include "control/actionmodeler/graph_list_view.h"

#include <algorithm>
#include <cmath>

#include "control/actionmodeler/action_modeler_screen.h"
#include "core/base/installed.h"
#include "gui/gui_context.h"
#include "gui/scroll_bar.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"

namespace w9 {

namespace {

constexpr int LabelFont = 2;
constexpr Argb White = 0xFFFFFFFFu;
constexpr Argb Red = 0xFFFF0000u;
constexpr Argb Blue = 0xFF0000FFu;
constexpr Argb LineParentEnd = 0xFF800000u;
constexpr Argb LineChildEnd = 0xFF008000u;
constexpr float BranchLabelGap = 5;  // layout units above the box

OverlayQueue* Overlay() { return Installed<OverlayQueue>::Find(); }

bool TakesParameterChain(const StandartAction& node) {
    return node.Type == GraphNodeType::Control || node.Type == GraphNodeType::Parametrized;
}

}  // namespace

void DrawNodeFace(const EditorPictures& pictures, const StandartAction& node, float x, float y,
                  bool eventBox, const ListRect* view) {
    OverlayQueue* overlay = Overlay();
    if (!overlay) return;
    auto picture = [&](TextureResource* texture) {
        if (!texture) return;
        if (!view) return overlay->QueueSprite(texture, x, y);
        if (auto part = ClipToView(*view, x, y, texture->Width, texture->Height))
            overlay->QueueSpriteRegion(texture, *part, x + part->Left, y + part->Top);
    };
    picture(eventBox ? pictures.EventBox : pictures.NodeFace);
    bool asksToBeShown = node.Type == GraphNodeType::Go2Point || node.IsFireAction() ||
                         node.Type == GraphNodeType::FollowPlayer;
    if (asksToBeShown && !node.IsConfigured()) picture(pictures.NotConfigured);
    std::string label = NodeLabel(node);
    if (label.empty()) return;
    int width = GetTextWidth(label, LabelFont), height = GetTextHeight(label, LabelFont);
    float tx = x + static_cast<float>(pictures.Face.Width - width) / 2;
    float ty = y + static_cast<float>(pictures.Face.Height - height) / 2;
    if (view) {
        // A label wider than its face is moved into the view rather than cut.
        if (width < view->Width())
            tx = std::clamp(tx, view->Left, view->Right - static_cast<float>(width));
        if (!InRect(*view, tx, ty) || !InRect(*view, tx + width, ty + height)) return;
    }
    overlay->QueueText(static_cast<int>(tx), static_cast<int>(ty), label, NodeLabelColour(node),
                       LabelFont);
}

std::string NodeLabel(const StandartAction& node) {
    if (auto* custom = dynamic_cast<const CustomAction*>(&node)) return custom->Name;
    if (auto* control = dynamic_cast<const ControlNode*>(&node))
        return std::string(ControlTypeName(control->Control));
    if (auto* handler = dynamic_cast<const EventHandler*>(&node))
        return std::string(ActionGraphEventTypeName(handler->EventType));
    if (auto* step = dynamic_cast<const ParametrizedAction*>(&node)) {
        switch (step->ActionType) {
            case ParamActionType::Custom: return {};
            case ParamActionType::FireToMonster:
            case ParamActionType::GetRoleOfEnemy:
            case ParamActionType::GetDistToEnemy:
                return "\"" + std::string(ParamActionTypeName(step->ActionType)) + "\"";
            default: return std::string(ParamActionTypeName(step->ActionType));
        }
    }
    return std::string(GraphNodeTypeName(node.Type));
}

Argb NodeLabelColour(const StandartAction& node) {
    if (dynamic_cast<const ControlNode*>(&node)) return Red;
    if (dynamic_cast<const EventHandler*>(&node)) return Blue;
    return White;
}

std::string_view BranchLabel(ActionValueType parameter, int options) {
    switch (parameter) {
        case ActionValueType::Role: return GraphRoleName(options);
        case ActionValueType::DistanceClass:
            return options >= 1 && options <= 3 ? DistanceClassName(options) : std::string_view{};
        case ActionValueType::Boolean: return options != 0 ? "True" : "False";
        case ActionValueType::Enemy: return options != 0 ? "There is some enemy" : "No Enemy";
        default: return {};
    }
}

GraphListView::GraphListView(EditorList kind, const EditorPictures& pictures)
    : m_Kind(kind), m_Pictures(pictures) {}

GraphListView::~GraphListView() = default;

bool GraphListView::IsTree() const { return m_Kind == EditorList::Tree; }

void GraphListView::Init(GuiControl& area, ScrollBar* vertical, ScrollBar* horizontal, int marginX,
                         int marginY) {
    m_Area = &area;
    m_View = {static_cast<float>(area.X + marginX), static_cast<float>(area.X + area.Width),
              static_cast<float>(area.Y + marginY), static_cast<float>(area.Y + area.Height)};
    m_Vertical = vertical;
    m_Horizontal = horizontal;
    if (m_Vertical) {
        m_Vertical->Minimum = 0;
        m_Vertical->Maximum = m_View.Height();
        m_Vertical->Position = m_Vertical->Maximum;
        m_Vertical->UpdateThumb(m_View.Height(), m_View.Height());
        m_Vertical->ArrowStep = m_Vertical->Maximum / 10;
    }
    if (m_Horizontal) {
        m_Horizontal->Minimum = 0;
        m_Horizontal->Maximum = m_View.Width();
        m_Horizontal->UpdateThumb(m_View.Width(), m_View.Width());
        m_Horizontal->ArrowStep = m_Horizontal->Maximum / 10;
    }
}

void GraphListView::SetOrigin(int x, int y) {
    m_OriginX = x;
    m_OriginY = y;
}

void GraphListView::SetSteps(int x, int y) {
    m_StepX = x;
    m_StepY = y;
}

bool GraphListView::Under(int x, int y) const {
    if (!m_Area || m_Area->Hidden) return false;
    return x >= m_Area->X && x < m_Area->X + m_Area->Width && y >= m_Area->Y &&
           y < m_Area->Y + m_Area->Height;
}

void GraphListView::Layout() {
    if (IsTree()) {
        m_Content =
            m_Root ? LayoutTree(*m_Root, m_StepX, m_StepY, m_Pictures.Box) : ContentBounds{};
    } else {
        LayoutFlat();
    }
    float height = static_cast<float>(m_Content.Height());
    float width = static_cast<float>(m_Content.Width());
    if (m_Vertical) {
        bool wasAtTop = m_Vertical->Position >= m_Vertical->Maximum;
        m_Vertical->Maximum = std::max(height, 1.0f);
        m_Vertical->ArrowStep = m_Vertical->Maximum / 10;
        // A list that fits starts at its top once it outgrows the view.
        if (wasAtTop || height <= m_View.Height()) m_Vertical->Position = m_Vertical->Maximum;
        m_Vertical->Position = std::clamp(m_Vertical->Position, 0.0f, m_Vertical->Maximum);
        m_Vertical->UpdateThumb(height, m_View.Height());
    }
    if (m_Horizontal) {
        m_Horizontal->Maximum = std::max(width, 1.0f);
        m_Horizontal->ArrowStep = m_Horizontal->Maximum / 10;
        m_Horizontal->Position = std::clamp(m_Horizontal->Position, 0.0f, m_Horizontal->Maximum);
        m_Horizontal->UpdateThumb(width, m_View.Width());
    }
    FollowBars();
}

void GraphListView::LayoutFlat() {
    m_Items.clear();
    m_Content = {};
    auto add = [this](ActionLink* link, StandartAction* node, MonsterId character) {
        int index = static_cast<int>(m_Items.size());
        ListItem item{link, node, character, index * m_StepX, index * m_StepY};
        m_Content.Include(item.X, item.Y);
        m_Items.push_back(item);
    };
    if (m_Links) {
        for (ActionLink& link : *m_Links) {
            if (!link.Node && !link.Monster) break;
            add(&link, link.Node.get(), link.Monster);
        }
    } else {
        for (auto it = m_Chain.rbegin(); it != m_Chain.rend(); ++it) add(nullptr, *it, {});
    }
    m_Content = m_Content.WithBox(m_Pictures.Face.Width, m_Pictures.Face.Height);
}

void GraphListView::FollowBars() {
    float fraction = m_Horizontal ? BarFraction(m_Horizontal->Position, m_Horizontal->Minimum,
                                                m_Horizontal->Maximum)
                                  : 0;
    m_ScrollX = ScrollOffsetX(m_View, m_OriginX, m_Content, fraction);
    m_ScrollY = m_Vertical ? ScrollOffsetY(m_View, m_Content, m_Vertical->Position,
                                           m_Vertical->Minimum, m_Vertical->Maximum)
                           : 0;
}

void GraphListView::ScrollForward(float amount) {
    if (m_Vertical) m_Vertical->StepForward(amount);
}

void GraphListView::ScrollBack(float amount) {
    if (m_Vertical) m_Vertical->StepBack(amount);
}

ActionLink* GraphListView::HitTest(int x, int y) {
    if (IsTree()) {
        if (!m_Root) return nullptr;
        return HitTestTree(*m_Root, x - DrawX(), y - DrawY(), m_Pictures.Box);
    }
    const ListItem* item = ItemAt(x, y);
    return item ? item->Link : nullptr;
}

const ListItem* GraphListView::ItemAt(int x, int y) const {
    if (IsTree() || !Under(x, y)) return nullptr;
    for (const ListItem& item : m_Items) {
        int left = DrawX() + item.X, top = DrawY() + item.Y;
        if (x >= left && x <= left + m_Pictures.Face.Width && y >= top &&
            y <= top + m_Pictures.Face.Height)
            return &item;
    }
    return nullptr;
}

bool GraphListView::CanOpen(const ListItem& item) const {
    switch (m_Kind) {
        case EditorList::GlobalHandlers:
        case EditorList::SubActions: return item.Node != nullptr;
        default: return false;
    }
}

ActionLink* GraphListView::BranchAt(int x, int y, bool byBox) {
    if (!IsTree() || !m_Root || !Under(x, y)) return nullptr;
    if (byBox) return HitTest(x, y);
    return HitTestBranchButtons(*m_Root, x - DrawX(), y - DrawY(), m_Pictures.Box,
                                m_Pictures.Button);
}

void GraphListView::Select(ActionLink* link, StandartAction* node) {
    m_Selection = link;
    m_SelectedNode = node ? node : (link ? link->Node.get() : nullptr);
}

void GraphListView::ShowOwnLinks() { ShowLinks(&m_OwnLinks); }

void GraphListView::ShowLinks(ActionLinkList* links) {
    m_Links = links;
    m_Chain.clear();
    Layout();
}

bool GraphListView::SetParameterOwner(StandartAction* owner) {
    if (auto* control = dynamic_cast<ControlNode*>(owner);
        control && control->Control == ControlType::Goto)
        return true;
    m_Owner = nullptr;
    m_Links = nullptr;
    m_Chain.clear();
    m_Selection = nullptr;
    bool takes = owner && TakesParameterChain(*owner);
    if (takes) {
        m_Owner = owner;
        for (StandartAction* producer = owner->Inner(); producer;) {
            m_Chain.push_back(producer);
            ActionLinkList& next = producer->Next;
            producer = next.empty() ? nullptr : next.front().Node.get();
        }
    }
    Layout();
    return takes;
}

void GraphListView::SetSubActionOwner(StandartActionContinuous* owner) {
    m_Owner = owner;
    m_Chain.clear();
    m_Selection = nullptr;
    m_Links = owner ? &owner->SubActions : nullptr;
    Layout();
    if (m_Vertical) m_Vertical->ClampPosition();
}

void GraphListView::SetInside(InsideKind kind, StandartAction* node) {
    m_InsideKind = node ? kind : InsideKind::Root;
    m_InsideNode = node;
}

void GraphListView::GiveInsideBack() {
    std::unique_ptr<StandartAction> body;
    bool ownRoot = m_InsideKind == InsideKind::Handler ||
                   m_InsideKind == InsideKind::ParameterOwner || m_InsideKind == InsideKind::Custom;
    if (m_Root && ownRoot) body = std::move(m_Root->Node);
    switch (m_InsideKind) {
        case InsideKind::ParameterOwner: {
            auto* owner = static_cast<ParametrizedAction*>(m_InsideNode);
            if (!body || owner->Action) break;
            // A "Switch" whose producer now gives another kind of value takes it through
            // SetInner, which makes the branches of that kind; otherwise the chain goes back as
            // it stands, so that a "Switch" keeps its branches and what hangs under them, and a
            // chain of two or more producers (which SetInner refuses) stays whole.
            auto* control = dynamic_cast<ControlNode*>(owner);
            bool newKind = control && control->Control == ControlType::Switch &&
                           SwitchParameterType(body->Value.Type) != control->Parameter.Type;
            if (newKind) body = owner->SetInner(std::move(body));
            if (body) {
                body->ResultReceiver = owner;
                owner->Action = std::move(body);
            }
            break;
        }
        case InsideKind::Handler: {
            auto* handler = static_cast<ParametrizedAction*>(m_InsideNode);
            if (body) body->ResultReceiver = handler;
            handler->Action = std::move(body);
            break;
        }
        case InsideKind::Custom:
            static_cast<CustomAction*>(m_InsideNode)->SetInner(std::move(body));
            break;
        case InsideKind::Continuous: {
            auto& subActions = static_cast<StandartActionContinuous*>(m_InsideNode)->SubActions;
            subActions.remove_if([](const ActionLink& link) { return !link.Node; });
            break;
        }
        case InsideKind::Root: break;
    }
    m_InsideKind = InsideKind::Root;
    m_InsideNode = nullptr;
    m_OwnedRoot.reset();
}

void GraphListView::SetRoot(ActionLink* link, std::unique_ptr<ActionLink> owned) {
    GiveInsideBack();
    m_Root = link;
    m_OwnedRoot = std::move(owned);
    m_Selection = nullptr;
    m_SelectedNode = nullptr;
    Layout();
}

void GraphListView::DrawPicture(TextureResource* picture, float x, float y) {
    OverlayQueue* overlay = Overlay();
    if (!picture || !overlay) return;
    std::optional<SpriteRect> part = ClipToView(m_View, x, y, picture->Width, picture->Height);
    if (part) overlay->QueueSpriteRegion(picture, *part, x + part->Left, y + part->Top);
}

void GraphListView::DrawNode(const StandartAction& node, float x, float y, bool eventBox) {
    DrawNodeFace(m_Pictures, node, x, y, eventBox, &m_View);
}

void GraphListView::DrawBranchLabel(const ActionLink& link, const ActionLink& parent, float x,
                                    float y) {
    auto* control = dynamic_cast<const ControlNode*>(ShownNode(parent));
    OverlayQueue* overlay = Overlay();
    if (!control || control->Control != ControlType::Switch || !overlay) return;
    std::string_view label = BranchLabel(control->Parameter.Type, link.Options);
    if (label.empty()) return;
    int width = GetTextWidth(label, LabelFont), height = GetTextHeight(label, LabelFont);
    float tx = x + static_cast<float>(m_Pictures.Box.Width - width) / 2;
    float ty = y - BranchLabelGap * ScreenScaleY() - static_cast<float>(height);
    if (!InRect(m_View, tx, ty) || !InRect(m_View, tx + width, ty + height)) return;
    overlay->QueueText(static_cast<int>(tx), static_cast<int>(ty), label, Red, LabelFont);
}

void GraphListView::DrawTreeLink(ActionLink& link, ActionLink* parent, bool editorShown) {
    float sx = static_cast<float>(DrawX() + link.X), sy = static_cast<float>(DrawY() + link.Y);
    bool exception = LeadsToExceptionHandler(link);
    if (ShowsExpandButton(link)) {
        DrawPicture(m_Pictures.ExpandButton, sx + m_Pictures.Box.Width, sy);
    } else if (ShowsFoldButton(link)) {
        DrawPicture(m_Pictures.FoldButton, sx + m_Pictures.Box.Width, sy);
    }
    if (link.Collapsed) {
        DrawPicture(m_Pictures.Folded, sx, sy);
        return;
    }
    if (parent && editorShown) DrawBranchLabel(link, *parent, sx, sy);
    StandartAction* shown = ShownNode(link);
    if (!shown) {
        DrawPicture(exception ? m_Pictures.EventBox : m_Pictures.LinkBox, sx, sy);
        if (exception) DrawNode(*link.Node, sx, sy, true);
        return;
    }
    float half = static_cast<float>(m_Pictures.Box.Width) / 2;
    float halfHeight = static_cast<float>(m_Pictures.Box.Height) / 2;
    if (OverlayQueue* overlay = Overlay()) {
        for (const ActionLink& child : shown->Next) {
            float cx = static_cast<float>(DrawX() + child.X) + half;
            float cy = static_cast<float>(DrawY() + child.Y) + halfHeight;
            if (auto line = ClipLineToView(m_View, sx + half, sy + halfHeight, cx, cy))
                overlay->QueueScreenLine(line->X0, line->Y0, line->X1, line->Y1, LineParentEnd,
                                         LineChildEnd);
        }
    }
    DrawPicture(exception ? m_Pictures.EventBox : m_Pictures.LinkBox, sx, sy);
    DrawNode(*shown, sx, sy, exception || shown->Type == GraphNodeType::Event);
    for (ActionLink& child : shown->Next) DrawTreeLink(child, &link, editorShown);
}

void GraphListView::DrawFlatItem(const ListItem& item) {
    float sx = static_cast<float>(DrawX() + item.X), sy = static_cast<float>(DrawY() + item.Y);
    bool handler = item.Node && item.Node->Type == GraphNodeType::Event;
    DrawPicture(handler ? m_Pictures.EventBox : m_Pictures.LinkBox, sx, sy);
    if (item.Node) {
        DrawNode(*item.Node, sx, sy, handler);
    } else if (const Monster* character = FindMonsterById(item.Character)) {
        OverlayQueue* overlay = Overlay();
        int height = GetTextHeight(character->Name(), LabelFont);
        if (overlay && InRect(m_View, sx, sy + static_cast<float>(height)))
            overlay->QueueText(static_cast<int>(sx) + 4, static_cast<int>(sy) + 4,
                               character->Name(), Red, LabelFont);
    }
}

void GraphListView::Draw(bool withControls, bool editorShown) {
    if (withControls) {
        if (m_Vertical) m_Vertical->Draw(0);
        if (m_Horizontal) m_Horizontal->Draw(0);
        if (m_Area) m_Area->Draw(0);
    }
    if (!IsTree()) {
        if (m_Area && m_Area->Hidden) return;
        for (const ListItem& item : m_Items) DrawFlatItem(item);
        const ListItem* selected = nullptr;
        for (const ListItem& item : m_Items)
            if (item.Link && item.Link == m_Selection) selected = &item;
        if (selected && selected->Node)
            DrawPicture(m_Pictures.Selection, static_cast<float>(DrawX() + selected->X),
                        static_cast<float>(DrawY() + selected->Y));
        return;
    }
    if (!m_Root) return;
    DrawTreeLink(*m_Root, nullptr, editorShown);
    if (m_Selection && TreeHolds(*m_Root, m_Selection) && m_Selection->Node)
        DrawPicture(m_Pictures.Selection, static_cast<float>(DrawX() + m_Selection->X),
                    static_cast<float>(DrawY() + m_Selection->Y));
}

}  // namespace w9
