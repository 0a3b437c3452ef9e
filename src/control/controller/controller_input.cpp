// How the controller interprets an input code: the console and the current screen see it first,
// then the current mode, then the global key commands.
#include <cmath>

#include "control/controller/cursor_markers.h"
#include "control/controller/cursor_targets.h"
#include "control/controller/hud_gate.h"
#include "control/controller/mode_handler.h"
#include "control/controller/player_controller.h"
#include "control/input/key_bindings.h"
#include "control/orders/item_orders.h"
#include "control/orders/player_orders.h"
#include "control/orders/squad_orders.h"
#include "gui/gui_context.h"
#include "gui/gui_window.h"
#include "level/geometry/trace.h"
#include "monster/monster.h"
#include "monster/vitals/vitals.h"
#include "platform/system/virtual_keys.h"

namespace w9 {
namespace {

constexpr float CleanClickAngles = 0.05f;
constexpr int DragThreshold = 8;
constexpr int Escape = VirtualKey::Escape;
constexpr int TutorialHintsKey = 88;
// The quest variable that keeps the tutorial's characters from talking.
constexpr int TutorialNoTalkVariable = 1147;
// F5 and F6 in the tutorial, which keeps no saves, say so instead of doing nothing.
constexpr const char* TutorialKeepsNoSaves = "The tutorial keeps no saves.";

using M = ControllerMode;

}  // namespace

void PlayerController::PushAndEnter(ControllerMode mode) {
    PushMode();
    ChangeMode(mode);
}

bool PlayerController::InterfaceHit(GuiControl** hit) {
    GuiWindow* screen = m_Host.Screen();
    GuiControl* control = screen ? screen->HitTest(m_CursorX, m_CursorY, true, true) : nullptr;
    if (hit) *hit = control;
    return control != nullptr;
}

bool PlayerController::EnterInterfaceIfOver() {
    if (!InterfaceHit()) return false;
    PushAndEnter(M::Interface);
    return true;
}

void PlayerController::StartDrag() {
    m_DragStartX = m_CursorX;
    m_DragStartY = m_CursorY;
}

void PlayerController::ForgetDrag() {
    m_DragStartX = -1;
    m_DragStartY = -1;
}

bool PlayerController::DragMovedFar() const {
    if (!m_LeftDown || m_DragStartX < 0 || m_DragStartY < 0) return false;
    float dx = std::fabs(static_cast<float>(m_CursorX - m_DragStartX));
    float dy = std::fabs(static_cast<float>(m_CursorY - m_DragStartY));
    return dx > DragThreshold * m_Host.ScaleX() || dy > DragThreshold * m_Host.ScaleY();
}

void PlayerController::OnLeftButton(bool down) {
    m_ClickClean = false;
    if (down && !m_LeftDown && m_Mode != M::Interface) RefreshHoverForPress();
    m_LeftDown = down;
    if (down) OnLeftPress();
}

void PlayerController::RefreshHoverForPress() {
    // The hover is refreshed only in frames where the camera rests. The pointer may have come
    // onto a control of the screen while keys or a flight moved the camera, or in this very
    // frame: a press there belongs to the control, not to the level under it. A press already
    // taken by the interface (a control, a message box) stays there.
    ReadCursor();
    HandleInput(RecheckInput{});
}

void PlayerController::OnMiddleButton(bool down) {
    m_ClickClean = false;
    m_MiddleDown = down;
}

void PlayerController::OnRightButton(bool down) {
    if (down) {
        // The window hands a press over the level on twice (before and after the camera's
        // turning centre is taken): the control under the pointer sees it once.
        if (m_Mode == M::Interface && !m_RightDown) {
            GuiControl* control = nullptr;
            InterfaceHit(&control);
            m_Params.Control = control;
            m_Interface.PressRight(control);
        }
        // A press beside the open fire-trigger panel only closes it.
        if (m_Host.InMainScreen() && FireTriggerShown() &&
            HudHitAt(m_CursorX, m_CursorY) == HudHit::Nothing) {
            CloseFireTriggerPanel();
            return;
        }
        m_AnglesAtRightPress = m_Host.CameraAngles();
        m_ClickClean = false;
    } else {
        m_ClickClean =
            VectorDistance(m_Host.CameraAngles(), m_AnglesAtRightPress) < CleanClickAngles;
    }
    m_RightDown = down;
}

void PlayerController::OnLeftPress() {
    if (m_LockActive && m_Mode == M::Move && !m_Params.Target.SecondShown) GetCursorWorldPoint();
    if (m_Host.InMainScreen() && FireTriggerShown() &&
        HudHitAt(m_CursorX, m_CursorY) == HudHit::Nothing) {
        CloseFireTriggerPanel();
        return;
    }
    Handler().Press(*this);
}

void PlayerController::ClickControl(GuiControl& control) {
    int savedX = m_CursorX, savedY = m_CursorY;
    m_CursorX = control.X + control.Width / 2;
    m_CursorY = control.Y + control.Height / 2;
    bool hover = control.Hover;
    GuiWindow* screen = m_Host.Screen();
    control.Hover = true;
    control.OnLeftPress(control);
    control.OnLeftRelease(control);
    if (m_Host.Screen() == screen) control.Hover = hover;
    m_CursorX = savedX;
    m_CursorY = savedY;
}

bool PlayerController::RetargetUnderCursor() {
    std::optional<ScreenTarget> target = ClassifyScreenTargetAt(m_CursorX, m_CursorY);
    M mode = M::Interact;
    if (target) {
        switch (target->Kind) {
            case ScreenTargetKind::OwnCharacter:
                if (MonsterId{target->Object} == MainCharacter() && !OtherMemberHighlighted()) {
                    FocusCharacter(MonsterId{target->Object});
                    return false;
                }
                mode = M::Select;
                break;
            case ScreenTargetKind::TalkableHostile:
                mode = m_Host.Tutorial() && QuestIntVariable(TutorialNoTalkVariable) != 0
                           ? M::Interact
                           : M::Talk;
                break;
            case ScreenTargetKind::Hostile: {
                if (!MainCharacter() || !HostileCharacterAt(m_CursorX, m_CursorY)) {
                    return false;
                }
                HeldItemFacts held = MainHeldItem();
                if (held.Knife) {
                    mode = M::KnifeThrow;
                } else if (held.LoadedLauncher &&
                           (MainAimKind() == FireMode::Launcher ||
                            MainTriggerMode() == TriggerMode::GrenadeLauncher)) {
                    mode = M::LauncherAim;
                } else {
                    mode = held.Weapon ? M::Attack : M::Melee;
                }
                break;
            }
            case ScreenTargetKind::SpecialState: return false;
            default: mode = M::Interact; break;
        }
    } else {
        if (!OtherSideCharacterAt(m_CursorX, m_CursorY) || !m_Host.KeyDown(VirtualKey::Control)) {
            return false;
        }
        mode = M::Melee;
    }
    if (mode != m_Mode) PushAndEnter(mode);
    return true;
}

int WindowInputCode(const ControllerInput& input) {
    if (const KeyInput* key = std::get_if<KeyInput>(&input)) return key->Key;
    if (const ClickInput* click = std::get_if<ClickInput>(&input)) {
        switch (click->Kind) {
            case ClickKind::Left: return WindowInput::LeftClick;
            case ClickKind::Right: return WindowInput::RightClick;
            case ClickKind::Double: return WindowInput::DoubleClick;
        }
    }
    return WindowInput::Recheck;
}

void PlayerController::HandleInput(const ControllerInput& input) {
    GuiWindow* screen = m_Host.Screen();
    if (!screen) return;
    const KeyInput* key = std::get_if<KeyInput>(&input);
    const ClickInput* click = std::get_if<ClickInput>(&input);
    // The second press of a double click comes as the double click alone.
    if (click && click->Kind == ClickKind::Double && m_Mode != M::Interface) RefreshHoverForPress();
    if (m_Host.InMainScreen() && !HudGate(input)) return;
    if (click && click->Kind == ClickKind::Left && m_Mode == M::Interface) {
        for (std::size_t i = 0; i < screen->Children.Size(); ++i) {
            GuiControl* child = screen->Children.At(i);
            child->SetFocus(child == m_Params.Control);
        }
    }
    if (key && m_Host.ConsoleTakes(key->Key)) return;
    if (key && key->Key == Escape && m_Mode == M::ContextMenu) {
        PopMode();
        return;
    }
    if (screen->OnKey(WindowInputCode(input))) return;

    InterpretByMode(input);
    if (key) RunKeyCommand(key->Key);
}

void PlayerController::InterpretByMode(const ControllerInput& input) {
    if (!Handler().PreCheck(*this, input)) return;
    if (std::holds_alternative<RecheckInput>(input)) {
        Handler().Recheck(*this);
    } else if (const ClickInput* click = std::get_if<ClickInput>(&input)) {
        Handler().Click(*this, click->Kind);
    }
}

bool PlayerController::HudGate(const ControllerInput& input) {
    const ClickInput* click = std::get_if<ClickInput>(&input);
    if (!click) return true;
    if (click->Kind == ClickKind::Right && IsPickUpButtonArmed()) {
        if (!FireTriggerShown() || HudHitAt(m_CursorX, m_CursorY) == HudHit::FireTrigger) {
            ReleasePickUpButton();
        } else {
            CloseFireTriggerPanel();
        }
        return false;
    }
    if (click->Kind == ClickKind::Left && FireTriggerShown() &&
        HudHitAt(m_CursorX, m_CursorY) == HudHit::Other) {
        CloseFireTriggerPanel();
        return false;
    }
    return true;
}

bool PlayerController::RunSquadCommand(int command) {
    switch (static_cast<KeyCommand>(command)) {
        case KeyCommand::Stand: SetPoseForSelected(Pose::Stand, MoveMode::Walk, false); break;
        case KeyCommand::Crouch: SetPoseForSelected(Pose::Sit, MoveMode::Walk, false); break;
        case KeyCommand::Run: SetPoseForSelected(Pose::Stand, MoveMode::Run, false); break;
        case KeyCommand::LieDown: SetPoseForSelected(Pose::Lay, MoveMode::Walk, false); break;
        case KeyCommand::RaiseWeapons: RaiseWeaponsOfSelected(false); break;
        case KeyCommand::Stop: StopSelected(false); break;
        case KeyCommand::NextMercenary: SelectNextSquadNumber(m_Mode); break;
        case KeyCommand::SwapWeapon: SwapHeldWeapon(); break;
        case KeyCommand::PickUp: ArmPickUpButton(); break;
        case KeyCommand::SelectAll:
            for (Monster* member : LocalSideMembers()) member->ApplySelectionHighlight(true);
            break;
        default: return false;
    }
    return true;
}

void PlayerController::RunKeyCommand(int code) {
    if (code < 0) return;
    int command = CommandOfKey(code);
    auto is = [command](KeyCommand c) { return command == static_cast<int>(c); };
    if (m_Host.WorldRunning()) {
        if (is(KeyCommand::QuickSave) && m_Host.CanSaveNow()) return m_Host.QuickSave();
        if ((is(KeyCommand::QuickSave) || is(KeyCommand::SaveScreen)) && m_Host.Tutorial())
            return m_Host.TellPlayer(TutorialKeepsNoSaves);
        if (m_Host.Tutorial() && code == TutorialHintsKey) return m_Host.ShowTutorialHints();
        int squad1 = static_cast<int>(KeyCommand::Squad1);
        if (command <= squad1 && command >= squad1 - 8) {
            return m_Host.SelectSquadNumber(squad1 - command + 1);
        }
        if (m_Host.InMainScreen() && RunSquadCommand(command)) return;
    }
    if (m_Host.CanLoadNow()) {
        if (is(KeyCommand::QuickLoad)) return m_Host.QuickLoad();
        if (is(KeyCommand::LoadScreen)) return m_Host.OpenLoadScreen();
    }
    if (is(KeyCommand::SaveScreen)) {
        if (m_Host.CanSaveNow()) m_Host.OpenSaveScreen();
    } else if (is(KeyCommand::Screenshot)) {
        m_Host.TakeScreenshot();
    }
}

}  // namespace w9
