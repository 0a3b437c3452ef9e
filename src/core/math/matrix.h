// 4x4 float matrices for row vectors: a point p becomes p x M, so M1 x M2 applies M1 first, and
// the translation sits in the fourth row. Space is left-handed: a positive angle about x turns +y
// towards +z, about y turns +z towards +x, and about z turns +x towards +y.
#pragma once

#include <cstring>

#include "core/math/vector.h"

namespace w9 {

struct Matrix4 {
    // M[r][c] is the element in row r + 1 and column c + 1 ("element 41" is M[3][0]).
    float M[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static constexpr Matrix4 Identity() { return {}; }
    static Matrix4 RotationX(float angle);
    static Matrix4 RotationY(float angle);
    static Matrix4 RotationZ(float angle);
    // The rotation by the angle about the axis, which must have length 1.
    static Matrix4 RotationAxis(const Vector3& axis, float angle);
    static Matrix4 Translation(const Vector3& offset);
    static Matrix4 Scaling(const Vector3& factors);
    // The camera's view from eye towards at, with up giving the vertical.
    static Matrix4 LookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up);
    // A projection onto depths 0 (near) to 1 (far); fovY in radians, aspect = width / height.
    static Matrix4 PerspectiveFovLH(float fovY, float aspect, float nearZ, float farZ);
    // A parallel projection of a width x height view onto depths 0 (near) to 1 (far).
    static Matrix4 OrthoLH(float width, float height, float nearZ, float farZ);

    Vector3 Translation() const { return {M[3][0], M[3][1], M[3][2]}; }
    void SetTranslation(const Vector3& t) { M[3][0] = t.X, M[3][1] = t.Y, M[3][2] = t.Z; }
    Vector3 Row(int r) const { return {M[r][0], M[r][1], M[r][2]}; }
    void SetRow(int r, const Vector3& v) { M[r][0] = v.X, M[r][1] = v.Y, M[r][2] = v.Z; }
    Vector3 Column(int c) const { return {M[0][c], M[1][c], M[2][c]}; }

    friend bool operator==(const Matrix4&, const Matrix4&) = default;
};

// Inline, four columns at a time: bones and skins multiply thousands of matrices a frame. Each
// element is still the sum 0 + a0 b0 + a1 b1 + a2 b2 + a3 b3 in that order, so the results are
// those of the plain loop to the bit.
inline Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    using Row = float __attribute__((vector_size(16)));
    Row rows[4];
    std::memcpy(rows, b.M, sizeof rows);
    Matrix4 r;
    for (int row = 0; row < 4; ++row) {
        Row sum = Row{} + a.M[row][0] * rows[0];
        sum = sum + a.M[row][1] * rows[1];
        sum = sum + a.M[row][2] * rows[2];
        sum = sum + a.M[row][3] * rows[3];
        std::memcpy(r.M[row], &sum, sizeof sum);
    }
    return r;
}
Matrix4 Transpose(const Matrix4& m);
// The inverse; a singular matrix gives the identity.
Matrix4 Inverse(const Matrix4& m);

// p x M with w = 1 (a point).
Vector3 TransformPoint(const Vector3& p, const Matrix4& m);
// p x M with w = 1, divided by the resulting w (a projected point).
Vector3 TransformCoord(const Vector3& p, const Matrix4& m);
// v x the upper 3x3 of M (a direction).
Vector3 TransformNormal(const Vector3& v, const Matrix4& m);
Vector4 Transform(const Vector4& v, const Matrix4& m);
// v x the transpose of M's upper 3x3: the inverse of a pure rotation.
Vector3 RotateVectorInverse(const Vector3& v, const Matrix4& m);

// Each of these pre-multiplies: M becomes T x M, so T acts before what M already does.
void RotateMatrixX(Matrix4& m, float angle);
void RotateMatrixY(Matrix4& m, float angle);
void RotateMatrixZ(Matrix4& m, float angle);
void TranslateMatrix(Matrix4& m, float x, float y, float z);

// Multiplies the upper 3x3 by s.
void ScaleMatrixAxes(Matrix4& m, float s);
// Multiplies rows one to three of the upper 3x3 and the translation's x, y and z by a, b and c.
void ScaleMatrixXYZ(Matrix4& m, float a, float b, float c);

inline Vector3 GetMatrixTranslation(const Matrix4& m) { return m.Translation(); }
inline Vector3 GetMatrixColumnZ(const Matrix4& m) { return m.Column(2); }
inline Vector3 GetMatrixNegColumnX(const Matrix4& m) { return -m.Column(0); }
inline Vector3 GetMatrixColumnY(const Matrix4& m) { return m.Column(1); }

// The rotation with its translation set so that it turns about the point.
Matrix4 MakeRotationAboutPoint(const Matrix4& rotation, const Vector3& point);

// The rotation that turns a's direction onto b's; the identity for (nearly) parallel or opposite
// vectors.
Matrix4 RotationBetweenVectors(const Vector3& a, const Vector3& b);

// The angles (x, y, z) of a rotation built as RotationY(-y) x RotationZ(z) x RotationX(x), the
// order in which bodies build their orientation. Near z = +-pi/2 x and y turn about the same axis;
// there x is 0 and y carries the whole turn.
Vector3 MatrixToAngles(const Matrix4& m);
// The rotation that MatrixToAngles takes apart.
Matrix4 AnglesToMatrix(const Vector3& angles);

}  // namespace w9
