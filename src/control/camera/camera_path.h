// A smooth flight of the camera: a queue of waypoints that the game clock steps with the real
// time step, each reached by a move that starts and stops gently or by a turn on the spot. The
// game flies the camera this way to a character that needs attention and back to where the
// player had it.
#pragma once

#include <deque>
#include <memory>
#include <optional>

#include "control/camera/game_camera.h"

namespace w9 {

struct CameraWaypoint {
    Vector3 Position;
    CameraAngles Angles;
    // A point to keep looking at while moving.
    std::optional<Vector3> LookTarget;
    // Duration > 0 with speed <= 0: a move lasts that long (a turn half as long) but is at least
    // as fast as -speed. Speed > 0: the peak speed (of a turn: radians per second).
    float Duration = 0;
    float Speed = 0;
};

// The segment a flight is in: where and how it started and how far it has come.
struct CameraSegment {
    float Speed = 0;     // peak metres (of a turn: radians) per second
    float HalfTime = 0;  // half a move, or a whole turn, in seconds
    float Elapsed = 0;
    Vector3 StartPosition;
    CameraAngles StartAngles;
    bool Turn = false;
};

// A waypoint as the planners make them: the angles normalised, no look target.
CameraWaypoint MakeCameraWaypoint(const Vector3& position, const CameraAngles& angles,
                                  float duration, float speed);

class CameraPath {
public:
    // A flight from the camera's pose as it is now.
    explicit CameraPath(Camera& camera);

    // The waypoint is put at the end; the first one starts the first segment.
    CameraWaypoint& Append(const CameraWaypoint& waypoint);
    // The waypoint is put in front of the others, without starting a segment.
    void Prepend(const CameraWaypoint& waypoint) { m_Waypoints.push_front(waypoint); }
    CameraSegment Segment() const;
    // Goes on with a segment as a saved flight was in it, towards the first waypoint.
    void RestoreSegment(const CameraSegment& segment);

    // Advances by seconds; true while waypoints remain. With immediate every segment ends at
    // once.
    bool Step(float seconds, bool immediate);
    bool Empty() const { return m_Waypoints.empty(); }
    std::size_t Size() const { return m_Waypoints.size(); }
    const CameraWaypoint& Current() const { return m_Waypoints.front(); }
    const std::deque<CameraWaypoint>& Waypoints() const { return m_Waypoints; }

    // Appends the waypoints of a flight to the destination that climbs over what blocks the
    // view, arriving with the angles and looking at the target.
    void FindClearPosition(const Vector3& destination, const CameraAngles& angles,
                           const Vector3& lookTarget);

    float SegmentSpeed() const { return m_Speed; }
    float SegmentHalfTime() const { return m_HalfTime; }
    bool TurnOnly() const { return m_Turn; }

private:
    void StartSegment();
    void TimeFromSpeed();
    void SpeedFromTime();
    // The larger of the yaw and pitch differences to the current waypoint, after bringing the
    // start angles within a half turn of it.
    float TurnAngle();
    void AimAtTarget();

    Camera& m_Camera;
    std::deque<CameraWaypoint> m_Waypoints;
    Vector3 m_StartPosition;
    CameraAngles m_StartAngles;
    Vector3 m_Direction;
    float m_Speed = 0;     // v
    float m_HalfTime = 0;  // h: half a move, or a whole turn
    float m_Elapsed = 0;   // e
    bool m_Turn = false;
};

// Stores the camera's pose to fly back to.
void RememberCameraPose(Camera& camera);
// Flies to the remembered pose and remembers the current one instead; null when no pose is
// remembered.
std::unique_ptr<CameraPath> ReturnToRememberedPose(Camera& camera);

}  // namespace w9
