#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/math/angles.h"
#include "core/math/box.h"
#include "core/math/colour.h"
#include "core/math/matrix.h"
#include "core/math/plane.h"
#include "core/math/random.h"
#include "core/math/vector.h"

namespace w9 {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.X, expected.X, tolerance);
    EXPECT_NEAR(actual.Y, expected.Y, tolerance);
    EXPECT_NEAR(actual.Z, expected.Z, tolerance);
}

void ExpectNear(const Matrix4& actual, const Matrix4& expected, float tolerance = 1e-5f) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual.M[r][c], expected.M[r][c], tolerance) << r + 1 << c + 1;
        }
    }
}

TEST(Matrix, RotationsTurnAxesTheLeftHandedWay) {
    float quarter = Pi / 2;
    ExpectNear(TransformNormal({0, 1, 0}, Matrix4::RotationX(quarter)), {0, 0, 1});
    ExpectNear(TransformNormal({0, 0, 1}, Matrix4::RotationY(quarter)), {1, 0, 0});
    ExpectNear(TransformNormal({1, 0, 0}, Matrix4::RotationZ(quarter)), {0, 1, 0});
    ExpectNear(TransformNormal({0, 0, 1}, Matrix4::RotationAxis({0, 1, 0}, quarter)), {1, 0, 0});
}

TEST(Matrix, RowVectorsApplyTheLeftFactorFirst) {
    Matrix4 turnThenMove = Matrix4::RotationY(Pi / 2) * Matrix4::Translation({10, 0, 0});
    ExpectNear(TransformPoint({0, 0, 1}, turnThenMove), {11, 0, 0});

    // The Rotate and Translate helpers pre-multiply: their step happens before the old matrix.
    Matrix4 m = Matrix4::Translation({10, 0, 0});
    RotateMatrixY(m, Pi / 2);
    ExpectNear(m, turnThenMove);
    Matrix4 n = Matrix4::RotationY(Pi / 2);
    TranslateMatrix(n, 0, 0, 1);
    ExpectNear(TransformPoint({0, 0, 0}, n), {1, 0, 0});
}

// Saved games replay the same when every product rounds as the plain sum of four terms from
// zero, so the fast product must agree with it to the bit, signed zeros included.
TEST(Matrix, ProductRoundsAsThePlainSumToTheBit) {
    auto plain = [](const Matrix4& a, const Matrix4& b) {
        Matrix4 r;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) {
                float sum = 0;
                for (int k = 0; k < 4; ++k) sum += a.M[row][k] * b.M[k][col];
                r.M[row][col] = sum;
            }
        return r;
    };
    Random random(7);
    for (int round = 0; round < 200; ++round) {
        Matrix4 a, b;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                a.M[r][c] = (random.Unit() - 0.5f) * 1000;
                b.M[r][c] = (random.Unit() - 0.5f) * 0.001f;
            }
        Matrix4 fast = a * b, slow = plain(a, b);
        ASSERT_EQ(std::memcmp(fast.M, slow.M, sizeof fast.M), 0) << round;
    }
    Matrix4 negative = Matrix4::Scaling({-1, -1, -1}), zeros;
    for (auto& row : zeros.M)
        for (float& v : row) v = 0;
    Matrix4 fast = negative * zeros, slow = plain(negative, zeros);
    EXPECT_EQ(std::memcmp(fast.M, slow.M, sizeof fast.M), 0);
    EXPECT_FALSE(std::signbit(fast.M[0][0]));
}

TEST(Matrix, InverseUndoesAndSingularGivesIdentity) {
    Matrix4 m =
        Matrix4::RotationX(0.3f) * Matrix4::RotationZ(-1.1f) * Matrix4::Translation({1, 2, 3});
    ScaleMatrixAxes(m, 2.0f);
    ExpectNear(m * Inverse(m), Matrix4::Identity());
    Matrix4 flat = Matrix4::Scaling({1, 0, 1});
    EXPECT_EQ(Inverse(flat), Matrix4::Identity());
}

TEST(Matrix, ProjectionsMapNearAndFarToDepthsZeroAndOne) {
    Matrix4 perspective = Matrix4::PerspectiveFovLH(Pi / 2, 2.0f, 1, 101);
    ExpectNear(TransformCoord({0, 0, 1}, perspective), {0, 0, 0});
    ExpectNear(TransformCoord({0, 0, 101}, perspective), {0, 0, 1});
    // At depth 10 a 90-degree view is 20 high and, at aspect 2, 40 wide.
    ExpectNear(TransformCoord({20, 10, 10}, perspective),
               {1, 1, TransformCoord({0, 0, 10}, perspective).Z});
    Matrix4 ortho = Matrix4::OrthoLH(8, 4, 0, 100);
    ExpectNear(TransformCoord({4, -2, 50}, ortho), {1, -1, 0.5f});
    Matrix4 view = Matrix4::LookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0});
    ExpectNear(TransformPoint({1, 2, 0}, view), {1, 2, 5});
    Matrix4 side = Matrix4::LookAtLH({5, 0, 0}, {0, 0, 0}, {0, 1, 0});  // looking along -x
    ExpectNear(TransformPoint({0, 0, 1}, side), {1, 0, 5});             // +z is to the right then
}

TEST(Plane, FromPointsAndDistance) {
    Plane ground = Plane::FromPoints({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    ExpectNear(ground.Normal, {0, 1, 0});
    EXPECT_FLOAT_EQ(ground.Distance({3, 2, -7}), 2);
    Plane wall = Plane::FromPointNormal({0, 0, 4}, {0, 0, -1});
    EXPECT_FLOAT_EQ(wall.Distance({0, 0, 1}), 3);
    EXPECT_EQ(Plane::FromPoints({1, 1, 1}, {1, 1, 1}, {2, 2, 2}).Normal, Vector3{});
}

TEST(Matrix, ScaleXYZScalesRowsAndTranslation) {
    Matrix4 m = Matrix4::Translation({1, 1, 1});
    ScaleMatrixXYZ(m, 2, 3, 4);
    EXPECT_EQ(m.M[0][0], 2);
    EXPECT_EQ(m.M[1][1], 3);
    EXPECT_EQ(m.M[2][2], 4);
    ExpectNear(m.Translation(), {2, 3, 4});
}

TEST(Matrix, ColumnAccessorsAndInverseRotation) {
    Matrix4 m = Matrix4::RotationY(0.7f) * Matrix4::RotationX(0.2f);
    m.SetTranslation({5, 6, 7});
    ExpectNear(GetMatrixTranslation(m), {5, 6, 7});
    ExpectNear(GetMatrixColumnZ(m), {m.M[0][2], m.M[1][2], m.M[2][2]});
    ExpectNear(GetMatrixNegColumnX(m), {-m.M[0][0], -m.M[1][0], -m.M[2][0]});
    ExpectNear(GetMatrixColumnY(m), {m.M[0][1], m.M[1][1], m.M[2][1]});
    Vector3 v{0.3f, -2, 1};
    ExpectNear(RotateVectorInverse(TransformNormal(v, m), m), v);
}

TEST(Matrix, RotationAboutPointKeepsThePointInPlace) {
    Vector3 pivot{3, 1, -2};
    Matrix4 m = MakeRotationAboutPoint(Matrix4::RotationY(1.0f), pivot);
    ExpectNear(TransformPoint(pivot, m), pivot);
    ExpectNear(TransformPoint(pivot + Vector3{0, 0, 1}, m) - pivot,
               TransformNormal({0, 0, 1}, Matrix4::RotationY(1.0f)));
}

TEST(Matrix, RotationBetweenVectors) {
    Vector3 a{1, 0, 0}, b{0, 2, 2};
    ExpectNear(TransformNormal(a, RotationBetweenVectors(a, b)), Normalize(b));
    EXPECT_EQ(RotationBetweenVectors(a, -a), Matrix4::Identity());
    EXPECT_EQ(RotationBetweenVectors(a, a * 3.0f), Matrix4::Identity());
}

// The angles a body is built from, before and after the round trip through its matrix.
TEST(Matrix, AnglesRoundTripAwayFromThePoles) {
    const Vector3 cases[] = {{0, 0, 0}, {0.4f, 1.2f, -0.3f}, {-2.0f, -0.5f, 1.0f}, {1, 3, 1.4f}};
    for (const Vector3& angles : cases) {
        ExpectNear(MatrixToAngles(AnglesToMatrix(angles)), angles);
    }
}

// At z = +-pi/2 the x and y turns share an axis; the angles found must still build the same
// matrix, on either side (below the horizon the y angle used to come out wrong by pi).
TEST(Matrix, AnglesNearThePolesRebuildTheSameMatrix) {
    for (float z : {Pi / 2, -Pi / 2, Pi / 2 - 0.0001f, -Pi / 2 + 0.0001f}) {
        for (float y : {0.0f, 0.8f, -2.5f, 3.0f}) {
            Matrix4 m = AnglesToMatrix({0, y, z});
            Vector3 angles = MatrixToAngles(m);
            EXPECT_EQ(angles.X, 0) << z;
            EXPECT_NEAR(AngleDifference(angles.Y, y), 0, 2e-3f) << z << " " << y;
            ExpectNear(AnglesToMatrix(angles), m, 2e-3f);
        }
    }
}

TEST(Angles, HeadingsAndPitch) {
    Vector3 origin{};
    EXPECT_NEAR(HeadingTo(origin, {0, 0, 1}), 0, 1e-6f);
    EXPECT_NEAR(HeadingTo(origin, {1, 0, 0}), 3 * Pi / 2, 1e-6f);
    EXPECT_NEAR(HeadingTo(origin, {-1, 0, 0}), Pi / 2, 1e-6f);
    EXPECT_NEAR(HeadingTo(origin, {0, 0, -1}), Pi, 1e-6f);
    EXPECT_NEAR(PitchTo(origin, {0, 1, 1}), Pi / 4, 1e-6f);
    EXPECT_NEAR(PitchTo(origin, {0, -5, 0}), -Pi / 2, 1e-6f);
    EXPECT_EQ(PitchTo(origin, origin), 0);
}

TEST(Angles, DeviationsAreFoldedIntoZeroToPi) {
    Vector3 origin{};
    // Facing heading 0.1 and looking at heading 3 pi / 2 (+x): 1.5 pi - 0.1 folds to 0.5 pi + 0.1.
    EXPECT_NEAR(HeadingDeviation({0, 0.1f, 0}, origin, {1, 0, 0}), Pi / 2 + 0.1f, 1e-5f);
    EXPECT_NEAR(AngleAtPoint({0, 0, 5}, origin, {-3, 0, 0}), Pi / 2, 1e-5f);
    EXPECT_NEAR(AngleAtPoint({0, 0, 5}, origin, {0, 0, -1}), Pi, 1e-5f);
    EXPECT_NEAR(AngleDifference(-3.0f, 3.0f), TwoPi - 6.0f, 1e-5f);
}

TEST(Vector, DistanceToSegmentClampsToTheEnds) {
    struct Case {
        Vector3 Point;
        float DistanceSquared, T;
    };
    for (const Case& c : {Case{{0, 1, 0}, 1, 0}, Case{{3, 0, 0}, 1, 1}, Case{{1, 2, 0}, 4, 0.5f},
                          Case{{-1, 0, 0}, 1, 0}}) {
        SegmentDistance d = DistanceToSegment(c.Point, {0, 0, 0}, {2, 0, 0});
        EXPECT_FLOAT_EQ(d.DistanceSquared, c.DistanceSquared);
        EXPECT_FLOAT_EQ(d.T, c.T);
        ExpectNear(d.Closest, {2 * c.T, 0, 0});
    }
}

TEST(Vector, FastInverseSqrtKeepsItsConstants) {
    // Worked by hand from the bit patterns: 1 and 4 come out exact, 2 gives 0.75 x 0.94125.
    EXPECT_EQ(FastInverseSqrt(1.0f), 1.0f);
    EXPECT_EQ(FastInverseSqrt(4.0f), 0.5f);
    EXPECT_FLOAT_EQ(FastInverseSqrt(2.0f), 0.7059375f);
    Vector3 v{0, 3, 4};
    EXPECT_NEAR(NormalizeVectorFastLength(v), 5.0f, 0.05f);
    EXPECT_NEAR(Length(v), 1.0f, 0.01f);
}

TEST(Vector, SmallTests) {
    EXPECT_TRUE(VectorsWithin({1, 2, 3}, {1.1f, 1.9f, 3}, 0.11f));
    EXPECT_FALSE(VectorsWithin({1, 2, 3}, {1, 2, 3.2f}, 0.1f));
    EXPECT_TRUE(IsZeroVector({}));
    EXPECT_FALSE(IsZeroVector({0, -0.001f, 0}));
    EXPECT_EQ(VectorAddScaled({1, 1, 1}, {1, 2, 3}, 2), (Vector3{3, 5, 7}));
    EXPECT_EQ(Normalize(Vector3{}), Vector3{});
    EXPECT_FLOAT_EQ(VectorDistance({1, 0, 0}, {4, 4, 0}), 5);
}

TEST(Box, InflateXZKeepsMinimumsBelowMaximums) {
    BoundingBox box;
    box.SetDefault();
    EXPECT_FLOAT_EQ(box.Height, 0.1f);
    EXPECT_NEAR(box.HorizontalDiagonal, std::sqrt(0.08f), 1e-6f);
    box.InflateXZ(-0.5f);
    EXPECT_FLOAT_EQ(box.Max.X, -0.4f);
    EXPECT_FLOAT_EQ(box.Min.X, -0.5f);
    EXPECT_FLOAT_EQ(box.Max.Z, -0.4f);
    EXPECT_FLOAT_EQ(box.Min.Z, -0.5f);
    EXPECT_NEAR(box.HorizontalDiagonal, std::sqrt(0.02f), 1e-6f);
}

TEST(Box, IntersectCountsTouchingAndGivesTheOverlap) {
    BoundingBox a, b, apart;
    a.Set({0, 0, 0}, {2, 2, 2});
    b.Set({2, 1, -1}, {3, 3, 1});
    apart.Set({2.01f, 0, 0}, {3, 1, 1});
    auto overlap = Intersect(a, b);
    ASSERT_TRUE(overlap);
    ExpectNear(overlap->Min, {2, 1, 0});
    ExpectNear(overlap->Max, {2, 2, 1});
    EXPECT_FLOAT_EQ(overlap->Height, 1);
    EXPECT_FALSE(Intersects(a, apart));
    EXPECT_FALSE(Intersect(a, apart));
}

TEST(Box, SegmentTestUsesTheCrossAxes) {
    CenteredBox box;
    box.Min = {-1, -1, -1};
    box.Max = {1, 1, 1};
    box.Update();
    struct Case {
        Vector3 Midpoint, Half;
        bool Hits;
    };
    const Case cases[] = {
        {{0, 0, 0}, {2, 0, 0}, true},      // through the middle
        {{3, 0, 0}, {0.5f, 0, 0}, false},  // short of the box along its axis
        {{2, 2, 0}, {1, -1, 0}, false},    // passes every box axis, missed by the corner
        {{1, 1, 0}, {1, -1, 0}, true},     // grazes the edge
        {{0, 5, 0}, {0, 4, 0}, true},      // ends on the top face
    };
    for (const Case& c : cases) EXPECT_EQ(box.IntersectsSegment(c.Midpoint, c.Half), c.Hits);
}

TEST(Colour, RgbToHsv) {
    struct Case {
        float R, G, B, Hue, Saturation, Value;
    };
    const Case cases[] = {
        {255, 0, 0, 0, 1, 1},     {128, 128, 128, -1, 0, 128 / 255.0f},
        {0, 255, 0, 120, 1, 1},   {0, 0, 255, 240, 1, 1},
        {255, 0, 255, 300, 1, 1}, {0, 0, 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        ColorHSV colour(ColorHSV::From::Rgb, c.R, c.G, c.B, 255);
        EXPECT_FLOAT_EQ(colour.Hue(), c.Hue);
        EXPECT_FLOAT_EQ(colour.Saturation(), c.Saturation);
        EXPECT_FLOAT_EQ(colour.Value(), c.Value);
    }
}

TEST(Colour, HsvToRgb) {
    struct Case {
        float Hue, Saturation, Value, R, G, B;
    };
    const Case cases[] = {
        {120, 1, 1, 0, 255, 0}, {300, 0.5f, 1, 255, 127.5f, 255},       {30, 1, 1, 255, 127.5f, 0},
        {360, 1, 1, 255, 0, 0}, {200, 0, 0.5f, 127.5f, 127.5f, 127.5f},
    };
    for (const Case& c : cases) {
        ColorHSV colour(ColorHSV::From::Hsv, c.Hue, c.Saturation, c.Value, 255);
        EXPECT_FLOAT_EQ(colour.R(), c.R) << c.Hue;
        EXPECT_FLOAT_EQ(colour.G(), c.G) << c.Hue;
        EXPECT_FLOAT_EQ(colour.B(), c.B) << c.Hue;
    }
    ColorHSV grey(ColorHSV::From::Rgb, 100, 100, 100, 255);
    grey.SetSaturation(1);  // a grey has no hue: it turns red rather than into nonsense
    EXPECT_FLOAT_EQ(grey.R(), 100);
    EXPECT_FLOAT_EQ(grey.G(), 0);
}

TEST(Colour, ArgbWords) {
    constexpr Argb grey = MakeArgb(0xff, 0x8c, 0x8c, 0x8c);
    static_assert(grey == 0xff8c8c8c);
    static_assert(RedOf(0x12345678) == 0x34 && GreenOf(0x12345678) == 0x56);
    static_assert(AlphaOf(0x12345678) == 0x12 && BlueOf(0x12345678) == 0x78);
    EXPECT_EQ(WithAlpha(grey, 0x80), 0x808c8c8cu);
    EXPECT_EQ(ToArgb(ToColourF(0x80FF4000)), 0x80FF4000u);
    EXPECT_EQ(LerpArgb(0xFF000000, 0xFF0000FE, 0.5f), 0xFF00007Fu);
    EXPECT_EQ(ColorHSV(ColorHSV::From::Hsv, 120, 1, 1, 128).ToArgb(), 0x8000FF00u);
}

}  // namespace
}  // namespace w9
