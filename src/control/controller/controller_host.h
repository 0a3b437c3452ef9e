// What the player's input controller asks of the running game: the pointer, the keys, the
// current screen, traces of the level under the pointer and the global key commands. The game
// installs the one that reads the application; tests give the controller one of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/math/vector.h"
#include "level/geometry/trace.h"

namespace w9 {

class GuiWindow;

class ControllerHost {
public:
    virtual ~ControllerHost() = default;

    // The system pointer in screen pixels, and putting it somewhere.
    virtual int PointerX() = 0;
    virtual int PointerY() = 0;
    virtual void SetPointer(int x, int y) = 0;
    virtual void HideSystemPointer() {}

    virtual bool KeyDown(int virtualKey) = 0;
    virtual int ScreenWidth() { return 800; }
    virtual int ScreenHeight() { return 600; }
    // The interface scale factors (width / 800 and height / 600).
    virtual float ScaleX() { return 1; }
    virtual float ScaleY() { return 1; }

    // The current screen, null while none is open.
    virtual GuiWindow* Screen() = 0;
    // The in-game main screen is the current one.
    virtual bool InMainScreen() { return false; }
    // The strategic map is the current one.
    virtual bool InStrategicMap() { return false; }
    // The world runs (tactical or strategic), not only drawn behind a menu.
    virtual bool WorldRunning() { return false; }
    virtual bool Multiplayer() { return false; }
    virtual bool Tutorial() { return false; }
    virtual bool CameraIdle() { return true; }
    virtual bool CameraPathRunning() { return false; }
    // The camera's three angles, for telling a right click from a turn of the camera.
    virtual Vector3 CameraAngles() { return {}; }

    // The developer console takes the input code first; true when it did.
    virtual bool ConsoleTakes(int /*code*/) { return false; }

    // Traces of the ray through a screen point, and of a segment, against the level.
    virtual bool TraceScreenPoint(int /*x*/, int /*y*/, std::uint32_t /*mask*/,
                                  std::int32_t /*mode*/, TraceResult& /*result*/) {
        return false;
    }
    virtual bool TraceSegment(const Vector3& /*from*/, const Vector3& /*to*/,
                              std::uint32_t /*mask*/, std::int32_t /*mode*/,
                              TraceResult& /*result*/) {
        return false;
    }
    // The cursor's point in the world: just before the model it is on, else the level surface;
    // none when nothing lies under it.
    virtual std::optional<Vector3> PickPoint(int x, int y);
    // Where a world point shows on the screen; false when the camera does not show it.
    virtual bool ProjectToScreen(const Vector3& /*point*/, int& /*x*/, int& /*y*/) { return false; }
    // Inside the level square and below the camera's upper bound.
    virtual bool InsideLevel(const Vector3& /*point*/) { return true; }

    // The automatic pause and the automatic camera switched by the carrying and menu modes.
    virtual bool AutoPause() { return false; }
    virtual void SetAutoPause(bool /*on*/) {}
    virtual void EnableAutoCamera(bool /*on*/) {}

    // The global key commands.
    virtual bool CanSaveNow() { return false; }
    virtual bool CanLoadNow() { return false; }
    virtual void QuickSave() {}
    virtual void QuickLoad() {}
    virtual void OpenSaveScreen() {}
    virtual void OpenLoadScreen() {}
    virtual void TakeScreenshot() {}
    virtual void ShowTutorialHints() {}
    // A line for the player in the message log at the top of the screen.
    virtual void TellPlayer(std::string_view /*line*/) {}
    virtual void SelectSquadNumber(int /*number*/) {}
};

inline std::optional<Vector3> ControllerHost::PickPoint(int x, int y) {
    constexpr std::uint32_t PointMask = trace_mask::SolidClasses | trace_mask::Models |
                                        trace_mask::ModelsByMesh | trace_mask::Unread13;
    TraceResult result;
    if (!TraceScreenPoint(x, y, PointMask, -1, result)) return std::nullopt;
    return result.Point;
}

}  // namespace w9
