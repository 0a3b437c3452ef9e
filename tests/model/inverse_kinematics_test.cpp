// The solver's numbers (dense matrices, the linear solve, the gamma ramp), the solver itself on
// small chains of joints, and bone chains of a small actor solved on a frame and laid onto
// another frame.
#include <gtest/gtest.h>

#include <cmath>

#include "core/files/package_writer.h"
#include "model/actor/actor_type.h"
#include "model/actor/actor_writer.h"
#include "model/animation/bone_chain.h"
#include "model/animation/dense_matrix.h"
#include "model/animation/ik_solver.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

DenseMatrix Column(std::initializer_list<double> values) {
    DenseMatrix m(int(values.size()), 1);
    int r = 0;
    for (double v : values) m.Set(r++, 0, v);
    return m;
}

TEST(DenseMatrix, ShapesProductsAndSolves) {
    DenseMatrix empty(0, 4);
    empty.ScaleInPlace(2);
    empty.SetIdentity();
    EXPECT_EQ(empty.RootMeanSquare(), 0);

    DenseMatrix row(1, 3), dot;
    row.Set(0, 0, 1), row.Set(0, 1, 2), row.Set(0, 2, 3);
    DenseMatrixMultiply(dot, row, Column({4, 5, 6}));
    EXPECT_EQ(dot.Rows(), 1);
    EXPECT_EQ(dot.Columns(), 1);
    EXPECT_DOUBLE_EQ(dot.First(), 32);

    // 2x + y = 4, x + 3y + z = 10, y + 2z = 8 has x = 1, y = 2, z = 3.
    DenseMatrix a(3, 3), x(3, 1);
    a.Set(0, 0, 2), a.Set(0, 1, 1);
    a.Set(1, 0, 1), a.Set(1, 1, 3), a.Set(1, 2, 1);
    a.Set(2, 1, 1), a.Set(2, 2, 2);
    DenseMatrixSolve(a, x, Column({4, 10, 8}));
    EXPECT_NEAR(x.At(0, 0), 1, 1e-9);
    EXPECT_NEAR(x.At(1, 0), 2, 1e-9);
    EXPECT_NEAR(x.At(2, 0), 3, 1e-9);

    // The second column has no pivot once the first row is used.
    DenseMatrix singular(2, 2), y(2, 1);
    singular.Set(0, 0, 1), singular.Set(0, 1, 1);
    singular.Set(1, 0, 2), singular.Set(1, 1, 2);
    DenseMatrixSolve(singular, y, Column({1, 2}));
    EXPECT_EQ(y.At(1, 0), 1000000.0);
}

TEST(GammaRamp, ADiagonalCurveIsLinearAndTopsAt65024) {
    std::array<std::uint16_t, 256> ramp = GammaRamp(63, 63, 127, 127);
    for (int w = 0; w < 255; ++w) EXPECT_NEAR(ramp[std::size_t(w)], 255 * w, 2 * 255) << w;
    EXPECT_EQ(ramp[255], 65024);
}

// Two unit links along y from the origin, each turning about z: a planar arm.
std::vector<IKJoint> PlanarArm() {
    std::vector<IKJoint> joints(3);
    joints[0].BasePosition = {0, 0, 0}, joints[0].BaseAxis = {0, 0, 1};
    joints[1].BasePosition = {0, 1, 0}, joints[1].BaseAxis = {0, 0, 1};
    joints[2].BasePosition = {0, 2, 0};  // the end
    return joints;
}

TEST(IKSolver, ReachesAPointAndLeavesAMetGoalAlone) {
    std::vector<IKJoint> arm = PlanarArm();
    IKEndState goal{{1, 1, 0}, {}, {}};
    double cost = IKSolve(arm, IKGoalKind::Position, goal, {});
    EXPECT_LT(cost, 0.0001);
    EXPECT_NEAR(arm[2].WorldPosition.X, 1, 0.01f);
    EXPECT_NEAR(arm[2].WorldPosition.Y, 1, 0.01f);
    // Both links are unit long, so the elbow is a right angle.
    Vector3 upper = arm[1].WorldPosition - arm[0].WorldPosition;
    Vector3 lower = arm[2].WorldPosition - arm[1].WorldPosition;
    EXPECT_NEAR(Dot(upper, lower), 0, 0.02f);

    std::vector<IKJoint> still = PlanarArm();
    IKSolve(still, IKGoalKind::Position, {{0, 2, 0}, {}, {}}, {});
    EXPECT_EQ(still[0].Angle, 0);  // a goal met at the start angles moves nothing
    EXPECT_EQ(still[1].Angle, 0);
}

TEST(IKSolver, TurnsAnAxisTowardAPointAndOntoALine) {
    // Kind 1: the end's second axis, along y at rest, turns to point at (5, 0, 0).
    std::vector<IKJoint> arm = PlanarArm();
    IKEndState rest{{}, {1, 0, 0}, {0, 1, 0}};
    IKSolve(arm, IKGoalKind::Aim, {{5, 0, 0}, {}, {}}, rest);
    IKEndState end = IKEnd(arm, rest);
    Vector3 toward = Normalize(Vector3{5, 0, 0} - end.P);
    EXPECT_GT(Dot(toward, end.B), std::cos(2 * 3.14159265f / 180));

    // Kind 3: the end on the line x = 0.8 along y, its second axis along the line (so the
    // lower link stands upright and the upper one leans out 0.8).
    std::vector<IKJoint> line = PlanarArm();
    IKSolve(line, IKGoalKind::Line, {{0.8f, 0, 0}, {}, {0, 1, 0}}, rest);
    end = IKEnd(line, rest);
    EXPECT_NEAR(end.P.X, 0.8f, 0.02f);
    EXPECT_GT(end.B.Y, std::cos(2 * 3.14159265f / 180));
}

TEST(IKSolver, DegenerateChainsAndGoalsStayFinite) {
    // No axes: nothing can move, and the solve stops.
    std::vector<IKJoint> rigid = PlanarArm();
    rigid[0].BaseAxis = rigid[1].BaseAxis = {};
    IKSolve(rigid, IKGoalKind::Position, {{1, 1, 0}, {}, {}}, {});
    EXPECT_EQ(rigid[2].WorldPosition.Y, 2);

    // An aim point on the end itself has no direction.
    std::vector<IKJoint> arm = PlanarArm();
    double cost = IKSolve(arm, IKGoalKind::Aim, {{0, 2, 0}, {}, {}}, {{}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_TRUE(std::isfinite(cost));
    EXPECT_TRUE(std::isfinite(arm[2].WorldPosition.X));

    // A wound-up angle comes back into (-2 pi, 2 pi).
    std::vector<IKJoint> wound = PlanarArm();
    wound[0].Angle = 7.0f;
    IKUpdateJoints(wound);
    EXPECT_NEAR(wound[0].Angle, 7.0f - 2 * 3.14159265f, 1e-5f);
}

// A body with two arms of unit links from shoulders at height 1; the right shoulder is "R
// UpperArm", which turns about one given axis.
ActorSource TwoArms() {
    ActorSource source;
    source.Bones = {{"Bip01", -1, false, {0, 0, 0}},
                    {"Bip01 L UpperArm", 0, false, {0, 1, 0}},
                    {"Bip01 L ForeArm", 1, false, {0, 2, 0}},
                    {"LHAND", 2, true, {0, 3, 0}},
                    {"Bip01 R UpperArm", 0, false, {0, 1, 0}},
                    {"Bip01 R ForeArm", 4, false, {0, 2, 0}},
                    {"RHAND", 5, true, {0, 3, 0}}};
    source.Clips = {{"stand", 160, 0, {{std::vector<Matrix4>(7), {}}}}};
    return source;
}

class BoneChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::optional<FileError> error;
        PackageWriter writer;
        for (auto& [name, bytes] : WriteActorPackage(TwoArms(), error)) writer.Add(name, bytes);
        ASSERT_FALSE(error);
        std::filesystem::create_directories(m_Folder.Path() / "Actors");
        ASSERT_FALSE(writer.Write(m_Folder.Path() / "Actors" / "ARMS.w9p"));
        m_Folder.InstallGameFolder();
        m_Type = GetActorType("ACTORS\\ARMS");
        ASSERT_TRUE(m_Type);
    }

    // Where the end bone's joint is in a frame.
    Vector3 JointOf(std::span<const Matrix4> locals, int bone) {
        std::vector<Matrix4> world(locals.size());
        FrameWorldMatrices(m_Type->Bones, locals, world);
        return TransformPoint(m_Type->SnapPose(bone).Translation(),
                              world[std::size_t(m_Type->Bones.Parent(bone))]);
    }

    test::TempFolder m_Folder;
    std::shared_ptr<ActorType> m_Type;
};

TEST_F(BoneChainTest, SolvesAHandOntoAPointAndLaysItOntoOtherFrames) {
    struct Case {
        const char* End;
        const char* Start;
        std::size_t Joints;
    };
    // Three joints for every bone but the right shoulder (one) and the end (one).
    for (Case c : {Case{"LHAND", "Bip01 L UpperArm", 7}, Case{"RHAND", "Bip01 R UpperArm", 5}}) {
        SCOPED_TRACE(c.End);
        int end = m_Type->Bones.Find(c.End), start = m_Type->Bones.Find(c.Start);
        std::vector<Matrix4> frame(7), other(7);
        BoneChain chain;
        Vector3 goal{1.2f, 1.8f, 0};
        chain.Solve(IKGoalKind::Position, {goal, {}, {}}, {}, {}, *m_Type, frame, end, start,
                    {0, 0, 1});
        EXPECT_EQ(chain.Joints().size(), c.Joints);
        EXPECT_LT(Length(JointOf(frame, end) - goal), 0.02f);
        // The shoulder stays where it was.
        EXPECT_LT(Length(JointOf(frame, start) - Vector3{0, 1, 0}), 1e-4f);

        chain.ApplyToFrame(*m_Type, other, true);
        EXPECT_LT(Length(JointOf(other, end) - goal), 0.02f);
    }
}

TEST_F(BoneChainTest, AStartBoneOffTheWayUpMakesNoChain) {
    BoneChain chain;
    EXPECT_FALSE(chain.Build(m_Type->Bones, m_Type->Bones.Find("LHAND"),
                             m_Type->Bones.Find("Bip01 R UpperArm")));
    std::vector<Matrix4> frame(7);
    chain.ApplyToFrame(*m_Type, frame, true);
    for (const Matrix4& m : frame) EXPECT_EQ(m, Matrix4());
}

}  // namespace
}  // namespace w9
