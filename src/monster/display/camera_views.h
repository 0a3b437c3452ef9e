// How the camera looks at a character: the views remembered for it, the tests of whether a
// viewpoint shows it (not behind a wall, not under a ceiling), the search for a good viewpoint,
// and the view that shows it together with a second point. A chosen view starts a camera flight.
#pragma once

#include "core/math/vector.h"

namespace w9 {

class Monster;

// Camera angles kept with a character: pitch, heading and roll as x, y and z.
using ViewAngles = Vector3;

enum class RememberedViewKind : int {
    None = 0,
    Absolute = 1,      // must still pass the view test
    AbsoluteKept = 2,  // used without a test
    Relative = 3,      // the eye relative to the character
};

// The character's remembered view ("LastLookAtMe").
struct CameraViewRecord {
    Vector3 Eye;
    ViewAngles Angles;
    RememberedViewKind Kind = RememberedViewKind::None;
    bool HasSecond = false;
    Vector3 SecondEye;  // relative to the character
    ViewAngles SecondAngles;
};

class MonsterCameraViews {
public:
    const CameraViewRecord& LastLookAtMe() const { return m_LastLookAtMe; }
    void SetLastLookAtMe(const CameraViewRecord& view) { m_LastLookAtMe = view; }

    // The position raised by half the height of the current pose box.
    Vector3 BodyCentre() const;
    // The body centre is in the camera's view (behind no level surface with testOcclusion) and
    // the line from the camera to it is clear.
    bool IsSeenByCamera(bool testOcclusion = true) const;
    // The body centre lies inside the sides of the camera's view.
    bool IsInCameraView() const;
    // Within 30 m of the camera.
    bool IsNearCamera() const;

    // With the camera at eye and angles: the target is inside the view, not hidden, and (with
    // checkScreenCentre) the view does not look down onto a floor above the target. The camera
    // is put back.
    bool TestCameraView(const Vector3& target, const Vector3& eye, const ViewAngles& angles,
                        bool checkScreenCentre, const Monster* character, bool checkModel) const;
    bool TestCameraViewOfBody(const Vector3& eye, const ViewAngles& angles, bool checkModel) const;

    // Shows the character from its remembered view, else from the side of the nearest enemy it
    // sees, else from the best viewpoint found.
    void ShowCharacter() const;
    // Shows the character together with a point (another character's); answers whether a view
    // was found.
    bool ShowCharacterWithPoint(const Vector3& point, bool pointFirst, const Monster* other,
                                bool fallBack) const;
    // Shows the character from the side of another that sees it.
    void ShowCharacterFrom(const Monster* other) const;
    // Tries the candidate viewpoints in their order and flies to the first that passes.
    void ChooseCameraView() const;
    // The nearest living enemy of the player that the player's side or a friend has spotted and
    // that this character sees; null for none.
    Monster* FindNearestSeenEnemy() const;

    // An order addresses the point: the present camera view is remembered when it shows the
    // character well (kind 2 asks for a view kept without a test, 3 for one that follows).
    void UpdateCameraSight(const Vector3& point, RememberedViewKind kind);
    // The main selection moves away from this character: the present view is its second view.
    void RememberSelectionView();
    // Flies to a view that shows the character and the point (the point first: it is the one
    // placed in the lower part of the screen), keeps a view that shows both already, or, without
    // lastResort, answers false when no framing passes.
    bool ShowCharacterAndPoint(const Vector3& point, bool pointFirst, const Monster* other,
                               bool lastResort) const;
    // The angles of a camera at the eye that looks at the body centre.
    ViewAngles CameraAnglesFrom(const Vector3& eye) const;

    // The characters' camera moves of the HUD, the keys and the automatic camera.
    void CentreCameraOn() const { ShowCharacter(); }
    void MoveCameraToCharacter() const { ShowCharacter(); }
    void MoveCameraToShow(const Vector3& point, bool show, const Monster* other,
                          bool pointFirst) const;

    // Set while the character is busy or unable; the moment it stands idle again with enemies
    // about, the automatic camera hears of it.
    bool OutOfActionsPending = false;

private:
    CameraViewRecord m_LastLookAtMe;
};

// The eye and angles from which the target shows at the screen fractions, looking along the
// direction, with the eye at most at the height limit (and at least 3 above the target).
struct CameraPlacement {
    Vector3 Eye;
    ViewAngles Angles;
};
CameraPlacement PlaceCameraForTarget(const Vector3& target, float screenX, float screenY,
                                     const Vector3& direction, float heightLimit);
// The eye and angles that show a at the screen fractions (ax, ay) and b at (bx, by).
CameraPlacement PlaceCameraForTwoPoints(const Vector3& a, const Vector3& b, float heightLimit,
                                        float ax, float ay, float bx, float by);
// The level point under the screen centre of a camera at the eye and angles.
Vector3 GetScreenCentrePoint(const Vector3& eye, const ViewAngles& angles);

}  // namespace w9
