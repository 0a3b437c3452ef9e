// The controller's frame: the cursor is read, the markers of the mode follow the point under it,
// Shift with vertical mouse motion raises the aim point, ballistic paths are built, and modes
// whose condition no longer holds are left.
#include <cmath>

#include "control/controller/cursor_markers.h"
#include "control/controller/cursor_targets.h"
#include "control/controller/player_controller.h"
#include "control/controller/trajectory.h"
#include "core/math/random.h"
#include "gui/gui_window.h"
#include "level/geometry/trace.h"
#include "monster/actions/action_kind.h"
#include "platform/system/virtual_keys.h"

namespace w9 {
namespace {

constexpr std::uint32_t CursorTraceMask =
    trace_mask::SolidClasses | trace_mask::Models | trace_mask::ModelsByMesh | trace_mask::Unread13;
constexpr std::int32_t CursorTraceMode = 2;
constexpr std::uint32_t GroundTraceMask = trace_mask::GroundProbe | trace_mask::Unread14;
constexpr std::uint32_t FireLineMask =
    trace_mask::SolidClasses | trace_mask::Models | trace_mask::ModelsByMesh | trace_mask::Unread14;
constexpr std::uint32_t BallisticMask =
    trace_mask::Ground | trace_mask::Models | trace_mask::Unread16;
constexpr float GroundDrop = 200.0f;
constexpr float HeightPerPixel = 0.005f;
constexpr float MaxAimOffset = 30.0f;
constexpr float GroundLift = 0.0375f;
constexpr float MoveMarkerRaise = 0.07f;
constexpr float OffLevelRaise = 0.02f;
constexpr float NotSet = 1000000.0f;
constexpr int CursorJumpDistance = 30;
constexpr float StringMineRaise = 0.25f;
constexpr float LineWidth = 0.3f;
constexpr std::uint32_t LineColour = 0xA0FF0000;
constexpr int KnifeAimSkill = 50;

using M = ControllerMode;

}  // namespace

Vector3 PlayerController::GetCursorWorldPoint(float height, bool absolute) {
    if (m_CursorX != m_LastTracedX || m_CursorY != m_LastTracedY) {
        m_LastTracedX = m_CursorX;
        m_LastTracedY = m_CursorY;
        TraceResult result;
        if (m_Host.TraceScreenPoint(m_CursorX, m_CursorY, CursorTraceMask, CursorTraceMode,
                                    result)) {
            m_CursorWorldPoint = result.Point;
            m_CursorHitModel = result.Model;
            m_CursorHit = true;
        } else {
            m_CursorHitModel = -1;
            m_CursorHit = false;
        }
    }
    Vector3 point = m_CursorWorldPoint;
    point.Y = absolute ? height : point.Y + height;
    return point;
}

Vector3 PlayerController::GetGroundPointBelow(const Vector3& point, float lift) {
    if (point != m_GroundQueryPoint) {
        m_GroundQueryPoint = point;
        TraceResult result;
        m_GroundPoint = m_Host.TraceSegment(point, point - Vector3{0, GroundDrop, 0},
                                            GroundTraceMask, trace_mode::None, result)
                            ? result.Point
                            : point;
    }
    return m_GroundPoint + Vector3{0, lift, 0};
}

void PlayerController::ReadCursor() {
    if (m_MouseLook) return;
    m_CursorX = m_Host.PointerX();
    m_CursorY = m_Host.PointerY();
}

void PlayerController::ForgetCursorTrace() {
    m_LastTracedX = 10000;
    m_LastTracedY = 10000;
    m_GroundQueryPoint = {NotSet, NotSet, NotSet};
}

void PlayerController::JitterCursor(int minX, int minY, int maxX, int maxY) {
    m_CursorReturnX = m_CursorX;
    m_CursorReturnY = m_CursorY;
    m_CursorReturnPending = true;
    m_CursorX += minX + RandomInt(maxX - minX);
    m_CursorY += minY + RandomInt(maxY - minY);
    m_Host.SetPointer(m_CursorX, m_CursorY);
}

void PlayerController::ReturnCursor(float frameTime) {
    if (!m_CursorReturnPending) return;
    int x = m_Host.PointerX(), y = m_Host.PointerY();
    int dx = m_CursorReturnX - x, dy = m_CursorReturnY - y;
    if (dx * dx + dy * dy > CursorJumpDistance * CursorJumpDistance) {
        m_Host.SetPointer(m_CursorReturnX, m_CursorReturnY);
        m_CursorReturnPending = false;
        return;
    }
    auto glide = [frameTime](int d) {
        if (d == 0) return 0;
        int step = std::max(1, static_cast<int>(10.0f * frameTime * std::abs(d)));
        step = std::min(step, std::abs(d));
        return d > 0 ? step : -step;
    };
    x += glide(dx);
    y += glide(dy);
    m_Host.SetPointer(x, y);
    if (x == m_CursorReturnX && y == m_CursorReturnY) m_CursorReturnPending = false;
}

void PlayerController::UpdateMoveMarkers(bool forced) {
    Vector3 point = GetCursorWorldPoint(MoveMarkerRaise);
    if (m_Host.InMainScreen() && !forced) PreviewOrder(m_Preview);
    if (m_Mode != M::Move) return;
    ModeTarget& t = m_Params.Target;
    bool inside = m_Host.InsideLevel(point);
    bool destination = m_Host.InMainScreen() && m_Preview.ActionKind != int(ActionKind::Wait) &&
                       m_CursorHitModel < 0 && inside;
    if (destination) {
        t.SecondShown = false;
        ShowMarker(t.SecondMarker, false);
        ShowMarker(t.Marker, !m_MouseLook);
        MoveMarker(t.Marker, point);
        return;
    }
    t.SecondShown = true;
    ShowMarker(t.Marker, false);
    ShowMarker(t.SecondMarker, !m_MouseLook);
    MoveMarker(t.SecondMarker, point);
    if (!inside && !m_MouseLook && !forced) {
        PushMode();
        ChangeMode(M::OffLevel);
    }
}

void PlayerController::TraceCarriedThrow() {
    ModeCarry& c = m_Params.Carry;
    Vector3 point = GetCursorWorldPoint(AimOffset + GroundLift);
    Vector3 ground = GetGroundPointBelow(point, GroundLift);
    float height = c.ThrowHeight == NotSet ? NAN : c.ThrowHeight;
    std::optional<ShotGeometry> shot = MainThrowGeometry(ground, height, c.CarriedItem);
    if (!shot) return;
    if (c.ThrowHeight == NotSet) c.ThrowHeight = shot->Height;
    c.ThrowAngle = shot->Angle;
    BuildTrajectory(c.TrajectoryPoints, shot->Launch, shot->Velocity, std::nullopt, 1,
                    [this](const Vector3& from, const Vector3& to) {
                        TraceResult hit;
                        return m_Host.TraceSegment(from, to, BallisticMask,
                                                   trace_mode::SceneObjects, hit)
                                   ? std::optional<Vector3>(hit.Point)
                                   : std::nullopt;
                    });
    if (!c.TrajectoryPoints.empty()) MoveMarker(c.LandingMarker, c.TrajectoryPoints.back());
    ShowMarker(c.LandingMarker, !m_MouseLook);
    Vector3 top{shot->AimPoint.X, shot->Launch.Y + c.ThrowHeight, shot->AimPoint.Z};
    MoveMarker(c.ThrowMarker, top);
    ShowMarker(c.ThrowMarker, m_Host.KeyDown(VirtualKey::Shift));
}

void PlayerController::UpdateOffLevel(bool forced) {
    Vector3 point = GetCursorWorldPoint(OffLevelRaise);
    if (forced || !m_Host.InsideLevel(point) || InterfaceHit()) return;
    PopMode();
}

void PlayerController::UpdateFrame(bool forced, float frameTime) {
    ReturnCursor(frameTime);
    int x = m_Host.PointerX(), y = m_Host.PointerY();
    bool moved = forced || x != m_CursorX || y != m_CursorY;
    int oldY = m_CursorY;
    if (!forced && (x != m_CursorX || y != m_CursorY)) m_ClickClean = false;
    m_CursorX = x;
    m_CursorY = y;

    auto shiftHeight = [&](float& value, float low, float high) {
        if (!m_Host.KeyDown(VirtualKey::Shift) || m_RightDown || oldY < 0) return;
        value = std::clamp(value + static_cast<float>(oldY - y) * HeightPerPixel, low, high);
        m_CursorY = oldY;
        m_Host.SetPointer(m_CursorX, oldY);
    };
    auto pop = [&] {
        if (!forced) PopMode();
    };
    auto pushOffLevel = [&] {
        if (forced) return;
        PushMode();
        ChangeMode(M::OffLevel);
    };
    ModeTarget& t = m_Params.Target;
    ModeAim& a = m_Params.Aim;
    switch (m_Mode) {
        case M::Select:
            if (t.Character >= 0) FocusCharacterOnPiece(t.Character);
            break;
        case M::Move: UpdateMoveMarkers(forced); break;
        case M::Attack: {
            int hostile = HostileCharacterAt(m_CursorX, m_CursorY);
            if (hostile < 0) {
                if (!m_RightDown) pop();
                break;
            }
            t.Character = hostile;
            FocusCharacterOnPiece(hostile);
            bool blocked = false;
            if (MainHasUsableFireMode()) {
                Vector3 point = m_Host.PickPoint(m_CursorX, m_CursorY).value_or(m_CursorWorldPoint);
                if (MainAimKind() == FireMode::AimFire || MainAimKind() == FireMode::AimOptFire) {
                    MoveMarker(t.Marker, point);
                    MoveMarker(t.SecondMarker, point);
                }
                bool inRange = MainAimPitchAllowed(point);
                ShowMarker(t.Marker, inRange && !m_MouseLook);
                ShowMarker(t.SecondMarker, !inRange && !m_MouseLook);
                break;
            }
            bool empty = false;
            bool noAmmo = MainCharacter() < 0 || (MainTriggerMode() == TriggerMode::UnderBarrel
                                                      ? !MainLauncherHasAmmo(empty)
                                                      : !MainCanFire(blocked));
            if (noAmmo) {
                pop();
            } else if (!MainCanFire(blocked, true)) {
                ShowMarker(t.Marker, false);
                ShowMarker(t.SecondMarker, !m_MouseLook);
            }
            break;
        }
        case M::AimAtPoint: {
            if (!MainHasUsableFireMode()) {
                pop();
                break;
            }
            shiftHeight(AimOffset, 0, MaxAimOffset);
            Vector3 point = GetCursorWorldPoint(AimOffset);
            Vector3 ground = GetGroundPointBelow(point, GroundLift);
            MoveMarker(a.SpotMarker, ground);
            MoveMarker(a.AimMarker, point);
            MoveMarker(a.NoAmmoMarker, point);
            MoveMarker(a.DisabledMarker, point);
            bool empty = false, blocked = false;
            if (MainTriggerMode() == TriggerMode::UnderBarrel) {
                MainLauncherHasAmmo(empty);
            } else {
                empty = !MainCanFire(blocked);
            }
            bool usable = MainAimPitchAllowed(point) && !blocked;
            ShowMarker(a.AimMarker, !empty && usable && !m_MouseLook);
            ShowMarker(a.NoAmmoMarker, empty && usable && !m_MouseLook);
            ShowMarker(a.DisabledMarker, !usable && !m_MouseLook);
            if (!m_Host.InsideLevel(point)) pushOffLevel();
            break;
        }
        case M::PlaceMine: {
            if (!MainHeldItem().UnarmedMine) {
                pop();
                break;
            }
            Vector3 point = GetCursorWorldPoint(MainWeaponHeight());
            MoveMarker(a.SpotMarker, GetGroundPointBelow(point, GroundLift));
            MoveMarker(a.AimMarker, point);
            if (!m_Host.InsideLevel(point)) pushOffLevel();
            break;
        }
        case M::Detonator:
            if (MainCharacter() >= 0 && !MainHeldItem().Detonator) pop();
            break;
        case M::StringMine: {
            HeldItemFacts held = MainHeldItem();
            ModeLine& line = m_Params.Line;
            if (!held.StringMine || !line.LineStart) {
                pop();
                break;
            }
            Vector3 point = GetCursorWorldPoint(StringMineRaise);
            Vector3 along = point - *line.LineStart;
            float length = Length(along);
            if (length > held.StringLength && length > 0)
                point = *line.LineStart + along * (held.StringLength / length);
            GetGroundPointBelow(point);
            if (!m_MouseLook) DrawWorldLine(*line.LineStart, point, LineWidth, LineColour);
            break;
        }
        case M::FireLine: {
            if (!MainHasUsableFireMode()) {
                pop();
                break;
            }
            ModeLine& line = m_Params.Line;
            if (!line.LineStart) break;
            line.LineStart->Y -= AimOffset;
            shiftHeight(AimOffset, 0, MaxAimOffset);
            line.LineStart->Y += AimOffset;
            // The line's end is traced in every frame: the characters it meets move.
            TraceResult result;
            if (!m_Host.TraceScreenPoint(m_CursorX, m_CursorY, FireLineMask, -1, result)) break;
            Vector3 point = result.Point + Vector3{0, AimOffset, 0};
            GetGroundPointBelow(point);
            if (m_MouseLook) break;
            if (DistanceSquared(point, *line.LineStart) > 1) line.LineTarget = -1;
            DrawWorldLine(*line.LineStart, point, LineWidth, LineColour);
            break;
        }
        case M::CarryingItem: {
            ModeCarry& c = m_Params.Carry;
            if (!moved || forced || c.CarriedItem < 0 || InterfaceHit()) break;
            shiftHeight(c.ThrowHeight, 0, NotSet);
            TraceCarriedThrow();
            break;
        }
        case M::GrenadeAim: {
            if (MainCharacter() >= 0 && !MainHeldItem().Anything) {
                pop();
                break;
            }
            if (!MainHasUsableFireMode()) {
                pop();
                break;
            }
            if (!moved) break;
            float before = a.AimHeight;
            if (MainHeldItem().GrenadeClass) shiftHeight(a.AimHeight, 0, NotSet);
            Vector3 point = GetCursorWorldPoint(AimOffset + GroundLift);
            Vector3 ground = GetGroundPointBelow(point, GroundLift);
            float height = a.AimHeight == NotSet ? NAN : a.AimHeight;
            if (std::optional<ShotGeometry> shot = MainThrowGeometry(ground, height, -1)) {
                if (a.AimHeight == NotSet) a.AimHeight = shot->Height;
                a.ShotAngle = shot->Angle;
                BuildTrajectory(a.TrajectoryPoints, shot->Launch, shot->Velocity, std::nullopt, 1,
                                [this](const Vector3& from, const Vector3& to) {
                                    TraceResult hit;
                                    return m_Host.TraceSegment(from, to, BallisticMask,
                                                               trace_mode::SceneObjects, hit)
                                               ? std::optional<Vector3>(hit.Point)
                                               : std::nullopt;
                                });
                if (!a.TrajectoryPoints.empty()) ground = a.TrajectoryPoints.back();
                MoveMarker(a.SpotMarker, ground);
                ShowMarker(a.SpotMarker, !m_MouseLook);
                MoveMarker(a.AimMarker,
                           {shot->AimPoint.X, shot->Launch.Y + a.AimHeight, shot->AimPoint.Z});
                ShowMarker(a.AimMarker, m_Host.KeyDown(VirtualKey::Shift));
            }
            bool broken = std::isnan(ground.X) || std::isnan(ground.Y) || std::isnan(ground.Z);
            if (!m_Host.InsideLevel(point) || broken) {
                a.AimHeight = before;
                pushOffLevel();
            }
            break;
        }
        case M::LauncherAim: {
            if (!MainHasUsableFireMode()) {
                pop();
                break;
            }
            if (!moved) break;
            if (MainAimKind() != FireMode::SnapFire) shiftHeight(AimOffset, 0, MaxAimOffset);
            Vector3 point = GetCursorWorldPoint(AimOffset);
            Vector3 ground = GetGroundPointBelow(point, GroundLift);
            if (!m_Host.InsideLevel(point)) {
                pushOffLevel();
                break;
            }
            bool empty = false;
            bool has = MainLauncherHasAmmo(empty);
            bool standAlone = !has && !empty;
            if (standAlone) empty = !MainHeldItem().LoadedLauncher;
            bool inRange = MainAimPitchAllowed(ground);
            ShowMarker(a.NoAmmoMarker, empty && inRange && !m_MouseLook);
            ShowMarker(a.DisabledMarker, !inRange && !m_MouseLook);
            ShowMarker(a.AimMarker, !empty && inRange && !m_MouseLook);
            ShowMarker(a.SpotMarker, !m_MouseLook);
            if (standAlone) {
                bool snap = MainAimKind() == FireMode::SnapFire;
                if (std::optional<ShotGeometry> shot = MainLauncherGeometry(point, snap)) {
                    float gravity = MainHeldItem().LoadedLauncher ? 0.1f : 1.0f;
                    std::optional<Vector3> target;
                    if (!snap) target = point;
                    BuildTrajectory(a.TrajectoryPoints, shot->Launch, shot->Velocity, target,
                                    gravity, [this](const Vector3& from, const Vector3& to) {
                                        TraceResult hit;
                                        return m_Host.TraceSegment(from, to, BallisticMask,
                                                                   trace_mode::SceneObjects, hit)
                                                   ? std::optional<Vector3>(hit.Point)
                                                   : std::nullopt;
                                    });
                    if (!a.TrajectoryPoints.empty()) point = a.TrajectoryPoints.back();
                }
            }
            Vector3 traced = GetCursorWorldPoint(AimOffset);
            MoveMarker(a.AimMarker, traced);
            MoveMarker(a.NoAmmoMarker, traced);
            MoveMarker(a.DisabledMarker, traced);
            MoveMarker(a.SpotMarker, ground);
            break;
        }
        case M::HealGround:
        case M::HealCharacter:
            MoveMarker(t.Marker, GetCursorWorldPoint());
            TurnMarker(t.Marker, HealMarkerOrientation + Vector3{0, m_Host.CameraAngles().Y, 0});
            break;
        case M::Talk:
            if (!forced && NamedNonHostileCharacterAt(m_CursorX, m_CursorY) < 0) {
                ChangeMode(M::Move);
            }
            break;
        case M::OffLevel: UpdateOffLevel(forced); break;
        case M::ChooseCharacter: {
            int own = OwnCharacterAt(m_CursorX, m_CursorY);
            Vector3 point = GetCursorWorldPoint();
            if (m_Host.InMainScreen() && !forced) PreviewOrder(m_Preview);
            bool inside = m_Host.InsideLevel(point);
            if (m_Host.InMainScreen() && own >= 0 && own != MainCharacter() && inside) {
                t.SecondShown = false;
                ShowMarker(t.SecondMarker, false);
                ShowMarker(t.Marker, !m_MouseLook);
                MoveMarker(t.Marker, CharacterPosition(own) + Vector3{0, 2, 0});
            } else {
                t.SecondShown = true;
                ShowMarker(t.SecondMarker, !m_MouseLook);
                ShowMarker(t.Marker, false);
                MoveMarker(t.SecondMarker, point + Vector3{0, OffLevelRaise, 0});
                if (!inside && !m_MouseLook) pushOffLevel();
            }
            break;
        }
        case M::Melee: {
            t.Character = OtherSideCharacterAt(m_CursorX, m_CursorY);
            if (t.Character < 0) {
                pop();
                if (m_Mode != M::Melee) break;
            } else {
                FocusCharacterOnPiece(t.Character);
            }
            Vector3 point = m_Host.PickPoint(m_CursorX, m_CursorY).value_or(m_CursorWorldPoint);
            ShowMarker(t.Marker, t.Character >= 0 && !m_MouseLook);
            ShowMarker(t.SecondMarker, t.Character < 0 && !m_MouseLook);
            MoveMarker(t.Marker, point);
            MoveMarker(t.SecondMarker, point);
            break;
        }
        case M::KnifeThrow: {
            t.Character = HostileCharacterAt(m_CursorX, m_CursorY);
            if (t.Character < 0) {
                pop();
                break;
            }
            FocusCharacterOnPiece(t.Character);
            // A good thrower aims where the cursor is; others at what they see of the target.
            Vector3 point =
                MainThrowingSkill() > KnifeAimSkill
                    ? m_Host.PickPoint(m_CursorX, m_CursorY).value_or(m_CursorWorldPoint)
                    : FindVisibleTargetPoint(t.Character);
            MoveMarker(t.Marker, point);
            MoveMarker(t.SecondMarker, point);
            ShowMarker(t.Marker, !m_MouseLook);
            ShowMarker(t.SecondMarker, false);
            break;
        }
        default: break;
    }
}

}  // namespace w9
