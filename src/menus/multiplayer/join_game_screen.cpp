#include "menus/multiplayer/join_game_screen.h"

#include <cmath>

#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/settings/config.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "gui/message_box.h"
#include "multiplayer/network_game.h"
#include "multiplayer/session/client_session.h"
#include "multiplayer/side_manager.h"
#include "platform/net/net_result.h"
#include "platform/system/virtual_keys.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "world/game_mode.h"
#include "world/game_requests.h"

namespace w9 {
namespace {

constexpr std::string_view Folder = "Menu\\Multiplayer\\StartClient\\";
constexpr std::string_view HostFolder = "Menu\\Multiplayer\\HostServer\\";
constexpr int FirstHelpText = 562;
constexpr int ConnectingText = 570;
constexpr int SearchingText = 571;
constexpr int ConnectedText = 572;
constexpr int NotConnectedText = 573;
constexpr int JoinFailedText = 574;
constexpr int SearchFailedText = 575;
constexpr int OpenText = 576;
constexpr int RunningText = 577;
constexpr int MillisecondsText = 578;
constexpr int OtherVersionText = 1010;
constexpr int OtherItemDataText = 1011;
constexpr Argb Yellow = 0xFFFFFF00u;
constexpr Argb White = 0xFFFFFFFFu;
constexpr int StatusFont = 2;

ClientSession* Client() { return FindClientSession(); }

bool Cancelled(std::int32_t code) { return code == std::int32_t(NetResult::Cancelled); }

std::vector<TableCell> CellsOf(const HostEntry& host) {
    std::vector<TableCell> cells;
    for (std::string& text : HostRowTexts(host)) cells.emplace_back(std::move(text));
    return cells;
}

}  // namespace

std::vector<std::string> HostRowTexts(const HostEntry& host) {
    std::uint32_t roundTrip = std::min<std::uint32_t>(host.Answer.RoundTripMs, 999);
    bool running = host.Info && host.Info->GameState != 0;
    return {host.Answer.From.ToText(),
            std::to_string(roundTrip) + std::string(GetLocalString(MillisecondsText)),
            std::string(GetLocalString(running ? RunningText : OpenText)), host.Answer.SessionName};
}

JoinGameScreen::JoinGameScreen() : MenuScreen(ScreenId::JoinGame) {
    SetHidden(false);
    ShowBranding = false;
    // The desk lies under the screen's controls, the menu's backdrop under the desk.
    AddFormPicture(*this, 40, 30, Folder, "Background.w9b");
    m_ConnectButton =
        AddFormButton(*this, 566, 513, Folder, "ConnectBtn", true, [this] { Connect(); });
    m_Close = AddFormButton(*this, 652, 513, HostFolder, "HS_CloseBtn", false,
                            [] { SwitchScreenAfterFrame(ScreenId::MultiplayerMenu); });
    m_SearchButton =
        AddFormButton(*this, 337, 307, Folder, "SearchBtn", true, [this] { Search(); });
    m_StopButton = AddFormButton(*this, 337, 307, Folder, "StopBtn", false, [this] { Stop(); });
    m_Refresh = AddFormButton(*this, 418, 307, Folder, "RefreshBtn", true, [this] {
        Stop();
        Search();
    });
    m_Name = m_Boxes.Add(*this, 234, 391, 252, 120);
    m_Password = m_Boxes.Add(*this, 234, 415, 252, 20);
    m_Password->Password = true;
    m_Address = m_Boxes.Add(*this, 234, 440, 252, 120);
    m_TcpIp = AddFormButton(*this, 315, 363, HostFolder, "TCPIPBtn", false, {});
    m_Modem = AddFormButton(*this, 405, 363, HostFolder, "ModemBtn", false, {});
    m_TcpIp->Toggle = m_Modem->Toggle = true;
    m_TcpIp->OnLeftPress = m_TcpIp->OnLeftRelease = [](GuiControl&) {};
    m_Modem->OnLeftPress = m_Modem->OnLeftRelease = [](GuiControl&) {};
    m_Modem->Disabled = true;
    m_HelpPanel = AddFormArea(*this, 530, 91, 201, 150);
    m_HostPanel = AddFormArea(*this, 83, 116, 411, 186);
    m_HostPanel->OnLeftPress = [this](GuiControl&) {
        SelectRow(m_Table.RowAt(PointerX(), PointerY()));
    };
    AddFormArea(*this, 82, 308, 249, 20);
    AddTitleBackground();

    m_Help.InitInControl(*m_HelpPanel, 2, 2, 2);
    for (int line = 0; line < 8; ++line) {
        int font = line == 0 ? 1 : line == 7 ? 3 : 2;
        Argb colour = line < 2 || line >= 6 ? Yellow : White;
        m_Help.AddLine(GetLocalString(FirstHelpText + line), colour, font);
    }
    std::vector<TableColumn> columns(4);
    for (auto [index, width, align] : {std::tuple{0, 125.0f, ColumnAlign::Left},
                                       {1, 33.0f, ColumnAlign::Centre},
                                       {2, 68.0f, ColumnAlign::Centre},
                                       {3, 162.0f, ColumnAlign::Centre}}) {
        columns[std::size_t(index)].Width = float(LayoutX(width));
        columns[std::size_t(index)].Align = align;
        columns[std::size_t(index)].FontSlot = 2;
    }
    m_Table.Init(std::move(columns), m_HostPanel->Width - LayoutX(19),
                 m_HostPanel->Height - LayoutY(22), m_HostPanel->X + LayoutX(19),
                 m_HostPanel->Y + LayoutY(22));
    m_Table.SetRowHeight(float(LayoutY(22)));
    m_Table.DefaultColour = White;
    // The selected host's row lies on the amber selection plate: dark text reads there.
    m_Table.SelectedColour = 0xFF1E1F12u;
    m_Table.CursorSelectedColour = 0xFF1E1F12u;

    FindGameMode()->SetType(GameType::Multiplayer);
    // A game played before is over: the session starts in its lobby.
    SetNetworkGameState(NetworkGameState::None);
    SetSessionScreen(this);
    const Config* config = Installed<Config>::Find();
    m_Address->SetText(config ? config->LastAddress : std::string{});
    const SideManager* sides = Sides();
    const MPSide* local = sides ? sides->Side(sides->LocalSide()) : nullptr;
    std::string name = config && !config->LastPlayerName.empty() ? config->LastPlayerName
                       : local                                   ? local->Player.PlayerName
                                                                 : std::string{};
    m_Name->SetText(name);
    m_Boxes.Focus(m_Address);
    if (BecomeNetworkClient() != 0) {
        m_TcpIp->Disabled = true;
        return;
    }
    m_TcpIp->Checked = m_TcpIp->Pressed = true;
    Search();
}

JoinGameScreen::~JoinGameScreen() {
    if (ClientSession* client = Client(); client && !client->Connected()) client->CancelAll();
    // A screen gone is nobody's to listen: the one it replaced may be gone too.
    if (CurrentSessionScreen() == this) SetSessionScreen(nullptr);
}

void JoinGameScreen::TakeFreshPlayerRecord() {
    SideManager* sides = Sides();
    MPSide* local = sides ? sides->Side(sides->LocalSide()) : nullptr;
    if (!local) return;
    local->Player.AI = false;
    local->Player.AssignedToRole = -1;
    local->Player.SetName(m_Name->Text());
}

void JoinGameScreen::Search() {
    ClientSession* client = Client();
    m_Table.Clear();
    m_Selected = -1;
    TakeFreshPlayerRecord();
    if (!client || !m_TcpIp->Checked) return;
    std::int32_t result = client->SearchHosts(m_Address->Text());
    if (result != 0) {
        ShowNetworkFailure("Could not start searching", result);
        return;
    }
    if (Config* config = Installed<Config>::Find()) {
        config->LastProvider = 0;
        config->LastAddress = m_Address->Text();
    }
}

void JoinGameScreen::Stop() {
    ClientSession* client = Client();
    if (!client) return;
    if (client->Connecting()) {
        client->CancelConnect();
    } else {
        client->StopSearch();
    }
}

void JoinGameScreen::Connect() {
    ClientSession* client = Client();
    if (!client || m_Selected < 0) return;
    HostCheck check = client->CheckHost(m_Selected);
    if (check == HostCheck::OtherVersion &&
        ShowMessageBox(GetLocalString(OtherVersionText), BoxAnswer::Yes | BoxAnswer::No) !=
            BoxAnswer::Yes)
        return;
    if (check == HostCheck::OtherItemData &&
        ShowMessageBox(GetLocalString(OtherItemDataText), BoxAnswer::Yes | BoxAnswer::No) !=
            BoxAnswer::Yes)
        return;
    TakeFreshPlayerRecord();
    client->StopSearch();
    std::int32_t result = client->Connect(m_Selected, m_Password->Text());
    if (result != 0) ShowNetworkFailure(GetLocalString(JoinFailedText), result);
}

void JoinGameScreen::OnHostFound(int hostId) {
    ClientSession* client = Client();
    const HostEntry* host = client ? client->FindHost(hostId) : nullptr;
    if (!host) return;
    std::vector<TableCell> cells = CellsOf(*host);
    for (int row = 0; row < m_Table.RowCount(); ++row) {
        if (m_Table.RowId(row) != hostId) continue;
        m_Table.SetRow(row, cells);
        return;
    }
    if (m_Table.RowCount() >= MaxRows) m_Table.RemoveRow(0);
    m_Table.AddRow(cells, White, hostId);
    if (m_Selected < 0) SelectRow(m_Table.RowCount() - 1);
}

void JoinGameScreen::OnConnectResult(std::int32_t code) {
    if (code != 0) {
        if (!Cancelled(code)) ShowNetworkFailure(GetLocalString(JoinFailedText), code);
        return;
    }
    if (Config* config = Installed<Config>::Find()) {
        const SideManager* sides = Sides();
        const MPSide* local = sides ? sides->Side(sides->LocalSide()) : nullptr;
        if (local) config->LastPlayerName = local->Player.PlayerName;
        SaveNetworkSettings();
    }
    SwitchScreenAfterFrame(ScreenId::SessionSetup);
}

void JoinGameScreen::OnSearchFailed(std::int32_t code) {
    if (code != 0 && !Cancelled(code)) ShowNetworkFailure(GetLocalString(SearchFailedText), code);
}

void JoinGameScreen::SelectRow(int row) {
    if (row < 0 || row >= m_Table.RowCount()) return;
    m_Selected = m_Table.RowId(row);
    m_Table.SetSelectedRow(row);
}

void JoinGameScreen::UpdateControls() {
    ClientSession* client = Client();
    bool searching = client && client->Searching();
    bool connecting = client && client->Connecting();
    m_StopButton->Hidden = !(searching || connecting);
    m_SearchButton->Hidden = searching || connecting;
    m_Refresh->Disabled = connecting;
    m_ConnectButton->Disabled = connecting || m_Selected < 0;
}

bool JoinGameScreen::OnCharacter(std::uint8_t code) {
    if (code == '\t' || code == '\r' || code == 0x1B) return false;
    return m_Boxes.HandleCharacter(code);
}

bool JoinGameScreen::OnKey(int code) {
    if (m_Boxes.HandleKey(code)) return true;
    switch (code) {
        case VirtualKey::Up:
        case VirtualKey::Down: {
            int cursor = m_Table.SelectedRow;
            m_Table.MoveSelection(code, cursor);
            SelectRow(cursor);
            return true;
        }
        case VirtualKey::Return:
            UpdateControls();
            for (GuiControl* button : {m_ConnectButton, m_SearchButton, m_StopButton}) {
                if (button->Hidden || button->Disabled) continue;
                ClickAsIfPointed(*button);
                break;
            }
            return true;
        case VirtualKey::Escape: ClickAsIfPointed(*m_Close); return true;
        case VirtualKey::Tab: m_Boxes.FocusNext(IsKeyHeld(VirtualKey::Shift)); return true;
        case WindowInput::DoubleClick:
            if (m_Selected >= 0 && !m_ConnectButton->Disabled) ClickAsIfPointed(*m_ConnectButton);
            return true;
        default: return false;
    }
}

void JoinGameScreen::Draw(float frameTime) {
    UpdateControls();
    MenuScreen::Draw(frameTime);
    m_Help.Draw(frameTime);
    ClientSession* client = Client();
    bool searching = client && client->Searching();
    bool connecting = client && client->Connecting();
    std::string status;
    std::string dots;
    if (searching || connecting) {
        m_RunningTime += frameTime;
        status = GetLocalString(connecting ? ConnectingText : SearchingText);
        dots.assign(std::size_t(int(1.5f * m_RunningTime) % 4), '.');
    } else {
        status = GetLocalString(client && client->Connected() ? ConnectedText : NotConnectedText);
    }
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    int x = m_HostPanel->X + (m_HostPanel->Width - GetTextWidth(status, StatusFont)) / 2;
    // Over the dark list the status reads in the list's own light ink.
    overlay.QueueText(x, m_HostPanel->Y + LayoutY(3), status + dots, White, StatusFont);
    TextureCache* cache = Installed<TextureCache>::Find();
    for (int row = 0; cache && row < m_Table.RowCount(); ++row) {
        std::string name =
            "Menu\\Multiplayer\\StartClient\\LineMap" + std::to_string(row + 1) + ".w9b";
        bool selected = m_Table.RowId(row) == m_Selected;
        TextureResource* plate = cache->GetBmpTexture(
            selected ? "Menu\\Multiplayer\\StartClient\\SelectionMap.w9b" : name, "HUD\\");
        if (plate)
            overlay.QueueSprite(plate, float(m_Table.X - LayoutX(10)),
                                float(m_Table.Y + int(m_Table.RowTop(row))));
    }
    m_Table.Draw();
}

}  // namespace w9
