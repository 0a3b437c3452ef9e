#include "menus/multiplayer/session_setup_screen.h"

#include <utility>

#include <charconv>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "control/inventory/item_pictures.h"
#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/settings/config.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "gui/message_box.h"
#include "items/item.h"
#include "items/item_database.h"
#include "menus/multiplayer/statistics_window.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/network_game.h"
#include "multiplayer/scenario/scenario_summary.h"
#include "multiplayer/session/server_session.h"
#include "multiplayer/side_manager.h"
#include "multiplayer/wire/lobby_settings.h"
#include "multiplayer/wire/message_processing.h"
#include "multiplayer/wire/side_table.h"
#include "platform/system/virtual_keys.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "render/textures/texture_resource.h"
#include "world/console_variables.h"
#include "world/game_mode.h"
#include "world/game_requests.h"

namespace w9 {
namespace {

constexpr std::string_view Folder = "Menu\\Multiplayer\\SessionConfiguring\\";
constexpr float RowTop = 116;
constexpr float RowStep = 23.5f;
constexpr float SoldierColumn = 66.8f;
// The doll place of the hands in a scenario's item list, and the size of their item's icon.
constexpr int HandsPlace = 5;
constexpr float HandsIconSize = 18;
// The corner of the map preview's plan, inside its frame.
constexpr float PreviewX = 525 + 4;
constexpr float PreviewY = 87 + 4;
constexpr int SameColourText = 554;
constexpr int NoOwnRoleText = 555;
constexpr int LeaveHostText = 557;
constexpr int LeaveClientText = 558;
constexpr int DismissText = 559;
constexpr int GameTypeNames = 585;
constexpr int KindLabel = 588;
constexpr int WaitingText = 695;
constexpr int CountdownText = 696;
constexpr int ComputerName = 697;
constexpr int SectorLabel = 698;
constexpr int MinutesText = 699;
constexpr int OtherScenarioText = 700;
constexpr int NoRoleText = 676;
constexpr int ComputerNoRoleText = 701;
constexpr int StartingText = 702;
constexpr int FirstLevelName = 962;
constexpr Argb Black = 0xFF000000u;
constexpr Argb Yellow = 0xC8FFFF00u;
constexpr Argb NameInk = 0xC8000000u;
constexpr Argb Green = 0xC800FF00u;
constexpr Argb Red = 0xFFFF0000u;
constexpr Argb Grey = 0xFF8C8C8Cu;
constexpr Argb White = 0xFFFFFFFFu;

SideManager& TheSides() { return *Sides(); }

// The banner that a waiting lobby shows in the middle of the screen, under its text.
void DrawWaitingPicture() {
    TextureCache* cache = Installed<TextureCache>::Find();
    TextureResource* banner =
        cache ? cache->GetBmpTexture("Main\\Multiplayer\\Waiting.w9b", "HUD\\") : nullptr;
    if (!banner) return;
    Installed<OverlayQueue>::Get().QueueSprite(banner, float(ScreenWidth() - banner->Width) / 2,
                                               float(ScreenHeight() - banner->Height) / 2);
}

TextureResource* Picture(std::string_view name) {
    TextureCache* cache = Installed<TextureCache>::Find();
    return cache ? cache->GetBmpTexture(fmt::format("{}{}", Folder, name), "HUD\\") : nullptr;
}

void DrawText(int x, int y, std::string_view text, Argb colour, int font) {
    Installed<OverlayQueue>::Get().QueueText(x, y, text, colour, font);
}

void DrawCentred(int centreX, int y, std::string_view text, Argb colour, int font) {
    DrawText(centreX - GetTextWidth(text, font) / 2, y, text, colour, font);
}

// A text cut to a width in pixels.
std::string CutTo(std::string text, int width, int font) {
    while (!text.empty() && GetTextWidth(text, font) > width) text.pop_back();
    return text;
}

// The first item that the soldier starts with in his hands, made of its type; none without one or
// when its type is unknown here.
std::optional<Item> HandsItemOf(const ScenarioSoldier& soldier) {
    for (const ScenarioItem& item : soldier.Items) {
        if (item.Into != HandsPlace) continue;
        const ItemType* type = FindItemTypeByName(item.Item);
        if (!type) return std::nullopt;
        return std::optional<Item>(std::in_place, *type);
    }
    return std::nullopt;
}

int NumberIn(const EditBox& box) {
    int value = 0;
    const std::string& text = box.Text();
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

const ScenarioRole* RoleOfSide(const SideManager& sides, int side) {
    const MPSide* found = sides.Side(side);
    const Scenario& scenario = sides.CurrentScenario();
    int role = found ? found->Player.AssignedToRole : -1;
    return role >= 0 && role < int(scenario.Roles.size()) ? &scenario.Roles[std::size_t(role)]
                                                          : nullptr;
}

void SendToAll(const MessageNode& node) {
    BroadcastMessage(node);
    ApplyMessage(node);
}

}  // namespace

SessionSetupScreen::SessionSetupScreen() : MenuScreen(ScreenId::SessionSetup) {
    SetHidden(false);
    ShowBranding = false;
    m_List = std::make_unique<ScenarioList>();
    AddFormPicture(*this, 40.6f, 30, Folder, "SessionConfiguringBackground.w9b");
    m_TabContents =
        AddFormPicture(*this, 69.53125f, 94.53125f, Folder, "MultiplayerTabContents.w9b");
    AddFormPicture(*this, 525, 87, Folder, "MapPreview.w9b");
    AddFormPicture(*this, 522, 248, Folder, "MatchSettings.w9b");
    for (int row = 0; row < MaxRows; ++row) {
        float y = RowTop + RowStep * float(row);
        m_NameButtons[std::size_t(row)] =
            AddFormPicture(*this, 82.5f, y + 1.5f, Folder, fmt::format("LineMap{}.w9b", row + 1));
        m_NameButtons[std::size_t(row)]->OnLeftRelease = [this, row](GuiControl&) {
            SelectRow(row);
        };
        GuiControl* role = AddFormArea(*this, 228, y + 1, 115, 21);
        role->OnLeftRelease = [this, row](GuiControl&) { StepRole(row, 1); };
        role->OnRightRelease = [this, row](GuiControl&) { StepRole(row, -1); };
        m_RoleCells[std::size_t(row)] = role;
        m_Dismiss[std::size_t(row)] =
            AddFormButton(*this, 472, y, Folder, "DismissBtn", true, [this, row] { Dismiss(row); });
    }
    m_SoldierCount = AddFormArea(*this, 348, 118, 91, 185);
    m_SoldierCount->OnLeftPress = [this](GuiControl&) {
        int row = RowUnderPointer();
        if (row == NoRow) return;
        SelectRow(row);
        const ScenarioRole* role = RoleOfSide(TheSides(), row);
        if (!role) return;
        for (std::size_t slot = 0; slot < role->Soldiers.size(); ++slot)
            if (!role->SoldierEnabled[slot]) return ToggleSoldier(row, int(slot));
    };
    m_SoldierCount->OnRightPress = [this](GuiControl&) {
        int row = RowUnderPointer();
        if (row == NoRow) return;
        SelectRow(row);
        const ScenarioRole* role = RoleOfSide(TheSides(), row);
        if (!role) return;
        for (std::size_t slot = role->Soldiers.size(); slot-- > 0;)
            if (role->SoldierEnabled[slot]) return ToggleSoldier(row, int(slot));
    };
    m_ColourArea = AddFormArea(*this, 447, 116, 25, 185);
    m_ColourArea->OnLeftRelease = [this](GuiControl&) { StepColour(RowUnderPointer(), 1); };
    m_ColourArea->OnRightRelease = [this](GuiControl&) { StepColour(RowUnderPointer(), -1); };
    m_Chat = m_Boxes.Add(*this, 83, 363, 413, 120, 2, Black);
    m_Boxes.SkipOnTab(m_Chat);
    m_ChatPanel = AddFormArea(*this, 83, 377, 410, 56);
    m_CloseButton = AddFormButton(*this, 653, 513, Folder, "CloseBtn", false, [this] { Leave(); });
    m_StartButton = AddFormButton(*this, 522, 512, Folder, "StartBtn", true, [this] { Start(); });
    m_AddButton =
        AddFormButton(*this, 446, 308, Folder, "AddAISideBtn", true, [this] { AddComputerSide(); });
    for (int level = 0; level < 3; ++level) {
        GuiControl* button = AddFormButton(*this, 170 + 90 * float(level), 308, Folder,
                                           fmt::format("AILevel{}Btn", level), false, {});
        button->Toggle = true;
        button->OnLeftRelease = [this, level](GuiControl& pressed) {
            ReleaseButton(pressed);
            for (int other = 0; other < 3; ++other)
                if (other != level) m_LevelButtons[std::size_t(other)]->Checked = false;
        };
        m_LevelButtons[std::size_t(level)] = button;
    }
    m_LevelButtons[1]->Checked = true;
    m_PlayersTab = AddFormButton(*this, 50.78125f, 42.1875f, Folder, "MultiplayerTab", false,
                                 [this] { ShowScenarioTab(false); });
    m_ScenarioTab = AddFormButton(*this, 188.28125f, 41.40625f, Folder, "ScenarioTab", true,
                                  [this] { ShowScenarioTab(true); });
    m_SoldierPanel = AddFormArea(*this, 101.5625f, 468.75f, 373.4375f, 51.5625f);
    m_SoldierPanel->OnLeftRelease = [this](GuiControl& panel) {
        if (m_SelectedRow == NoRow) return;
        ToggleSoldier(m_SelectedRow, (PointerX() - panel.X) / LayoutX(SoldierColumn));
    };
    m_Browser = AddFormArea(*this, 82, 116, 413, 255);
    m_Browser->OnLeftRelease = [this](GuiControl& browser) {
        int line = (PointerY() - browser.Y) / LayoutY(18) + m_BrowserTop;
        if (line >= 0 && line < int(m_List->Entries().size())) m_SelectedEntry = line;
    };
    m_OkButton = AddFormButton(*this, 335.15625f, 500.78125f, Folder, "ScenarioOKBtn", false,
                               [this] { ChooseSelectedScenario(); });
    m_CancelButton = AddFormButton(*this, 421.09375f, 500.78125f, Folder, "ScenarioCancelBtn",
                                   false, [this] { ShowScenarioTab(false); });
    m_Hour = m_Boxes.Add(*this, 670.3125f, 273.4375f, 22, 2, 2);
    m_Minute = m_Boxes.Add(*this, 695.3125f, 273.4375f, 22, 2, 2);
    m_TimeLimit = m_Boxes.Add(*this, 665.625f, 297.65625f, 57.8125f, 5, 6);
    m_PauseTime = m_Boxes.Add(*this, 665.625f, 320.3125f, 57.8125f, 5, 6);
    for (EditBox* box : {m_Hour, m_Minute, m_TimeLimit, m_PauseTime}) box->DigitsOnly = true;
    auto flags = [this] {
        if (!IsHost()) return;
        SendToAll(BuildPauseRulesSetting(MessageKind::SettingChanged, m_PenaltyBox->Checked,
                                         m_ByTeamBox->Checked));
    };
    m_PenaltyBox = AddFormButton(*this, 701.5625f, 340.625f, Folder, "CheckBox", false, flags);
    m_ByTeamBox = AddFormButton(*this, 701.5625f, 367.96875f, Folder, "CheckBox", false, flags);
    m_PenaltyBox->Toggle = m_ByTeamBox->Toggle = true;
    m_Slider = AddFormArea(*this, 609.375f, 395.3125f, 114.0625f, 18.75f);
    m_Slider->OnLeftRelease = [this](GuiControl& slider) {
        if (!IsHost()) return;
        float s =
            std::clamp(float(PointerX() - slider.X) / float(std::max(1, slider.Width)), 0.0f, 1.0f);
        float scale = SlowMotionScaleAt(s);
        SendToAll(BuildSlowMotionSetting(MessageKind::SettingChanged, scale > 0, scale));
    };
    // Only the host changes the match settings; a player sees them under a veil.
    m_Disabler = AddFormPicture(*this, 533.6f, 270.313f, Folder, "Disabler.w9b");
    m_ChatLines.InitInControl(*m_ChatPanel, 0, 0, 2);
    m_Information.Init(LayoutX(190), LayoutY(73), LayoutX(538), LayoutY(426), 2);
    AddTitleBackground();

    SetSessionScreen(this);
    ChooseFirstScenario();
    // The player takes the first free role at once: the host now, a client once the host has told
    // it the sides.
    m_FirstFrame = true;
}

SessionSetupScreen::~SessionSetupScreen() {
    // A screen gone is nobody's to listen: the one it replaced may be gone too.
    if (CurrentSessionScreen() == this) SetSessionScreen(nullptr);
}

bool SessionSetupScreen::IsHost() const { return CurrentNetworkRole() != NetworkRole::Client; }

bool SessionSetupScreen::Locked() const { return m_Starting; }

bool SessionSetupScreen::MayEditRow(int row) const {
    const SideManager& sides = TheSides();
    const MPSide* side = sides.Side(row);
    if (!side || Locked()) return false;
    return row == sides.LocalSide() || (IsHost() && side->Player.AI);
}

void SessionSetupScreen::ChooseFirstScenario() {
    SideManager& sides = TheSides();
    Scenario& current = sides.CurrentScenario();
    if (!IsHost()) return;  // the host's choice comes with its settings
    const ScenarioListEntry* entry = nullptr;
    if (!current.Roles.empty()) entry = m_List->FindByGuid(current.GUID);
    const Config* config = Installed<Config>::Find();
    if (!entry && config) entry = m_List->FindByGuid(config->LastScenario);
    for (const ScenarioListEntry& each : m_List->Entries())
        if (!entry && each.Readable) entry = &each;
    if (!entry) return;
    std::optional<Scenario> read = LoadScenarioFile(entry->Path);
    if (!read) return;
    SendToAll(BuildSummarySetting(MessageKind::SettingChanged, ScenarioSummary::From(*read)));
}

int SessionSetupScreen::RowUnderPointer() const {
    int row = int(float(PointerY() - LayoutY(RowTop)) / (RowStep * ScreenScaleY()));
    return row >= 0 && row < TheSides().Count() && row < MaxRows ? row : NoRow;
}

void SessionSetupScreen::StepRole(int row, int step) {
    SelectRow(row);
    if (!MayEditRow(row)) return;
    int roles = int(TheSides().CurrentScenario().Roles.size());
    int role = NextFreeRole(TheSides(), row, roles, step);
    RequestSetting(BuildRoleSetting(MessageKind::SettingRequest, row, role));
}

void SessionSetupScreen::ToggleSoldier(int row, int slot) {
    if (!MayEditRow(row)) return;
    const ScenarioRole* role = RoleOfSide(TheSides(), row);
    if (!role || slot < 0 || slot >= int(role->Soldiers.size())) return;
    bool enabled = !role->SoldierEnabled[std::size_t(slot)];
    // A role always keeps one soldier.
    int left = 0;
    for (std::size_t each = 0; each < role->Soldiers.size(); ++each)
        if (role->SoldierEnabled[each] && int(each) != slot) ++left;
    if (!enabled && left == 0) return;
    RequestSetting(BuildSoldierSlotSetting(
        MessageKind::SettingRequest, TheSides().Side(row)->Player.AssignedToRole, slot, enabled));
}

void SessionSetupScreen::StepColour(int row, int step) {
    if (row == NoRow || !IsHost() || Locked()) return;
    SideManager& sides = TheSides();
    const ScenarioRole* role = RoleOfSide(sides, row);
    if (!role) return;
    Scenario& scenario = sides.CurrentScenario();
    int count = std::max(2, sides.Count());
    int colour = role->Color;
    int index = sides.Side(row)->Player.AssignedToRole;
    for (int tries = 0; tries < 2; ++tries) {
        colour = ((colour + step) % count + count) % count;
        int before = scenario.Roles[std::size_t(index)].Color;
        scenario.Roles[std::size_t(index)].Color = colour;
        bool same = EverySideShareOneColour(sides, scenario);
        scenario.Roles[std::size_t(index)].Color = before;
        if (!same) break;
    }
    SendToAll(BuildRoleColourSetting(MessageKind::SettingChanged, index, colour));
}

void SessionSetupScreen::AddComputerSide() {
    SideManager& sides = TheSides();
    int level = -1;
    for (int each = 0; each < 3; ++each)
        if (m_LevelButtons[std::size_t(each)]->Checked) level = each;
    if (!IsHost() || level < 0 || sides.Count() >= MaxRows) return;
    int side = sides.AddSide(true);
    if (side < 0) return;
    MPSide& added = *sides.Side(side);
    added.AiLevel = level;
    added.Player.SetName(std::string(GetLocalString(ComputerName)) +
                         std::string(GetLocalString(FirstLevelName + level)));
    BroadcastMessage(BuildSideTableMessage(sides));
    SelectRow(sides.LocalSide());
}

void SessionSetupScreen::Dismiss(int row) {
    SideManager& sides = TheSides();
    const MPSide* side = sides.Side(row);
    if (!side || !IsHost() || row == sides.LocalSide()) return;
    if (!side->Player.AI &&
        ShowMessageBox(std::string(GetLocalString(DismissText)) + side->Player.PlayerName + "?",
                       BoxAnswer::Yes | BoxAnswer::No) != BoxAnswer::Yes)
        return;
    KickSide(row);
    m_SelectedRow = NoRow;
}

void SessionSetupScreen::SendChat() {
    if (m_Chat->Text().empty()) return;
    ChatSend(m_Chat->Text(), false);
    m_Chat->SetText("");
}

void SessionSetupScreen::Start() {
    SideManager& sides = TheSides();
    Scenario& scenario = sides.CurrentScenario();
    if (IsHost()) {
        if (EverySideShareOneColour(sides, scenario)) {
            ShowMessageBox(GetLocalString(SameColourText), BoxAnswer::Ok);
            return;
        }
        const MPSide* local = sides.Side(sides.LocalSide());
        if (local && local->Player.AssignedToRole == -1 && !IsDedicatedServer() &&
            ShowMessageBox(GetLocalString(NoOwnRoleText), BoxAnswer::Yes | BoxAnswer::No) !=
                BoxAnswer::Yes)
            return;
        bool removed = false;
        for (int side = sides.Count() - 1; side >= 0; --side) {
            const MPSide* each = sides.Side(side);
            if (each->Player.AI && each->Player.AssignedToRole == -1) {
                sides.RemoveSide(side);
                removed = true;
            }
        }
        if (removed) BroadcastMessage(BuildSideTableMessage(sides));
        BroadcastMessage(MessageNode::Make(MessageKind::GameOptions));
    }
    for (int side = 0; side < sides.Count(); ++side) sides.Side(side)->Ready = false;
    SetNetworkGameState(NetworkGameState::Starting);
    FindGameMode()->SetType(GameType::Multiplayer);
    if (GameRequests* requests = FindGameRequests()) requests->PostNewGame();
}

void SessionSetupScreen::Leave() {
    bool players = false;
    if (const ServerSession* server = FindServerSession()) players = !server->Players().empty();
    int question = IsHost() ? (players ? LeaveHostText : 0) : LeaveClientText;
    if (question != 0 &&
        ShowMessageBox(GetLocalString(question), BoxAnswer::Yes | BoxAnswer::No) != BoxAnswer::Yes)
        return;
    CloseNetworkTransport();
    SwitchScreenAfterFrame(ScreenId::NewGame);
}

void SessionSetupScreen::ShowScenarioTab(bool shown) {
    if (shown && !IsHost()) return;
    m_ScenarioTab->Checked = m_ScenarioTab->Pressed = shown;
    m_PlayersTab->Checked = m_PlayersTab->Pressed = !shown;
    m_SelectedEntry = -1;
    const std::string& guid = TheSides().CurrentScenario().GUID;
    for (std::size_t index = 0; shown && index < m_List->Entries().size(); ++index)
        if (m_List->Entries()[index].GUID == guid) m_SelectedEntry = int(index);
}

void SessionSetupScreen::ChooseSelectedScenario() {
    if (!IsHost() || m_SelectedEntry < 0 || m_SelectedEntry >= int(m_List->Entries().size()))
        return;
    const ScenarioListEntry& entry = m_List->Entries()[std::size_t(m_SelectedEntry)];
    std::optional<Scenario> read = entry.Readable ? LoadScenarioFile(entry.Path) : std::nullopt;
    if (!read) return;
    if (Config* config = Installed<Config>::Find()) {
        config->LastScenario = read->GUID;
        SaveNetworkSettings();
    }
    SendToAll(BuildSummarySetting(MessageKind::SettingChanged, ScenarioSummary::From(*read)));
    ShowScenarioTab(false);
}

void SessionSetupScreen::OnMatchStarting() {
    m_StartButton->Disabled = false;
    m_ChatLines.AddLine(GetLocalString(StartingText), Black, 6);
    m_Starting = true;
    m_Countdown = CountdownSeconds;
}

void SessionSetupScreen::OnChatLine(std::string_view text, std::uint32_t colour) {
    m_ChatLines.AddLine(text, colour, 1);
}

void SessionSetupScreen::OnScenarioChosen(bool present) {
    bool was = m_WaitingForScenario;
    m_WaitingForScenario = !present;
    if (!IsHost() && (present != !was || !present))
        m_ChatLines.AddLine(GetLocalString(OtherScenarioText), Black, 6);
    SyncSettingBoxes();
}

void SessionSetupScreen::StartFromCommand() {
    if (IsHost() && !m_StartButton->Disabled) Start();
}

void SessionSetupScreen::SyncSettingBoxes() {
    const Scenario& scenario = TheSides().CurrentScenario();
    if (!m_Hour->Focused) m_Hour->SetText(fmt::format("{:02}", scenario.StartHour));
    if (!m_Minute->Focused) m_Minute->SetText(fmt::format("{:02}", scenario.StartMinute));
    if (!m_TimeLimit->Focused)
        m_TimeLimit->SetText(std::to_string(int(scenario.Rules.TimeLimit / 60)));
    if (!m_PauseTime->Focused) m_PauseTime->SetText(std::to_string(int(scenario.Rules.PauseTime)));
    m_PenaltyBox->Checked = m_PenaltyBox->Pressed = scenario.Rules.PauseOutPenalty;
    m_ByTeamBox->Checked = m_ByTeamBox->Pressed = scenario.Rules.PauseTimeByTeam;
}

// The host's typing in the setting boxes goes to everybody as it changes the scenario.
void SessionSetupScreen::TakeSettingBoxes() {
    if (!IsHost()) return;
    const Scenario& scenario = TheSides().CurrentScenario();
    if (m_Hour->Focused || m_Minute->Focused) {
        int hour = NumberIn(*m_Hour) % 24, minute = NumberIn(*m_Minute) % 60;
        if (hour != scenario.StartHour || minute != scenario.StartMinute)
            SendToAll(BuildStartTimeSetting(MessageKind::SettingChanged,
                                            float(hour) + float(minute) / 60.0f + 0.0001f));
    }
    if (m_TimeLimit->Focused && NumberIn(*m_TimeLimit) != int(scenario.Rules.TimeLimit / 60))
        SendToAll(
            BuildTimeLimitSetting(MessageKind::SettingChanged, float(NumberIn(*m_TimeLimit) * 60)));
    if (m_PauseTime->Focused && NumberIn(*m_PauseTime) != int(scenario.Rules.PauseTime))
        SendToAll(
            BuildPauseTimeSetting(MessageKind::SettingChanged, float(NumberIn(*m_PauseTime))));
}

void SessionSetupScreen::UpdateControls() {
    const SideManager& sides = TheSides();
    bool scenarioTab = m_ScenarioTab->Checked;
    int withRole = 0;
    for (int side = 0; side < sides.Count(); ++side)
        if (RoleOfSide(sides, side)) ++withRole;
    if (IsHost())
        m_StartButton->Disabled = withRole < 2 || scenarioTab;
    else if (!m_Starting)
        m_StartButton->Disabled = true;
    for (int row = 0; row < MaxRows; ++row) {
        bool beyond = row >= sides.Count();
        m_Dismiss[std::size_t(row)]->Disabled = !IsHost() || row == sides.LocalSide() || beyond;
        m_Dismiss[std::size_t(row)]->Hidden = scenarioTab || beyond;
        m_NameButtons[std::size_t(row)]->Hidden = scenarioTab || beyond || m_WaitingForScenario;
        m_RoleCells[std::size_t(row)]->Hidden = m_NameButtons[std::size_t(row)]->Hidden;
        m_RoleCells[std::size_t(row)]->Disabled = !MayEditRow(row);
    }
    m_SoldierPanel->Hidden = m_SoldierCount->Hidden = m_ColourArea->Hidden = scenarioTab;
    m_SoldierPanel->Disabled =
        m_SelectedRow == NoRow || !MayEditRow(m_SelectedRow) || !RoleOfSide(sides, m_SelectedRow);
    m_AddButton->Hidden = scenarioTab;
    m_AddButton->Disabled = !IsHost() || sides.Count() >= MaxRows;
    for (GuiControl* level : m_LevelButtons) level->Hidden = scenarioTab || !IsHost();
    m_ColourArea->Disabled = m_SelectedRow == NoRow || Locked() || withRole < 2 || !IsHost();
    m_ScenarioTab->Disabled = !IsHost();
    m_TabContents->Hidden = scenarioTab;
    m_Browser->Hidden = m_OkButton->Hidden = m_CancelButton->Hidden = !scenarioTab;
    m_OkButton->Disabled = m_SelectedEntry < 0;
    for (EditBox* box : {m_Hour, m_Minute, m_TimeLimit, m_PauseTime}) box->Disabled = !IsHost();
    m_PenaltyBox->Disabled = m_ByTeamBox->Disabled = !IsHost();
    m_Disabler->Hidden = IsHost();
    m_Chat->Y = LayoutY(scenarioTab ? 407.5f : 364);
    m_ChatPanel->Y = LayoutY(scenarioTab ? 421.5f : 378);
    m_ChatLines.Y = m_ChatPanel->Y;
}

void SessionSetupScreen::DrawRows() {
    const SideManager& sides = TheSides();
    TextureResource* on = Picture("Mannequin.w9b");
    TextureResource* off = Picture("Mannequin_Disabled.w9b");
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    for (int row = 0; row < sides.Count() && row < MaxRows; ++row) {
        const MPSide& side = *sides.Side(row);
        const GuiControl& name = *m_NameButtons[std::size_t(row)];
        Argb ink = row == sides.LocalSide() ? Yellow : NameInk;
        DrawText(name.X + LayoutX(21), name.Y + LayoutY(3),
                 CutTo(side.Player.PlayerName, LayoutX(120), 5), ink, 5);
        const ScenarioRole* role = RoleOfSide(sides, row);
        const GuiControl& cell = *m_RoleCells[std::size_t(row)];
        std::string roleName =
            role ? role->Name
                 : std::string(GetLocalString(side.Player.AI ? ComputerNoRoleText : NoRoleText));
        DrawText(cell.X + LayoutX(4), cell.Y + LayoutY(3), CutTo(roleName, cell.Width - 8, 2),
                 role             ? Black
                 : side.Player.AI ? Red
                                  : Green,
                 2);
        if (!role) continue;
        int y = LayoutY(118 + RowStep * float(row));
        if (TextureResource* tile = Picture(fmt::format("TeamColor{}.w9b", role->Color)))
            overlay.QueueSprite(tile, float(m_ColourArea->X), float(y));
        float x = float(m_SoldierCount->X + LayoutX(5));
        for (std::size_t slot = 0; slot < role->Soldiers.size(); ++slot) {
            TextureResource* figure = role->SoldierEnabled[slot] ? on : off;
            if (!figure) continue;
            overlay.QueueSpriteScaled(figure, x, float(y), 0.35f, 0.4f);
            x += figure->Width * 0.35f + 2;
        }
    }
    if (m_SelectedRow != NoRow && m_SelectedRow < sides.Count())
        if (TextureResource* mark = Picture("Selection.w9b"))
            overlay.QueueSprite(mark, float(LayoutX(78)),
                                float(LayoutY(RowTop + RowStep * float(m_SelectedRow))));
}

void SessionSetupScreen::DrawSoldiers() {
    const ScenarioRole* role = RoleOfSide(TheSides(), m_SelectedRow);
    if (!role) return;
    int column = LayoutX(SoldierColumn);
    const GuiControl& panel = *m_SoldierPanel;
    bool pointed = PointerX() >= panel.X && PointerX() < panel.X + panel.Width &&
                   PointerY() >= panel.Y && PointerY() < panel.Y + panel.Height;
    std::string hint;
    for (std::size_t slot = 0; slot < role->Soldiers.size(); ++slot) {
        const ScenarioSoldier& soldier = role->Soldiers[slot];
        int x = panel.X + int(slot) * column;
        bool enabled = role->SoldierEnabled[slot];
        if (TextureResource* figure = Picture(enabled ? "Mannequin.w9b" : "Mannequin_Disabled.w9b"))
            Installed<OverlayQueue>::Get().QueueSprite(figure, float(x + column / 2 - 20),
                                                       float(panel.Y));
        std::optional<Item> held = HandsItemOf(soldier);
        if (held) {
            DrawItemPicture(*held, float(x + LayoutX(44)), float(panel.Y + LayoutY(8)),
                            float(LayoutX(HandsIconSize)), float(LayoutY(HandsIconSize)));
            if (pointed && (PointerX() - panel.X) / column == int(slot)) hint = DescribeItem(*held);
        }
        // A name too long for the title font is written whole in a smaller one before it is cut.
        int font = enabled ? 7 : 1;
        if (enabled && GetTextWidth(soldier.Name, font) > column - 4) font = 4;
        DrawCentred(x + column / 2, panel.Y + LayoutY(41), CutTo(soldier.Name, column - 4, font),
                    enabled ? White : Grey, font);
    }
    SetControlHint(*m_SoldierPanel, hint);
}

void SessionSetupScreen::DrawBrowser() {
    const auto& entries = m_List->Entries();
    int line = LayoutY(18);
    int rows = m_Browser->Height / line;
    if (m_SelectedEntry >= 0) {
        if (m_SelectedEntry < m_BrowserTop) m_BrowserTop = m_SelectedEntry;
        if (m_SelectedEntry >= m_BrowserTop + rows) m_BrowserTop = m_SelectedEntry - rows + 1;
    }
    int font = ScreenWidth() > 800 ? 2 : 0;
    for (int index = m_BrowserTop; index < int(entries.size()) && index < m_BrowserTop + rows;
         ++index) {
        const ScenarioListEntry& entry = entries[std::size_t(index)];
        int y = m_Browser->Y + (index - m_BrowserTop) * line;
        if (index == m_SelectedEntry)
            Installed<OverlayQueue>::Get().QueueText(m_Browser->X, y, ">", Black, font);
        std::string file = entry.Path.substr(entry.Path.find_last_of('\\') + 1);
        if (file.size() > 4) file.resize(file.size() - 4);
        Argb ink = entry.Readable ? Black : Grey;
        DrawText(m_Browser->X + LayoutX(6), y, file, ink, font);
        DrawText(m_Browser->X + LayoutX(162), y, entry.Sector, ink, font);
        DrawText(m_Browser->X + LayoutX(346), y, std::to_string(entry.NumRoles), ink, font);
    }
}

void SessionSetupScreen::DrawSettings() {
    const Scenario& scenario = TheSides().CurrentScenario();
    DrawText(LayoutX(688), LayoutY(274), ":", Black, 6);
    DrawText(LayoutX(726), LayoutY(299), GetLocalString(MinutesText), Black, 2);
    float s = SliderPositionFor(scenario.Rules.SlowMotion, scenario.Rules.SlowMotionScale);
    int thumb = m_Slider->X + int(s * float(m_Slider->Width));
    std::string factor = "-";
    if (s > 0 && scenario.Rules.SlowMotionScale > 0) {
        int whole = int(1.0f / scenario.Rules.SlowMotionScale);
        factor = std::to_string(whole);
        if (whole < 10)
            factor += "," + std::to_string(int(10.0f / scenario.Rules.SlowMotionScale) % 10);
        factor += "X";
    }
    DrawCentred(thumb, m_Slider->Y, factor, Black, 6);
    m_Information.FreeLines();
    const ScenarioListEntry* shown = nullptr;
    if (m_ScenarioTab->Checked && m_SelectedEntry >= 0)
        shown = &m_List->Entries()[std::size_t(m_SelectedEntry)];
    int type = shown ? int(shown->GameType) : int(scenario.Rules.GameType);
    m_Information.AddLine(
        std::string(GetLocalString(KindLabel)) + std::string(GetLocalString(GameTypeNames + type)),
        Black, 2);
    m_Information.AddLine(
        std::string(GetLocalString(SectorLabel)) + (shown ? shown->Sector : scenario.Sector), Black,
        2);
    m_Information.AddLine(shown ? shown->Desc : scenario.Desc, Black, 2);
    m_Information.Draw(0);
}

// The plan of the scenario's level beside the settings: the current scenario's with its soldiers
// on the players' tab, the selected entry's on the scenario tab.
void SessionSetupScreen::DrawMapPreview(float frameTime) {
    const SideManager& sides = TheSides();
    if (!m_ScenarioTab->Checked) {
        // A scenario whose file has not come yet has no level to show.
        if (!sides.CurrentScenario().Loaded) return;
        m_Preview.DrawPlan(sides.CurrentScenario().Sector, PreviewX, PreviewY);
        m_Preview.DrawSigns(sides, sides.CurrentScenario(), m_SelectedRow, PreviewX, PreviewY,
                            frameTime);
    } else if (m_SelectedEntry >= 0 && m_SelectedEntry < int(m_List->Entries().size())) {
        m_Preview.DrawPlan(m_List->Entries()[std::size_t(m_SelectedEntry)].Sector, PreviewX,
                           PreviewY);
    }
}

void SessionSetupScreen::Draw(float frameTime) {
    if (std::exchange(TheSides().FiguresPending, false)) OpenMultiplayerStatistics();
    TakeSettingBoxes();
    SyncSettingBoxes();
    UpdateControls();
    MenuScreen::Draw(frameTime);
    if (m_WaitingForScenario) {
        DrawWaitingPicture();
        DrawCentred(ScreenWidth() / 2, ScreenHeight() / 2, GetLocalString(WaitingText), White, 2);
        return;
    }
    if (m_ScenarioTab->Checked) {
        DrawBrowser();
    } else {
        DrawRows();
        DrawSoldiers();
    }
    DrawSettings();
    DrawMapPreview(frameTime);
    m_ChatLines.Draw(frameTime);
    if (!IsHost() && m_Starting) {
        m_Countdown -= frameTime;
        if (m_Countdown <= 0) {
            m_Starting = false;
            Start();
            return;
        }
        DrawWaitingPicture();
        DrawCentred(ScreenWidth() / 2, ScreenHeight() / 2 - GetTextHeight("H", 5) / 2,
                    std::string(GetLocalString(CountdownText)) + std::to_string(int(m_Countdown)),
                    White, 5);
    }
    if (m_FirstFrame && !IsDedicatedServer() && (IsHost() || TheSides().Count() > 1)) {
        m_FirstFrame = false;
        const SideManager& sides = TheSides();
        const MPSide* local = sides.Side(sides.LocalSide());
        if (local && local->Player.AssignedToRole == -1) StepRole(sides.LocalSide(), 1);
    }
}

bool SessionSetupScreen::OnCharacter(std::uint8_t code) {
    if (code == '\t' || code == '\r' || code == 0x1B) return false;
    return m_Boxes.HandleCharacter(code);
}

bool SessionSetupScreen::OnKey(int code) {
    if (m_Boxes.HandleKey(code)) return true;
    switch (code) {
        case VirtualKey::Tab: m_Boxes.FocusNext(IsKeyHeld(VirtualKey::Shift)); return true;
        case VirtualKey::Return:
            // Return in the chat is the chat's, typed or not; in a box of the settings, or with
            // no box taking the typing, it is the tab's button.
            if (m_Boxes.Focused() == m_Chat) {
                SendChat();
            } else if (m_ScenarioTab->Checked) {
                if (!m_OkButton->Disabled) ClickAsIfPointed(*m_OkButton);
            } else if (!m_StartButton->Disabled) {
                ClickAsIfPointed(*m_StartButton);
            }
            return true;
        case VirtualKey::Escape:
            ClickAsIfPointed(m_ScenarioTab->Checked ? *m_CancelButton : *m_CloseButton);
            return true;
        case VirtualKey::Up:
        case VirtualKey::Down: {
            int step = code == VirtualKey::Up ? -1 : 1;
            if (m_ScenarioTab->Checked) {
                int count = int(m_List->Entries().size());
                if (count > 0) m_SelectedEntry = std::clamp(m_SelectedEntry + step, 0, count - 1);
            } else if (m_SelectedRow != NoRow) {
                m_SelectedRow = std::clamp(m_SelectedRow + step, 0, TheSides().Count() - 1);
            }
            return true;
        }
        default: return false;
    }
}

void SessionSetupScreen::OnMouseWheel(float notches) {
    if (!m_ScenarioTab->Checked) return;
    m_BrowserTop = std::max(0, m_BrowserTop - int(notches));
}

}  // namespace w9
