// The one in-game input controller. It turns the mouse and the bound keys into orders for the
// selected mercenaries while the tactical game runs, and into clicks on the interface while a
// screen is open. It is always in exactly one mode, which decides what the cursor looks like (a
// picture, or markers lying in the level), what happens in every frame and what a click or a key
// means. A mode can be entered on top of another: the state of the current mode is saved on a
// stack and given back when the temporary mode ends.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control/controller/context_menu.h"
#include "control/controller/controller_host.h"
#include "control/controller/controller_input.h"
#include "control/controller_mode.h"
#include "core/math/vector.h"
#include "gui/gui_control.h"
#include "gui/interface_input.h"
#include "scene/effects/effect_world.h"
#include "world/monster_id.h"

namespace w9 {

class Camera;
class GuiWindow;
class Item;
class ModeHandler;
class ModeTable;
class Random;
struct ModeFrame;

// A character or object a mode is about, by id: -1 for none.
struct ModeTarget {
    MonsterId Character;
    int GroundObject = -1;
    EffectHandle Marker;
    EffectHandle SecondMarker;
    bool SecondShown = false;
    bool CtrlAtEntry = false;
    int Extra = 0;
};

struct ModeAim {
    EffectHandle SpotMarker;
    EffectHandle AimMarker;
    EffectHandle NoAmmoMarker;
    EffectHandle DisabledMarker;
    EffectHandle ExtraMarker;
    EffectHandle ExtraMarker2;
    std::vector<Vector3> TrajectoryPoints;
    float AimHeight = 0;
    float ShotAngle = 0;
    // The controller's aim offset as the mode had it, kept only by a saved state.
    float SavedAimOffset = 0;
};

struct ModeLine {
    std::optional<Vector3> LineStart;
    std::optional<Vector3> LineGround;
    MonsterId LineTarget;
};

struct ModeCarry {
    bool SavedAutoPause = false;
    int CarriedItem = -1;
    GuiControl* SourcePocket = nullptr;
    EffectHandle LandingMarker;
    EffectHandle ThrowMarker;
    EffectHandle ExtraMarker;
    EffectHandle ExtraMarker2;
    std::vector<Vector3> TrajectoryPoints;
    float ThrowHeight = 0;
    float ThrowAngle = 0;
    int GrabOffsetX = 0;  // item picture corner minus cursor
    int GrabOffsetY = 0;
};

// Something of the action-graph editor that follows the cursor while it is dragged: drawn with
// its top left corner at the point, over the screen.
class DraggedObject {
public:
    virtual ~DraggedObject() = default;
    virtual void DrawAt(int x, int y) = 0;
};

struct ModeDrag {
    std::vector<GuiControl*> Controls;  // windows moved together
    DraggedObject* Object = nullptr;
    int OffsetX = 0;
    int OffsetY = 0;
};

struct ModeMenu {
    int MenuX = 0;
    int MenuY = 0;
    int MenuTargetKind = 0;          // 0: nothing offers a menu
    int MenuTarget = -1;             // the character whose pocket holds the item
    int MenuCarSquad = -1;           // a car's row of the ground window: the car's squad
    const Item* MenuItem = nullptr;  // compared with the pocket's items, never followed
    int ElementX = -1;  // the editor element's place under the cursor when the menu opened
    int ElementY = -1;
    GuiControl* ControlAtMenu = nullptr;
    std::vector<MenuEntry> Entries;
    int MenuWidth = 0;  // the widest entry text and a little room
    int MenuHeight = 0;
};

// The parameters of the current mode: cleared on every mode entry. A mode uses one group, and its
// saved state keeps only that group.
struct ModeParams {
    ModeTarget Target;
    ModeAim Aim;
    ModeLine Line;
    GuiControl* Control = nullptr;  // the interface control under the cursor or captured
    ModeCarry Carry;
    ModeDrag Drag;
    ModeMenu Menu;
    std::optional<CursorPicture> OptionsCursor;
};

struct SavedMode {
    ControllerMode Mode = ControllerMode::None;
    ModeParams Params;
};

// What a click would do now, as the order preview found it by giving the order to the main
// selected character on an empty queue; the HUD shows it.
struct OrderPreview {
    int CursorX = -1;
    int CursorY = -1;
    ControllerMode Mode = ControllerMode::None;  // none: no preview
    int ActionKind = 4;                          // a queue kind; 4 (a wait) when nothing
    int MoveClass = 0;                           // the walk type of a move
    int AttackValue = 0;
    std::uint32_t Colour = 0xFF00FF00;  // ARGB of the caption
    int Caption = -1;                   // local text id of the action's name
    float Time = 0;                     // seconds the queue would take
    bool ShiftHeld = false, CtrlHeld = false, AltHeld = false;
    int PreviewTarget = -1;  // the character the action is about
    // The character it was made for, as he stood then: his id, pose and gait, and whether he was
    // carrying out orders. When one of these changes, a click would give another order.
    int Subject = -1;
    int SubjectPose = -1;
    int SubjectGait = -1;
    bool SubjectBusy = false;
};

class PlayerController {
public:
    // Starts in the idle mode with an empty stack; the pictures load when a texture cache is
    // installed.
    explicit PlayerController(ControllerHost& host);
    ~PlayerController();
    PlayerController(const PlayerController&) = delete;
    PlayerController& operator=(const PlayerController&) = delete;

    ControllerMode Mode() const { return m_Mode; }
    const ModeParams& Params() const { return m_Params; }
    ModeParams& Params() { return m_Params; }

    // Sets the mode up and updates the frame at once; what every other part of the game calls.
    void ChangeMode(ControllerMode mode, const ModeParams* saved = nullptr, bool restoring = false);
    void SetMode(ControllerMode mode, const ModeParams* saved = nullptr, bool restoring = false);
    void LeaveMode();

    // The current state goes on the stack; a pop re-enters the newest saved state (nothing when
    // the stack is empty; answers whether it did).
    void PushMode();
    bool PopMode();
    void ClearModeStack();
    std::size_t SavedModeCount() const { return m_Saved.size(); }
    const std::vector<SavedMode>& SavedModes() const { return m_Saved; }

    // While locked on the fire modes (3, 4 or 8) only those and the interface may be entered,
    // else only the locked mode and the interface.
    void LockMode(ControllerMode mode);
    void LockCurrentMode() { LockMode(m_Mode); }
    void UnlockMode();
    bool Locked() const { return m_LockActive; }

    // What saving the mode would keep of the parameters.
    SavedMode SaveState(ControllerMode mode, const ModeParams& params) const;

    // Whether the current mode refers to the world marker.
    bool IsObjectInUse(EffectHandle entry) const;
    // Whether the wheel moves the camera toward the point under the cursor in the current mode.
    bool ZoomsCamera() const;

    void HandleInput(const ControllerInput& input);
    void OnLeftButton(bool down);
    void OnRightButton(bool down);
    void OnMiddleButton(bool down);
    void SetMouseLook(bool on);
    bool MouseLook() const { return m_MouseLook; }
    // A click on the control as the player would make it, with the cursor at its centre.
    void ClickControl(GuiControl& control);
    // Pushes the cursor away by a random amount within the box; it glides back.
    void JitterCursor(int minX, int minY, int maxX, int maxY);

    // Fills the preview of what a click would do now (kept when nothing it depends on changed).
    void PreviewOrder(OrderPreview& preview);
    const OrderPreview& Preview() const { return m_Preview; }
    ControllerHost& Host() { return m_Host; }
    // Drops the press held by a control of this panel, which is about to go.
    void ForgetControlsIn(const GuiControl& panel);

    // Once per frame, and forced after every mode change.
    void UpdateFrame(bool forced, float frameTime = 0);
    // The throw of the carried item toward the point under the cursor: its arc, the landing
    // and the throw-height markers.
    void TraceCarriedThrow();
    void DrawCursor(float frameTime);

    // The world point under the cursor, with its height replaced (absolute) or raised.
    Vector3 GetCursorWorldPoint(float height = 0, bool absolute = false);
    std::int32_t CursorHitModel() const { return m_CursorHitModel; }
    bool CursorHitSomething() const { return m_CursorHit; }
    // The level surface below a point (itself when none), raised by lift.
    Vector3 GetGroundPointBelow(const Vector3& point, float lift = 0);
    // The camera moved or the level changed: the next query traces again.
    void ForgetCursorTrace();

    // Takes the system pointer's position as the cursor's (before a button is handled).
    void ReadCursor();
    int CursorX() const { return m_CursorX; }
    int CursorY() const { return m_CursorY; }
    int LastKey() const { return m_LastKey; }
    void SetLastKey(int key) { m_LastKey = key; }
    bool LeftDown() const { return m_LeftDown; }
    bool RightDown() const { return m_RightDown; }
    bool MiddleDown() const { return m_MiddleDown; }
    bool ClickClean() const { return m_ClickClean; }
    bool CursorHidden() const { return m_CursorHidden; }
    int DragStartX() const { return m_DragStartX; }
    int DragStartY() const { return m_DragStartY; }
    const CursorPicture& CurrentCursor() const { return m_CurrentCursor; }
    const CursorPicture& DefaultCursor() const { return m_DefaultCursor; }
    MenuPictures& ContextMenuPictures() { return m_MenuPictures; }

    // The steps the modes are made of.
    void SetCursorHidden(bool hidden) { m_CursorHidden = hidden; }
    void SetCurrentCursor(const CursorPicture& cursor) { m_CurrentCursor = cursor; }
    TextureResource* TalkCursor() const { return m_TalkCursor; }
    TextureResource* GiveCursor() const { return m_GiveCursor; }
    // The cursor's position is where a rubber band would start; cleared when none may.
    void StartDrag();
    void ForgetDrag();
    bool DragMovedFar() const;
    // A clean right click is taken by what it did.
    void TakeCleanClick() { m_ClickClean = false; }
    // The point the last cursor trace found.
    const Vector3& TracedCursorPoint() const { return m_CursorWorldPoint; }
    // The order preview made anew for the current cursor.
    void RefreshPreview() { PreviewOrder(m_Preview); }
    // The interface's own steps of pressing and releasing its controls.
    InterfaceInput& Interface() { return m_Interface; }
    // The control of the current screen under the cursor, if any.
    bool InterfaceHit(GuiControl** hit = nullptr);
    // Over a control of the screen the interface mode is entered on top of the current one.
    bool EnterInterfaceIfOver();
    void PushAndEnter(ControllerMode mode);
    // Entering a mode failed: another takes its place at once.
    void FallBack(ControllerMode mode);
    // A character, a ground object or something else to use under the cursor: the mode for it
    // is entered on top of the current one; false when nothing under it asks for a mode.
    bool RetargetUnderCursor();
    // Shift with vertical motion of the pointer changes the value (an aim height) and holds the
    // pointer's row.
    void ShiftHeight(const ModeFrame& frame, float& value, float low, float high);
    // The frame left the mode, unless it is the one forced by a mode change.
    void PopUnlessForced(const ModeFrame& frame);
    void PushOffLevel(const ModeFrame& frame);
    void DrawPicture(const CursorPicture& cursor, int x, int y);
    void DrawRubberBand();
    // The flight path of a throw or a shot as a ribbon of crawling arrows.
    void DrawTrajectoryArrows(const std::vector<Vector3>& points, float frameTime);

    // The HUD's prepare-aim button is down: aim points are kept as prepared targets.
    bool PrepareAim = false;
    // The generator that the orders draw from: the game's, or while the order preview tries a
    // click out, a copy of it that the preview throws away.
    Random& OrderRandom();
    // The height of the aim point above the ground (0 to 30).
    float AimOffset = 0;
    // Kept by the move order; while positive the order preview is made again in every frame.
    float MoveRepeatTimer = 0;

private:
    ModeHandler& Handler() const;
    void ShowModeMarkers();
    bool LockAllows(ControllerMode mode) const;
    void LoadCursorPictures();

    // Input dispatch.
    void OnLeftPress();
    void InterpretByMode(const ControllerInput& input);
    void RefreshHoverForPress();
    // The HUD's fire-trigger panel and take button see some clicks first; false when one took
    // the click.
    bool HudGate(const ControllerInput& input);
    void RunKeyCommand(int key);
    // The keys that set the selection's pose, weapons and stop; false for another command.
    bool RunSquadCommand(int command);

    // Frame update.
    void ReturnCursor(float frameTime);

    ControllerHost& m_Host;
    std::unique_ptr<ModeTable> m_Modes;
    InterfaceInput m_Interface;
    ControllerMode m_Mode = ControllerMode::None;
    ModeParams m_Params;
    std::vector<SavedMode> m_Saved;  // newest last
    int m_LastKey = -1;
    int m_CursorX = -1, m_CursorY = -1;
    int m_LookSavedX = -1, m_LookSavedY = -1;
    int m_DragStartX = -1, m_DragStartY = -1;
    bool m_CursorHidden = false;
    bool m_CursorReturnPending = false;
    int m_CursorReturnX = -1, m_CursorReturnY = -1;
    CursorPicture m_DefaultCursor;
    CursorPicture m_CurrentCursor;
    TextureResource* m_TalkCursor = nullptr;
    TextureResource* m_SelectionFill = nullptr;
    TextureResource* m_SelectionOutline = nullptr;
    TextureResource* m_GiveCursor = nullptr;
    MenuPictures m_MenuPictures;
    bool m_MouseLook = false;
    bool m_ClickClean = false;
    bool m_LeftDown = false, m_RightDown = false, m_MiddleDown = false;
    Vector3 m_AnglesAtRightPress;
    int m_LastTracedX = 10000, m_LastTracedY = 10000;
    Vector3 m_CursorWorldPoint;
    std::int32_t m_CursorHitModel = -1;
    bool m_CursorHit = false;
    Vector3 m_GroundQueryPoint{1000000, 1000000, 1000000};
    Vector3 m_GroundPoint;
    OrderPreview m_Preview;
    Random* m_TrialRandom = nullptr;
    bool m_LockActive = false;
    ControllerMode m_LockedMode = ControllerMode::None;
    // The clock the path's arrows crawl and twist by; it runs on the frames that draw a path.
    float m_ArrowClock = 0;
};

// Whether a control still belongs to the window: a mode may name one that has gone since.
bool WindowHolds(GuiWindow* window, const GuiControl* control);

// The game's controller, null before world set-up and after shutdown.
PlayerController* FindPlayerController();

}  // namespace w9
