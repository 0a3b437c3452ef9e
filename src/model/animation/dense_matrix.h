// A matrix of doubles of any shape, the number type of the inverse-kinematics solver, with a
// linear solve; and a natural cubic spline through a few points in the plane, which turns the
// configured display gamma into the device's gamma ramp.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace w9 {

class DenseMatrix {
public:
    DenseMatrix() = default;
    DenseMatrix(int rows, int columns) { Resize(rows, columns); }

    // Zeros of the shape; no elements when rows x columns is 0 or less.
    void Resize(int rows, int columns);
    void Free();
    int Rows() const { return m_Rows; }
    int Columns() const { return m_Columns; }
    double At(int row, int column) const {
        return m_Elements[std::size_t(row * m_Columns + column)];
    }
    double& At(int row, int column) { return m_Elements[std::size_t(row * m_Columns + column)]; }
    void Set(int row, int column, double value) { At(row, column) = value; }
    double First() const { return m_Elements.empty() ? 0.0 : m_Elements[0]; }
    double RootMeanSquare() const;
    void Transpose();
    void Assign(const DenseMatrix& other) { *this = other; }
    void Negate();
    void ScaleInPlace(double s);
    void AddInPlace(const DenseMatrix& other);
    DenseMatrix& Scaled(DenseMatrix& out, double s) const;
    DenseMatrix& Divided(DenseMatrix& out, double s) const;
    DenseMatrix& Sum(DenseMatrix& out, const DenseMatrix& other) const;
    DenseMatrix& Difference(DenseMatrix& out, const DenseMatrix& other) const;
    void SetIdentity();

private:
    int m_Rows = 0;
    int m_Columns = 0;
    std::vector<double> m_Elements;  // row after row
};

// out = a x b.
void DenseMatrixMultiply(DenseMatrix& out, const DenseMatrix& a, const DenseMatrix& b);
void DenseMatrixTranspose(DenseMatrix& out, const DenseMatrix& a);
// Solves a x = b by elimination with partial pivots; a column without pivot gets 1000000.
void DenseMatrixSolve(const DenseMatrix& a, DenseMatrix& x, const DenseMatrix& b);

struct SplinePoint {
    float X = 0;
    float Y = 0;
};

class CubicSpline2D {
public:
    // Fits a natural cubic through the points (at least two) for x and for y.
    explicit CubicSpline2D(std::span<const SplinePoint> points);
    int SegmentCount() const { return int(m_X.size()); }
    // The point at parameter t in [0, 1] of segment i.
    SplinePoint Evaluate(int segment, float t) const;

private:
    std::vector<std::array<float, 4>> m_X;  // a, b, c, d per segment
    std::vector<std::array<float, 4>> m_Y;
};

// The gamma ramp through (0, 0), (x1, y1), (x2, y2), (255, 255): 256 levels per colour.
std::array<std::uint16_t, 256> GammaRamp(float x1, float y1, float x2, float y2);

}  // namespace w9
