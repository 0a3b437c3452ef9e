#include "app/application.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "app/emergency_save.h"
#include "app/mod_library.h"
#include "audio/game_sounds.h"
#include "control/controller/player_controller.h"
#include "control/controller_mode.h"
#include "control/input/key_bindings.h"
#include "control/inventory/item_panels.h"
#include "control/player_input.h"
#include "core/base/log.h"
#include "core/settings/config.h"
#include "core/settings/local_strings.h"
#include "gui/message_box.h"
#include "menus/console_window.h"
#include "menus/game_statistics.h"
#include "menus/hint_popup.h"
#include "multiplayer/network_game.h"
#include "platform/system/dialogs.h"
#include "render/world/default_states.h"

namespace w9 {

namespace {

constexpr float HorizontalScale = 0.00125f;     // 1 / 800
constexpr float VerticalScale = 0.0016666667f;  // 1 / 600
constexpr float WheelNotch = 1.0f / 120.0f;
constexpr float HudWheelStep = 12.0f;
constexpr float ZoomPerNotch = 0.2f;
// Local texts of the application's messages.
constexpr int QuitQuestion = 694;
constexpr int DeviceLostText = 929;
constexpr int WarningCaptionText = 930;  // also the window's title
constexpr int SavedAsText = 956;

}  // namespace

Application& App() { return Installed<Application>::Get(); }
Application* FindApp() { return Installed<Application>::Find(); }
GameRequests* FindGameRequests() { return FindApp(); }
GameDisplay* FindDisplay() { return FindApp(); }

bool Application::DrawModOnMainMenu(float secondsShown) {
    ModLibrary* mod = Installed<ModLibrary>::Find();
    if (!mod || !mod->Loaded()) return false;
    mod->OnMainMenu(secondsShown);
    return true;
}

Application::Application(const StartOptions& options, World& world)
    : m_GameFolder(options.GameFolder), m_DeviceKind(options.Device), m_World(world) {
    m_World.Mode->SetListener([](ScreenId screen, RunState run, bool runStateChanged) {
        if (runStateChanged) PostMusicEvent(MusicEvent::ChangeGameState);
        TellSoundsGameMode(screen, run);
    });
    const Config& config = Installed<Config>::Get();
    SetScreenSize(config.ScreenSizeX, config.ScreenSizeY);
    m_World.Gui->Host = &m_ModalHost;
    m_World.Gui->MakeHintPopup = MakeGameHintPopup;
    m_World.Gui->Keys = &m_Input.Keys();
    m_World.Keys->Load();
}

GameStatistics& Application::Statistics() { return *m_World.Statistics; }

Application::~Application() {
    if (Config* config = Installed<Config>::Find()) config->Hooks.ResetDevice = {};
    m_World.Screens->ReleaseAll();
    // What the world set up gives its resources back to the device, so it goes first.
    ReleaseWorld();
    m_Shadows.reset();
    m_Render.reset();
    m_Device.reset();
    m_Window.reset();
}

void Application::SetScreenSize(int width, int height) {
    // A size that is not a number reads as 0: the interface then keeps its layout size.
    if (width <= 0 || height <= 0) {
        width = 800;
        height = 600;
    }
    m_ScreenWidth = width;
    m_ScreenHeight = height;
    m_ScreenScaleX = static_cast<float>(width) * HorizontalScale;
    m_ScreenScaleY = static_cast<float>(height) * VerticalScale;
    m_Input.Cursor().SetMapping({width, height, width, height});
    m_World.Gui->ScreenWidth = width;
    m_World.Gui->ScreenHeight = height;
}

bool Application::Create(std::string& error) {
    gfx::DeviceDesc desc;
    desc.Kind = m_DeviceKind;
    desc.Width = m_ScreenWidth;
    desc.Height = m_ScreenHeight;
    if (m_DeviceKind == gfx::BackendKind::OpenGl) {
        WindowOptions window;
        window.Title = std::string(GetLocalString(WarningCaptionText, "Vestrel W9"));
        window.Width = m_ScreenWidth;
        window.Height = m_ScreenHeight;
        window.Mode =
            Installed<Config>::Get().FullScreen ? WindowMode::FullScreen : WindowMode::Windowed;
        m_Window = Window::Open(window, error);
        if (!m_Window) return false;
        desc.Window = m_Window->NativeHandle();
        auto [windowWidth, windowHeight] = m_Window->Size();
        m_Input.Cursor().SetMapping({windowWidth, windowHeight, m_ScreenWidth, m_ScreenHeight});
        m_Input.Cursor().SetWarp([this](int x, int y) { m_Window->WarpPointer(x, y); });
    }
    m_Device = gfx::Device::Create(desc, error);
    if (!m_Device) return false;
    m_Device->BeginScene();
    m_Device->Clear(gfx::ClearFlags::Target | gfx::ClearFlags::Depth, gfx::MakeColor(255, 0, 0, 0));
    m_Device->EndScene();
    m_Device->Present();
    SetDefaultRenderStates(*m_Device);
    if (!InitDeviceObjects(error)) return false;
    SetWorldProjection();
    Installed<Config>::Get().Hooks.ResetDevice = [this] { RequestDeviceReset(); };
    // A window that was just shown is the active one until the system says otherwise: the logo
    // videos that play before the world is set up need frames, not a wait for events.
    m_Active = true;
    return true;
}

bool Application::InitDeviceObjects(std::string&) {
    TextureSettings settings;
    settings.ScreenWidth = m_ScreenWidth;
    settings.ScreenHeight = m_ScreenHeight;
    if (LocalStringTable* strings = Installed<LocalStringTable>::Find()) {
        settings.Language = strings->Language();
    }
    m_Render.emplace(*m_Device, std::move(settings));
    // A map that cannot be made lowers the detail, and the configuration keeps what was lowered.
    m_Shadows = ShadowRenderer::Create(*m_Device, Installed<Config>::Get().ShadowDetails);
    // Without its fonts the game still runs, and shows no text.
    if (!m_Render->Fonts->LoadForScreen(m_ScreenWidth, *m_Device)) {
        LogLine(LogLevel::Serious, "InitFont FAILED!");
    }
    return true;
}

bool Application::RestoreLostDevice() {
    gfx::DeviceStatus status = m_Device->Status();
    bool wanted = std::exchange(m_DeviceResetWanted, false);
    if (status == gfx::DeviceStatus::Ready && !wanted) return true;
    if (status == gfx::DeviceStatus::Lost) return false;
    std::string error;
    if (m_Device->Reset(error)) {
        SetDefaultRenderStates(*m_Device);
        SetWorldProjection();
        return true;
    }

    LogMessage(LogLevel::Serious, "The graphics device could not be reset: {}", error);
    std::string message(
        GetLocalString(DeviceLostText, "The graphics device could not be restored."));
    if (WriteEmergencySave()) {
        message +=
            fmt::format("\n\n{}Emergency.", GetLocalString(SavedAsText, "The game was saved as "));
    }
    ShowMessage(std::string(GetLocalString(WarningCaptionText, "Vestrel W9")), message,
                DialogIcon::Error);
    m_Running = false;
    return false;
}

void Application::ConfirmQuit() {
    std::string_view question = GetLocalString(QuitQuestion, "Do you really want to quit?");
    if (ShowMessageBox(question, BoxAnswer::Yes | BoxAnswer::No) == BoxAnswer::Yes) {
        m_Running = false;
    }
}

void Application::HandleEvent(Event& event) {
    if (IsLoading()) {
        // While a level or a game loads, only closing and activation count.
        if (std::holds_alternative<CloseRequested>(event)) m_Running = false;
        if (auto* activation = std::get_if<Activation>(&event)) m_Active = activation->Active;
        return;
    }
    if (m_Video != VideoState::None) {
        if (auto* activation = std::get_if<Activation>(&event)) {
            m_Active = activation->Active;
        } else if (auto* key = std::get_if<KeyDown>(&event)) {
            if (key->Key == VirtualKey::Return || key->Key == VirtualKey::Escape ||
                key->Key == VirtualKey::Space) {
                OnVideoFinished();
            }
        } else if (std::holds_alternative<CloseRequested>(event)) {
            m_Running = false;
        }
        return;
    }
    if (auto* mouse = std::get_if<MouseEvent>(&event)) {
        m_World.Gui->PointerX = mouse->X;
        m_World.Gui->PointerY = mouse->Y;
        if (mouse->Message == MouseMessage::LeftDown) m_World.Gui->LeftButtonDown = true;
        if (mouse->Message == MouseMessage::LeftUp) m_World.Gui->LeftButtonDown = false;
    }
    std::visit(
        [this](auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, CloseRequested>) {
                m_Running = false;
            } else if constexpr (std::is_same_v<E, Activation>) {
                m_Active = e.Active || CurrentNetworkRole() == NetworkRole::Server;
            } else if constexpr (std::is_same_v<E, KeyDown>) {
                HandleKey(e);
            } else if constexpr (std::is_same_v<E, KeyUp>) {
                HandleKeyUp(e);
            } else if constexpr (std::is_same_v<E, MouseEvent>) {
                HandleMouse(e);
            }
        },
        event);
    // Every click and key goes through the input controller; typed characters go to the
    // console and then to the current window. Before the controller exists the window's
    // controls take the input themselves.
    if (!FindPlayerController()) {
        if (ConsoleTakesInput(event)) return;
        m_InterfaceInput.Handle(event);
        return;
    }
    if (auto* typed = std::get_if<CharTyped>(&event)) {
        if (ConsoleTakesInput(event)) return;
        if (GuiWindow* screen = m_World.Gui->Current) screen->OnCharacter(typed->Code);
    }
}

void Application::HandleKey(const KeyDown& key) {
    SetLastKey(key.Key);
    HandleControllerInput(KeyInput{key.Key});
}

void Application::HandleKeyUp(const KeyUp& key) {
    if (m_World.Mode->Is(ScreenId::MainHud)) ReleaseTakeButtonOfKey(key.Key);
    SetLastKey(-1);
}

void Application::HandleMouse(const MouseEvent& mouse) {
    if (mouse.Message == MouseMessage::Wheel) return HandleWheel(mouse);
    if (mouse.Message == MouseMessage::Move) return;
    if (MouseBlocked(mouse.Message, mouse.X, mouse.Y)) return;
    bool alt = m_Input.Keys().IsDown(VirtualKey::Alt);
    RunState run = m_World.Mode->Run();
    // The console covers the screen: a click there must not order anyone about. A button held
    // from before still comes up.
    const Console* console = FindConsole();
    bool consoleShown = console && console->Shown();
    switch (mouse.Message) {
        case MouseMessage::LeftDown:
            if (!consoleShown) SetMouseButton(MouseButton::Left, true);
            break;
        case MouseMessage::LeftUp:
            SetMouseButton(MouseButton::Left, false);
            if (!consoleShown) HandleControllerInput(ClickInput{ClickKind::Left});
            break;
        case MouseMessage::LeftDouble:
            if (!consoleShown) HandleControllerInput(ClickInput{ClickKind::Double});
            break;
        case MouseMessage::RightDown:
            // The press reaches the controller on every screen; over the level it also turns
            // the camera.
            SetMouseButton(MouseButton::Right, true);
            if (run != RunState::Frozen && run != RunState::Strategic) {
                bool turnAroundPoint = alt || Installed<Config>::Get().AlternativeControl;
                if (turnAroundPoint && !TakeTurningCentreUnderCursor()) return Look(true);
                SetMouseButton(MouseButton::Right, true);
                Look(true);
            }
            break;
        case MouseMessage::RightUp:
            Look(false);
            SetMouseButton(MouseButton::Right, false);
            HandleControllerInput(RecheckInput{});
            HandleControllerInput(ClickInput{ClickKind::Right});
            break;
        case MouseMessage::MiddleDown:
            if (run != RunState::Frozen) {
                bool turnAroundPoint = !alt && !Installed<Config>::Get().AlternativeControl;
                if (turnAroundPoint && !TakeTurningCentreUnderCursor()) return Look(true);
                SetMouseButton(MouseButton::Middle, true);
                Look(true);
            }
            break;
        case MouseMessage::MiddleUp:
            Look(false);
            SetMouseButton(MouseButton::Middle, false);
            HandleControllerInput(RecheckInput{});
            break;
        default: break;
    }
}

void Application::Look(bool on) {
    SetMouseLook(on);
    m_World.Gui->MouseLook = on;
}

void Application::HandleWheel(const MouseEvent& mouse) {
    float notches = static_cast<float>(mouse.WheelDelta) * WheelNotch;
    if (ScrollGroundWindowAt(mouse.X, mouse.Y, notches)) return;
    if (m_World.Mode->Is(ScreenId::MainHud)) ScrollHudPanel(notches * HudWheelStep);
    if (m_World.Mode->Is(ScreenId::MainHud) || m_World.Mode->Is(ScreenId::ReplayPanel)) {
        m_CameraMoved = false;
        ZoomCamera(notches * ZoomPerNotch);
    }
    if (GuiWindow* screen = m_World.Gui->Current) screen->OnMouseWheel(notches);
}

}  // namespace w9
