#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "control/camera/camera_path.h"
#include "control/camera/camera_shake.h"
#include "control/camera/game_camera.h"

namespace w9 {
namespace {

constexpr float TwoPi = 2 * std::numbers::pi_v<float>;

// A level with one wall across x = 5 from the ground up to height 8, and the ground at 0.
class WallWorld : public CameraWorld {
public:
    bool InTutorial = false;
    bool Blocked(const Vector3& from, const Vector3& to, Vector3* normal) override {
        bool crosses = (from.X < 5) != (to.X < 5);
        float t = crosses ? (5 - from.X) / (to.X - from.X) : 0;
        bool hit = crosses && from.Y + t * (to.Y - from.Y) < 8;
        if (hit && normal) *normal = {-1, 0, 0};
        return hit;
    }
    bool Clear(const Vector3& from, const Vector3& to) override {
        return !Blocked(from, to, nullptr);
    }
    Vector3 GroundBelow(const Vector3& point) override { return {point.X, 0, point.Z}; }
    bool Tutorial() override { return InTutorial; }
};

TEST(Camera, ClampsToTheBoundsAndReplacesNonNumbers) {
    Camera camera;
    camera.SetBoundsFromLevel(25);  // ceiling 35
    struct Case {
        Vector3 In, Out;
    };
    const Case cases[] = {
        {{150, 5, -150}, {100, 5, -100}},
        {{0, 50, 0}, {0, 35, 0}},
        {{-20, 3, 99}, {-20, 3, 99}},
    };
    for (const Case& c : cases) EXPECT_EQ(camera.ClampPosition(c.In), c.Out);
    camera.SetBoundsFromLevel(0);
    EXPECT_EQ(camera.BoundsMax().Y, 20);

    float nan = std::numeric_limits<float>::quiet_NaN();
    camera.SetPosition({nan, nan, nan}, false);
    EXPECT_EQ(camera.Position(), (Vector3{0, 15, 0}));
}

TEST(Camera, BelowTheLowerBoundItStaysOnTheGround) {
    WallWorld world;
    Camera camera;
    camera.SetWorld(&world);
    camera.SetBoundsFromLevel(0);
    EXPECT_EQ(camera.ClampPosition({1, -3, 1}).Y, 0);
}

TEST(Camera, TheFastKeyQuadruplesAMoveAndTheHeightSpeedsItUp) {
    Camera camera;
    camera.SetBoundsFromLevel(10);  // 0 .. 20
    camera.SetPosition({0, 10, 0}, false);
    camera.SetMoveDirection({0, 0, 1});
    camera.Move(1, 0.1f, false, false);
    // factor (10 - 0) * 10 / 20 + 2 = 7, speed 2: 1.4 metres
    EXPECT_NEAR(camera.Position().Z, 1.4f, 1e-5f);
    camera.Move(1, 0.1f, false, true);
    EXPECT_NEAR(camera.Position().Z, 1.4f + 5.6f, 1e-4f);
}

// The wheel moves the eye along the line through the point under the cursor, toward it or away,
// and at the edge of the bounds that move ends there: it never becomes a climb or a slide along
// the edge that shifts the view forward.
TEST(Camera, TheWheelMovesAlongTheLineToThePointAndEndsAtTheBounds) {
    const Vector3 point{4, 0, 80};
    struct Case {
        const char* What;
        Vector3 Eye;
        float Amount;
        float Travel;  // metres along the line, positive toward the point
    };
    // From a height of 6 over open ground the move goes 2 x (6 x 10 / 20 + 2) = 10 m a second.
    const Case cases[] = {
        {"toward the point", {5, 6, 90}, 0.2f, 2},
        {"away from it", {5, 6, 90}, -0.2f, -2},
        {"toward it from the edge", {5, 6, 100}, 0.2f, 2},
        {"away from it at the edge", {5, 6, 100}, -0.2f, 0},
        {"away from it, up to the edge", {5, 6, 99.5f}, -0.2f, -0.5f * 20.4267f / 19.5f},
        {"away from it beyond the edge", {5, 6, 103}, -0.2f, 0},
    };
    for (const Case& c : cases) {
        Camera camera;
        camera.SetBoundsFromLevel(10);  // height 0 .. 20
        camera.SetPosition(c.Eye, false);
        Vector3 line = Normalize(point - c.Eye);
        camera.ZoomToward(point, c.Amount, false);
        Vector3 moved = camera.Position() - c.Eye;
        EXPECT_NEAR(Dot(moved, line), c.Travel, 0.02f) << c.What;
        EXPECT_NEAR(Length(moved - line * Dot(moved, line)), 0, 1e-4f) << c.What;
        EXPECT_LE(camera.Position().Z, std::max(c.Eye.Z, 100.0f)) << c.What;
    }
    // Away and up, the ceiling ends the move too.
    Camera camera;
    camera.SetBoundsFromLevel(10);
    camera.SetPosition({0, 19.9f, 0}, false);
    camera.ZoomToward({0, 0, 10}, -0.5f, false);
    EXPECT_NEAR(camera.Position().Y, 20, 1e-4f);
    EXPECT_NEAR(camera.Position().Z, -0.1f * 10 / 19.9f, 1e-4f);
}

TEST(Camera, WallsStopMovesInTheTutorialAndMovesThatDoNotRiseElsewhere) {
    WallWorld world;
    Camera camera;
    camera.SetWorld(&world);
    camera.SetBoundsFromLevel(10);
    struct Case {
        bool Tutorial;
        Vector3 Direction;
        bool Moves;
    };
    const Case cases[] = {
        {true, {1, 0, 0}, false},
        {true, {0.7071f, 0.7071f, 0}, false},
        {false, {1, 0, 0}, false},
        {false, {0.7071f, 0.7071f, 0}, true},
    };
    for (const Case& c : cases) {
        world.InTutorial = c.Tutorial;
        camera.SetPosition({4.5f, 5, 0}, false);
        camera.SetMoveDirection(c.Direction);
        camera.Move(1, 0.1f, true, false);
        EXPECT_EQ(camera.Position().X > 4.5f, c.Moves) << c.Tutorial << " " << c.Direction.Y;
    }
}

TEST(Camera, MouseLookKeepsThePitchAndYawInTheirRanges) {
    Camera camera;
    CameraControls controls;
    controls.RightDown = true;
    controls.ScreenWidth = 800;
    controls.ScreenHeight = 600;
    controls.CursorX = 400 - 1000;  // far to the left and up
    controls.CursorY = 300 - 1000;
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(camera.MouseLook(controls));
        EXPECT_LE(camera.Angles().Pitch, MaxCameraPitch);
        EXPECT_GE(camera.Angles().Yaw, 0);
        EXPECT_LE(camera.Angles().Yaw, TwoPi);
    }
    EXPECT_FLOAT_EQ(camera.Angles().Pitch, MaxCameraPitch);
    controls.CursorX = 400;
    controls.CursorY = 300;
    EXPECT_FALSE(camera.MouseLook(controls));
    EXPECT_FALSE(camera.UpdateKeys(0.1f, controls));  // mouse look holds the camera busy
    controls.RightDown = false;
    EXPECT_TRUE(camera.UpdateKeys(0.1f, controls));
}

// Steps the path with a clock of fixed ticks until it ends; answers the ticks taken.
int Fly(CameraPath& path, float tick, bool immediate = false) {
    int ticks = 0;
    while (ticks < 100000 && path.Step(tick, immediate)) ++ticks;
    return ticks + 1;
}

TEST(CameraPath, AShortFlightInViewEndsWithTwoWaypointsAndArrives) {
    Camera camera;
    camera.SetPosition({0, 10, 0}, false);
    CameraAngles start = camera.Angles();
    CameraPath path(camera);
    path.FindClearPosition({10, 10, 10}, {-1.0f, 1.0f, 0}, {10, 0, 20});
    ASSERT_EQ(path.Size(), 2u);
    EXPECT_EQ(path.Waypoints()[0].Angles, NormaliseCameraAngles(start));
    // 14.1 metres at no less than 50 m/s peak take 2 x 0.21 s; the turn at the end 0.5 s.
    EXPECT_NEAR(Fly(path, 0.01f), 42 + 50, 3);
    EXPECT_TRUE(VectorsWithin(camera.Position(), {10, 10, 10}, 1e-3f));
    EXPECT_NEAR(camera.Angles().Pitch, -1.0f, 1e-5f);
    EXPECT_NEAR(camera.Angles().Yaw, 1.0f, 1e-5f);
}

// The camera over a level 10 high (bounds up to 20), at a point.
void PlaceInLevel(Camera& camera, CameraWorld& world, const Vector3& at) {
    camera.SetWorld(&world);
    camera.SetBoundsFromLevel(10);
    camera.SetPosition(at, false);
}

TEST(CameraPath, ABlockedFlightClimbsFliesFastAndComesDown) {
    WallWorld world;
    Camera camera;
    PlaceInLevel(camera, world, {0, 4, 0});
    CameraPath path(camera);
    path.FindClearPosition({60, 4, 0}, {-0.5f, 0, 0}, {70, 0, 0});
    const auto& points = path.Waypoints();
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].Position, (Vector3{0, 14, 0}));  // climb
    EXPECT_EQ(points[1].Position, (Vector3{0, 14, 0}));  // turn toward the target
    EXPECT_EQ(points[2].Position, (Vector3{60, 14, 0}));
    EXPECT_EQ(points[2].Speed, -200);
    EXPECT_EQ(points[3].Position, (Vector3{60, 4, 0}));
    Fly(path, 0.02f);
    EXPECT_TRUE(VectorsWithin(camera.Position(), {60, 4, 0}, 1e-3f));
}

// A tree crown between x = 4 and 6 from height 5 to 9.8, over open ground.
class CrownWorld : public CameraWorld {
public:
    static bool Inside(const Vector3& p) {
        return p.X > 4 && p.X < 6 && p.Y > 5 && p.Y < 9.8f && std::fabs(p.Z) < 1;
    }
    bool Clear(const Vector3& from, const Vector3& to) override {
        for (int i = 0; i <= 100; ++i)
            if (Inside(from + (to - from) * (static_cast<float>(i) / 100))) return false;
        return true;
    }
    Vector3 GroundBelow(const Vector3& point) override { return {point.X, 0, point.Z}; }
};

// Down from above the crown to a point beyond it, short or long: the straight line cuts the
// crown, the way across at the start's height does not, so the camera crosses there and comes
// straight down, and never flies through the leaves.
TEST(CameraPath, AFlightOverATreeCrownGoesAcrossAndComesDown) {
    for (float far : {10.0f, 40.0f}) {
        CrownWorld world;
        Camera camera;
        PlaceInLevel(camera, world, {0, 10, 0});
        CameraPath path(camera);
        path.FindClearPosition({far, 4, 0}, {-0.5f, 0, 0}, {far + 10, 0, 0});
        bool across = false;
        for (const CameraWaypoint& point : path.Waypoints())
            across |= point.Position == Vector3{far, 10, 0};
        EXPECT_TRUE(across) << far;
        bool leaves = false;
        for (int ticks = 0; ticks < 100000 && path.Step(0.01f, false); ++ticks)
            leaves |= CrownWorld::Inside(camera.Position());
        EXPECT_FALSE(leaves) << far;
        EXPECT_TRUE(VectorsWithin(camera.Position(), {far, 4, 0}, 1e-3f)) << far;
    }
}

TEST(CameraPath, ImmediateFlightsEndEverySegmentInOneStep) {
    Camera camera;
    CameraPath path(camera);
    path.FindClearPosition({50, 10, 0}, {-0.3f, 2.0f, 0}, {60, 0, 0});
    std::size_t segments = path.Size();
    EXPECT_EQ(Fly(path, 0.01f, true), static_cast<int>(segments));
    EXPECT_TRUE(VectorsWithin(camera.Position(), {50, 10, 0}, 1e-4f));
}

TEST(CameraPath, ReturningTwiceComesBackToTheStart) {
    Camera camera;
    camera.SetPosition({1, 8, 2}, false);
    RememberCameraPose(camera);
    camera.SetPosition({20, 12, 5}, false);
    for (Vector3 goal : {Vector3{1, 8, 2}, Vector3{20, 12, 5}}) {
        std::unique_ptr<CameraPath> path = ReturnToRememberedPose(camera);
        ASSERT_TRUE(path);
        Fly(*path, 0.05f);
        EXPECT_TRUE(VectorsWithin(camera.Position(), goal, 1e-3f));
    }
}

TEST(CameraPath, WaypointAnglesAreNormalised) {
    CameraWaypoint w = MakeCameraWaypoint({}, {-1.7f, -0.5f, 7.0f}, 1, -1);
    EXPECT_FLOAT_EQ(w.Angles.Pitch, MinWaypointPitch);
    EXPECT_NEAR(w.Angles.Yaw, TwoPi - 0.5f, 1e-5f);
    EXPECT_NEAR(w.Angles.Roll, 7.0f - TwoPi, 1e-5f);
}

TEST(CameraShake, WeakensWithDistanceStartsLateAndShakesOncePerExplosion) {
    Camera camera;
    camera.SetPosition({0, 0, 0}, false);
    camera.BuildViewMatrix();
    CameraShaker shaker;
    shaker.AddShake(camera, {300, 0, 0}, 100, 3, 1);
    shaker.AddShake(camera, {300, 0, 0}, 100, 3, 1);
    EXPECT_EQ(shaker.Count(), 1u);
    shaker.Update(camera, 0.01f);
    EXPECT_EQ(shaker.AppliedRoll(), 0);  // amplitude 0 (and still waiting)

    CameraShaker far;
    far.AddShake(camera, {256, 0, 0}, 100, 3, 2);
    int ticks = 0;
    while (far.AppliedRoll() == 0 && far.AppliedPitch() == 0 && ticks < 1000) {
        far.Update(camera, 0.01f);
        ++ticks;
    }
    EXPECT_NEAR(ticks * 0.01f, 1.0f, 0.03f);
    while (far.Active()) far.Update(camera, 0.01f);
    EXPECT_NEAR(far.Count(), 0, 0);
    camera.BuildViewMatrix();
    EXPECT_EQ(camera.Angles().Roll, 0);
}

}  // namespace
}  // namespace w9
