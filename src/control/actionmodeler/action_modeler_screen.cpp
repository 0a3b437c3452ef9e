#include "control/actionmodeler/action_modeler_screen.h"

#include <cmath>
#include <string_view>

#include "ai/actiongraph/action_graph_runner.h"
#include "control/actionmodeler/dragged_node.h"
#include "control/actionmodeler/graph_edits.h"
#include "control/actionmodeler/node_configuration.h"
#include "control/actionmodeler/settings_dialog.h"
#include "control/controller/player_controller.h"
#include "core/base/installed.h"
#include "gui/gui_context.h"
#include "gui/scroll_bar.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "multiplayer/side_manager.h"
#include "render/textures/texture_cache.h"
#include "world/game_mode.h"
#include "world/game_requests.h"
#include "world/pause_state.h"

namespace w9 {

namespace {

constexpr std::string_view BarFolder = "hud\\";
constexpr float ListMargin = 10;
constexpr float TreeStepX = 30, TreeStepY = 50;
constexpr float ListStep = 50;
constexpr float HandlerStep = 70;
constexpr float WheelScroll = 40;

int LayoutX(float x) { return static_cast<int>(std::lround(x * ScreenScaleX())); }
int LayoutY(float y) { return static_cast<int>(std::lround(y * ScreenScaleY())); }

TextureResource* BarPicture(std::string_view name) {
    return Installed<TextureCache>::Find() ? GetBmpTexture(name, BarFolder) : nullptr;
}

std::unique_ptr<GuiControl> Picture(float x, float y, std::string_view normal,
                                    std::string_view pressed = {}) {
    return std::make_unique<GuiControl>(LayoutX(x), LayoutY(y), normal, pressed,
                                        std::string_view{});
}

// A control keeps its layout size when its picture is missing, so that it can still be hit and
// its list still has room.
std::unique_ptr<GuiControl> AreaPicture(float x, float y, float width, float height,
                                        std::string_view picture, std::string_view pressed = {}) {
    auto area = Picture(x, y, picture, pressed);
    if (area->Width <= 0 || area->Height <= 0) {
        area->Width = LayoutX(width);
        area->Height = LayoutY(height);
    }
    return area;
}

// The bars of the palettes and the tree: the shop's track, thumb and arrows.
std::unique_ptr<ScrollBar> VerticalBar(float x, float y, std::string_view track) {
    auto bar = std::make_unique<ScrollBar>(LayoutX(x), LayoutY(y), track, track);
    bar->Vertical = true;
    bar->Thumb = BarPicture("Shop\\ShScroller.w9b");
    bar->ThumbPressed = BarPicture("Shop\\ShScroller_Pressed.w9b");
    bar->AddArrowButtons("Shop\\ShScrollUp.w9b", "Shop\\ShScrollUp_Pressed.w9b",
                         "Shop\\ShScrollDown.w9b", "Shop\\ShScrollDown_Pressed.w9b");
    return bar;
}

std::unique_ptr<ScrollBar> HorizontalBar(float x, float y) {
    auto bar = std::make_unique<ScrollBar>(LayoutX(x), LayoutY(y), "HScrContainer.w9b",
                                           "HScrContainer.w9b");
    bar->Thumb = BarPicture("HScroller.w9b");
    bar->ThumbPressed = BarPicture("HScroller_Pressed.w9b");
    bar->AddArrowButtons("HScrollRight.w9b", "HScrollRight_Pressed.w9b", "HScrollLeft.w9b",
                         "HScrollLeft_Pressed.w9b");
    return bar;
}

PauseState* Pause() { return Installed<PauseState>::Find(); }

// The node whose data a link stands for: an exception handler's inner node.
StandartAction* ChosenNode(const ActionLink& link) { return ShownNode(link); }

std::unique_ptr<StandartAction> Continuous(GraphNodeType type) {
    auto node = std::make_unique<StandartActionContinuous>(type);
    node->InitData(false);
    return node;
}

}  // namespace

ActionModelerScreen::ActionModelerScreen()
    : GuiWindow(static_cast<int>(ScreenId::ActionModeler)), m_Pictures(EditorPictures::Load()) {
    BuildControls();
    BuildLists();
    if (PauseState* pause = Pause()) {
        pause->SetAutoPause(true);
        m_PausedGame = true;
    }
    FillPalettes();
    FillCharacters();
    EditCharacter(MainSelectedCharacter());
    ShowPalette(PaletteTab::Actions);
}

ActionModelerScreen::~ActionModelerScreen() {
    // The inside shown goes back to its node before the lists go.
    List(EditorList::Tree).SetRoot(nullptr);
    if (PauseState* pause = Pause(); pause && m_PausedGame) pause->SetAutoPause(false);
}

ActionModelerScreen* CurrentActionModeler() {
    return dynamic_cast<ActionModelerScreen*>(CurrentWindow());
}

void ActionModelerScreen::BuildControls() {
    DefaultControl = AddControl(Picture(0, 0, "ActionModeler.w9b"));

    auto up = AreaPicture(128, 0, 40, 28, "UpButton.bmp", "UpButton_Pressed.bmp");
    up->OnLeftPress = [](GuiControl& c) { PressButton(c); };
    up->OnLeftRelease = [this](GuiControl& c) {
        ReleaseButton(c);
        GoUp();
    };
    up->Hidden = true;
    m_UpButton = AddControl(std::move(up));

    constexpr std::array<std::string_view, 3> TabNames = {"Actions", "Events", "CustomActions"};
    for (std::size_t i = 0; i < TabNames.size(); ++i) {
        std::string name = "ActionModeler\\" + std::string(TabNames[i]);
        auto tab = AreaPicture(613, 95.0f * static_cast<float>(i), 34, 95, name + ".bmp",
                               name + "_Pressed.bmp");
        tab->Toggle = true;
        PaletteTab which = static_cast<PaletteTab>(i);
        tab->OnLeftPress = [this, which](GuiControl&) { ShowPalette(which); };
        m_Tabs[i] = AddControl(std::move(tab));
    }

    auto controls = [this](EditorList kind) -> ListControls& {
        return m_Controls[static_cast<std::size_t>(kind) - 1];
    };
    controls(EditorList::Actions).Area =
        AddControl(AreaPicture(647, 0, 153, 400, "ActionSource.w9b"));
    controls(EditorList::Events).Area =
        AddControl(AreaPicture(647, 0, 153, 400, "EventSource.w9b"));
    controls(EditorList::CustomActions).Area =
        AddControl(AreaPicture(647, 0, 153, 400, "ActionSource.w9b"));
    for (EditorList palette : {EditorList::Actions, EditorList::Events, EditorList::CustomActions})
        controls(palette).Vertical = AddControl(VerticalBar(775, 42, "Shop\\ShScrContainer.w9b"));

    controls(EditorList::ParameterChain).Area =
        AddControl(AreaPicture(640, 400, 160, 200, "ContinuousContent.w9b"));
    controls(EditorList::SubActions).Area =
        AddControl(AreaPicture(640, 400, 160, 200, "ContinuousContent.w9b"));
    for (EditorList list : {EditorList::ParameterChain, EditorList::SubActions})
        controls(list).Vertical = AddControl(VerticalBar(770, 415, "ShortScrContainer.w9b"));

    ListControls& tree = controls(EditorList::Tree);
    tree.Area = AddControl(AreaPicture(170, 0, 443, 400, "ActionTree.w9b"));
    tree.Vertical = AddControl(VerticalBar(582, 42, "Shop\\ShScrContainer.w9b"));
    tree.Horizontal = AddControl(HorizontalBar(250, 384));

    controls(EditorList::Characters).Area =
        AddControl(AreaPicture(0, 0, 128, 600, "MonstersFrame.w9b"));
    ListControls& handlers = controls(EditorList::GlobalHandlers);
    handlers.Area = AddControl(AreaPicture(200, 420, 400, 160, "Events.w9b"));
    handlers.Horizontal = AddControl(HorizontalBar(270, 548));
}

void ActionModelerScreen::BuildLists() {
    for (int i = 0; i < EditorListCount; ++i) {
        auto kind = static_cast<EditorList>(i + 1);
        ListControls& controls = m_Controls[static_cast<std::size_t>(i)];
        auto list = std::make_unique<GraphListView>(kind, m_Pictures);
        list->Init(*controls.Area, controls.Vertical, controls.Horizontal, LayoutX(ListMargin),
                   LayoutY(ListMargin));
        // The first item stands one box left of the area's middle, a little below its top.
        list->SetOrigin(controls.Area->X + controls.Area->Width / 2 - m_Pictures.Box.Width,
                        controls.Area->Y + LayoutY(ListMargin));
        if (kind == EditorList::Tree) {
            list->SetSteps(LayoutX(TreeStepX), LayoutY(TreeStepY));
        } else if (kind == EditorList::GlobalHandlers) {
            list->SetSteps(LayoutX(HandlerStep), 0);
        } else {
            list->SetSteps(0, LayoutY(ListStep));
        }
        GraphListView* view = list.get();
        for (ScrollBar* bar : {controls.Vertical, controls.Horizontal}) {
            if (!bar) continue;
            ControlCallback own = bar->OnLeftPress;
            bar->OnLeftPress = [this, own, view, kind](GuiControl& c) {
                own(c);
                if (kind != EditorList::Characters) m_ActivePalette = view;
            };
        }
        controls.Area->OnLeftPress = [this, kind](GuiControl&) { ListPressed(kind); };
        m_Lists[static_cast<std::size_t>(i)] = std::move(list);
    }
    m_ActivePalette = &List(EditorList::Actions);
}

void ActionModelerScreen::FillPalettes() {
    // Each palette shows its items head first; they are listed here as they show.
    ActionLinkList& actions = List(EditorList::Actions).OwnLinks();
    auto add = [&actions](std::unique_ptr<StandartAction> node) {
        actions.emplace_back(std::move(node));
    };
    add(MakeActionNode(GraphNodeType::LookAround));
    add(MakeActionNode(GraphNodeType::TakeAndDropGrenade));
    add(MakeActionNode(GraphNodeType::Skip));
    add(MakeActionNode(GraphNodeType::FollowPlayer));
    add(MakeParametrizedAction(ParamActionType::GetDistToEnemy));
    add(MakeParametrizedAction(ParamActionType::GetRoleOfEnemy));
    add(MakeParametrizedAction(ParamActionType::FireToMonster));
    add(MakeActionNode(GraphNodeType::ChooseEnemy));
    add(MakeActionNode(GraphNodeType::GetLastViewedEnemy));
    add(Continuous(GraphNodeType::StepTurn));
    add(Continuous(GraphNodeType::Go2Point));
    add(MakeActionNode(GraphNodeType::Fire));
    add(MakeActionNode(GraphNodeType::ReloadAmmo));
    add(MakeControlNode(ControlType::Switch));
    add(MakeControlNode(ControlType::If));
    add(MakeActionNode(GraphNodeType::Replay));
    add(MakeActionNode(GraphNodeType::EndRecord));
    add(MakeActionNode(GraphNodeType::StartRecord));
    add(MakeActionNode(GraphNodeType::Lay));
    add(MakeActionNode(GraphNodeType::Stand));
    add(MakeActionNode(GraphNodeType::Sit));
    List(EditorList::Actions).ShowOwnLinks();

    ActionLinkList& events = List(EditorList::Events).OwnLinks();
    using E = ActionGraphEventType;
    for (E type :
         {E::Sound, E::GrenadeFly, E::GrenadeDown, E::WillBeHit, E::LightnessBecameNormal,
          E::LightnessExceedLiminal, E::LookAtSomeEnemy, E::EncounteredEnemy, E::WeaponHasNoAmmo})
        events.emplace_back(MakeEventHandler(type));
    List(EditorList::Events).ShowOwnLinks();
    FillCustomActions();
}

void ActionModelerScreen::FillCharacters() {
    GraphListView& list = List(EditorList::Characters);
    ActionLinkList& links = list.OwnLinks();
    links.clear();
    if (SideManager* sides = Sides(); sides && sides->LocalSide() >= 0) {
        for (MonsterId member : sides->Members(sides->LocalSide())) {
            links.emplace_front();
            links.front().Monster = member;
        }
    }
    list.ShowOwnLinks();
}

Monster* ActionModelerScreen::EditedCharacter() const { return FindMonsterById(m_Edited); }

ActionGraphRunner* ActionModelerScreen::EditedRunner() const {
    Monster* character = EditedCharacter();
    return character ? GraphOf(*character) : nullptr;
}

void ActionModelerScreen::EditCharacter(Monster* character) {
    GraphListView& tree = List(EditorList::Tree);
    tree.SetRoot(nullptr);
    m_Edited = character ? character->Id() : MonsterId{};
    ActionGraphRunner* runner = EditedRunner();
    m_History.clear();
    if (runner) {
        m_History.push_back({InsideKind::Root, nullptr, &RootLinkOf(*runner)});
        tree.SetRoot(&RootLinkOf(*runner));
        Select(tree.RootLink(), tree);
    } else {
        ShowSelectionContents(nullptr);
    }
    RefreshHandlers();
    m_UpButton->Hidden = true;
}

void ActionModelerScreen::RefreshHandlers() {
    ActionGraphRunner* runner = EditedRunner();
    List(EditorList::GlobalHandlers).ShowLinks(runner ? &runner->Events2Handle : nullptr);
}

void ActionModelerScreen::ShowView(const EditorView& view, bool push) {
    GraphListView& tree = List(EditorList::Tree);
    // The node's inside is given back first, then taken onto a link of the tree's own.
    tree.SetRoot(nullptr);
    ActionLink* root = view.Link;
    std::unique_ptr<ActionLink> owned;
    if (view.Kind == InsideKind::Handler || view.Kind == InsideKind::ParameterOwner ||
        view.Kind == InsideKind::Custom) {
        auto* owner = static_cast<ParametrizedAction*>(view.Node);
        owned = std::make_unique<ActionLink>(std::move(owner->Action));
        root = owned.get();
    }
    if (view.Kind == InsideKind::Root) {
        ActionGraphRunner* runner = EditedRunner();
        root = runner ? &RootLinkOf(*runner) : nullptr;
    }
    tree.SetRoot(root, std::move(owned));
    tree.SetInside(view.Kind, view.Node);
    if (push) m_History.push_back(view);
    m_UpButton->Hidden = m_History.size() <= 1;
    if (root) Select(root, tree);
}

void ActionModelerScreen::GoUp() {
    if (m_History.size() <= 1) return;
    m_History.pop_back();
    ShowView(m_History.back(), false);
}

std::vector<EditorView> ActionModelerScreen::TakeViewHistory() {
    List(EditorList::Tree).SetRoot(nullptr);
    std::vector<EditorView> history = std::move(m_History);
    m_History.clear();
    return history;
}

void ActionModelerScreen::RestoreViewHistory(std::vector<EditorView> history,
                                             EditorList selectedList) {
    if (history.empty()) return;
    m_History = std::move(history);
    ShowView(m_History.back(), false);
    m_SelectedList = &List(selectedList);
}

void ActionModelerScreen::Select(ActionLink* link, GraphListView& list, StandartAction* node) {
    m_SelectedList = &list;
    list.Select(link, node);
    if (list.IsTree()) ShowSelectionContents(link ? ChosenNode(*link) : nullptr);
}

void ActionModelerScreen::ShowSelectionContents(StandartAction* node) {
    GraphListView& subActions = List(EditorList::SubActions);
    GraphListView& chain = List(EditorList::ParameterChain);
    auto show = [this](EditorList kind, bool shown) {
        ListControls& controls = m_Controls[static_cast<std::size_t>(kind) - 1];
        controls.Area->Hidden = !shown;
        if (controls.Vertical) controls.Vertical->Hidden = !shown;
    };
    if (node && node->IsContinuous()) {
        subActions.SetSubActionOwner(static_cast<StandartActionContinuous*>(node));
        show(EditorList::SubActions, true);
        show(EditorList::ParameterChain, false);
        return;
    }
    bool chainOwner =
        node && (node->Type == GraphNodeType::Control || node->Type == GraphNodeType::Parametrized);
    if (chainOwner) {
        auto* control = dynamic_cast<ControlNode*>(node);
        if (control && control->Control == ControlType::Goto) return;
        chain.SetParameterOwner(node);
        show(EditorList::ParameterChain, true);
        show(EditorList::SubActions, false);
        return;
    }
    if (node && (node->Type == GraphNodeType::Go2Point || node->Type == GraphNodeType::StepTurn))
        return;
    subActions.SetSubActionOwner(nullptr);
    chain.SetParameterOwner(nullptr);
    show(EditorList::SubActions, false);
    show(EditorList::ParameterChain, false);
}

GraphListView* ActionModelerScreen::ListAt(int x, int y) {
    for (auto& list : m_Lists)
        if (list->Under(x, y)) return list.get();
    return nullptr;
}

void ActionModelerScreen::ShowPalette(PaletteTab tab) {
    m_Palette = tab;
    constexpr std::array<EditorList, 3> Palettes = {EditorList::Actions, EditorList::Events,
                                                    EditorList::CustomActions};
    for (std::size_t i = 0; i < Palettes.size(); ++i) {
        bool shown = static_cast<PaletteTab>(i) == tab;
        ListControls& controls = m_Controls[static_cast<std::size_t>(Palettes[i]) - 1];
        controls.Area->Hidden = !shown;
        controls.Vertical->Hidden = !shown;
        m_Tabs[i]->Checked = m_Tabs[i]->Pressed = shown;
    }
    m_ActivePalette = &List(Palettes[static_cast<std::size_t>(tab)]);
}

void ActionModelerScreen::ListPressed(EditorList kind) {
    PlayerController* controller = m_Controller ? m_Controller : FindPlayerController();
    bool givesDialog = kind != EditorList::ParameterChain;
    if (m_Settings && givesDialog) {
        m_Settings->OnKey(WindowInput::LeftClick);
        return;
    }
    if (!controller) return;
    int x = controller->CursorX(), y = controller->CursorY();
    GraphListView& list = List(kind);
    if (kind == EditorList::Characters) {
        const ListItem* item = list.ItemAt(x, y);
        Monster* character = item ? FindMonsterById(item->Character) : nullptr;
        if (!character) return;
        character->SelectAsMain();
        EditCharacter(character);
        Select(item->Link, list);
        return;
    }
    if (kind == EditorList::Tree && ToggleBranchAt(x, y, false)) return;
    BeginDrag(list, *controller);
}

bool ActionModelerScreen::ToggleBranchAt(int x, int y, bool byBox) {
    GraphListView& tree = List(EditorList::Tree);
    ActionLink* link = tree.BranchAt(x, y, byBox);
    if (!link) return false;
    Select(link, tree);
    link->Collapsed = !link->Collapsed;
    tree.Layout();
    return true;
}

bool ActionModelerScreen::OnKey(int code) {
    if (m_Settings) {
        m_Settings->OnKey(code);
        return true;
    }
    switch (code) {
        case BackKey: SwitchScreen(ScreenId::MainHud); return true;
        case ConfigureKey: ConfigureSelected(); return true;
        case StartKey:
            if (Monster* main = MainSelectedCharacter()) {
                List(EditorList::Tree).SetRoot(nullptr);
                if (ActionGraphRunner* runner = GraphOf(*main)) runner->Start();
                ShowView(m_History.empty() ? EditorView{} : m_History.back(), false);
            }
            return true;
        case WriteKey: WriteGraph(); return true;
        case WindowInput::DoubleClick: {
            PlayerController* controller = m_Controller ? m_Controller : FindPlayerController();
            if (!controller) return false;
            int x = controller->CursorX(), y = controller->CursorY();
            for (auto& list : m_Lists) {
                if (!list->Under(x, y)) continue;
                const ListItem* item = list->ItemAt(x, y);
                if (!list->IsTree() && item && item->Node && list->CanOpen(*item)) {
                    OpenItem(*list, item, item->Link);
                } else {
                    ToggleBranchAt(x, y, true);
                }
            }
            return true;
        }
        default: return GuiWindow::OnKey(code);
    }
}

bool ActionModelerScreen::OnCharacter(std::uint8_t code) {
    return m_Settings && m_Settings->OnCharacter(code);
}

void ActionModelerScreen::ConfigureSelected() {
    GraphListView* list = m_SelectedList;
    ActionGraphRunner* runner = EditedRunner();
    if (!list || !runner || !list->Selection()) return;
    StandartAction* node = ChosenNode(*list->Selection());
    if (!node) return;
    bool demonstrable = node->Type == GraphNodeType::Go2Point || node->IsFireAction() ||
                        node->Type == GraphNodeType::FollowPlayer;
    if (demonstrable) StartNodeConfiguration(*node, *runner);
}

void ActionModelerScreen::Draw(float frameTime) {
    if (Hidden()) return;
    GuiWindow::Draw(frameTime);
    for (auto& list : m_Lists) {
        list->FollowBars();
        list->Draw(false, true);
    }
    if (m_Settings) m_Settings->Draw(frameTime);
}

void ActionModelerScreen::OnMouseWheel(float delta) {
    if (!m_ActivePalette) return;
    if (delta > 0) {
        m_ActivePalette->ScrollForward(delta * WheelScroll);
    } else {
        m_ActivePalette->ScrollBack(-delta * WheelScroll);
    }
}

}  // namespace w9
