// The one camera of the game: the eye and its three angles, the view matrix of every frame, the
// derived vectors and side planes of the view pyramid that visibility questions read, and the
// moves the player makes with the camera keys, the screen edges, the wheel and mouse look. It stays
// inside the level's bounds and above the ground, and knows which piece of the level it is over.
#pragma once

#include <functional>
#include <optional>

#include "core/math/matrix.h"
#include "core/math/vector.h"

namespace w9 {

// What the camera asks of the level it flies over; without a level every answer is "nothing".
class CameraWorld {
public:
    virtual ~CameraWorld() = default;
    // Whether the segment hits what stops the camera; the hit's normal when it does.
    virtual bool Blocked(const Vector3& /*from*/, const Vector3& /*to*/, Vector3* /*normal*/) {
        return false;
    }
    // Whether the level lets one see from one point to the other.
    virtual bool Clear(const Vector3& /*from*/, const Vector3& /*to*/) { return true; }
    // Where the ray from the point along the direction meets the level first, within 500.
    virtual std::optional<Vector3> FirstHit(const Vector3& /*from*/, const Vector3& /*direction*/) {
        return std::nullopt;
    }
    // The level surface below the point (the point itself when there is none).
    virtual Vector3 GroundBelow(const Vector3& point) { return point; }
    // The piece of the level nearest below the point, within 100; -1 for none.
    virtual int PieceBelow(const Vector3& /*point*/) { return -1; }
    // Whether the game is the tutorial, where walls stop the camera.
    virtual bool Tutorial() { return false; }
};

// Radians: pitch (negative looks down), yaw (the heading, 0 to 2 pi), roll.
struct CameraAngles {
    float Pitch = 0;
    float Yaw = 0;
    float Roll = 0;
    friend bool operator==(const CameraAngles&, const CameraAngles&) = default;
};

// Where the player can fly back to with one key, and the offset the characters' camera moves
// keep.
struct RememberedCameraPose {
    bool Valid = false;
    Vector3 Position;
    CameraAngles Angles;
    bool AutomaticOffsetValid = false;
    Vector3 AutomaticPosition;
    CameraAngles AutomaticAngles;
};

// The camera keys held and the pointer, as one tick of the game clock sees them.
struct CameraControls {
    bool Forward = false, Back = false, Left = false, Right = false, Up = false, Down = false;
    bool Fast = false;
    // The keyboard belongs to a modal window or the console: keys do not move the camera.
    bool KeysHeld = false;
    // The screen edges scroll (only on the tactical screen).
    bool EdgeScroll = false;
    int CursorX = 0, CursorY = 0;
    int ScreenWidth = 800, ScreenHeight = 600;
    bool RightDown = false, MiddleDown = false;
    bool AlternativeControl = false;
    bool AltHeld = false;
    float Sensitivity = 0.005f;  // radians per pixel
    // Puts the pointer at a screen position (mouse look keeps it at the centre).
    std::function<void(int, int)> SetCursor;
};

inline constexpr float MaxCameraPitch = 1.4959966f;
inline constexpr float MinWaypointPitch = -1.5704823f;

class Camera {
public:
    Camera();

    // The values of a new level: (0, 10, 0), looking 0.5 down along +z.
    void Reset();
    // The bounds of a level: x and z within +-100, height 0 to the level's height + 10 (at
    // least 20).
    void SetBoundsFromLevel(float levelHeight);
    const Vector3& BoundsMin() const { return m_BoundsMin; }
    const Vector3& BoundsMax() const { return m_BoundsMax; }

    void SetWorld(CameraWorld* world) { m_World = world ? world : &m_NoWorld; }
    CameraWorld& World() { return *m_World; }

    const Vector3& Position() const { return m_Position; }
    // Moves the eye, optionally finding the level piece under it; a non-number component becomes
    // 0, 15 or 0.
    void SetPosition(const Vector3& point, bool findZone);
    const CameraAngles& Angles() const { return m_Angles; }
    void SetAngles(const CameraAngles& angles);
    const Vector3& MoveDirection() const { return m_MoveDirection; }
    void SetMoveDirection(const Vector3& direction) { m_MoveDirection = direction; }
    int Zone() const { return m_Zone; }

    // The point kept inside the bounds and, while below the lower bound, on the ground.
    Vector3 ClampPosition(const Vector3& point) const;
    void ClampSelf() { m_Position = ClampPosition(m_Position); }

    // One step of sign x speed x time along the move direction; keepClear stops at what the level
    // puts in the way. The orbit centre keeps its offset from the eye.
    void Move(float sign, float time, bool keepClear, bool fast);
    // The tick's key, edge and mouse-look control: false while mouse look is active or when a key
    // or an edge moved the camera, else true.
    bool UpdateKeys(float time, const CameraControls& controls);
    // Free look or orbit while the right or middle button is held; whether the camera turned.
    bool MouseLook(const CameraControls& controls);
    // The wheel's move toward a world point, or away from it for a negative amount (in seconds
    // of the move speed), along the line through the point and no farther than the bounds.
    void ZoomToward(const Vector3& point, float amount, bool fast);

    // The look-at matrix of the eye and its angles (roll only while a shake is active).
    Matrix4 BuildViewMatrix();
    const Matrix4& ViewMatrix() const { return m_View; }
    // The pyramid's apex, and the derived vectors when the angles changed.
    void UpdateDerived();
    void MarkDirty() { m_Dirty = true; }
    const Vector3& Look() const { return m_Look; }
    const Vector3& Up() const { return m_Up; }
    const Vector3& Left() const { return m_Left; }
    const Vector3& Apex() const { return m_Apex; }
    // Inward normals of the left, right, top and bottom side planes (through the apex).
    const Vector3& SideNormal(int index) const { return m_SideNormals[index]; }
    bool IsInsideSidePlanes(const Vector3& point);

    // The two rays of the lower corners of the view, and the wedge they cut out of a horizontal
    // plane at the height. Answers true on failure (a ray going away from the plane when strict).
    struct Footprint {
        float OriginX = 0, OriginZ = 0;
        float Corner[2][2] = {};  // x, z of each corner point
        float Edge[2][3] = {};    // a x + b z + c >= 0 inside, the larger of a and b being 1
    };
    bool GetViewFootprint(const Vector3& origin, float height, Footprint& out, bool strict);

    const Vector3& OrbitCentre() const { return m_OrbitCentre; }
    void SetOrbitCentre(const Vector3& centre) { m_OrbitCentre = centre; }

    float HorizontalFov() const { return m_HorizontalFov; }
    float VerticalFov() const { return m_VerticalFov; }
    void SetAspect(float widthOverHeight);

    // Roll counts only while a shake is active; the shaker switches this.
    void SetShaking(bool shaking) { m_Shaking = shaking; }
    // The console's free camera: collisions of the moves are off.
    bool FreeCamera = false;
    bool DisableAutoSlicing = false;
    RememberedCameraPose Remembered;

    float Speed() const { return m_Speed; }

private:
    // Metres per second of a move: faster the higher the camera flies over open ground.
    float MoveSpeed(bool fast) const;
    // How far the eye can go along the direction before it leaves the bounds (0 when it is
    // outside them and would go farther out); the ground, not the lower bound, holds it below.
    float ReachWithinBounds(const Vector3& direction) const;

    Vector3 m_Position;
    Matrix4 m_View;
    CameraAngles m_Angles;
    Vector3 m_MoveDirection;
    float m_Speed = 2.0f;
    float m_HorizontalFov = 0;
    float m_VerticalFov = 0;
    float m_CosHalfHorizontalFov = 0;
    Vector3 m_BoundsMin{-100, 0, -100};
    Vector3 m_BoundsMax{100, 20, 100};
    Vector3 m_OrbitCentre;
    int m_Zone = -1;
    Vector3 m_Look, m_Up, m_Left;
    Vector3 m_Apex;
    Vector3 m_FarCorners[4];
    Vector3 m_SideNormals[4];
    Vector3 m_FootprintRays[2];
    bool m_Dirty = true;
    bool m_Shaking = false;
    float m_Aspect = 4.0f / 3.0f;
    CameraWorld m_NoWorld;
    CameraWorld* m_World = &m_NoWorld;
};

// The rotation of the angles: roll, then pitch, then yaw.
Matrix4 CameraRotation(const CameraAngles& angles);
// Angles brought into their ranges as a waypoint keeps them: the pitch loses whole turns and is at
// least -1.5704823, the yaw lies in [0, 2 pi), the roll loses whole turns.
CameraAngles NormaliseCameraAngles(const CameraAngles& angles);

}  // namespace w9
