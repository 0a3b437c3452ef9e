#include "model/animation/bone_chain.h"

#include <algorithm>

#include "model/actor/actor_type.h"
#include "model/animation/skeleton.h"

namespace w9 {

namespace {

constexpr std::string_view RightUpperArm = "R UpperArm";

Matrix4 RotationOf(const Matrix4& m) {
    Matrix4 r = m;
    r.SetTranslation({});
    return r;
}

// Visits bones depth first from the root, children in order, with whether the bone hangs below
// a bone of the chain.
template <class Visit>
void WalkBelow(const Skeleton& skeleton, const std::vector<bool>& inChain, Visit visit) {
    if (skeleton.BoneCount() == 0) return;
    std::vector<std::pair<int, bool>> stack{{0, false}};
    while (!stack.empty()) {
        auto [bone, below] = stack.back();
        stack.pop_back();
        visit(bone, below);
        bool childrenBelow = below || inChain[std::size_t(bone)];
        const std::vector<int>& children = skeleton.GetBone(bone).Children;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({*it, childrenBelow});
    }
}

}  // namespace

void FrameWorldMatrices(const Skeleton& skeleton, std::span<const Matrix4> locals,
                        std::span<Matrix4> world) {
    std::size_t n = std::min({std::size_t(skeleton.BoneCount()), locals.size(), world.size()});
    for (std::size_t i = 0; i < n; ++i) {
        int parent = skeleton.Parent(int(i));
        world[i] = parent < 0 ? locals[i] : world[std::size_t(parent)] * locals[i];
    }
}

bool BoneChain::Build(const Skeleton& skeleton, int endBone, int startBone) {
    m_Bones.clear();
    m_JointsPerBone.clear();
    m_Joints.clear();
    m_InChain.assign(std::size_t(skeleton.BoneCount()), false);
    if (endBone < 0 || startBone < 0 || !skeleton.IsAncestorOrSelf(startBone, endBone))
        return false;
    for (int at = endBone;; at = skeleton.Parent(at)) {
        m_Bones.push_back(at);
        if (at == startBone) break;
    }
    std::reverse(m_Bones.begin(), m_Bones.end());
    std::size_t jointCount = 0;
    for (std::size_t i = 0; i < m_Bones.size(); ++i) {
        bool end = i + 1 == m_Bones.size();
        bool shoulder = skeleton.GetBone(m_Bones[i]).Name.find(RightUpperArm) != std::string::npos;
        m_JointsPerBone.push_back(end || shoulder ? 1 : 3);
        jointCount += std::size_t(m_JointsPerBone.back());
        m_InChain[std::size_t(m_Bones[i])] = true;
    }
    if (ExtraEndJoint) ++jointCount;
    m_Joints.assign(jointCount, IKJoint());
    m_Corrections.assign(m_Bones.size() - 1, Matrix4());
    m_World.assign(std::size_t(skeleton.BoneCount()), Matrix4());
    return true;
}

double BoneChain::Solve(IKGoalKind kind, IKEndState goal, const IKEndState& restAxes,
                        const Vector3& endRest, const ActorType& actor, std::span<Matrix4> locals,
                        int endBone, int startBone, const Vector3& shoulderAxis) {
    const Skeleton& skeleton = actor.Bones;
    if (!Build(skeleton, endBone, startBone) || locals.size() < std::size_t(skeleton.BoneCount()))
        return 0;
    FrameWorldMatrices(skeleton, locals, m_World);
    auto parentWorld = [&](int bone) {
        int parent = skeleton.Parent(bone);
        return parent < 0 ? Matrix4() : m_World[std::size_t(parent)];
    };
    auto jointAt = [&](int bone) {
        return TransformPoint(actor.SnapPose(bone).Translation(), parentWorld(bone));
    };
    Vector3 root = jointAt(startBone);
    std::size_t j = 0;
    for (std::size_t i = 0; i < m_Bones.size(); ++i) {
        Vector3 pivot = jointAt(m_Bones[i]) - root;
        bool end = i + 1 == m_Bones.size();
        if (m_JointsPerBone[i] == 1) {
            m_Joints[j++] = {pivot, end ? Vector3{} : shoulderAxis, 0, 0, {}, {}, {}};
        } else {
            for (Vector3 axis : {Vector3{0, 0, 1}, Vector3{0, 1, 0}, Vector3{1, 0, 0}})
                m_Joints[j++] = {pivot, axis, 0, 0, {}, {}, {}};
        }
    }
    if (ExtraEndJoint) m_Joints[j] = {endRest - root, {}, 0, 0, {}, {}, {}};
    goal.P = goal.P - root;
    double cost = IKSolve(m_Joints, kind, goal, restAxes);

    // The corrections: each chain bone's turn in its own frame that gives its solved world.
    RecordKeptRotations(actor, locals);
    for (IKJoint& joint : m_Joints) joint.BasePosition = joint.BasePosition + root;
    IKUpdateJoints(m_Joints);
    Matrix4 a = parentWorld(startBone);
    std::size_t last = 0;
    for (std::size_t i = 0; i + 1 < m_Bones.size(); ++i) {
        last += std::size_t(m_JointsPerBone[i]);
        std::size_t bone = std::size_t(m_Bones[i]);
        Matrix4 target = m_World[bone] * m_Joints[last - 1].Transform;
        a = a * locals[bone];
        m_Corrections[i] = Inverse(a) * target;
        locals[bone] = locals[bone] * m_Corrections[i];
        a = a * m_Corrections[i];
    }
    return cost;
}

void BoneChain::RecordKeptRotations(const ActorType& actor, std::span<const Matrix4> locals) {
    m_Kept.clear();
    const Skeleton& skeleton = actor.Bones;
    WalkBelow(skeleton, m_InChain, [&](int bone, bool below) {
        if (!below || m_InChain[std::size_t(bone)]) return;
        int parent = skeleton.Parent(bone);
        Matrix4 p = actor.SnapPose(bone) * (parent < 0 ? Matrix4() : m_World[std::size_t(parent)]);
        m_Kept.push_back(p * locals[std::size_t(bone)] * Inverse(p));
    });
}

void BoneChain::RestoreKeptRotations(const ActorType& actor, std::span<Matrix4> locals) {
    const Skeleton& skeleton = actor.Bones;
    std::size_t next = 0;
    WalkBelow(skeleton, m_InChain, [&](int bone, bool below) {
        std::size_t b = std::size_t(bone);
        int parent = skeleton.Parent(bone);
        Matrix4 parentWorld = parent < 0 ? Matrix4() : m_World[std::size_t(parent)];
        if (below && !m_InChain[b] && next < m_Kept.size()) {
            Matrix4 p = actor.SnapPose(bone) * parentWorld;
            Matrix4 local = Inverse(p) * m_Kept[next++] * p;
            locals[b] = MakeRotationAboutPoint(RotationOf(local), p.Translation());
        }
        m_World[b] = parentWorld * locals[b];
    });
    m_Kept.clear();
}

void BoneChain::ApplyCorrections(const ActorType& actor, std::span<Matrix4> locals) {
    const Skeleton& skeleton = actor.Bones;
    int parent = skeleton.Parent(m_Bones.front());
    Matrix4 a = parent < 0 ? Matrix4() : m_World[std::size_t(parent)];
    auto centreAt = [&](int bone, const Matrix4& frame) {
        Vector3 pivot = TransformPoint(actor.SnapPose(bone).Translation(), frame);
        return pivot;
    };
    for (std::size_t i = 0; i + 1 < m_Bones.size(); ++i) {
        std::size_t bone = std::size_t(m_Bones[i]);
        a = a * locals[bone];
        Vector3 p = centreAt(m_Bones[i], a);
        Matrix4 k = MakeRotationAboutPoint(RotationOf(m_Corrections[i]), p);
        locals[bone] = MakeRotationAboutPoint(RotationOf(locals[bone]), p) * k;
        a = a * k;
        std::size_t child = std::size_t(m_Bones[i + 1]);
        Vector3 q = centreAt(m_Bones[i + 1], a);
        locals[child] = MakeRotationAboutPoint(RotationOf(locals[child]), q);
    }
}

void BoneChain::ApplyToFrame(const ActorType& actor, std::span<Matrix4> locals, bool prepare) {
    const Skeleton& skeleton = actor.Bones;
    if (m_Bones.empty() || locals.size() < std::size_t(skeleton.BoneCount())) return;
    FrameWorldMatrices(skeleton, locals, m_World);
    if (prepare) {
        RecordKeptRotations(actor, locals);
        ApplyCorrections(actor, locals);
    }
    RestoreKeptRotations(actor, locals);
}

}  // namespace w9
