// The inverse-kinematics solver: turns the joints of one bone chain so that the chain's end (a
// hand, a weapon) reaches a goal: a point, a direction to look along, or a position with an
// orientation. The variables are one angle per joint and the cost a squared error between the
// end's state and the goal, minimised by a quasi-Newton method with a cubic line search. The
// optimiser works in doubles, the joints in floats.
#pragma once

#include <span>

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "model/animation/dense_matrix.h"

namespace w9 {

struct IKJoint {
    Vector3 BasePosition;  // pivot at zero angles, relative to the chain root
    Vector3 BaseAxis;      // zero: the joint only carries a point (the chain's end)
    float StartAngle = 0;
    float Angle = 0;  // radians, kept in (-2 pi, 2 pi)
    Vector3 WorldPosition;
    Vector3 WorldAxis;
    Matrix4 Transform;  // the motion of every joint up to and including this one
};

// Position p, first axis a, second axis b.
struct IKEndState {
    Vector3 P;
    Vector3 A;
    Vector3 B;
};

// Stored values: what the end must match.
enum class IKGoalKind : int { Position = 0, Aim = 1, Pose = 2, Line = 3, Orientation = 4 };

// A squared axis difference weighs like a squared angle in units of 30 degrees.
inline constexpr double IKAngleWeight = 360.0 / (2.0 * 3.14159265358979323846 * 30.0);
// Bounds of one solve.
inline constexpr int IKMaxRestarts = 100;
inline constexpr int IKMaxIterations = 400;
inline constexpr int IKMaxLineSteps = 60;

// Places every joint after the rotations of the joints before it.
void IKUpdateJoints(std::span<IKJoint> joints);
// The end state: the last joint's position, the rest axes turned by its motion.
IKEndState IKEnd(std::span<const IKJoint> joints, const IKEndState& restAxes);
double IKCost(IKGoalKind kind, const IKEndState& goal, const IKEndState& end);
// 9 x 1: rows 0-2 for p, 3-5 for a, 6-8 for b.
void IKCostGradient(DenseMatrix& out, IKGoalKind kind, const IKEndState& goal,
                    const IKEndState& end);
// Joint count x 9.
void IKJacobian(DenseMatrix& out, std::span<const IKJoint> joints, const IKEndState& end);
double IKEvaluate(DenseMatrix& gradient, IKGoalKind kind, std::span<IKJoint> joints,
                  const IKEndState& goal, const IKEndState& restAxes);
void IKUpdateInverseHessian(DenseMatrix& h, const DenseMatrix& y, const DenseMatrix& s);
// Solves from the start angles; on return the joints hold the solution with current matrices.
// The result is the final cost.
double IKSolve(std::span<IKJoint> joints, IKGoalKind kind, IKEndState goal,
               const IKEndState& restAxes);

}  // namespace w9
