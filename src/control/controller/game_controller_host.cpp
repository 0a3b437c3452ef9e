#include "control/controller/game_controller_host.h"

#include <fmt/format.h>

#include "control/camera.h"
#include "control/camera/auto_camera.h"
#include "control/camera/game_camera.h"
#include "control/controller/player_controller.h"
#include "control/orders/player_orders.h"
#include "control/orders/squad_orders.h"
#include "control/screen_projection.h"
#include "core/base/installed.h"
#include "core/files/game_folder.h"
#include "core/settings/local_strings.h"
#include "core/settings/tips.h"
#include "gui/gui_context.h"
#include "gui/message_log.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/picking.h"
#include "menus/console_window.h"
#include "menus/help_window.h"
#include "platform/gfx/device.h"
#include "platform/system/clock.h"
#include "platform/system/input_state.h"
#include "quest/quest_state.h"
#include "quest/script_messages.h"
#include "save/game/save_names.h"
#include "save/game_entry.h"
#include "world/game_display.h"
#include "world/game_requests.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

constexpr int QuickSaveText = 1046;
constexpr int FirstMouseCode = 3;
constexpr Argb NoticeColour = 0xFFFFFF00;

std::string QuickSaveName() { return std::string(GetLocalString(QuickSaveText, "Quick save")); }

// The controller runs only inside the running program.
GameDisplay& Display() {
    GameDisplay* display = FindDisplay();
    if (!display) std::abort();
    return *display;
}

}  // namespace

ScreenView CurrentScreenView(GameDisplay& display) {
    const CameraView& frame = CurrentCameraView();
    ScreenView view;
    view.View = frame.View;
    view.Projection = frame.Projection;
    view.Width = static_cast<float>(display.ScreenWidth());
    view.Height = static_cast<float>(display.ScreenHeight());
    return view;
}

std::optional<ScreenRay> ScreenRayAt(int x, int y) {
    if (!CurrentLevel() || !FindCamera()) return std::nullopt;
    return RayThroughScreenPoint(CurrentScreenView(Display()), static_cast<float>(x),
                                 static_cast<float>(y));
}

int GameControllerHost::PointerX() { return Display().Input().Cursor().X(); }
int GameControllerHost::PointerY() { return Display().Input().Cursor().Y(); }
void GameControllerHost::SetPointer(int x, int y) { Display().Input().Cursor().Set(x, y); }
bool GameControllerHost::KeyDown(int virtualKey) {
    return Display().Input().Keys().IsDown(virtualKey);
}
int GameControllerHost::ScreenWidth() { return Display().ScreenWidth(); }
int GameControllerHost::ScreenHeight() { return Display().ScreenHeight(); }
float GameControllerHost::ScaleX() { return Display().ScreenScaleX(); }
float GameControllerHost::ScaleY() { return Display().ScreenScaleY(); }
GuiWindow* GameControllerHost::Screen() {
    return FindGuiContext() ? FindGuiContext()->Current : nullptr;
}
bool GameControllerHost::InMainScreen() { return FindGameMode()->Is(ScreenId::MainHud); }
bool GameControllerHost::InStrategicMap() { return FindGameMode()->Is(ScreenId::StrategicMap); }
bool GameControllerHost::WorldRunning() { return FindGameMode()->Run() != RunState::Frozen; }
bool GameControllerHost::Multiplayer() { return FindGameMode()->IsMultiplayer(); }
bool GameControllerHost::Tutorial() { return FindGameMode()->Type() == GameType::Tutorial; }

// The lines of the last scripted message come back; before the first one the hints are shown.
void GameControllerHost::ShowTutorialHints() {
    if (Quests().Messages().ShowHistory()) return;
    const TipList* tips = Installed<TipList>::Find();
    if (!tips || tips->Count() == 0 || ShownHelpWindow()) return;
    std::string text;
    for (std::size_t i = 0; i < tips->Count(); ++i) {
        if (i > 0) text += "\n \n";  // a blank line between two hints
        text += tips->Text(i);
    }
    ShowHelpText(text);
}
// The application's flag is set while the camera rests.
bool GameControllerHost::CameraIdle() { return Display().CameraMoved(); }
bool GameControllerHost::CameraPathRunning() { return w9::CameraPathRunning(); }

void GameControllerHost::EnableAutoCamera(bool on) {
    if (on) {
        w9::EnableAutoCamera();
    } else {
        DisableAutoCamera();
    }
}

Vector3 GameControllerHost::CameraAngles() {
    Camera* camera = FindCamera();
    if (!camera) return {};
    return {camera->Angles().Pitch, camera->Angles().Yaw, camera->Angles().Roll};
}

bool GameControllerHost::ConsoleTakes(int code) {
    return code >= FirstMouseCode && code < 256 && ConsoleKeyInput(code);
}

bool GameControllerHost::TraceScreenPoint(int x, int y, std::uint32_t mask, std::int32_t mode,
                                          TraceResult& result) {
    Level* level = CurrentLevel();
    if (!level) return false;
    return w9::TraceScreenPoint(level->Geometry(), CurrentScreenView(Display()),
                                static_cast<float>(x), static_cast<float>(y), mask, mode, result);
}

bool GameControllerHost::TraceSegment(const Vector3& from, const Vector3& to, std::uint32_t mask,
                                      std::int32_t mode, TraceResult& result) {
    Level* level = CurrentLevel();
    return level && level->TraceSegment(from, to, mask, mode, result);
}

std::optional<Vector3> GameControllerHost::PickPoint(int x, int y) {
    Level* level = CurrentLevel();
    if (!level) return std::nullopt;
    WorldPick pick = PickWorldPoint(level->Geometry(), CurrentScreenView(Display()),
                                    static_cast<float>(x), static_cast<float>(y));
    if (!pick.Hit) return std::nullopt;
    return pick.Point;
}

bool GameControllerHost::ProjectToScreen(const Vector3& point, int& x, int& y) {
    // The rubber band catches mercenaries behind the HUD's panels too.
    return w9::ProjectToScreen(point, x, y, false);
}

void GameControllerHost::SelectSquadNumber(int number) {
    if (PlayerController* controller = FindPlayerController())
        w9::SelectSquadNumber(number, controller->Mode());
}

bool GameControllerHost::InsideLevel(const Vector3& point) {
    Level* level = CurrentLevel();
    Camera* camera = FindCamera();
    if (!level) return false;
    float extent = level->HalfExtent();
    float top = camera ? camera->BoundsMax().Y : 20.0f;
    return point.X >= -extent && point.X <= extent && point.Z >= -extent && point.Z <= extent &&
           point.Y <= top;
}

bool GameControllerHost::AutoPause() { return FindPause()->AutoPause(); }
void GameControllerHost::SetAutoPause(bool on) { FindPause()->SetAutoPause(on); }
bool GameControllerHost::CanSaveNow() { return w9::CanSaveNow(); }
bool GameControllerHost::CanLoadNow() { return w9::CanLoadNow(); }

void GameControllerHost::QuickSave() {
    Display().CaptureScreen(true);
    SaveGame(QuickSaveName(), SaveKind::Quick);
}

void GameControllerHost::TellPlayer(std::string_view line) {
    if (ConsoleInfo* log = Installed<ConsoleInfo>::Find()) log->AddLine(line, NoticeColour);
}

void GameControllerHost::QuickLoad() {
    GameFolder* folder = GameFolder::Current();
    std::string name = GetLatestQuickSaveName();
    if (!folder || !folder->FindOwn(GamePath("Saves\\" + name))) return;
    if (GameRequests* requests = FindGameRequests()) requests->PostLoadGame(name);
}

void GameControllerHost::OpenSaveScreen() {
    Display().CaptureScreen(true);
    SwitchScreen(ScreenId::SaveGame);
}

void GameControllerHost::OpenLoadScreen() { SwitchScreen(ScreenId::LoadGame); }

void GameControllerHost::TakeScreenshot() {
    LocalTime now = CurrentClock().Local();
    std::string name =
        fmt::format("Shots\\Shot_{:02}_{:02}_{:02}.jpg", now.Hour, now.Minute, now.Second);
    GameDisplay& display = Display();
    if (display.CaptureScreen(false)) display.WriteScreenshotJpeg(GamePath(name));
}

}  // namespace w9
