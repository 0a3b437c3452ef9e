#include "monster/display/camera_views.h"

#include <gtest/gtest.h>

#include <cmath>

#include "character_fixture.h"
#include "control/camera.h"
#include "control/camera/camera_rig.h"
#include "control/camera/game_camera.h"
#include "core/base/installed.h"
#include "core/math/angles.h"
#include "core/math/matrix.h"

namespace w9 {
namespace {

// Where a point shows on the screen, as fractions of its width and height (y down).
Vector2 ScreenFraction(const Vector3& point, const Vector3& eye, const ViewAngles& angles) {
    Camera camera;
    camera.SetPosition(eye, false);
    camera.SetAngles({angles.X, angles.Y, angles.Z});
    camera.UpdateDerived();
    Matrix4 projection = Matrix4::PerspectiveFovLH(0.7853982f, 4.0f / 3.0f, 0.1f, 1000.0f);
    Vector4 clip =
        Transform(Vector4{point.X, point.Y, point.Z, 1}, camera.BuildViewMatrix() * projection);
    return {(clip.X / clip.W + 1) * 0.5f, (1 - clip.Y / clip.W) * 0.5f};
}

TEST(PlaceCameraForTarget, TheTargetShowsWhereAsked) {
    const Vector3 target{3, 1, -2};
    struct Case {
        float X, Y;
        Vector3 Direction;
    };
    for (const Case& c : {Case{0.5f, 0.57f, {0, 0, 1}}, Case{0.185f, 0.57f, {1, 0, 0}},
                          Case{0.835f, 0.57f, {-1, 0, 0}}, Case{0.5f, 0.11f, {0, 0, -1}},
                          Case{0.391f, 0.8268f, {0.7f, 0.5f, 0.7f}}}) {
        CameraPlacement view = PlaceCameraForTarget(target, c.X, c.Y, c.Direction, 12);
        Vector2 at = ScreenFraction(target, view.Eye, view.Angles);
        EXPECT_NEAR(at.X, c.X, 0.03f) << c.X << " " << c.Y;
        EXPECT_NEAR(at.Y, c.Y, 0.03f) << c.X << " " << c.Y;
        // The camera stands behind the target along the direction.
        Vector3 d = Normalize(Vector3{c.Direction.X, 0, c.Direction.Z});
        EXPECT_LT(Dot(view.Eye - target, d), 0);
        EXPECT_FLOAT_EQ(view.Eye.Y, 12);
    }
    // Never lower than 3 above the target, never above the ceiling (20 without a level).
    EXPECT_FLOAT_EQ(PlaceCameraForTarget(target, 0.5f, 0.5f, {0, 0, 1}, 2).Eye.Y, 4);
    EXPECT_FLOAT_EQ(PlaceCameraForTarget(target, 0.5f, 0.5f, {0, 0, 1}, 50).Eye.Y, 20);
}

class CameraViewsTest : public CharacterTest {
protected:
    CameraViewsTest() { m_Camera = &m_Rig->View; }

    Installed<CameraRig> m_Rig;

    // The camera at the eye, looking at the point.
    void LookFrom(const Vector3& eye, const Vector3& at) {
        m_Camera->SetPosition(eye, false);
        float horizontal = std::hypot(at.X - eye.X, at.Z - eye.Z);
        m_Camera->SetAngles({-std::atan2(eye.Y - at.Y, horizontal), HeadingTo(eye, at), 0});
        m_Camera->UpdateDerived();
        m_Camera->BuildViewMatrix();
    }

    Camera* m_Camera = nullptr;
};

TEST_F(CameraViewsTest, AnOrderRemembersTheViewThatShowsTheCharacter) {
    Monster& merc = Make({0, 0, 0});
    const Vector3 eye{0, 10, -10};
    LookFrom(eye, merc.Position());
    ASSERT_TRUE(merc.IsSeenByCamera(true));

    // A point near the camera: the view itself, absolute.
    merc.UpdateCameraSight({0, 5, -6}, RememberedViewKind::None);
    EXPECT_EQ(merc.LastLookAtMe().Kind, RememberedViewKind::Absolute);
    EXPECT_EQ(merc.LastLookAtMe().Eye, eye);
    merc.UpdateCameraSight({0, 5, -6}, RememberedViewKind::AbsoluteKept);
    EXPECT_EQ(merc.LastLookAtMe().Kind, RememberedViewKind::AbsoluteKept);

    // A point farther than the character's distance / 1.3: the view follows the character.
    merc.UpdateCameraSight({0, 0, 3}, RememberedViewKind::None);
    EXPECT_EQ(merc.LastLookAtMe().Kind, RememberedViewKind::Relative);
    EXPECT_EQ(merc.LastLookAtMe().Eye, eye - merc.Position());

    // Out of sight with the point near: nothing is remembered.
    LookFrom(eye, {0, 10, -30});
    merc.UpdateCameraSight({0, 5, -6}, RememberedViewKind::None);
    EXPECT_EQ(merc.LastLookAtMe().Kind, RememberedViewKind::None);
}

TEST_F(CameraViewsTest, AFarCharacterKeepsAnAbsoluteViewOnlyWhileItShowsThePoint) {
    Monster& merc = Make({0, 0, 60});
    CameraViewRecord view;
    view.Kind = RememberedViewKind::Absolute;
    view.Eye = {0, 8, 40};
    view.Angles = {-0.4f, 0, 0};
    merc.SetLastLookAtMe(view);
    LookFrom({0, 10, -10}, {0, 0, 0});
    merc.UpdateCameraSight({0, 0, 55}, RememberedViewKind::None);  // in front of the old eye
    EXPECT_EQ(merc.LastLookAtMe().Kind, RememberedViewKind::Absolute);
    merc.UpdateCameraSight({0, 0, 70}, RememberedViewKind::None);  // 30 from the old eye
    EXPECT_EQ(merc.LastLookAtMe().Kind, RememberedViewKind::None);
}

TEST_F(CameraViewsTest, LeavingTheSelectionKeepsTheViewOfANearCharacterOnly) {
    Monster& near = Make({0, 0, 0});
    Monster& far = Make({0, 0, 40});
    LookFrom({0, 10, -10}, {0, 0, 10});
    ASSERT_TRUE(far.IsInCameraView());
    near.RememberSelectionView();
    far.RememberSelectionView();
    EXPECT_TRUE(near.LastLookAtMe().HasSecond);
    EXPECT_EQ(near.LastLookAtMe().SecondEye, (Vector3{0, 10, -10}));
    EXPECT_FALSE(far.LastLookAtMe().HasSecond);
}

TEST_F(CameraViewsTest, AViewFromBeyondTheEdgeOfTheLevelIsNotTaken) {
    // The camera is kept within 100 of the middle on both axes.
    Monster& merc = Make({0, 0, 94});
    const Vector3 centre{0, 1, 94};
    auto seenFrom = [&](const Vector3& eye) {
        float horizontal = std::hypot(centre.X - eye.X, centre.Z - eye.Z);
        ViewAngles angles{-std::atan2(eye.Y - centre.Y, horizontal), HeadingTo(eye, centre), 0};
        return merc.TestCameraView(centre, eye, angles, false, nullptr, false);
    };
    EXPECT_TRUE(seenFrom({0, 8, 86}));
    EXPECT_TRUE(seenFrom({0, 8, 100}));
    EXPECT_FALSE(seenFrom({0, 8, 102}));
    EXPECT_FALSE(seenFrom({101, 8, 94}));
}

TEST_F(CameraViewsTest, TwoPointsInPlainViewKeepTheCamera) {
    Monster& merc = Make({0, 0, 0});
    LookFrom({0, 10, -12}, {0, 0, 3});
    EXPECT_TRUE(merc.ShowCharacterAndPoint({2, 0.5f, 6}, false, nullptr, false));
    EXPECT_FALSE(CameraPathRunning());
    EXPECT_EQ(m_Camera->Position(), (Vector3{0, 10, -12}));

    // Out of view: the camera flies to a framing of both.
    LookFrom({0, 10, -12}, {0, 10, -40});
    EXPECT_TRUE(merc.ShowCharacterAndPoint({2, 0.5f, 6}, false, nullptr, true));
    EXPECT_TRUE(CameraPathRunning());
}

TEST(PlaceCameraForTwoPoints, BothPointsShowWhereAsked) {
    Vector2 atA, atB;
    {
        Installed<CameraRig> rig;
        const Vector3 a{0, 1, 0}, b{6, 0.5f, 14};
        CameraPlacement view = PlaceCameraForTwoPoints(a, b, 12, 0.7959f, 0.59375f, 0.168f, 0.203f);
        atA = ScreenFraction(a, view.Eye, view.Angles);
        atB = ScreenFraction(b, view.Eye, view.Angles);
    }
    EXPECT_NEAR(atA.X, 0.7959f, 0.05f);
    EXPECT_NEAR(atA.Y, 0.59375f, 0.05f);
    EXPECT_NEAR(atB.X, 0.168f, 0.05f);
    EXPECT_NEAR(atB.Y, 0.203f, 0.05f);
}

}  // namespace
}  // namespace w9
