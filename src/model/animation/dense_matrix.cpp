#include "model/animation/dense_matrix.h"

#include <algorithm>
#include <cmath>

namespace w9 {

namespace {

// A column without a pivot gets this value in a solve.
constexpr double NoPivotValue = 1000000.0;
constexpr double EliminationThreshold = 0.00001;
constexpr double SubstitutionThreshold = 0.0001;
constexpr float GammaStep = 0.0001f;
constexpr int GammaTop = 65024;

}  // namespace

void DenseMatrix::Resize(int rows, int columns) {
    m_Rows = rows;
    m_Columns = columns;
    m_Elements.assign(rows * columns > 0 ? std::size_t(rows) * std::size_t(columns) : 0, 0.0);
}

void DenseMatrix::Free() {
    m_Rows = m_Columns = 0;
    m_Elements.clear();
}

double DenseMatrix::RootMeanSquare() const {
    if (m_Elements.empty()) return 0;
    double sum = 0;
    for (double v : m_Elements) sum += v * v;
    return double(std::sqrt(float(sum / double(m_Elements.size()))));
}

void DenseMatrix::Transpose() {
    DenseMatrix out;
    DenseMatrixTranspose(out, *this);
    *this = std::move(out);
}

void DenseMatrix::Negate() {
    for (double& v : m_Elements) v = -v;
}

void DenseMatrix::ScaleInPlace(double s) {
    for (double& v : m_Elements) v *= s;
}

void DenseMatrix::AddInPlace(const DenseMatrix& other) {
    std::size_t n = std::min(m_Elements.size(), other.m_Elements.size());
    for (std::size_t i = 0; i < n; ++i) m_Elements[i] += other.m_Elements[i];
}

DenseMatrix& DenseMatrix::Scaled(DenseMatrix& out, double s) const {
    out = *this;
    out.ScaleInPlace(s);
    return out;
}

DenseMatrix& DenseMatrix::Divided(DenseMatrix& out, double s) const {
    out = *this;
    for (double& v : out.m_Elements) v /= s;
    return out;
}

DenseMatrix& DenseMatrix::Sum(DenseMatrix& out, const DenseMatrix& other) const {
    DenseMatrix result = *this;
    result.AddInPlace(other);
    out = std::move(result);
    return out;
}

DenseMatrix& DenseMatrix::Difference(DenseMatrix& out, const DenseMatrix& other) const {
    DenseMatrix result = *this;
    std::size_t n = std::min(result.m_Elements.size(), other.m_Elements.size());
    for (std::size_t i = 0; i < n; ++i) result.m_Elements[i] -= other.m_Elements[i];
    out = std::move(result);
    return out;
}

void DenseMatrix::SetIdentity() {
    std::fill(m_Elements.begin(), m_Elements.end(), 0.0);
    for (int i = 0; i < m_Columns && i < m_Rows; ++i) At(i, i) = 1.0;
}

void DenseMatrixMultiply(DenseMatrix& out, const DenseMatrix& a, const DenseMatrix& b) {
    DenseMatrix result(a.Rows(), b.Columns());
    int inner = std::min(a.Columns(), b.Rows());
    for (int r = 0; r < a.Rows(); ++r)
        for (int c = 0; c < b.Columns(); ++c) {
            double sum = 0;
            for (int k = 0; k < inner; ++k) sum += a.At(r, k) * b.At(k, c);
            result.At(r, c) = sum;
        }
    out = std::move(result);
}

void DenseMatrixTranspose(DenseMatrix& out, const DenseMatrix& a) {
    DenseMatrix result(a.Columns(), a.Rows());
    for (int r = 0; r < a.Rows(); ++r)
        for (int c = 0; c < a.Columns(); ++c) result.At(c, r) = a.At(r, c);
    out = std::move(result);
}

void DenseMatrixSolve(const DenseMatrix& aIn, DenseMatrix& x, const DenseMatrix& bIn) {
    DenseMatrix a = aIn, b = bIn;
    int n = a.Rows();
    std::vector<int> pivotRow(std::size_t(std::max(n, 0)), -1);  // per column
    std::vector<bool> isPivot(std::size_t(std::max(n, 0)), false);
    for (int i = 0; i < n && i < a.Columns(); ++i) {
        int best = -1;
        for (int r = 0; r < n; ++r)
            if (!isPivot[std::size_t(r)] &&
                (best < 0 || std::abs(a.At(r, i)) > std::abs(a.At(best, i))))
                best = r;
        if (best < 0 || a.At(best, i) == 0) continue;
        isPivot[std::size_t(best)] = true;
        pivotRow[std::size_t(i)] = best;
        double pivot = a.At(best, i);
        for (int r = 0; r < n; ++r) {
            if (isPivot[std::size_t(r)]) continue;
            bool any = false;
            for (int c = 0; c < a.Columns(); ++c)
                any |= std::abs(a.At(r, c)) > EliminationThreshold;
            if (!any) continue;
            double f = a.At(r, i) / pivot;
            for (int c = 0; c < a.Columns(); ++c) a.At(r, c) -= f * a.At(best, c);
            for (int c = 0; c < b.Columns(); ++c) b.At(r, c) -= f * b.At(best, c);
        }
    }
    std::vector<bool> known(std::size_t(std::max(n, 0)), false);
    for (int i = n - 1; i >= 0; --i) {
        if (i >= x.Rows()) continue;
        int row = pivotRow[std::size_t(i)];
        if (row < 0) {
            x.At(i, 0) = NoPivotValue;
            known[std::size_t(i)] = true;
            continue;
        }
        double sum = 0;
        int solved = -1;
        for (int c = 0; c < a.Columns() && c < n; ++c) {
            double e = a.At(row, c);
            if (std::abs(e) <= SubstitutionThreshold) continue;
            if (known[std::size_t(c)]) {
                sum += e * x.At(c, 0);
            } else if (solved < 0) {
                solved = c;
            } else {
                x.At(c, 0) = 1.0;
                known[std::size_t(c)] = true;
                sum += e * x.At(c, 0);
            }
        }
        if (solved >= 0) {
            x.At(solved, 0) = (b.At(row, 0) - sum) / a.At(row, solved);
            known[std::size_t(solved)] = true;
        }
    }
}

CubicSpline2D::CubicSpline2D(std::span<const SplinePoint> points) {
    int n = int(points.size());
    if (n < 2) return;
    auto fit = [&](auto coordinate, std::vector<std::array<float, 4>>& out) {
        DenseMatrix a(n, n), b(n, 1), d(n, 1);
        for (int i = 0; i < n; ++i) {
            if (i == 0) {
                a.Set(0, 0, 2), a.Set(0, 1, 1);
                b.Set(0, 0, 3.0 * (coordinate(points[1]) - coordinate(points[0])));
            } else if (i == n - 1) {
                a.Set(i, i - 1, 1), a.Set(i, i, 2);
                b.Set(i, 0,
                      3.0 * (coordinate(points[std::size_t(i)]) -
                             coordinate(points[std::size_t(i - 1)])));
            } else {
                a.Set(i, i - 1, 1), a.Set(i, i, 4), a.Set(i, i + 1, 1);
                b.Set(i, 0,
                      3.0 * (coordinate(points[std::size_t(i + 1)]) -
                             coordinate(points[std::size_t(i - 1)])));
            }
        }
        DenseMatrixSolve(a, d, b);
        for (int i = 0; i + 1 < n; ++i) {
            double p0 = coordinate(points[std::size_t(i)]),
                   p1 = coordinate(points[std::size_t(i + 1)]);
            double d0 = d.At(i, 0), d1 = d.At(i + 1, 0);
            out.push_back({float(p0), float(d0), float(3 * (p1 - p0) - 2 * d0 - d1),
                           float(2 * (p0 - p1) + d0 + d1)});
        }
    };
    fit([](const SplinePoint& p) { return double(p.X); }, m_X);
    fit([](const SplinePoint& p) { return double(p.Y); }, m_Y);
}

SplinePoint CubicSpline2D::Evaluate(int segment, float t) const {
    auto cubic = [t](const std::array<float, 4>& k) {
        return k[0] + t * (k[1] + t * (k[2] + t * k[3]));
    };
    return {cubic(m_X[std::size_t(segment)]), cubic(m_Y[std::size_t(segment)])};
}

std::array<std::uint16_t, 256> GammaRamp(float x1, float y1, float x2, float y2) {
    const SplinePoint points[] = {{0, 0}, {x1, y1}, {x2, y2}, {255, 255}};
    CubicSpline2D spline(points);
    std::array<float, 256> distance;
    distance.fill(1000000.0f);
    std::array<std::uint16_t, 256> ramp{};
    std::uint16_t last = 0;
    for (int segment = 0; segment < spline.SegmentCount(); ++segment)
        for (int step = 0; float(step) * GammaStep <= 1.0f; ++step) {
            SplinePoint p = spline.Evaluate(segment, float(step) * GammaStep);
            int w = int(p.X);
            if (w < 0 || w > 255) continue;  // outside the ramp
            float off = std::abs(float(w) - p.X);
            if (off < distance[std::size_t(w)]) {
                distance[std::size_t(w)] = off;
                last = std::uint16_t(std::clamp(int(p.Y * 255), 0, GammaTop));
                ramp[std::size_t(w)] = last;
            }
        }
    ramp[255] = last;
    return ramp;
}

}  // namespace w9
