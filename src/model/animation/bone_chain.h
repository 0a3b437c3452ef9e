// A run of skeleton bones from a start bone down to an end bone (an upper arm to the hand),
// turned into solver joints, solved toward a goal on one key frame of a clip, and then used to
// adjust the frames of the clip: each chain bone gets a correction rotation in its own frame,
// and the bones hanging below the chain keep the world rotation they had.
#pragma once

#include <span>
#include <vector>

#include "core/math/matrix.h"
#include "model/animation/ik_solver.h"

namespace w9 {

class ActorType;
class Skeleton;

class BoneChain {
public:
    // Walks from the end bone up to the start bone (an ancestor of it, or itself).
    void Build(const Skeleton& skeleton, int endBone, int startBone, const Vector3& shoulderAxis);
    // Solves toward the goal (in the frame's model space) on a frame's local matrices and
    // records the corrections; the frame's locals are corrected in place. endRest is the
    // chain's end point with the extra end joint (model space).
    void Solve(IKGoalKind kind, const IKEndState& goal, const IKEndState& restAxes,
               const Vector3& endRest, const ActorType& actor, std::span<Matrix4> locals,
               int endBone, int startBone, const Vector3& shoulderAxis);
    // Lays the corrections onto another frame of the clip.
    void ApplyToFrame(const ActorType& actor, std::span<Matrix4> locals, bool prepare);

    bool ExtraEndJoint = false;
    std::span<const int> BoneList() const { return m_Bones; }
    std::span<const int> JointsPerBone() const { return m_JointsPerBone; }
    std::span<IKJoint> Joints() { return m_Joints; }
    double FinalCost = 0;

private:
    struct KeptRotation {
        int Bone = 0;
        Matrix4 Rotation;
    };
    void RecordKeptRotations(const ActorType& actor, std::span<const Matrix4> locals);
    void RestoreKeptRotations(const ActorType& actor, std::span<Matrix4> locals);
    void ApplyCorrections(const ActorType& actor, std::span<Matrix4> locals);

    std::vector<int> m_Bones;  // start bone first
    std::vector<int> m_JointsPerBone;
    std::vector<IKJoint> m_Joints;
    std::vector<Matrix4> m_Corrections;  // one per bone but the end bone
    std::vector<Matrix4> m_World;        // scratch
    std::vector<KeptRotation> m_Kept;
    std::vector<bool> m_InChain;
};

// World (model-space) matrices of a frame from its locals, parents first.
void FrameWorldMatrices(const Skeleton& skeleton, std::span<const Matrix4> locals,
                        std::span<Matrix4> world);

}  // namespace w9
