// How the controller interprets an input code: the console and the current screen see it first,
// then the current mode, then the global key commands.
#include <cmath>

#include "control/controller/cursor_markers.h"
#include "control/controller/cursor_targets.h"
#include "control/controller/hud_gate.h"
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
constexpr std::uint32_t FireLineMask =
    trace_mask::SolidClasses | trace_mask::Models | trace_mask::ModelsByMesh | trace_mask::Unread14;
constexpr float GroundLift = 0.0375f;
// The quest variable that keeps the tutorial's characters from talking.
constexpr int TutorialNoTalkVariable = 1147;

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

bool PlayerController::InterfaceToMode9() {
    if (!InterfaceHit()) return false;
    PushAndEnter(M::Interface);
    return true;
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
    HandleInput(ControllerInput::Recheck);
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
            if (control) control->OnRightPress(*control);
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
    switch (m_Mode) {
        case M::Move:
        case M::OffLevel:
            m_DragStartX = m_CursorX;
            m_DragStartY = m_CursorY;
            break;
        case M::Attack: {
            if (MainTriggerMode() != TriggerMode::TunedBurst) break;
            // The line starts at the target, at the height its marker showed.
            TraceResult hit;
            bool traced = m_Host.TraceScreenPoint(m_CursorX, m_CursorY, FireLineMask, -1, hit);
            if (std::optional<Vector3> marker = MarkerPosition(m_Params.Target.Marker);
                marker && traced) {
                AimOffset = std::max(0.0f, marker->Y - hit.Point.Y);
            }
            int target = m_Params.Target.Character;
            ChangeMode(M::FireLine);
            if (m_Mode != M::FireLine) break;
            m_Params.Line.LineTarget = target;
            if (traced) {
                m_Params.Line.LineStart = hit.Point + Vector3{0, AimOffset, 0};
                m_Params.Line.LineGround =
                    GetGroundPointBelow(*m_Params.Line.LineStart, GroundLift);
            }
            break;
        }
        case M::AimAtPoint:
            if (MainTriggerMode() == TriggerMode::TunedBurst && !PrepareAim)
                ChangeMode(M::FireLine);
            break;
        case M::PlaceMine:
            if (MainHeldItem().StringMine) ChangeMode(M::StringMine);
            break;
        case M::Interface: {
            GuiControl* control = nullptr;
            InterfaceHit(&control);
            m_Params.Control = control;
            if (!control) break;
            // The control holds the mouse until the button comes up.
            if (GuiContext* context = FindGuiContext()) context->Captured = control;
            control->OnLeftPress(*control);
            break;
        }
        case M::Interact: {
            std::optional<ScreenTarget> target = ClassifyScreenTargetAt(m_CursorX, m_CursorY);
            ScreenTargetKind kind = target ? target->Kind : ScreenTargetKind::GroundItem;
            if (target && kind == ScreenTargetKind::Switch) {
                OrderUseSwitch(*this, target->Object);
            } else if (target && kind == ScreenTargetKind::LevelPiece) {
                OrderUseObject(*this, target->Object);
            } else if (target && kind == ScreenTargetKind::Passage) {
                OrderGoThroughPassage(*this, target->Object);
            } else if (target && kind == ScreenTargetKind::QuestObject) {
                UseQuestObject(*this, target->Object);
            } else {
                OrderPickUp(*this);
            }
            break;
        }
        default: break;
    }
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
                if (target->Object == MainCharacter() && !OtherMemberHighlighted()) {
                    FocusCharacter(target->Object);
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
                if (MainCharacter() < 0 || HostileCharacterAt(m_CursorX, m_CursorY) < 0) {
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
        if (OtherSideCharacterAt(m_CursorX, m_CursorY) < 0 ||
            !m_Host.KeyDown(VirtualKey::Control)) {
            return false;
        }
        mode = M::Melee;
    }
    if (mode != m_Mode) PushAndEnter(mode);
    return true;
}

void PlayerController::HandleInput(int code) {
    GuiWindow* screen = m_Host.Screen();
    if (!screen) return;
    // The second press of a double click comes as the double click alone.
    if (code == ControllerInput::DoubleClick && m_Mode != M::Interface) RefreshHoverForPress();
    if (m_Host.InMainScreen() && !HudGate(code)) return;
    if (code == ControllerInput::LeftClick && m_Mode == M::Interface) {
        for (std::size_t i = 0; i < screen->Children.Size(); ++i) {
            GuiControl* child = screen->Children.At(i);
            child->SetFocus(child == m_Params.Control);
        }
    }
    if (m_Host.ConsoleTakes(code)) return;
    if (m_Mode == M::ContextMenu && code == Escape) {
        PopMode();
        return;
    }
    if (screen->OnKey(code)) return;

    InterpretByMode(code);
    RunKeyCommand(code);
}

void PlayerController::InterpretByMode(int code) {
    // The pick-up cursor answers every code as it answers the re-check.
    if (m_Mode == M::PickUp && code != ControllerInput::Recheck) return RecheckPickUp(false);
    if (m_Mode == M::Interact && GroundObjectAt(m_CursorX, m_CursorY) < 0 &&
        !ClassifyScreenTargetAt(m_CursorX, m_CursorY)) {
        PopMode();
        return;
    }
    // A hostile character under the cursor turns aiming at a point into aiming at it.
    if (m_Mode == M::AimAtPoint && !PrepareAim && HostileCharacterAt(m_CursorX, m_CursorY) >= 0)
        ChangeMode(M::Attack);

    switch (code) {
        case ControllerInput::Recheck: RecheckByMode(); break;
        case ControllerInput::LeftClick: LeftClickByMode(); break;
        case ControllerInput::DoubleClick: DoubleClickByMode(); break;
        case ControllerInput::RightClick:
            if (m_Mode == M::Interface) {
                if (GuiControl* control = m_Params.Control) control->OnRightRelease(*control);
                if (m_Mode == M::Interface) m_Params.Control = nullptr;
            } else if (m_Mode == M::WindowDrag) {
                EndGuiCapture(*this);
            }
            break;
        default: break;
    }
}

bool PlayerController::HudGate(int code) {
    if (code == ControllerInput::RightClick && IsPickUpButtonArmed()) {
        if (!FireTriggerShown() || HudHitAt(m_CursorX, m_CursorY) == HudHit::FireTrigger) {
            ReleasePickUpButton();
        } else {
            CloseFireTriggerPanel();
        }
        return false;
    }
    if (code == ControllerInput::LeftClick && FireTriggerShown() &&
        HudHitAt(m_CursorX, m_CursorY) == HudHit::Other) {
        CloseFireTriggerPanel();
        return false;
    }
    return true;
}

void PlayerController::ClickGround(bool shift, bool alt) {
    if (shift) {
        OrderTurnToCursor(*this);
    } else if (alt) {
        StepOrTurn(*this, false);
    } else {
        OrderMove(*this, false);
    }
}

void PlayerController::LeftClickByMode() {
    int main = MainCharacter();
    bool shift = m_Host.KeyDown(VirtualKey::Shift);
    bool ctrl = m_Host.KeyDown(VirtualKey::Control);
    bool alt = m_Host.KeyDown(VirtualKey::Alt);
    switch (m_Mode) {
        case M::Select: {
            int target = m_Params.Target.Character;
            if (target < 0) break;
            bool highlighted = IsCharacterHighlighted(target);
            if (ctrl) {
                if (!highlighted) {
                    HighlightCharacter(target, true);
                } else if (target != main) {
                    HighlightCharacter(target, false);
                }
            } else if (shift) {
                HighlightCharacter(target, !highlighted);
            } else if (alt) {
                if (target != main) HighlightCharacter(target, false);
            } else {
                SelectCharacterAsMain(target);
                ChangeMode(M::Move);
            }
            break;
        }
        case M::Move: ClickGround(shift, alt); break;
        case M::Attack: OrderFire(*this); break;
        case M::AimAtPoint:
            if (alt && !PrepareAim) {
                StepOutAndFire(*this);
            } else if (PrepareAim) {
                SetPreparedAimPoint(*this);
            } else {
                OrderFire(*this);
            }
            PopMode();
            ReleasePrepareAimButton();
            PrepareAim = false;
            break;
        case M::PlaceMine: OrderPlaceMine(*this); break;
        case M::Detonator: UseDetonator(*this); break;
        case M::StringMine:
            OrderPlaceMine(*this);
            PopMode();
            break;
        case M::FireLine:
            if (PrepareAim) {
                SetPreparedAimPoint(*this);
            } else {
                OrderAimedFire(*this);
                PopMode();
            }
            break;
        case M::Interface: {
            GuiControl* control = m_Params.Control;
            if (GuiContext* context = FindGuiContext()) context->Captured = nullptr;
            // Hover as the release finds it: some releases act only over their control.
            InterfaceHit();
            if (control) control->OnLeftRelease(*control);
            if (m_Mode == M::Interface) m_Params.Control = nullptr;
            break;
        }
        case M::CarryingItem: DropCarriedItem(*this); break;
        case M::WindowDrag: EndGuiCapture(*this); break;
        case M::ObjectDrag: ClickOverlayWindows(*this); break;
        case M::ContextMenu: RunMenuCommand(*this); break;
        case M::GrenadeAim: OrderGrenadeThrow(*this); break;
        case M::LauncherAim: OrderLauncherFire(*this); break;
        case M::HealCharacter: OrderTreatCharacter(*this); break;
        case M::RubberBand:
            SelectInRectangle(*this);
            PopMode();
            break;
        case M::Talk: OrderTalkTo(*this, NamedNonHostileCharacterAt(m_CursorX, m_CursorY)); break;
        case M::ChooseCharacter: {
            int own = OwnCharacterAt(m_CursorX, m_CursorY);
            if (own >= 0 && own != main) {
                m_Params.Target.Character = own;
                ShowTargetMarker(*this);
            }
            break;
        }
        case M::Melee: OrderMelee(*this); break;
        case M::KnifeThrow: OrderThrowAtCharacter(*this); break;
        default: break;
    }
}

void PlayerController::DoubleClickByMode() {
    if (m_Mode == M::Move) OrderMove(*this, true);
}

void PlayerController::RecheckByMode() {
    int main = MainCharacter();
    bool ctrl = m_Host.KeyDown(VirtualKey::Control);
    bool clean = m_ClickClean;
    auto takeClean = [this] { m_ClickClean = false; };
    switch (m_Mode) {
        case M::Idle:
            if (InterfaceToMode9()) return;
            if (OwnCharacterAt(m_CursorX, m_CursorY) >= 0) PushAndEnter(M::Select);
            break;
        case M::Select:
            if (InterfaceToMode9()) return;
            if (OwnCharacterAt(m_CursorX, m_CursorY) < 0) {
                PopMode();
            } else if (ctrl) {
                PushAndEnter(M::Melee);
            }
            break;
        case M::Move: {
            if (InterfaceToMode9()) return;
            if (RetargetUnderCursor()) return;
            if (m_Host.InMainScreen() && main >= 0 && clean) {
                takeClean();
                HeldItemFacts held = MainHeldItem();
                if (m_Host.KeyDown(VirtualKey::Shift)) {
                    ToggleFireTriggerPanel();
                } else if (held.UnarmedMine) {
                    PushAndEnter(M::PlaceMine);
                } else if (held.GrenadeClass) {
                    PushAndEnter(M::GrenadeAim);
                } else if (held.MedicalWithCharges) {
                    PushAndEnter(M::HealGround);
                } else if (held.Detonator) {
                    PushAndEnter(M::Detonator);
                } else if (held.LoadedLauncher) {
                    PushMode();
                    SetMainFireSettings(FireMode::Launcher, MainTriggerMode());
                    ChangeMode(M::LauncherAim);
                } else {
                    PushMode();
                    if (MainAimKind() == FireMode::Launcher ||
                        MainTriggerMode() == TriggerMode::GrenadeLauncher) {
                        ChangeMode(M::LauncherAim);
                    } else if (MainTriggerMode() != TriggerMode::Bayonet) {
                        ChangeMode(M::AimAtPoint);
                    }
                }
                return;
            }
            if (m_Host.InMainScreen() && main >= 0 && IsPickUpButtonArmed()) {
                PushAndEnter(M::PickUp);
                return;
            }
            if (DragMovedFar()) PushAndEnter(M::RubberBand);
            break;
        }
        case M::Attack:
            if (InterfaceToMode9()) return;
            if (clean) {
                if (m_Host.InMainScreen()) ToggleFireTriggerPanel();
                takeClean();
            } else if (ctrl) {
                PushAndEnter(M::Melee);
            }
            break;
        case M::AimAtPoint:
            if (InterfaceToMode9()) return;
            if (clean) {
                PopMode();
                ReleasePrepareAimButton();
                PrepareAim = false;
                takeClean();
            }
            break;
        case M::PlaceMine:
        case M::Detonator:
        case M::GrenadeAim:
        case M::LauncherAim:
            if (InterfaceToMode9()) return;
            if (clean) {
                PopMode();
                takeClean();
            }
            break;
        case M::FireLine:
            if (InterfaceToMode9()) return;
            if (clean) {
                PopMode();
                takeClean();
            } else if (main >= 0 && !MainWeaponReady()) {
                PopMode();
            }
            break;
        case M::Interface:
            if (!InterfaceHit()) {
                PopMode();
            } else if (clean) {
                takeClean();
                if (m_Host.InMainScreen() && FireTriggerShown()) {
                    ToggleFireTriggerPanel();
                } else if (FindMenuTarget(*this) != 0) {
                    PushAndEnter(M::ContextMenu);
                }
            }
            break;
        case M::CarryingItem:
            if (clean) {
                takeClean();
                SellCarriedItem(*this);
            }
            break;
        case M::PickUp: RecheckPickUp(true); break;
        case M::Interact:
            if (InterfaceToMode9()) return;
            if (GroundObjectAt(m_CursorX, m_CursorY) >= 0 ||
                ClassifyScreenTargetAt(m_CursorX, m_CursorY)) {
                RetargetUnderCursor();
            } else {
                PopMode();
            }
            break;
        case M::ContextMenu:
            if (clean) {
                takeClean();
                PopMode();
            }
            break;
        case M::HealGround:
            if (InterfaceToMode9()) return;
            if (clean) {
                PopMode();
                takeClean();
            } else if (main >= 0 && !MainHeldItem().MedicalWithCharges) {
                PopMode();
            } else if (NonHostileCharacterAt(m_CursorX, m_CursorY) >= 0) {
                PushAndEnter(M::HealCharacter);
            }
            break;
        case M::HealCharacter:
            if (InterfaceToMode9()) return;
            if (clean) {
                PopMode();
                PopMode();
                takeClean();
            } else if (main >= 0 && !MainHeldItem().MedicalWithCharges) {
                PopMode();
                PopMode();
            } else if (NonHostileCharacterAt(m_CursorX, m_CursorY) < 0) {
                PopMode();
            }
            break;
        case M::Talk:
            if (ctrl) {
                PushAndEnter(M::Melee);
            } else if (main >= 0 && IsCommandKeyDown(KeyCommand::ForceAttack)) {
                HeldItemFacts held = MainHeldItem();
                if (held.Knife) {
                    ChangeMode(M::KnifeThrow);
                } else if (held.Weapon) {
                    ChangeMode(M::Attack);
                }
            }
            break;
        case M::OffLevel: {
            if (InterfaceToMode9()) return;
            int own = OwnCharacterAt(m_CursorX, m_CursorY);
            if (own >= 0 && own != main) {
                PushAndEnter(M::Select);
            } else if (HostileCharacterAt(m_CursorX, m_CursorY) >= 0) {
                PushAndEnter(M::Attack);
            } else if (NamedNonHostileCharacterAt(m_CursorX, m_CursorY) >= 0) {
                PushAndEnter(M::Talk);
            } else if (DragMovedFar()) {
                PushAndEnter(M::RubberBand);
            }
            break;
        }
        case M::ChooseCharacter: InterfaceToMode9(); break;
        case M::Melee:
            if (InterfaceToMode9()) return;
            if (!ctrl && m_Params.Target.CtrlAtEntry) PopMode();
            break;
        case M::KnifeThrow:
            if (InterfaceToMode9()) return;
            if (ctrl) PushAndEnter(M::Melee);
            break;
        default: break;
    }
}

// The pick-up cursor: another character or object under it takes over. Codes other than the
// re-check skip the first two checks.
void PlayerController::RecheckPickUp(bool full) {
    if (full) {
        if (InterfaceToMode9()) return;
        if (!IsPickUpButtonArmed()) {
            PopMode();
            return;
        }
    }
    if (GroundObjectAt(m_CursorX, m_CursorY) >= 0) {
        PushAndEnter(M::Interact);
        return;
    }
    std::optional<ScreenTarget> target = ClassifyScreenTargetAt(m_CursorX, m_CursorY);
    if (target && (target->Kind == ScreenTargetKind::OwnCharacter ||
                   target->Kind == ScreenTargetKind::SpecialState)) {
        return;
    }
    bool hostile = target ? (target->Kind == ScreenTargetKind::Hostile ||
                             target->Kind == ScreenTargetKind::TalkableHostile)
                          : HostileCharacterAt(m_CursorX, m_CursorY) >= 0;
    if (hostile) {
        if (m_Host.KeyDown(VirtualKey::Control)) PushAndEnter(M::Melee);
    } else if (target) {
        PushAndEnter(M::Interact);
    }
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
    int command = CommandOfKey(code);
    if (code < 0 || code == ControllerInput::LeftClick || code == ControllerInput::RightClick) {
        return;
    }
    auto is = [command](KeyCommand c) { return command == static_cast<int>(c); };
    if (m_Host.WorldRunning()) {
        if (is(KeyCommand::QuickSave) && m_Host.CanSaveNow()) return m_Host.QuickSave();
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
