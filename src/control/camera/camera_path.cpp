#include "control/camera/camera_path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/math/angles.h"

namespace w9 {
namespace {

constexpr float SamePlace = 0.01f;
constexpr float CruiseHeight = 14.0f;
constexpr float LongFlight = 30.0f;
constexpr float MoveShare = 0.75f;  // a move covers 4/3 h v in 2 h

float Unwrapped(float start, float goal) {
    while (start - goal > Pi) start -= TwoPi;
    while (goal - start > Pi) start += TwoPi;
    return start;
}

// The pitch that looks from a height down (or up) at a point a horizontal distance away.
float PitchToward(float eyeHeight, const Vector3& target, float horizontal) {
    if (horizontal == 0) return eyeHeight > target.Y ? MinWaypointPitch : -MinWaypointPitch;
    return std::max(-std::atan((eyeHeight - target.Y) / horizontal), MinWaypointPitch);
}

float HorizontalDistance(const Vector3& a, const Vector3& b) {
    float dx = b.X - a.X, dz = b.Z - a.Z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

CameraWaypoint MakeCameraWaypoint(const Vector3& position, const CameraAngles& angles,
                                  float duration, float speed) {
    CameraWaypoint waypoint;
    waypoint.Position = position;
    waypoint.Angles = NormaliseCameraAngles(angles);
    waypoint.Duration = duration;
    waypoint.Speed = speed;
    return waypoint;
}

CameraPath::CameraPath(Camera& camera)
    : m_Camera(camera),
      m_StartPosition(camera.Position()),
      m_StartAngles(NormaliseCameraAngles(camera.Angles())) {}

CameraWaypoint& CameraPath::Append(const CameraWaypoint& waypoint) {
    m_Waypoints.push_back(waypoint);
    if (m_Waypoints.size() == 1) StartSegment();
    return m_Waypoints.back();
}

void CameraPath::StartSegment() {
    const CameraWaypoint& w = m_Waypoints.front();
    m_Turn = VectorsWithin(m_StartPosition, w.Position, SamePlace);
    if (m_Turn) {
        m_StartAngles = m_Camera.Angles();
    } else {
        m_Direction = Normalize(w.Position - m_StartPosition);
    }
    m_Elapsed = 0;
    m_Speed = w.Speed;
    if (w.Speed > 0) {
        TimeFromSpeed();
    } else {
        m_HalfTime = w.Duration * 0.5f;
        SpeedFromTime();
    }
}

CameraSegment CameraPath::Segment() const {
    return {m_Speed, m_HalfTime, m_Elapsed, m_StartPosition, m_StartAngles, m_Turn};
}

void CameraPath::RestoreSegment(const CameraSegment& segment) {
    m_Speed = segment.Speed;
    m_HalfTime = segment.HalfTime;
    m_Elapsed = segment.Elapsed;
    m_StartPosition = segment.StartPosition;
    m_StartAngles = segment.StartAngles;
    m_Turn = segment.Turn;
    m_Direction = {};
    if (!m_Turn && !m_Waypoints.empty()) {
        m_Direction = Normalize(m_Waypoints.front().Position - m_StartPosition);
    }
}

float CameraPath::TurnAngle() {
    const CameraWaypoint& w = m_Waypoints.front();
    m_StartAngles.Yaw = Unwrapped(m_StartAngles.Yaw, w.Angles.Yaw);
    m_StartAngles.Pitch = Unwrapped(m_StartAngles.Pitch, w.Angles.Pitch);
    return std::max(std::fabs(w.Angles.Yaw - m_StartAngles.Yaw),
                    std::fabs(w.Angles.Pitch - m_StartAngles.Pitch));
}

void CameraPath::TimeFromSpeed() {
    if (m_Waypoints.empty() || m_Speed <= 0) {
        m_HalfTime = 0;
        return;
    }
    if (m_Turn) {
        m_HalfTime = TurnAngle() / m_Speed;
    } else {
        m_HalfTime =
            VectorDistance(m_StartPosition, m_Waypoints.front().Position) * MoveShare / m_Speed;
    }
}

void CameraPath::SpeedFromTime() {
    if (m_Waypoints.empty() || m_HalfTime == 0) {
        m_Speed = 0;
        return;
    }
    float needed = 0;
    if (m_Turn) {
        needed = TurnAngle() / m_HalfTime;
    } else {
        needed =
            VectorDistance(m_StartPosition, m_Waypoints.front().Position) * MoveShare / m_HalfTime;
    }
    if (m_Speed >= 0) {
        m_Speed = needed;
    } else if (needed >= -m_Speed) {
        m_Speed = needed;
    } else {
        m_Speed = -m_Speed;
        TimeFromSpeed();
    }
}

void CameraPath::AimAtTarget() {
    const CameraWaypoint& w = m_Waypoints.front();
    if (!w.LookTarget) return;
    const Vector3& eye = m_Camera.Position();
    const Vector3& target = *w.LookTarget;
    CameraAngles angles = m_Camera.Angles();
    angles.Yaw = HeadingTo(eye, {target.X, eye.Y, target.Z});
    angles.Pitch = PitchToward(eye.Y, target, HorizontalDistance(eye, target));
    m_Camera.SetAngles(angles);
}

bool CameraPath::Step(float seconds, bool immediate) {
    if (m_Waypoints.empty()) return false;
    const CameraWaypoint& w = m_Waypoints.front();
    m_Elapsed += seconds;
    if (immediate) m_Elapsed = 10 * m_HalfTime;
    if (m_Turn) {
        if (m_Elapsed < m_HalfTime) {
            float share = m_Elapsed / m_HalfTime;
            CameraAngles angles = m_Camera.Angles();
            angles.Pitch = m_StartAngles.Pitch + share * (w.Angles.Pitch - m_StartAngles.Pitch);
            angles.Yaw = m_StartAngles.Yaw + share * (w.Angles.Yaw - m_StartAngles.Yaw);
            angles.Roll = m_StartAngles.Roll + share * (w.Angles.Roll - m_StartAngles.Roll);
            m_Camera.SetAngles(angles);
            return true;
        }
        m_Camera.SetAngles(w.Angles);
    } else {
        if (m_Elapsed < 2 * m_HalfTime) {
            float e = m_Elapsed, h = m_HalfTime;
            float travelled = (e * e / h - e * e * e / (3 * h * h)) * m_Speed;
            m_Camera.SetPosition(m_StartPosition + m_Direction * travelled, true);
            m_Camera.ClampSelf();
            AimAtTarget();
            return true;
        }
        m_Camera.SetPosition(w.Position, true);
        m_Camera.ClampSelf();
        AimAtTarget();
    }
    m_StartPosition = w.Position;
    m_StartAngles = w.Angles;
    m_Waypoints.pop_front();
    if (m_Waypoints.empty()) return false;
    StartSegment();
    return true;
}

void CameraPath::FindClearPosition(const Vector3& destination, const CameraAngles& angles,
                                   const Vector3& lookTarget) {
    CameraWorld& world = m_Camera.World();
    const Vector3 start = m_StartPosition;
    Vector3 d = destination;
    float cruise = CruiseHeight;
    bool climb = true;
    // When only the way across at the start's height is clear, the flight takes that way and
    // comes straight down, rather than cutting through what blocks the direct line.
    bool direct = world.Clear(d, start);
    bool across = !direct && world.Clear({d.X, start.Y, d.Z}, start);
    if (direct || across) {
        climb = false;
        cruise = start.Y;
    }
    float finalDuration = 2, finalSpeed = -100;
    if (VectorsWithin(start, d, 0.1f)) {
        d = start;
        finalDuration = 1;
        finalSpeed = -1;
    } else {
        Vector3 cruisePoint = start;
        if (start.Y < cruise) {
            cruisePoint.Y = cruise;
            Append(MakeCameraWaypoint(cruisePoint, m_StartAngles, 2, -50));
        }
        CameraAngles cruiseAngles = m_StartAngles;
        float length = VectorDistance(cruisePoint, d);
        if (length > 0.01f) {
            if (length < LongFlight) {
                if (across) Append(MakeCameraWaypoint({d.X, cruise, d.Z}, m_StartAngles, 2, -50));
                Append(MakeCameraWaypoint(d, m_StartAngles, 2, -50));
                CameraWaypoint last = MakeCameraWaypoint(d, angles, 1, -1);
                last.LookTarget = lookTarget;
                Append(last);
                return;
            }
            Vector3 level{lookTarget.X, cruise, lookTarget.Z};
            cruiseAngles.Yaw = HeadingTo(cruisePoint, level);
            cruiseAngles.Pitch =
                PitchToward(cruise, lookTarget, HorizontalDistance(cruisePoint, lookTarget));
            Append(MakeCameraWaypoint(cruisePoint, cruiseAngles, 1, -1));
        }
        if (climb || across) {
            CameraWaypoint over = MakeCameraWaypoint({d.X, cruise, d.Z}, cruiseAngles, 2, -200);
            over.LookTarget = lookTarget;
            Append(over);
        }
    }
    CameraWaypoint last = MakeCameraWaypoint(d, angles, finalDuration, finalSpeed);
    last.LookTarget = lookTarget;
    Append(last);
}

void RememberCameraPose(Camera& camera) {
    camera.Remembered.Valid = true;
    camera.Remembered.Position = camera.Position();
    camera.Remembered.Angles = camera.Angles();
}

std::unique_ptr<CameraPath> ReturnToRememberedPose(Camera& camera) {
    if (!camera.Remembered.Valid) return nullptr;
    const RememberedCameraPose pose = camera.Remembered;
    Vector3 look = CameraRotation(pose.Angles).Column(2);
    Vector3 centre = camera.World().FirstHit(pose.Position, look).value_or(pose.Position + look);
    auto path = std::make_unique<CameraPath>(camera);
    path->FindClearPosition(pose.Position, pose.Angles, centre);
    RememberCameraPose(camera);
    return path;
}

}  // namespace w9
