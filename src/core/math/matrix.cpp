#include "core/math/matrix.h"

#include <cmath>
#include <cstring>

#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include "core/math/angles.h"

namespace w9 {

Matrix4 Matrix4::RotationX(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    Matrix4 r;
    r.M[1][1] = c, r.M[1][2] = s;
    r.M[2][1] = -s, r.M[2][2] = c;
    return r;
}

Matrix4 Matrix4::RotationY(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    Matrix4 r;
    r.M[0][0] = c, r.M[0][2] = -s;
    r.M[2][0] = s, r.M[2][2] = c;
    return r;
}

Matrix4 Matrix4::RotationZ(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    Matrix4 r;
    r.M[0][0] = c, r.M[0][1] = s;
    r.M[1][0] = -s, r.M[1][1] = c;
    return r;
}

Matrix4 Matrix4::RotationAxis(const Vector3& axis, float angle) {
    float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    float x = axis.X, y = axis.Y, z = axis.Z;
    Matrix4 r;
    r.M[0][0] = t * x * x + c, r.M[0][1] = t * x * y + s * z, r.M[0][2] = t * x * z - s * y;
    r.M[1][0] = t * x * y - s * z, r.M[1][1] = t * y * y + c, r.M[1][2] = t * y * z + s * x;
    r.M[2][0] = t * x * z + s * y, r.M[2][1] = t * y * z - s * x, r.M[2][2] = t * z * z + c;
    return r;
}

Matrix4 Matrix4::Translation(const Vector3& offset) {
    Matrix4 r;
    r.SetTranslation(offset);
    return r;
}

Matrix4 Matrix4::Scaling(const Vector3& factors) {
    Matrix4 r;
    r.M[0][0] = factors.X, r.M[1][1] = factors.Y, r.M[2][2] = factors.Z;
    return r;
}

Matrix4 Matrix4::LookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up) {
    Vector3 zAxis = Normalize(at - eye);
    Vector3 xAxis = Normalize(Cross(up, zAxis));
    Vector3 yAxis = Cross(zAxis, xAxis);
    Matrix4 r;
    for (int row = 0; row < 3; ++row) {
        const float* axisX = &xAxis.X;
        const float* axisY = &yAxis.X;
        const float* axisZ = &zAxis.X;
        r.M[row][0] = axisX[row], r.M[row][1] = axisY[row], r.M[row][2] = axisZ[row];
    }
    r.M[3][0] = -Dot(xAxis, eye), r.M[3][1] = -Dot(yAxis, eye), r.M[3][2] = -Dot(zAxis, eye);
    return r;
}

Matrix4 Matrix4::PerspectiveFovLH(float fovY, float aspect, float nearZ, float farZ) {
    float yScale = 1.0f / std::tan(fovY / 2);
    float xScale = yScale / aspect;
    Matrix4 r;
    r.M[0][0] = xScale;
    r.M[1][1] = yScale;
    r.M[2][2] = farZ / (farZ - nearZ), r.M[2][3] = 1;
    r.M[3][2] = -nearZ * farZ / (farZ - nearZ), r.M[3][3] = 0;
    return r;
}

Matrix4 Matrix4::OrthoLH(float width, float height, float nearZ, float farZ) {
    Matrix4 r;
    r.M[0][0] = 2 / width;
    r.M[1][1] = 2 / height;
    r.M[2][2] = 1 / (farZ - nearZ);
    r.M[3][2] = nearZ / (nearZ - farZ);
    return r;
}

Matrix4 Transpose(const Matrix4& m) {
    Matrix4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) r.M[row][col] = m.M[col][row];
    }
    return r;
}

Matrix4 Inverse(const Matrix4& m) {
    // Read as column-major, the rows are glm's columns: inverting that transpose and writing it
    // back the same way gives the inverse of m itself.
    glm::mat4 g;
    std::memcpy(&g, m.M, sizeof(g));
    if (glm::determinant(g) == 0) return Matrix4::Identity();
    glm::mat4 inverse = glm::inverse(g);
    Matrix4 r;
    std::memcpy(r.M, &inverse, sizeof(r.M));
    return r;
}

Vector3 TransformPoint(const Vector3& p, const Matrix4& m) {
    return {p.X * m.M[0][0] + p.Y * m.M[1][0] + p.Z * m.M[2][0] + m.M[3][0],
            p.X * m.M[0][1] + p.Y * m.M[1][1] + p.Z * m.M[2][1] + m.M[3][1],
            p.X * m.M[0][2] + p.Y * m.M[1][2] + p.Z * m.M[2][2] + m.M[3][2]};
}

Vector3 TransformCoord(const Vector3& p, const Matrix4& m) {
    Vector4 v = Transform({p.X, p.Y, p.Z, 1}, m);
    return v.W != 0 ? Vector3{v.X / v.W, v.Y / v.W, v.Z / v.W} : v.Xyz();
}

Vector3 TransformNormal(const Vector3& v, const Matrix4& m) {
    return {v.X * m.M[0][0] + v.Y * m.M[1][0] + v.Z * m.M[2][0],
            v.X * m.M[0][1] + v.Y * m.M[1][1] + v.Z * m.M[2][1],
            v.X * m.M[0][2] + v.Y * m.M[1][2] + v.Z * m.M[2][2]};
}

Vector4 Transform(const Vector4& v, const Matrix4& m) {
    float in[4] = {v.X, v.Y, v.Z, v.W};
    float out[4] = {};
    for (int col = 0; col < 4; ++col) {
        for (int k = 0; k < 4; ++k) out[col] += in[k] * m.M[k][col];
    }
    return {out[0], out[1], out[2], out[3]};
}

Vector3 RotateVectorInverse(const Vector3& v, const Matrix4& m) {
    return {v.X * m.M[0][0] + v.Y * m.M[0][1] + v.Z * m.M[0][2],
            v.X * m.M[1][0] + v.Y * m.M[1][1] + v.Z * m.M[1][2],
            v.X * m.M[2][0] + v.Y * m.M[2][1] + v.Z * m.M[2][2]};
}

void RotateMatrixX(Matrix4& m, float angle) { m = Matrix4::RotationX(angle) * m; }
void RotateMatrixY(Matrix4& m, float angle) { m = Matrix4::RotationY(angle) * m; }
void RotateMatrixZ(Matrix4& m, float angle) { m = Matrix4::RotationZ(angle) * m; }
void TranslateMatrix(Matrix4& m, float x, float y, float z) {
    m = Matrix4::Translation({x, y, z}) * m;
}

void ScaleMatrixAxes(Matrix4& m, float s) {
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) m.M[row][col] *= s;
    }
}

void ScaleMatrixXYZ(Matrix4& m, float a, float b, float c) {
    float factors[3] = {a, b, c};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) m.M[row][col] *= factors[row];
        m.M[3][row] *= factors[row];
    }
}

Matrix4 MakeRotationAboutPoint(const Matrix4& rotation, const Vector3& point) {
    Matrix4 r = rotation;
    r.SetTranslation(point - TransformNormal(point, rotation));
    return r;
}

Matrix4 RotationBetweenVectors(const Vector3& a, const Vector3& b) {
    Vector3 axis = Cross(a, b);
    if (LengthSquared(axis) < 0.000001f) return Matrix4::Identity();
    float cosine = Dot(a, b) / (Length(a) * Length(b));
    float angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, cosine)));
    return Matrix4::RotationAxis(Normalize(axis), angle);
}

Vector3 MatrixToAngles(const Matrix4& m) {
    float s = -m.M[1][0];
    constexpr float Pole = 0.0005f;
    if (std::fabs(s - 1) > Pole && std::fabs(s + 1) > Pole) {
        return {std::atan2(m.M[1][2], m.M[1][1]), -std::atan2(m.M[2][0], m.M[0][0]), std::asin(s)};
    }
    // At the poles x and y turn about one axis, so y takes the whole turn; below the horizon the
    // two elements it is read from change sign.
    if (s > 0) return {0, -std::atan2(m.M[2][1], m.M[0][1]), Pi / 2};
    return {0, -std::atan2(-m.M[2][1], -m.M[0][1]), -Pi / 2};
}

Matrix4 AnglesToMatrix(const Vector3& angles) {
    Matrix4 m = Matrix4::RotationX(angles.X);
    RotateMatrixZ(m, angles.Z);
    RotateMatrixY(m, -angles.Y);
    return m;
}

}  // namespace w9
