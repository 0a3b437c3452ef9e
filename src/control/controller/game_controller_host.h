// The controller's view of the running application: its pointer, keys, screens, level traces and
// the global key commands.
#pragma once

#include <optional>

#include "control/controller/controller_host.h"
#include "level/picking.h"

namespace w9 {

class GameDisplay;

// The view the last frame was drawn with, as screen picking needs it.
ScreenView CurrentScreenView(GameDisplay& display);
// The ray of the camera through a screen point of the running game; none without a level.
std::optional<ScreenRay> ScreenRayAt(int x, int y);

class GameControllerHost : public ControllerHost {
public:
    int PointerX() override;
    int PointerY() override;
    void SetPointer(int x, int y) override;
    bool KeyDown(int virtualKey) override;
    int ScreenWidth() override;
    int ScreenHeight() override;
    float ScaleX() override;
    float ScaleY() override;
    GuiWindow* Screen() override;
    bool InMainScreen() override;
    bool InStrategicMap() override;
    bool WorldRunning() override;
    bool Multiplayer() override;
    bool Tutorial() override;
    bool CameraIdle() override;
    bool CameraPathRunning() override;
    Vector3 CameraAngles() override;
    bool ConsoleTakes(int code) override;
    bool TraceScreenPoint(int x, int y, std::uint32_t mask, std::int32_t mode,
                          TraceResult& result) override;
    bool TraceSegment(const Vector3& from, const Vector3& to, std::uint32_t mask, std::int32_t mode,
                      TraceResult& result) override;
    std::optional<Vector3> PickPoint(int x, int y) override;
    bool ProjectToScreen(const Vector3& point, int& x, int& y) override;
    bool InsideLevel(const Vector3& point) override;
    bool AutoPause() override;
    void SetAutoPause(bool on) override;
    bool CanSaveNow() override;
    bool CanLoadNow() override;
    void QuickSave() override;
    void TellPlayer(std::string_view line) override;
    void QuickLoad() override;
    void OpenSaveScreen() override;
    void OpenLoadScreen() override;
    void TakeScreenshot() override;
    void SelectSquadNumber(int number) override;
    // The game's hints, one after the other, in the help window.
    void ShowTutorialHints() override;
    void EnableAutoCamera(bool on) override;
};

}  // namespace w9
