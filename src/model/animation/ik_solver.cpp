#include "model/animation/ik_solver.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace w9 {

namespace {

constexpr double K2 = IKAngleWeight * IKAngleWeight;
constexpr double StopCost = 0.0001;
constexpr double StepThreshold = 0.000001;
constexpr float LineShift = 5.0f;  // a line goal's point moves this far along its axis
constexpr float AimTargetDistance = 10.0f;
constexpr double SufficientDecrease = 0.0001;
constexpr double Curvature = 0.5;
constexpr double SmallestStep = 0.0001;
constexpr double FlatSlope = 0.0001;
constexpr double NoDescent = -1000000.0;
constexpr double NoStep = 1000000.0;
constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;

bool HasAxis(const Vector3& axis) {
    return std::abs(axis.X) > 0.00001f || std::abs(axis.Y) > 0.0001f || std::abs(axis.Z) > 0.0001f;
}

void SetRows(DenseMatrix& out, int row, const Vector3& v) {
    out.At(row, 0) = v.X, out.At(row + 1, 0) = v.Y, out.At(row + 2, 0) = v.Z;
}

void SetAngles(std::span<IKJoint> joints, const DenseMatrix& x) {
    for (std::size_t j = 0; j < joints.size(); ++j) joints[j].Angle = float(x.At(int(j), 0));
}

DenseMatrix Angles(std::span<const IKJoint> joints) {
    DenseMatrix x(int(joints.size()), 1);
    for (std::size_t j = 0; j < joints.size(); ++j) x.At(int(j), 0) = joints[j].Angle;
    return x;
}

double Dot(const DenseMatrix& a, const DenseMatrix& b) {
    double sum = 0;
    for (int r = 0; r < a.Rows(); ++r) sum += a.At(r, 0) * b.At(r, 0);
    return sum;
}

bool Finite(const DenseMatrix& m) {
    for (int r = 0; r < m.Rows(); ++r)
        for (int c = 0; c < m.Columns(); ++c)
            if (!std::isfinite(m.At(r, c))) return false;
    return true;
}

// The line search: a cubic step under the sufficient-decrease and curvature tests. On return
// the joints hold the accepted angles.
double LineSearch(IKGoalKind kind, const IKEndState& goal, const IKEndState& rest,
                  std::span<IKJoint> joints, const DenseMatrix& g, const DenseMatrix& p,
                  DenseMatrix& y, double& initialStep) {
    y.Resize(g.Rows(), 1);
    double d0 = Dot(g, p);
    if (std::abs(d0) < FlatSlope || d0 > 0) return NoDescent;
    DenseMatrix x0 = Angles(joints);
    DenseMatrix best = x0;
    DenseMatrix scratch;
    double f0 = IKEvaluate(scratch, kind, joints, goal, rest);
    double bestStep = NoStep;
    double lambda = initialStep;
    DenseMatrix x, gl;
    for (int step = 0; std::abs(lambda) > SmallestStep && step < IKMaxLineSteps; ++step) {
        p.Scaled(x, lambda);
        x.AddInPlace(x0);
        SetAngles(joints, x);
        IKUpdateJoints(joints);
        double fl = IKEvaluate(gl, kind, joints, goal, rest);
        double dl = Dot(gl, p);
        double a = f0 + SufficientDecrease * lambda * d0;
        double d1 = 3 * (f0 - fl) / lambda + d0 + dl;
        double disc = d1 * d1 - d0 * dl;
        double d2 = disc > 0 ? double(std::sqrt(float(disc))) : 0.0;
        double denominator = dl - d0 + 2 * d2;
        double lc = denominator != 0 ? lambda * (d2 + d1 - d0) / denominator : 2 * lambda;
        if (!std::isfinite(lc) || lc < 0)
            lc = 2 * lambda;
        else if (std::abs(lambda - lc) < SmallestStep)
            lc = lambda / 2;
        bool ok = std::isfinite(fl) && fl <= a;
        bool curved = dl >= Curvature * d0;
        auto accept = [&]() {
            bestStep = lambda;
            best = x;
            gl.Difference(y, g);
        };
        if (dl > 0) {
            if (!ok) {
                lambda = lambda >= 0.1 ? lc : lc / 2;
                continue;
            }
            accept();
            if (curved) {
                initialStep = lambda <= 1 ? lc : 1.0;
                break;
            }
            lambda = 0.9 * lc;
        } else {
            if (!ok) {
                lambda = lc >= lambda / 2 ? lambda / 2 : lc;
                continue;
            }
            accept();
            if (curved) {
                initialStep =
                    std::min(2.0, std::max(initialStep, 0.0) + (dl - d0) * lambda + 1 - dl);
                initialStep = std::min(initialStep, 1.2 * lc);
                break;
            }
            // The interval moves on from the accepted point.
            f0 = fl;
            d0 = dl;
            x0 = x;
            lambda = std::min(std::clamp(lambda, 1.5, 2.0), lc);
        }
    }
    SetAngles(joints, best);
    IKUpdateJoints(joints);
    return bestStep;
}

}  // namespace

void IKUpdateJoints(std::span<IKJoint> joints) {
    if (joints.empty()) return;
    joints[0].WorldPosition = joints[0].BasePosition;
    joints[0].WorldAxis = joints[0].BaseAxis;
    Matrix4 previous;
    for (std::size_t j = 0; j < joints.size(); ++j) {
        IKJoint& joint = joints[j];
        if (HasAxis(joint.WorldAxis)) {
            joint.Angle = std::fmod(joint.Angle, TwoPi);
            Matrix4 turn = Matrix4::Translation(-joint.WorldPosition) *
                           Matrix4::RotationAxis(Normalize(joint.WorldAxis), joint.Angle) *
                           Matrix4::Translation(joint.WorldPosition);
            joint.Transform = j == 0 ? turn : previous * turn;
        } else {
            joint.Transform = previous;
        }
        previous = joint.Transform;
        if (j + 1 < joints.size()) {
            IKJoint& next = joints[j + 1];
            next.WorldPosition = TransformPoint(next.BasePosition, joint.Transform);
            next.WorldAxis = TransformNormal(next.BaseAxis, joint.Transform);
        }
    }
}

IKEndState IKEnd(std::span<const IKJoint> joints, const IKEndState& restAxes) {
    IKEndState end;
    if (joints.empty()) return end;
    const IKJoint& last = joints.back();
    end.P = last.WorldPosition;
    end.A = TransformNormal(restAxes.A, last.Transform);
    end.B = TransformNormal(restAxes.B, last.Transform);
    return end;
}

double IKCost(IKGoalKind kind, const IKEndState& goal, const IKEndState& end) {
    switch (kind) {
        case IKGoalKind::Position: return LengthSquared(end.P - goal.P);
        case IKGoalKind::Aim: {
            Vector3 toward = goal.P - end.P;
            if (LengthSquared(toward) <= 0) return 0;  // no direction to aim along
            return K2 * LengthSquared(Normalize(toward) - end.B);
        }
        case IKGoalKind::Pose:
            return 0.5 * LengthSquared(end.P - goal.P) +
                   0.5 * K2 * (LengthSquared(end.A - goal.A) + LengthSquared(end.B - goal.B));
        case IKGoalKind::Line: {
            Vector3 d = end.P - goal.P;
            Vector3 across = d - goal.B * Dot(d, goal.B);
            return 0.5 * LengthSquared(across) + 0.5 * K2 * LengthSquared(end.B - goal.B);
        }
        case IKGoalKind::Orientation:
            return 0.5 * K2 * (LengthSquared(end.A - goal.A) + LengthSquared(end.B - goal.B));
    }
    return 0;
}

void IKCostGradient(DenseMatrix& out, IKGoalKind kind, const IKEndState& goal,
                    const IKEndState& end) {
    out.Resize(9, 1);
    auto k2 = float(K2);
    switch (kind) {
        case IKGoalKind::Position: SetRows(out, 0, (end.P - goal.P) * 2.0f); break;
        case IKGoalKind::Aim: {
            Vector3 toward = goal.P - end.P;
            if (LengthSquared(toward) <= 0) break;
            Vector3 v = Normalize(toward) * AimTargetDistance;
            float delta = Length(v);
            SetRows(
                out, 0,
                (end.B * (1 / delta) - v * (Dot(v, end.B) / (delta * delta * delta))) * (2 * k2));
            SetRows(out, 6, (v * (1 / delta) - end.B) * (-2 * k2));
            break;
        }
        case IKGoalKind::Pose:
            SetRows(out, 0, end.P - goal.P);
            SetRows(out, 3, (end.A - goal.A) * k2);
            SetRows(out, 6, (end.B - goal.B) * k2);
            break;
        case IKGoalKind::Line: {
            // The exact derivative of the cost: the first axis does not count.
            Vector3 d = end.P - goal.P;
            SetRows(out, 0, d - goal.B * Dot(d, goal.B));
            SetRows(out, 6, (end.B - goal.B) * k2);
            break;
        }
        case IKGoalKind::Orientation:
            SetRows(out, 3, (end.A - goal.A) * k2);
            SetRows(out, 6, (end.B - goal.B) * k2);
            break;
    }
}

void IKJacobian(DenseMatrix& out, std::span<const IKJoint> joints, const IKEndState& end) {
    out.Resize(int(joints.size()), 9);
    for (std::size_t j = 0; j < joints.size(); ++j) {
        const IKJoint& joint = joints[j];
        if (!HasAxis(joint.WorldAxis)) continue;
        Vector3 w = Normalize(joint.WorldAxis);
        Vector3 parts[3] = {Cross(w, end.P - joint.WorldPosition), Cross(w, end.A),
                            Cross(w, end.B)};
        for (int k = 0; k < 3; ++k) {
            out.At(int(j), k * 3) = parts[k].X;
            out.At(int(j), k * 3 + 1) = parts[k].Y;
            out.At(int(j), k * 3 + 2) = parts[k].Z;
        }
    }
}

double IKEvaluate(DenseMatrix& gradient, IKGoalKind kind, std::span<IKJoint> joints,
                  const IKEndState& goal, const IKEndState& restAxes) {
    IKEndState end = IKEnd(joints, restAxes);
    DenseMatrix costGradient, jacobian;
    IKCostGradient(costGradient, kind, goal, end);
    IKJacobian(jacobian, joints, end);
    DenseMatrixMultiply(gradient, jacobian, costGradient);
    return IKCost(kind, goal, end);
}

void IKUpdateInverseHessian(DenseMatrix& h, const DenseMatrix& y, const DenseMatrix& s) {
    double sy = Dot(s, y);
    if (sy == 0 || !std::isfinite(sy)) return;  // no curvature to learn from
    DenseMatrix hy;
    DenseMatrixMultiply(hy, h, y);  // H is symmetric, so y'H is (Hy)'
    double yhy = Dot(y, hy);
    int n = h.Rows();
    if (yhy > sy) {
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                h.At(r, c) += s.At(r, 0) * s.At(c, 0) / sy - hy.At(r, 0) * hy.At(c, 0) / yhy;
    } else {
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                h.At(r, c) += ((1 + yhy / sy) * s.At(r, 0) * s.At(c, 0) - s.At(r, 0) * hy.At(c, 0) -
                               hy.At(r, 0) * s.At(c, 0)) /
                              sy;
    }
}

double IKSolve(std::span<IKJoint> joints, IKGoalKind kind, IKEndState goal,
               const IKEndState& restAxes) {
    if (kind == IKGoalKind::Line) goal.P = goal.P + goal.B * LineShift;
    double initialStep = 1.0;
    for (IKJoint& joint : joints) joint.Angle = joint.StartAngle;
    IKUpdateJoints(joints);
    int n = int(joints.size());
    DenseMatrix h(n, n);
    h.SetIdentity();
    DenseMatrix g, hg, p, y, s;
    double cost = 0;
    for (int restarts = 0, iteration = 0; restarts < IKMaxRestarts && iteration < IKMaxIterations;
         ++iteration) {
        cost = IKEvaluate(g, kind, joints, goal, restAxes);
        if (cost < StopCost) break;
        DenseMatrixMultiply(hg, h, g);
        double size = hg.RootMeanSquare();
        if (!(size >= StepThreshold)) break;  // a non-finite size ends the solve too
        hg.Scaled(p, -1.0);
        double lambda = LineSearch(kind, goal, restAxes, joints, g, p, y, initialStep);
        if (lambda == NoDescent) break;
        if (lambda == NoStep) {
            double scale = h.RootMeanSquare();
            h.SetIdentity();
            h.ScaleInPlace(scale);
            ++restarts;
            continue;
        }
        p.Scaled(s, lambda);
        IKUpdateInverseHessian(h, y, s);
        if (!Finite(h)) break;
    }
    DenseMatrix unused;
    return IKEvaluate(unused, kind, joints, goal, restAxes);
}

}  // namespace w9
