// A run of skeleton bones from a start bone down to an end bone (an upper arm to the hand),
// turned into solver joints, solved toward a goal on one key frame of a clip, and then used to
// adjust the frames of the clip: each chain bone gets a correction rotation in its own frame,
// and the bones hanging below the chain keep their turn relative to the bones they hang from.
// A frame's "locals" are its clip matrices; its world matrices are their concatenation.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/math/matrix.h"
#include "model/animation/ik_solver.h"

namespace w9 {

class ActorType;
class Skeleton;

class BoneChain {
public:
    // Walks from the end bone up to the start bone; false (and an empty chain) when the start
    // bone is not the end bone or one of its ancestors.
    bool Build(const Skeleton& skeleton, int endBone, int startBone);
    // Solves toward the goal (in the frame's model space) on the frame's locals and corrects
    // them in place; endRest is the chain's end point carried by the end bone when the chain
    // has the extra end joint. The result is the remaining cost.
    double Solve(IKGoalKind kind, IKEndState goal, const IKEndState& restAxes,
                 const Vector3& endRest, const ActorType& actor, std::span<Matrix4> locals,
                 int endBone, int startBone, const Vector3& shoulderAxis);
    // Lays the corrections onto a frame (prepare: one not adjusted yet), and gives the bones
    // below the chain their kept turns back.
    void ApplyToFrame(const ActorType& actor, std::span<Matrix4> locals, bool prepare);

    bool ExtraEndJoint = false;
    std::span<const int> BoneList() const { return m_Bones; }
    std::span<const int> JointsPerBone() const { return m_JointsPerBone; }
    std::span<IKJoint> Joints() { return m_Joints; }

private:
    void RecordKeptRotations(const ActorType& actor, std::span<const Matrix4> locals);
    void RestoreKeptRotations(const ActorType& actor, std::span<Matrix4> locals);
    void ApplyCorrections(const ActorType& actor, std::span<Matrix4> locals);

    std::vector<int> m_Bones;  // start bone first
    std::vector<int> m_JointsPerBone;
    std::vector<IKJoint> m_Joints;
    std::vector<Matrix4> m_Corrections;  // one per bone but the end bone
    std::vector<Matrix4> m_World;        // scratch: the frame's world matrices
    std::vector<Matrix4> m_Kept;         // turns of the bones below the chain, in walk order
    std::vector<bool> m_InChain;         // per skeleton bone
};

// World (model-space) matrices of a frame from its locals, parents first.
void FrameWorldMatrices(const Skeleton& skeleton, std::span<const Matrix4> locals,
                        std::span<Matrix4> world);

}  // namespace w9
