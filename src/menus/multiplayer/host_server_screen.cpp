#include "menus/multiplayer/host_server_screen.h"

#include <charconv>
#include <string>

#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/settings/config.h"
#include "core/settings/local_strings.h"
#include "gui/message_box.h"
#include "multiplayer/network_game.h"
#include "multiplayer/session/server_session.h"
#include "multiplayer/side_manager.h"
#include "platform/system/virtual_keys.h"
#include "world/console_variables.h"
#include "world/game_mode.h"
#include "world/game_requests.h"

namespace w9 {
namespace {

constexpr std::string_view Folder = "Menu\\Multiplayer\\HostServer\\";
constexpr int DefaultSessionText = 522;
constexpr int FirstHelpText = 523;
constexpr int ThisComputerText = 527;
constexpr int SystemText = 528;
constexpr int ConnectionsText = 529;
constexpr int NoConnectionText = 530;
constexpr int OneCardText = 531;
constexpr int CardsText = 532;
constexpr int ComputerNameText = 535;
constexpr int HostFailedText = 536;
constexpr int NoProviderText = 855;
// Stored values of the provider last chosen.
constexpr int CardProvider = 0;
constexpr int ModemProvider = 1;
constexpr Argb Green = 0xFF00FF00u;
constexpr Argb Yellow = 0xFFFFFF00u;
constexpr Argb White = 0xFFFFFFFFu;
constexpr Argb Red = 0xFFFF0000u;
constexpr Argb Unselected = 0xFF003232u;

// A port box holds digits only; a number too large for a port gives none.
int PortFrom(std::string_view text) {
    int port = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc{} || port < 0 || port > 65535) return 0;
    return port;
}

std::string LocalSideName() {
    const SideManager* sides = Sides();
    const MPSide* local = sides ? sides->Side(sides->LocalSide()) : nullptr;
    return local ? local->Player.PlayerName : std::string{};
}

}  // namespace

HostServerScreen::HostServerScreen() : MenuScreen(ScreenId::HostServer) {
    SetHidden(false);
    ShowBranding = false;
    // The desk lies under the screen's controls, the menu's backdrop under the desk.
    AddFormPicture(*this, 40, 30, Folder, "Background.w9b");
    m_HostButton = AddFormButton(*this, 566, 513, Folder, "HostBtn", false, [this] { Host(); });
    m_Close = AddFormButton(*this, 652, 513, Folder, "HS_CloseBtn", false,
                            [] { SwitchScreenAfterFrame(ScreenId::MultiplayerMenu); });
    m_Name = m_Boxes.Add(*this, 234, 389, 252, 120);
    m_Password = m_Boxes.Add(*this, 234, 415, 252, 20);
    m_Password->Password = true;
    m_Port = m_Boxes.Add(*this, 234, 440, 252, 10);
    m_Port->DigitsOnly = true;
    m_Session = m_Boxes.Add(*this, 85, 309, 403, 120);
    m_InfoPanel = AddFormArea(*this, 82, 116, 413, 157);
    m_HelpPanel = AddFormArea(*this, 530, 91, 201, 150);
    m_TcpIp = AddFormButton(*this, 314.84375f, 362.5f, Folder, "TCPIPBtn", false, {});
    m_Modem = AddFormButton(*this, 405.46875f, 362.5f, Folder, "ModemBtn", false, {});
    m_TcpIp->Toggle = m_Modem->Toggle = true;
    // The network card is the one connection there is: its button stays down.
    m_TcpIp->OnLeftPress = [this](GuiControl& button) {
        button.Checked = button.Pressed = true;
        m_Modem->Checked = m_Modem->Pressed = false;
        m_Device = 0;
        BuildInformation();
    };
    m_TcpIp->OnLeftRelease = [](GuiControl&) {};
    m_Modem->OnLeftPress = [](GuiControl&) {};
    m_Modem->OnLeftRelease = [](GuiControl&) {};
    for (auto [x, y, name] : {std::tuple{55.46875f, 49.21875f, "HostServerLabel.w9b"},
                              {97.65625f, 96.875f, "InfoLabel.w9b"},
                              {97.65625f, 287.5f, "DescrLabel.w9b"},
                              {97.65625f, 342.1875f, "ParamsLabel.w9b"},
                              {82.8125f, 386.71875f, "PlayerNameLabel.w9b"},
                              {82.8125f, 411.71875f, "PasswordLabel.w9b"},
                              {82.8125f, 436.71875f, "PortLabel.w9b"}})
        AddFormPicture(*this, x, y, Folder, name);
    m_Info.InitInControl(*m_InfoPanel, 3, 3, 2);
    m_Help.InitInControl(*m_HelpPanel, 2, 2, 2);
    AddTitleBackground();

    FindGameMode()->SetType(GameType::Multiplayer);
    SetNetworkRole(NetworkRole::None);
    // A game played before is over: the session starts in its lobby.
    SetNetworkGameState(NetworkGameState::None);
    m_Providers = DescribeNetworkProviders();
    m_HasProviders = m_Providers.TcpIp;
    if (m_HasProviders) {
        m_TcpIp->Checked = m_TcpIp->Pressed = true;
        const Config* config = Installed<Config>::Find();
        m_Device = config ? config->LastDeviceIndex : 0;
        // A modem chosen last time is not to be had here: the card takes over, and the port
        // remembered for the modem's game is not the card's.
        bool modemLast = config && config->LastProvider == ModemProvider;
        if (config && config->LastPort != 0 && !modemLast)
            m_Port->SetText(std::to_string(config->LastPort));
    }
    m_Modem->Disabled = true;
    BuildInformation();
    m_Session->SetText(GetLocalString(DefaultSessionText));
    const Config* config = Installed<Config>::Find();
    m_Name->SetText(config && !config->LastPlayerName.empty() ? config->LastPlayerName
                                                              : LocalSideName());
    m_Help.AddLine(GetLocalString(FirstHelpText), Yellow, 1);
    m_Help.AddLine(GetLocalString(FirstHelpText + 1), Yellow, 2);
    m_Help.AddLine(GetLocalString(FirstHelpText + 2), White, 2);
    m_Help.AddLine(GetLocalString(FirstHelpText + 3), Yellow, 3);
    m_Boxes.Focus(m_Name);
}

void HostServerScreen::BuildInformation() {
    m_Info.FreeLines();
    m_Info.AddLine(GetLocalString(ThisComputerText), Green, 2);
    m_Info.AddLine(std::string(GetLocalString(SystemText)) + "Linux", Yellow, 2);
    m_Info.AddLine(GetLocalString(ConnectionsText), Green, 2);
    if (!m_HasProviders) {
        m_Info.AddLine(GetLocalString(NoConnectionText), Red, 2);
        m_TcpIp->Disabled = true;
        return;
    }
    const auto& devices = m_Providers.Devices;
    int count = int(devices.size());
    if (m_TcpIp->Checked && (m_Device < 0 || m_Device >= count)) m_Device = 0;
    m_Info.AddLine(GetLocalString(count == 1 ? OneCardText : CardsText), Yellow, 2);
    for (int index = 0; index < count; ++index) {
        bool chosen = m_TcpIp->Checked && index == m_Device;
        const NetDevice& device = devices[std::size_t(index)];
        m_Info.AddLine(" - " + device.Name + " (" + device.Address + ")",
                       chosen ? White : Unselected, chosen ? 6 : 1);
    }
    m_Info.AddLine(std::string(GetLocalString(ComputerNameText)) + m_Providers.ComputerName, White,
                   2);
}

void HostServerScreen::MoveDevice(int step) {
    if (m_Device < 0) return;
    int count = int(m_Providers.Devices.size());
    m_Device = std::clamp(m_Device + step, 0, std::max(0, count - 1));
    BuildInformation();
}

bool HostServerScreen::Host() {
    SideManager* sides = Sides();
    MPSide* local = sides ? sides->Side(sides->LocalSide()) : nullptr;
    if (!local) return false;
    if (!m_TcpIp->Checked) {
        ShowMessageBox(GetLocalString(NoProviderText), BoxAnswer::Ok);
        return false;
    }
    local->Player.AI = false;
    local->Player.AssignedToRole = -1;
    local->Player.SetName(m_Name->Text());
    HostSettings settings;
    settings.SessionName = m_Session->Text().empty()
                               ? std::string(GetLocalString(DefaultSessionText))
                               : m_Session->Text().substr(0, 120);
    int count = int(m_Providers.Devices.size());
    // Several cards: the host listens on the chosen one; with one there is nothing to choose.
    settings.Device = count > 1 && m_Device >= 0 && m_Device < count ? m_Device : -1;
    settings.Password = m_Password->Text();
    settings.Port = PortFrom(m_Port->Text());
    std::int32_t result = HostNetworkGame(settings);
    if (result != 0) {
        ShowNetworkFailure(GetLocalString(HostFailedText), result);
        return false;
    }
    if (Config* config = Installed<Config>::Find()) {
        config->LastProvider = CardProvider;
        config->LastDeviceIndex = std::max(0, m_Device);
        config->LastPlayerName = local->Player.PlayerName;
        config->LastPort = settings.Port;
        SaveNetworkSettings();
    }
    SwitchScreenAfterFrame(ScreenId::SessionSetup);
    return true;
}

bool HostServerScreen::OnCharacter(std::uint8_t code) {
    if (code == '\t' || code == '\r' || code == 0x1B) return false;
    return m_Boxes.HandleCharacter(code);
}

bool HostServerScreen::OnKey(int code) {
    if (m_Boxes.HandleKey(code)) return true;
    switch (code) {
        case VirtualKey::Return:
            if (!m_HostButton->Hidden && !m_HostButton->Disabled) ClickAsIfPointed(*m_HostButton);
            return true;
        case VirtualKey::Escape: ClickAsIfPointed(*m_Close); return true;
        case VirtualKey::Tab: m_Boxes.FocusNext(IsKeyHeld(VirtualKey::Shift)); return true;
        case VirtualKey::Up: MoveDevice(-1); return true;
        case VirtualKey::Down: MoveDevice(1); return true;
        default: return false;
    }
}

void HostServerScreen::Draw(float frameTime) {
    if (IsDedicatedServer() && m_AutoHost) {
        m_AutoHost = false;
        Host();
    }
    MenuScreen::Draw(frameTime);
    m_Info.Draw(frameTime);
    m_Help.Draw(frameTime);
}

}  // namespace w9
