// The controller's frame: the cursor follows the pointer (or glides back after a kick), the
// points under it are traced, and the current mode takes its frame step, in which Shift with
// vertical mouse motion raises an aim point and a mode whose condition no longer holds is left.
#include <cmath>

#include "control/controller/cursor_targets.h"
#include "control/controller/modes/mode_parts.h"
#include "core/math/random.h"
#include "level/geometry/trace.h"
#include "platform/system/virtual_keys.h"

namespace w9 {
namespace {

constexpr std::uint32_t CursorTraceMask =
    trace_mask::SolidClasses | trace_mask::Models | trace_mask::ModelsByMesh | trace_mask::Unread13;
constexpr std::int32_t CursorTraceMode = 2;
constexpr std::uint32_t GroundTraceMask = trace_mask::GroundProbe | trace_mask::Unread14;
constexpr float GroundDrop = 200.0f;
constexpr float HeightPerPixel = 0.005f;
constexpr float GroundLift = 0.0375f;
constexpr float NotSet = 1000000.0f;
constexpr int CursorJumpDistance = 30;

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

void PlayerController::TraceCarriedThrow() {
    ModeCarry& c = m_Params.Carry;
    Vector3 point = GetCursorWorldPoint(AimOffset + GroundLift);
    Vector3 ground = GetGroundPointBelow(point, GroundLift);
    float height = c.ThrowHeight == NotSet ? NAN : c.ThrowHeight;
    std::optional<ShotGeometry> shot = MainThrowGeometry(ground, height, c.CarriedItem);
    if (!shot) return;
    if (c.ThrowHeight == NotSet) c.ThrowHeight = shot->Height;
    c.ThrowAngle = shot->Angle;
    TraceBallisticPath(*this, c.TrajectoryPoints, shot->Launch, shot->Velocity, std::nullopt, 1);
    if (!c.TrajectoryPoints.empty()) MoveMarker(c.LandingMarker, c.TrajectoryPoints.back());
    ShowMarker(c.LandingMarker, !m_MouseLook);
    Vector3 top{shot->AimPoint.X, shot->Launch.Y + c.ThrowHeight, shot->AimPoint.Z};
    MoveMarker(c.ThrowMarker, top);
    ShowMarker(c.ThrowMarker, m_Host.KeyDown(VirtualKey::Shift));
}

void PlayerController::ShiftHeight(const ModeFrame& frame, float& value, float low, float high) {
    if (!m_Host.KeyDown(VirtualKey::Shift) || m_RightDown || frame.OldY < 0) return;
    value = std::clamp(value + static_cast<float>(frame.OldY - frame.PointerY) * HeightPerPixel,
                       low, high);
    m_CursorY = frame.OldY;
    m_Host.SetPointer(m_CursorX, frame.OldY);
}

void PlayerController::PopUnlessForced(const ModeFrame& frame) {
    if (!frame.Forced) PopMode();
}

void PlayerController::PushOffLevel(const ModeFrame& frame) {
    if (frame.Forced) return;
    PushMode();
    ChangeMode(M::OffLevel);
}

void PlayerController::UpdateFrame(bool forced, float frameTime) {
    ReturnCursor(frameTime);
    int x = m_Host.PointerX(), y = m_Host.PointerY();
    ModeFrame frame;
    frame.Forced = forced;
    frame.Moved = forced || x != m_CursorX || y != m_CursorY;
    frame.OldY = m_CursorY;
    frame.PointerY = y;
    if (!forced && (x != m_CursorX || y != m_CursorY)) m_ClickClean = false;
    m_CursorX = x;
    m_CursorY = y;
    Handler().Frame(*this, frame);
}

}  // namespace w9
