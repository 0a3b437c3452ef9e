// The bone tree of an actor and the operations that lay a clip onto a model's bone matrices,
// whole or on the subtree under one bone, set outright or blended with a weight. A bone matrix
// maps the bind pose to the posed model: bones[j] = bones[parent] x clip[j], so a clip matrix is
// a rotation about the joint's already posed position and the identity keeps the bind pose.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/file_error.h"
#include "core/math/matrix.h"

namespace w9 {

class AnimationClip;

struct Bone {
    int Number = 0;
    int Parent = -1;  // -1 for the root
    std::string Name;
    bool Dummy = false;  // a helper point, not a part of the body
    std::vector<int> Children;
};

class Skeleton {
public:
    Skeleton() = default;
    // "NumOfBones" n, then the root's record: a quoted name, optionally "dummy", "Sons" and the
    // child count, then the children's records depth first. Bones are numbered in reading order,
    // so every parent comes before its children. A count that differs from the records read is
    // reported and the records are kept; a damaged tree gives an empty skeleton and the error.
    static Skeleton Parse(std::string_view text, const std::string& fileName,
                          std::optional<FileError>& error);

    int BoneCount() const { return int(m_Bones.size()); }
    const std::vector<Bone>& Bones() const { return m_Bones; }
    const Bone& GetBone(int index) const { return m_Bones[std::size_t(index)]; }
    int Parent(int index) const { return m_Bones[std::size_t(index)].Parent; }
    // The first bone of that exact name, or -1.
    int Find(std::string_view name) const;
    // Whether ancestor is bone or one of its ancestors.
    bool IsAncestorOrSelf(int ancestor, int bone) const;

    // Every bone from the clip at the time, concatenated parents first.
    void SetPose(AnimationClip& clip, std::span<Matrix4> bones, float time);
    // The same pose blended element by element over what the bones hold: w of it, 1 - w kept.
    void BlendPose(AnimationClip& clip, std::span<Matrix4> bones, float time, float weight);
    // Only the subtree under root from the clip; each of its bones turns about its joint as the
    // bind (snap) pose places it under the posed parent. Other bones keep their matrices.
    void SetSubtreePose(int root, const AnimationClip* snap, AnimationClip& clip,
                        std::span<Matrix4> bones, float time);
    // The descendants of root blended toward the clip's pose concatenated from the root's own
    // clip matrix; the root itself stays.
    void BlendSubtreePose(int root, AnimationClip& clip, std::span<Matrix4> bones, float time,
                          float weight);

private:
    void MarkAll();
    void MarkSubtree(int root);

    std::vector<Bone> m_Bones;
    std::vector<std::uint8_t> m_Marks;  // one per bone, scratch of the pose operations
    std::vector<Matrix4> m_Scratch;     // one per bone
};

}  // namespace w9
