#include "control/camera/game_camera.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/math/angles.h"

namespace w9 {
namespace {

constexpr float QuarterPi = 0.7853982f;
constexpr float ApexBehind = 0.3f;
constexpr float FarDistance = 500.0f;
constexpr float ProbeMinDistance = 0.1f;
constexpr float VerticalProbe = 100.0f;
constexpr float WallNormal = 0.8f;

Vector3 Turned(const Vector3& v, const Vector3& axis, float angle) {
    return TransformNormal(v, Matrix4::RotationAxis(axis, angle));
}

float WholeTurnsRemoved(float angle) { return std::fmod(angle, TwoPi); }

}  // namespace

Matrix4 CameraRotation(const CameraAngles& angles) {
    Matrix4 rotation = Matrix4::RotationZ(angles.Roll);
    RotateMatrixX(rotation, angles.Pitch);
    RotateMatrixY(rotation, angles.Yaw);
    return rotation;
}

CameraAngles NormaliseCameraAngles(const CameraAngles& angles) {
    CameraAngles out;
    out.Pitch = std::max(WholeTurnsRemoved(angles.Pitch), MinWaypointPitch);
    out.Yaw = WholeTurnsRemoved(angles.Yaw);
    if (out.Yaw < 0) out.Yaw += TwoPi;
    if (out.Yaw >= TwoPi) out.Yaw -= TwoPi;
    out.Roll = WholeTurnsRemoved(angles.Roll);
    return out;
}

Camera::Camera() { Reset(); }

void Camera::Reset() {
    m_Position = {0, 10, 0};
    m_Angles = {-0.5f, 0, 0};
    m_VerticalFov = QuarterPi;
    m_HorizontalFov = QuarterPi * m_Aspect;
    m_CosHalfHorizontalFov = std::cos(m_HorizontalFov * 0.5f);
    for (Vector3& normal : m_SideNormals) normal = {};
    m_Look = {};
    m_Zone = -1;
    m_Dirty = true;
    UpdateDerived();
    BuildViewMatrix();
}

void Camera::SetAspect(float widthOverHeight) {
    if (!(widthOverHeight > 0)) return;
    m_Aspect = widthOverHeight;
    m_HorizontalFov = QuarterPi * m_Aspect;
    m_CosHalfHorizontalFov = std::cos(m_HorizontalFov * 0.5f);
    m_Dirty = true;
}

void Camera::SetBoundsFromLevel(float levelHeight) {
    m_BoundsMin = {-100, 0, -100};
    m_BoundsMax = {100, std::max(levelHeight + 10.0f, 20.0f), 100};
}

void Camera::SetPosition(const Vector3& point, bool findZone) {
    if (findZone) {
        int piece = m_World->PieceBelow(point);
        if (piece >= 0) m_Zone = piece;
    }
    m_Position = point;
    if (std::isnan(m_Position.X)) m_Position.X = 0;
    if (std::isnan(m_Position.Y)) m_Position.Y = 15;
    if (std::isnan(m_Position.Z)) m_Position.Z = 0;
}

void Camera::SetAngles(const CameraAngles& angles) {
    m_Angles = angles;
    m_Dirty = true;
}

Vector3 Camera::ClampPosition(const Vector3& point) const {
    Vector3 out = point;
    out.X = std::clamp(out.X, m_BoundsMin.X, m_BoundsMax.X);
    out.Z = std::clamp(out.Z, m_BoundsMin.Z, m_BoundsMax.Z);
    out.Y = std::min(out.Y, m_BoundsMax.Y);
    if (out.Y < m_BoundsMin.Y && !std::isnan(out.Y)) {
        float floor = std::min(m_World->GroundBelow(out).Y + m_BoundsMin.Y, m_BoundsMin.Y);
        out.Y = std::max(out.Y, floor);
    }
    return out;
}

float Camera::MoveSpeed(bool fast) const {
    float factor = 2;
    if (m_Position.Y >= m_BoundsMin.Y && m_Zone < 0) {
        float span = m_BoundsMax.Y - m_BoundsMin.Y;
        if (span > 0) factor = (m_Position.Y - m_BoundsMin.Y) * 10.0f / span + 2.0f;
    }
    if (fast) factor *= 4;
    return m_Speed * factor;
}

float Camera::ReachWithinBounds(const Vector3& direction) const {
    float reach = std::numeric_limits<float>::infinity();
    auto limit = [&](float at, float towards, float low, float high) {
        if (towards > 0) reach = std::min(reach, std::max(0.0f, (high - at) / towards));
        if (towards < 0) reach = std::min(reach, std::max(0.0f, (low - at) / towards));
    };
    limit(m_Position.X, direction.X, m_BoundsMin.X, m_BoundsMax.X);
    limit(m_Position.Z, direction.Z, m_BoundsMin.Z, m_BoundsMax.Z);
    // Below, the ground holds the camera up, whatever the lower bound.
    if (direction.Y > 0) limit(m_Position.Y, direction.Y, m_BoundsMin.Y, m_BoundsMax.Y);
    return reach;
}

void Camera::Move(float sign, float time, bool keepClear, bool fast) {
    float step = sign * MoveSpeed(fast) * time;
    Vector3 stepVector = m_MoveDirection * step;
    bool stopped = false;
    if (keepClear && step != 0 && !IsZeroVector(stepVector)) {
        Vector3 target = m_Position + stepVector;
        Vector3 probe = target + Normalize(stepVector);
        if (VectorDistance(probe, m_Position) > ProbeMinDistance) {
            Vector3 normal;
            if (m_World->Blocked(m_Position, probe, &normal)) {
                if (m_World->Tutorial()) {
                    stopped = std::fabs(normal.X) > WallNormal || std::fabs(normal.Z) > WallNormal;
                } else {
                    stopped = probe.Y <= m_Position.Y;
                }
            }
        }
        if (probe.Y < m_Position.Y) {
            Vector3 below = m_Position - Vector3{0, VerticalProbe, 0};
            Vector3 above = m_Position + Vector3{0, VerticalProbe, 0};
            if (!m_World->Blocked(m_Position, below, nullptr) &&
                m_World->Blocked(m_Position, above, nullptr)) {
                stopped = true;
            }
        }
    }
    Vector3 target = (!stopped || FreeCamera) ? m_Position + stepVector : m_Position;
    Vector3 old = m_Position;
    SetPosition(ClampPosition(target), true);
    m_OrbitCentre.X += m_Position.X - old.X;
    m_OrbitCentre.Z += m_Position.Z - old.Z;
}

bool Camera::MouseLook(const CameraControls& controls) {
    if (!controls.RightDown && !controls.MiddleDown) return false;
    bool orbit = controls.AlternativeControl ? controls.RightDown : controls.MiddleDown;
    if (controls.AltHeld) orbit = !orbit;
    int centreX = controls.ScreenWidth / 2;
    int centreY = controls.ScreenHeight / 2;
    if (controls.SetCursor) controls.SetCursor(centreX, centreY);
    float dx = static_cast<float>(centreX - controls.CursorX) * controls.Sensitivity;
    float dy = static_cast<float>(centreY - controls.CursorY) * controls.Sensitivity;
    if (dx == 0 && dy == 0) return false;
    if (orbit && dx != 0) {
        Matrix4 turn = Matrix4::RotationY(-dx);
        Vector3 eye = m_OrbitCentre + TransformNormal(m_Position - m_OrbitCentre, turn);
        eye = ClampPosition(eye);
        Vector3 travel = eye - m_Position;
        Vector3 probe = IsZeroVector(travel) ? eye : eye + Normalize(travel);
        if (!m_World->Blocked(m_Position, probe, nullptr)) {
            SetPosition(eye, true);
            Vector3 look = TransformNormal(CameraRotation(m_Angles).Column(2), turn);
            m_Angles.Yaw = HeadingTo({}, look);
        }
    } else if (!orbit) {
        m_Angles.Yaw += dx;
    }
    m_Angles.Pitch = std::clamp(m_Angles.Pitch + dy, -MaxCameraPitch, MaxCameraPitch);
    if (m_Angles.Yaw < 0) m_Angles.Yaw += TwoPi;
    if (m_Angles.Yaw > TwoPi) m_Angles.Yaw -= TwoPi;
    m_Dirty = true;
    return true;
}

bool Camera::UpdateKeys(float time, const CameraControls& controls) {
    bool looking = controls.RightDown || controls.MiddleDown;
    MouseLook(controls);
    Vector3 forward{-std::sin(m_Angles.Yaw), 0, std::cos(m_Angles.Yaw)};
    Vector3 left{-std::cos(m_Angles.Yaw), 0, -std::sin(m_Angles.Yaw)};
    Vector3 up{0, 1, 0};
    bool moved = false;
    auto step = [&](const Vector3& direction, float sign, bool keepClear) {
        m_MoveDirection = direction;
        Move(sign, time, keepClear, controls.Fast);
        moved = true;
    };
    if (!controls.KeysHeld) {
        if (controls.Forward) step(forward, 1, true);
        if (controls.Back) step(forward, -1, true);
        if (controls.Left) step(left, 1, true);
        if (controls.Right) step(left, -1, true);
        if (controls.Up) step(up, 1, false);
        if (controls.Down) step(up, -1, true);
    }
    if (controls.EdgeScroll) {
        if (controls.CursorY < 1) step(forward, 1, true);
        if (controls.CursorY >= controls.ScreenHeight - 1) step(forward, -1, true);
        if (controls.CursorX < 1) step(left, 1, true);
        if (controls.CursorX >= controls.ScreenWidth - 1) step(left, -1, true);
    }
    return !looking && !moved;
}

void Camera::ZoomToward(const Vector3& point, float amount, bool fast) {
    Vector3 towards = point - m_Position;
    if (IsZeroVector(towards) || amount == 0) return;
    m_MoveDirection = Normalize(towards);
    float sign = amount > 0 ? 1.0f : -1.0f;
    float time = std::fabs(amount);
    // The wheel moves along the line through the point only: at the edge of the bounds the move
    // ends there, where holding the camera at the edge would turn the rest of it into a move
    // up or along the edge, away from what the player zooms at.
    float reach = ReachWithinBounds(m_MoveDirection * sign);
    time = std::min(time, reach / MoveSpeed(fast));
    if (time <= 0) return;
    Move(sign, time, true, fast);
}

Matrix4 Camera::BuildViewMatrix() {
    CameraAngles angles = m_Angles;
    if (!m_Shaking) {
        if (m_Angles.Roll != 0) m_Dirty = true;
        m_Angles.Roll = 0;
        angles.Roll = 0;
    }
    Matrix4 rotation = CameraRotation(angles);
    Vector3 look = rotation.Column(2);
    Vector3 up = rotation.Column(1);
    m_View = Matrix4::LookAtLH(m_Position, m_Position + look, up);
    return m_View;
}

void Camera::UpdateDerived() {
    if (m_Dirty) {
        Matrix4 rotation = CameraRotation(m_Angles);
        m_Look = rotation.Column(2);
        m_Up = rotation.Column(1);
        m_Left = -rotation.Column(0);
        float h = m_HorizontalFov;
        float v = m_VerticalFov;
        m_SideNormals[0] = Turned(m_Look, m_Up, Pi / 2 - h / 2);
        m_SideNormals[1] = Turned(m_Look, m_Up, h / 2 - Pi / 2);
        m_SideNormals[2] = Turned(m_Look, m_Left, Pi / 2 - v / 2);
        m_SideNormals[3] = Turned(m_Look, m_Left, v / 2 - Pi / 2);
        Vector3 lower = Turned(m_Look, m_Left, v / 2);
        Vector3 other = Turned(m_Look, m_Left, -v / 2);
        if (other.Y < lower.Y) lower = other;
        m_FootprintRays[0] = Turned(lower, m_Up, h / 2);
        m_FootprintRays[1] = Turned(lower, m_Up, -h / 2);
    }
    m_Apex = m_Position - m_Look * ApexBehind;
    if (m_Dirty) {
        float sv = FarDistance * std::sin(m_VerticalFov / 2);
        float sh = FarDistance * std::sin(m_HorizontalFov / 2);
        Vector3 centre = m_Apex + m_Look * FarDistance;
        m_FarCorners[0] = centre + m_Up * sv + m_Left * sh;
        m_FarCorners[1] = centre + m_Up * sv - m_Left * sh;
        m_FarCorners[2] = centre - m_Up * sv + m_Left * sh;
        m_FarCorners[3] = centre - m_Up * sv - m_Left * sh;
        m_Dirty = false;
    }
}

bool Camera::IsInsideSidePlanes(const Vector3& point) {
    UpdateDerived();
    Vector3 offset = point - m_Apex;
    for (const Vector3& normal : m_SideNormals) {
        if (Dot(offset, normal) < 0) return false;
    }
    return true;
}

bool Camera::GetViewFootprint(const Vector3& origin, float height, Footprint& out, bool strict) {
    UpdateDerived();
    out.OriginX = origin.X;
    out.OriginZ = origin.Z;
    for (int i = 0; i < 2; ++i) {
        const Vector3& ray = m_FootprintRays[i];
        if (ray.Y == 0) return true;
        float t = (height - origin.Y) / ray.Y;
        if (t < 0) {
            if (strict) return true;
            t = -t;
        }
        out.Corner[i][0] = origin.X + t * ray.X;
        out.Corner[i][1] = origin.Z + t * ray.Z;
    }
    float midX = (out.Corner[0][0] + out.Corner[1][0]) * 0.5f;
    float midZ = (out.Corner[0][1] + out.Corner[1][1]) * 0.5f;
    for (int i = 0; i < 2; ++i) {
        float dx = out.Corner[i][0] - origin.X;
        float dz = out.Corner[i][1] - origin.Z;
        float a = 0, b = 0;
        if (std::fabs(dx) > 0.001f) {
            a = -dz / dx;
            b = 1;
        } else {
            a = 1;
            b = dz != 0 ? -dx / dz : 0;
        }
        float c = -(a * origin.X + b * origin.Z);
        if (a * midX + b * midZ + c < 0) {
            a = -a, b = -b, c = -c;
        }
        out.Edge[i][0] = a;
        out.Edge[i][1] = b;
        out.Edge[i][2] = c;
    }
    return false;
}

}  // namespace w9
