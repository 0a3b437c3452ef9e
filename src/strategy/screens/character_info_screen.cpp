// The character screen.
#include "strategy/screens/character_info_screen.h"
#include "strategy/screens/strategic_map_screen.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "control/camera.h"
#include "control/controller/context_menu.h"
#include "control/controller/cursor_targets.h"
#include "control/input/key_bindings.h"
#include "control/inventory/character_model_view.h"
#include "control/inventory/item_hover_hint.h"
#include "control/inventory/item_panels.h"
#include "control/inventory/item_pictures.h"
#include "control/inventory/pocket_view.h"
#include "control/talk.h"
#include "core/base/data_format.h"
#include "core/base/installed.h"
#include "core/files/game_path.h"
#include "core/files/text_reader.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "gui/message_box.h"
#include "gui/scroll_bar.h"
#include "items/container.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "menus/character_creation.h"
#include "model/model_instance.h"
#include "monster/allegiance.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "monster/selection.h"
#include "monster/world_facts.h"
#include "platform/gfx/device.h"
#include "platform/system/virtual_keys.h"
#include "quest/quest_events.h"
#include "quest/quest_state.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "strategy/strat_squad.h"
#include "world/game_mode.h"
#include "world/game_requests.h"
#include "world/pause_state.h"

namespace w9 {

namespace {

namespace Text {
constexpr int Name = 140;
constexpr int InSquad = 96;
constexpr int Headers = 141;  // five: the figure, the biography and the three tables
constexpr int InventoryOutside = 146;
constexpr int NobodyToTalk = 147;
constexpr int Inventory = 285;
constexpr int Talk = 26;
constexpr int Asleep = 29;
constexpr int Awake = 734;
constexpr int Close = 126;
constexpr int ModeHints = 122;  // squads, quests, characters, sector
}  // namespace Text

constexpr Argb TextColour = 0xFF9AB278u;
constexpr Argb HeaderColour = 0xFF000000u;
constexpr std::string_view ContractEvent = "Get Merc Contract ";
constexpr std::string_view CandidatesFile = "INI\\Test\\Characters.ini";

struct Area {
    float X, Y, Width, Height;
};
constexpr Area ModelArea{53, 34, 342, 344};
constexpr Area ListArea{590, 13, 184, 573};
constexpr std::array<Area, 4> TableAreas = {Area{440, 37, 118.75f, 140.625f},
                                            Area{440, 204, 118.75f, 173.438f},
                                            Area{440, 405, 142, 140}, Area{440, 551, 142, 14}};
constexpr Area BiographyArea{55, 404, 342, 130};
constexpr float RowHeight = 16.2f;
constexpr float ListStep = 75;
constexpr float BiographyStep = 8;
constexpr float ListWheelStep = 40;
constexpr float ZoomStep = 0.1f;
constexpr float FullTurn = 6.2831855f;
// Without an earlier view the figure faces the viewer and turns slowly.
constexpr float FirstYaw = 3.14f;
constexpr float FirstTurnSpeed = 1;
constexpr std::array<float, 4> ModeButtonY = {14, 99, 186, 272};
constexpr std::array<std::string_view, 4> ModeButtonNames = {
    "MapModeButton", "QuestsModeButton", "PersInfoModeButton", "SectorModeButton"};
constexpr int CharacterMode = 2;
constexpr int SectorMode = 3;
// The inventory of a panel's character opens over the figure.
constexpr float InventoryX = 40, InventoryY = 20;

int LayoutX(float x) { return static_cast<int>(std::lround(x * ScreenScaleX())); }
int LayoutY(float y) { return static_cast<int>(std::lround(y * ScreenScaleY())); }
float FX(float x) { return x * ScreenScaleX(); }
float FY(float y) { return y * ScreenScaleY(); }

int FontSlot() { return ScreenWidth() >= 1024 ? 6 : 0; }

// A hint that the texts may lack: the strategic map's screen brings the hints it shares.
std::string_view SharedHint(int id) {
    const LocalStringTable* table = Installed<LocalStringTable>::Find();
    const std::string* text = table ? table->Find(id) : nullptr;
    return text ? std::string_view(*text) : std::string_view{};
}

void QueueText(float x, float y, std::string_view text, Argb colour, int slot) {
    if (OverlayQueue* overlay = Installed<OverlayQueue>::Find())
        overlay->QueueText(static_cast<int>(x), static_cast<int>(y), text, colour, slot);
}

std::unique_ptr<GuiControl> AreaControl(const Area& area) {
    auto control = std::make_unique<GuiControl>();
    control->X = control->HomeX = LayoutX(area.X);
    control->Y = control->HomeY = LayoutY(area.Y);
    control->Width = LayoutX(area.Width);
    control->Height = LayoutY(area.Height);
    return control;
}

std::unique_ptr<GuiControl> Button(float x, float y, std::string_view normal,
                                   std::string_view pressed, std::function<void()> action) {
    auto button =
        std::make_unique<GuiControl>(LayoutX(x), LayoutY(y), normal, pressed, std::string_view{});
    button->OnLeftPress = [](GuiControl& c) { PressButton(c); };
    button->OnLeftRelease = [action = std::move(action)](GuiControl& c) {
        ReleaseButton(c);
        if (action) action();
    };
    return button;
}

std::vector<Monster*> RosterCharacters() {
    std::vector<Monster*> characters;
    for (const auto& entry : SectorActors().Entries())
        if (Monster* character = entry->Character()) characters.push_back(character);
    // A game without the campaign's roster (a skirmish, a test level) lists its own side.
    if (characters.empty()) {
        for (Monster* member : LocalSideMembers())
            if (member->QuestSide() == GlobalSide::Player) characters.push_back(member);
        std::reverse(characters.begin(), characters.end());
    }
    return characters;
}

// The history that the hero's candidate record tells, when the hero is one of the candidates.
std::string HeroHistory() {
    TextReader reader{GamePath(std::string(CandidatesFile)), true};
    const std::string& hero = MainCharFullName();
    for (const CandidateRecord& candidate : ReadCandidates(reader))
        if (!candidate.Name.empty() && candidate.Name == hero) return candidate.History;
    return {};
}

std::array<int, 4> ContractValues() {
    const QuestHostVariables& v = Quests().Variables();
    return {v.ContractPrices[0], v.ContractPrices[1], v.ContractPrices[2], v.ContractValue};
}

void TableColumns(TextTable& table, const Area& area, bool twoColumns) {
    int font = FontSlot();
    std::vector<TableColumn> columns;
    if (twoColumns) {
        columns.push_back({.Width = FX(93), .Align = ColumnAlign::Left, .FontSlot = font});
        columns.push_back({.Width = FX(22), .Align = ColumnAlign::Right, .FontSlot = font});
    } else {
        columns.push_back({.Width = FX(115), .Align = ColumnAlign::Centre, .FontSlot = font});
    }
    table.Init(std::move(columns), LayoutX(area.Width), LayoutY(area.Height), LayoutX(area.X),
               LayoutY(area.Y));
    table.SetRowHeight(FY(RowHeight));
    table.DefaultColour = TextColour;
    table.MarkMode = false;
}

}  // namespace

// One character's panel of the column: a press on it selects the character; its buttons open
// the inventory and a talk.
namespace {

// What a panel of the column tells the context menu: its character.
class PanelCharacter : public ControlAttachment, public MenuCharacterSource {
public:
    explicit PanelCharacter(MonsterId character) : m_Character(character) {}
    void Draw(GuiControl&, float) override {}
    Monster* MenuCharacterAt(int, int) override { return FindMonsterById(m_Character); }

private:
    MonsterId m_Character;
};

}  // namespace

struct CharacterInfoScreen::Panel {
    MonsterId Character;
    GuiControl* Widget = nullptr;
    GuiControl* Inventory = nullptr;
    GuiControl* Talk = nullptr;
    GuiControl* Sleep = nullptr;
    bool ShownAsleep = false;
    std::unique_ptr<PanelCharacter> ForMenu;
};

CharacterInfoScreen::CharacterInfoScreen() : GuiWindow(static_cast<int>(ScreenId::CharacterInfo)) {
    BuildControls();
    m_Biography.Init(LayoutX(BiographyArea.Width) - m_BiographyBar->Width - LayoutX(3),
                     LayoutY(BiographyArea.Height), LayoutX(BiographyArea.X),
                     LayoutY(BiographyArea.Y), 6);
    TableColumns(m_FirstSkills, TableAreas[0], true);
    TableColumns(m_SecondSkills, TableAreas[1], true);
    TableColumns(m_Statistics, TableAreas[2], true);
    m_Statistics.SelectedColour = 0xFF00FF00u;
    TableColumns(m_NickName, TableAreas[3], false);

    if (PauseState* pause = FindPause(); pause && !FindGameMode()->IsMultiplayer()) {
        m_HoldsPause = true;
        // Opened over the map, the screen keeps the pause that the map took when it opened.
        StrategicMapScreen* map = FindGameMode()->Is(ScreenId::StrategicMap)
                                      ? dynamic_cast<StrategicMapScreen*>(CurrentScreen())
                                      : nullptr;
        std::uint8_t flags =
            map ? map->PauseFlagsAtOpening() : static_cast<std::uint8_t>(pause->FlagsWord());
        m_SavedPause = flags & PauseBit::Pause;
        m_SavedHardPause = flags & PauseBit::Hard;
        m_SavedAutoPause = flags & PauseBit::Auto;
        pause->SetPause(false);
        pause->SetHardPause(false);
        pause->SetAutoPause(true);
    }
    if (Monster* main = MainSelectedCharacter()) m_SavedMainId = main->Id();
    ListCharacters();
    if (!m_Listed.empty()) m_Selected = m_Listed.front();
}

CharacterInfoScreen::~CharacterInfoScreen() {
    // A map that replaced the screen holds the pause now, and took over the flags to restore.
    bool replacedByMap = FindGameMode()->Is(ScreenId::StrategicMap);
    if (PauseState* pause = FindPause(); pause && m_HoldsPause && !replacedByMap) {
        pause->SetPause(m_SavedPause);
        pause->SetHardPause(m_SavedHardPause);
        pause->SetAutoPause(m_SavedAutoPause);
    }
    if (Monster* main = FindMonsterById(m_SavedMainId)) SelectMainCharacter(main);
    if (m_ItemHint) m_ItemHint->Show(nullptr, nullptr, 0, true);
    m_View.reset();
    m_Figure.reset();
    Children.Clear();
}

void CharacterInfoScreen::BuildControls() {
    auto background = std::make_unique<GuiControl>(0, 0, "NewPersInfo\\Back.w9b",
                                                   "NewPersInfo\\Back.w9b", std::string_view{});
    DefaultControl = AddControl(std::move(background));

    GuiControl* close = AddControl(Button(0, 546, "NewStratMap\\CloseButton.w9b",
                                          "NewStratMap\\CloseButton.w9b", [this] { Leave(); }));
    close->Picture.Blink = GetBmpTexture("NewStratMap\\CloseButton_Blink.w9b", "HUD\\");
    if (std::string_view hint = SharedHint(Text::Close); !hint.empty())
        SetControlHint(*close, hint);

    auto model = AreaControl(ModelArea);
    model->OnLeftPress = [this](GuiControl&) { ToggleFigureTurn(); };
    model->OnRightRelease = [this](GuiControl&) { CycleFigureAnimation(); };
    m_ModelArea = AddControl(std::move(model));

    auto bar = std::make_unique<ScrollBar>(LayoutX(774), LayoutY(29), "NewPersInfo\\Slider.w9b",
                                           "NewPersInfo\\Slider.w9b");
    bar->Vertical = true;
    bar->Thumb = bar->ThumbPressed = GetBmpTexture("NewPersInfo\\SliderPimpa.w9b", "HUD\\");
    bar->AddArrowButtons("NewPersInfo\\SliderUpBtn.w9b", "NewPersInfo\\SliderUpBtn_Sel.w9b",
                         "NewPersInfo\\SliderDownBtn.w9b", "NewPersInfo\\SliderDownBtn_Sel.w9b");
    bar->ArrowStep = FY(ListStep);
    bar->Hidden = true;
    m_ListBar = AddControl(std::move(bar));

    for (std::size_t i = 0; i < TableAreas.size(); ++i)
        m_TableAreas[i] = AddControl(AreaControl(TableAreas[i]));

    auto biographyBar =
        std::make_unique<ScrollBar>(LayoutX(390), LayoutY(404), "NewPersInfo\\InfoScroller.w9b",
                                    "NewPersInfo\\InfoScroller.w9b");
    biographyBar->Vertical = true;
    biographyBar->Thumb = biographyBar->ThumbPressed =
        GetBmpTexture("NewPersInfo\\InfoScrollerPimpa.w9b", "HUD\\");
    biographyBar->ArrowStep = FY(BiographyStep);
    m_BiographyBar = AddControl(std::move(biographyBar));
    m_BiographyArea = AddControl(AreaControl(BiographyArea));
    m_ListArea = AddControl(AreaControl(ListArea));

    for (int mode = 0; mode < 4; ++mode) {
        std::string name(ModeButtonNames[static_cast<std::size_t>(mode)]);
        // The picture named ...Pressed is the look of a mode not chosen.
        auto button =
            Button(12, ModeButtonY[static_cast<std::size_t>(mode)],
                   "NewStratMap\\" + name + "Pressed.w9b", "NewStratMap\\" + name + ".w9b", [mode] {
                       if (mode != CharacterMode) SwitchScreen(ScreenId::StrategicMap);
                   });
        button->Toggle = true;
        if (mode == CharacterMode) button->Checked = button->Pressed = true;
        GuiControl* raw = AddControl(std::move(button));
        if (std::string_view hint = SharedHint(Text::ModeHints + mode); !hint.empty())
            SetControlHint(*raw, hint);
        if (mode == SectorMode) m_SectorButton = raw;
    }
}

CharacterInfoScreen::Panel& CharacterInfoScreen::PanelFor(MonsterId character) {
    for (auto& panel : m_Panels)
        if (panel->Character == character) return *panel;
    auto& panel = m_Panels.emplace_back(std::make_unique<Panel>());
    panel->Character = character;
    auto widget = std::make_unique<GuiControl>();
    widget->OnLeftPress = [this, character](GuiControl&) { Select(character); };
    panel->ForMenu = std::make_unique<PanelCharacter>(character);
    widget->Pocket = panel->ForMenu.get();
    auto inventory =
        Button(0, 0, "NewStratMap\\PersInfoInvBtn.w9b", "NewStratMap\\PersInfoInvBtnPressed.w9b",
               [this, character] { ToggleInventory(character); });
    inventory->Toggle = true;
    auto talk =
        Button(0, 0, "NewStratMap\\PersInfoTalkBtn.w9b", "NewStratMap\\PersInfoTalkBtnPressed.w9b",
               [this, character] { TalkTo(character); });
    // The squad of the panel's character sleeps or wakes, as the squads panel's button does.
    auto sleep = Button(0, 0, "NewStratMap\\PersInfoSleepBtn.w9b",
                        "NewStratMap\\PersInfoSleepBtnPressed.w9b", [character] {
                            StratSquad* squad = FindStratSquadOf(character.Value);
                            if (!squad) return;
                            if (squad->Sleeping)
                                squad->EndSleeping();
                            else
                                squad->StartSleeping();
                        });
    sleep->Toggle = true;
    // The buttons stand at the panel's right edge; the panel places them as it moves.
    inventory->OffsetX = talk->OffsetX = sleep->OffsetX = LayoutX(159);
    inventory->OffsetY = LayoutY(4);
    talk->OffsetY = LayoutY(26);
    sleep->OffsetY = LayoutY(48);
    SetControlHint(*sleep, GetLocalString(Text::Awake));
    panel->Inventory = inventory.get();
    panel->Talk = talk.get();
    panel->Sleep = sleep.get();
    SetControlHint(*inventory, GetLocalString(Text::Inventory));
    SetControlHint(*talk, GetLocalString(Text::Talk));
    widget->AddChild(std::move(inventory));
    widget->AddChild(std::move(talk));
    widget->AddChild(std::move(sleep));
    panel->Widget = AddControl(std::move(widget));
    return *panel;
}

GuiControl* CharacterInfoScreen::SleepButton(MonsterId character) {
    if (std::find(m_Listed.begin(), m_Listed.end(), character) == m_Listed.end()) return nullptr;
    return PanelFor(character).Sleep;
}

void CharacterInfoScreen::ListCharacters() {
    m_Listed.clear();
    for (Monster* character : ListPlayerCharacters(RosterCharacters()))
        m_Listed.push_back(character->Id());
    // Panels of characters no longer listed go.
    std::erase_if(m_Panels, [this](const std::unique_ptr<Panel>& panel) {
        if (std::find(m_Listed.begin(), m_Listed.end(), panel->Character) != m_Listed.end())
            return false;
        RemoveChild(panel->Widget);
        return true;
    });
}

void CharacterInfoScreen::Select(MonsterId character) { m_Selected = character; }

void CharacterInfoScreen::CycleFigureAnimation() {
    if (!m_Figure) return;
    m_Animation = (m_Animation + 1) % static_cast<int>(FigureAnimations.size());
    m_Figure->PlayAnimation(FigureAnimations[static_cast<std::size_t>(m_Animation)]);
    m_Figure->UpdateAnimation(RealFrameTime(), RealFrameTime(), true);
    if (ModelInstance* body = m_Figure->Model()) body->UpdateBoneMatrices();
}

void CharacterInfoScreen::ToggleFigureTurn() {
    if (m_View) m_View->TurnSpeed = m_View->TurnSpeed > 0 ? 0 : 1;
}

void CharacterInfoScreen::MakeModelView() {
    if (!m_Figure) return;
    float zoom = 1, yaw = FirstYaw, turn = FirstTurnSpeed;
    if (m_View) {
        zoom = m_View->Zoom;
        yaw = m_View->Yaw;
        turn = m_View->TurnSpeed;
    }
    ViewRect rect;
    rect.Left = LayoutX(ModelArea.X + 5);
    rect.Top = LayoutY(ModelArea.Y + 35);
    rect.Right = rect.Left + LayoutX(ModelArea.Width - 10);
    rect.Bottom = rect.Top + LayoutY(ModelArea.Height - 10);
    m_View = std::make_unique<CharacterModelView>(rect, *m_Figure);
    m_View->Zoom = zoom;
    m_View->Yaw = yaw;
    m_View->TurnSpeed = turn;
}

void CharacterInfoScreen::UpdateFigure(float frameTime) {
    if (m_Selected.Value == -1) return;
    if (m_Selected != m_FigureOf) {
        m_FigureOf = m_Selected;
        m_View.reset();
        m_Figure.reset();
        m_Animation = -1;
        Monster* character = FindMonsterById(m_Selected);
        if (!character) return;
        // The figure borrows the next character id and gives it back: it uses up none.
        MonsterRegistry* registry = Characters();
        MonsterId id = registry ? registry->NextId() : MonsterId{0};
        m_Figure = std::make_unique<Monster>(id, Vector3{}, character->ModelName(), false);
        m_Figure->SetOrientationFromVector({0, 0, 1});
        m_Figure->PlaceModel(true);
        MakeModelView();
        CycleFigureAnimation();
        // The quest answers with the contract's terms.
        QuestHostVariables& values = Quests().Variables();
        values.ContractPrices = {-1, -1, -1};
        values.ContractValue = -1;
        PostQuestEventWithName(ContractEvent, character->Name());
    }
    if (!m_Figure || !m_View) return;
    m_Figure->UpdateAnimation(frameTime, frameTime);
    if (ModelInstance* body = m_Figure->Model()) body->UpdateBoneMatrices();
    if (ModelInstance* hands = m_Figure->HandModel()) hands->UpdateFromParent(true);
    CharacterModelView& view = *m_View;
    view.RenderRequested = true;
    view.Yaw += frameTime * view.TurnSpeed;
    if (view.Yaw > FullTurn) view.Yaw -= FullTurn;
    if (view.Yaw < 0) view.Yaw += FullTurn;
    if (OverlayQueue* overlay = Installed<OverlayQueue>::Find()) {
        overlay->QueueDrawCallback([this](gfx::Device& device) {
            if (m_View) m_View->Render(device);
        });
    }
}

void CharacterInfoScreen::FillTables(Monster& character) {
    m_FilledFor = character.Id();
    m_Biography.FreeLines();
    // The hero's story is the one its candidate record tells.
    if (character.Id().Value == 0) {
        if (std::string history = HeroHistory(); !history.empty())
            character.SetBiography(std::move(history));
    }
    if (!character.Biography().empty()) m_Biography.AddLine(character.Biography(), TextColour, 6);
    m_Biography.AttachScrollBar(*m_BiographyBar);
    m_Biography.SyncScrollBar(*m_BiographyBar);
    m_BiographyBar->Position = m_BiographyBar->Maximum;
    m_Biography.ScrollFromBar(*m_BiographyBar);

    FillSkillTable(m_FirstSkills, character, FirstSkillRows);
    FillSkillTable(m_SecondSkills, character, SecondSkillRows);
    FillStatisticsTable(m_Statistics, character);
    m_NickName.Clear();
    std::array<TableCell, 1> nick = {character.Stats().NickName()};
    m_NickName.AddRow(nick, TextColour);
}

void CharacterInfoScreen::DrawHeaders() {
    int font = ScreenWidth() > 800 ? 6 : 0;
    struct Header {
        float X, Y;
    };
    constexpr std::array<Header, 5> Places = {Header{69, 23.4f}, Header{69, 392}, Header{460, 23},
                                              Header{460, 191}, Header{460, 392}};
    for (int i = 0; i < 5; ++i) {
        std::string_view text = GetLocalString(Text::Headers + i);
        const Header& place = Places[static_cast<std::size_t>(i)];
        float x =
            std::trunc((FX(73) - static_cast<float>(GetTextWidth(text, font))) / 2 + FX(place.X));
        QueueText(x, FY(place.Y), text, HeaderColour, font);
    }
}

std::string CharacterInfoScreen::ContractLine() const {
    return ContractText(ContractValues(), m_Selected.Value == 0);
}

void CharacterInfoScreen::DrawCharacterList() {
    ListCharacters();
    TextureResource* plate = GetTexture("bmp\\HUD\\NewStratMap\\PersInfoPanel.w9b");
    TextureResource* shadow = GetTexture("bmp\\HUD\\NewStratMap\\PersInfoPanelShadow.w9b");
    // A picture's size is already the size it is drawn at on this screen.
    float panelWidth = plate ? plate->Width : FX(184);
    float panelHeight = plate ? plate->Height : FY(94);
    float x = FX(ListArea.X), y = m_ListTop;
    float areaTop = FY(ListArea.Y), areaBottom = areaTop + FY(ListArea.Height);
    int font = FontSlot();
    for (MonsterId id : m_Listed) {
        Monster* character = FindMonsterById(id);
        Panel& panel = PanelFor(id);
        bool shown = character && y + panelHeight > areaTop && y < areaBottom;
        panel.Widget->Hidden = !shown;
        if (shown) {
            bool selected = id == m_Selected;
            panel.Widget->X = static_cast<int>(x);
            panel.Widget->Y = static_cast<int>(y);
            panel.Widget->Width = static_cast<int>(panelWidth);
            panel.Widget->Height = static_cast<int>(panelHeight);
            DrawStretched(plate, x, y, panelWidth, panelHeight);
            const TextureResource* face = selected || !character->FaceDisabledPicture()
                                              ? character->FacePicture()
                                              : character->FaceDisabledPicture();
            DrawStretched(const_cast<TextureResource*>(face), x + FX(5), y + FY(9), FX(56), FY(77));
            if (!selected) DrawStretched(shadow, x + FY(4), y + FY(4), FX(56), FY(77));
            const MonsterBody& body = character->Body();
            auto bar = [&](float share, std::string_view fill, float top) {
                DrawStretched(GetTexture("bmp\\HUD\\Main\\BarTrough.w9b"), x + FX(75), top, FX(76),
                              FY(5));
                if (share > 0)
                    DrawStretched(GetTexture(fill), x + FX(75), top,
                                  FX(76) * std::clamp(share, 0.0f, 1.0f), FY(5));
            };
            bar(body.MaxHealth > 0 ? body.Health / body.MaxHealth : 0,
                "bmp\\HUD\\Main\\HealthFill.w9b", y + FY(62));
            bar(body.MaxEnergy > 0 ? body.Energy / body.MaxEnergy : 0,
                "bmp\\HUD\\Main\\EnergyFill.w9b", y + FY(72));
            QueueText(x + FX(75), y + FY(5),
                      FormatDataText(GetLocalString(Text::Name), character->Name()).Text,
                      TextColour, font);
            if (FindStratSquadOf(id.Value))
                QueueText(x + FX(75), y + FY(5) + static_cast<float>(GetTextHeight("T", font)),
                          GetLocalString(Text::InSquad), TextColour, font);
            // The button shows whether this character's inventory is the one open.
            ItemPanelHost* panels = CurrentItemPanels();
            bool open = panels && panels->InventoryOpen() && MainSelectedCharacter() == character;
            if (!panel.Inventory->Captured)
                panel.Inventory->Checked = panel.Inventory->Pressed = open;
        }
        y += panelHeight;
    }
    m_ContentHeight = y - m_ListTop;
}

void CharacterInfoScreen::UpdateListScroll() {
    ScrollBar& bar = *m_ListBar;
    float areaHeight = FY(ListArea.Height);
    if (areaHeight >= m_ContentHeight) {
        bar.Maximum = bar.Position = 0;
        bar.Hidden = true;
    } else {
        float maximum = m_ContentHeight - areaHeight;
        if (bar.Hidden || bar.Maximum != maximum) {
            // A column that grows past the area shows from its top.
            bool fresh = bar.Hidden;
            bar.Minimum = 0;
            bar.Maximum = maximum;
            if (fresh) bar.Position = maximum;
            bar.ClampPosition();
        }
        bar.Hidden = false;
    }
    m_ListTop = std::floor(FY(ListArea.Y) - (bar.Maximum - bar.Position));
}

void CharacterInfoScreen::DrawTables() {
    Monster* character = std::find(m_Listed.begin(), m_Listed.end(), m_Selected) != m_Listed.end()
                             ? FindMonsterById(m_Selected)
                             : nullptr;
    if (!character) return;
    if (m_FilledFor != m_Selected) FillTables(*character);
    m_FirstSkills.Draw();
    m_SecondSkills.Draw();
    m_Statistics.Draw();
    m_NickName.Draw();
    m_BiographyBar->Hidden =
        static_cast<float>(m_Biography.GetContentHeight()) <= FY(BiographyArea.Height);
    if (!m_BiographyBar->Hidden && m_BiographyBar->Captured)
        m_Biography.ScrollFromBar(*m_BiographyBar);
    m_Biography.Draw(0);
}

void CharacterInfoScreen::UpdateTableHints() {
    // The hint over a table is the note of the cell under the pointer.
    const std::array<const TextTable*, 4> tables = {&m_FirstSkills, &m_SecondSkills, &m_Statistics,
                                                    &m_NickName};
    int px = PointerX(), py = PointerY();
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const TextTable& table = *tables[i];
        int row = table.RowAt(px, py), column = table.ColumnAt(px, py);
        const HintText* note = row >= 0 && column >= 0 ? table.FindCellNote(row, column) : nullptr;
        std::string_view text = note ? std::string_view(note->Text) : std::string_view{};
        GuiControl& area = *m_TableAreas[i];
        if ((area.Hint ? std::string_view(area.Hint->Text) : std::string_view{}) != text)
            SetControlHint(area, text);
    }
}

void CharacterInfoScreen::Draw(float frameTime) {
    if (Hidden()) return;
    DefaultControl->Draw(frameTime);
    m_SectorButton->Hidden = CurrentLevel() == nullptr;
    UpdateFigure(frameTime);
    DrawHeaders();
    QueueText(FX(55), FY(552), ContractLine(), TextColour, FontSlot());
    DrawCharacterList();
    UpdateListScroll();
    DrawTables();
    UpdateTableHints();
    ShowHoveredItem(frameTime);
    // The background is drawn first, by hand: it is the first child only for the hit test.
    bool hidden = DefaultControl->Hidden;
    DefaultControl->Hidden = true;
    GuiWindow::Draw(frameTime);
    DefaultControl->Hidden = hidden;
}

void CharacterInfoScreen::ShowHoveredItem(float frameTime) {
    int x = PointerX(), y = PointerY();
    GuiControl* control = HitTest(x, y, true, true);
    auto* pocket = control ? dynamic_cast<PocketView*>(control->Pocket) : nullptr;
    const PlacedItem* placed = pocket ? pocket->ItemAt(x, y) : nullptr;
    if (!m_ItemHint) m_ItemHint = std::make_unique<ItemHoverHint>();
    m_ItemHint->Show(placed ? placed->Held.get() : nullptr, pocket ? control : nullptr, frameTime,
                     false);
}

bool CharacterInfoScreen::OnKey(int code) {
    if (code == VirtualKey::Escape) {
        // An open item panel closes first; the next Escape leaves the screen.
        if (!GuiWindow::OnKey(code)) Leave();
        return true;
    }
    if (code == VirtualKey::Tab) {
        if (m_SectorButton && !m_SectorButton->Hidden) SwitchScreen(ScreenId::StrategicMap);
        return true;
    }
    KeyBindings* keys = FindKeyBindings();
    int command = keys ? keys->CommandForKey(code) : code;
    // No quick save or load from here: the screen holds the game stopped for the squad's looks.
    if (command == static_cast<int>(KeyCommand::QuickSave) ||
        command == static_cast<int>(KeyCommand::QuickLoad)) {
        return true;
    }
    if (command == static_cast<int>(KeyCommand::Inventory) && m_Selected.Value >= 0) {
        if (GuiControl* button = PanelFor(m_Selected).Inventory) ClickControl(*button);
    }
    return GuiWindow::OnKey(code);
}

void CharacterInfoScreen::OnMouseWheel(float notches) {
    int px = PointerX(), py = PointerY();
    if (m_View && px >= m_ModelArea->X && px < m_ModelArea->X + m_ModelArea->Width &&
        py >= m_ModelArea->Y && py < m_ModelArea->Y + m_ModelArea->Height) {
        m_View->Zoom =
            std::clamp(m_View->Zoom + notches * ZoomStep, NearestFigureZoom, FarthestFigureZoom);
    }
    if (!m_ListBar->Hidden) {
        if (notches > 0)
            m_ListBar->StepForward(notches * ListWheelStep);
        else
            m_ListBar->StepBack(-notches * ListWheelStep);
        m_ListBar->ClampPosition();
    }
}

void CharacterInfoScreen::ToggleInventory(MonsterId id) {
    Monster* character = FindMonsterById(id);
    Level* level = CurrentLevel();
    const SectorActorEntry* entry = SectorActors().Find(id);
    bool here = character && level && (!entry || entry->Sector == level->SectorIndex());
    if (!here) {
        ShowMessageBox(GetLocalString(Text::InventoryOutside), BoxAnswer::Ok);
        return;
    }
    ItemPanelHost* panels = CurrentItemPanels();
    if (!panels) return;
    bool open = panels->InventoryOpen() && MainSelectedCharacter() == character;
    if (!open) SelectMainCharacter(character);
    panels->PlaceInventory(InventoryX, InventoryY);
    panels->SetInventoryOpen(!open);
}

void CharacterInfoScreen::TalkTo(MonsterId id) {
    if (!CurrentLevel()) {
        ShowMessageBox(GetLocalString(Text::NobodyToTalk), BoxAnswer::Ok);
        return;
    }
    // The talk is the hero's, whoever else the player leads.
    for (Monster* member : LocalSideMembers()) {
        if (member->RoomName() != "MainPlayer") continue;
        if (member->Id() != id) StartTalk(member->Id(), id);
        return;
    }
}

void CharacterInfoScreen::Leave() { SwitchScreen(m_Return); }

void OpenCharacterInfo(Monster* selected) {
    GameMode* mode = FindGameMode();
    ScreenId from = mode ? mode->Screen() : ScreenId::MainHud;
    if (!SwitchScreen(ScreenId::CharacterInfo)) return;
    auto* screen = dynamic_cast<CharacterInfoScreen*>(CurrentScreen());
    if (!screen) return;
    if (from != ScreenId::CharacterInfo) screen->SetReturnScreen(from);
    if (selected && std::find(screen->Listed().begin(), screen->Listed().end(), selected->Id()) !=
                        screen->Listed().end())
        screen->Select(selected->Id());
}

}  // namespace w9
