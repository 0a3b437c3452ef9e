#include "model/animation/skeleton.h"

#include "core/files/text_reader.h"
#include "model/animation/animation_clip.h"

namespace w9 {

namespace {

// Far beyond any body; a deeper or larger tree is damaged data.
constexpr int MaxBones = 4096;

void ConcatenateParents(const std::vector<Bone>& bones, std::span<Matrix4> matrices,
                        std::span<const std::uint8_t> marks) {
    for (std::size_t i = 1; i < bones.size() && i < matrices.size(); ++i) {
        int parent = bones[i].Parent;
        if (!marks.empty() && (!marks[i] || !marks[std::size_t(parent)])) continue;
        matrices[i] = matrices[std::size_t(parent)] * matrices[i];
    }
}

void BlendInto(Matrix4& target, const Matrix4& pose, float weight) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            target.M[r][c] = weight * pose.M[r][c] + (1 - weight) * target.M[r][c];
}

class SkeletonParser {
public:
    SkeletonParser(TextReader& reader, std::vector<Bone>& bones)
        : m_Reader(reader), m_Bones(bones) {}

    // One bone record and its children; false at the end of the data or past the limit.
    bool Record(int parent) {
        if (!m_Reader.HasMoreData() || int(m_Bones.size()) >= MaxBones) return false;
        Bone bone;
        bone.Name = m_Reader.ReadDelimited();
        bone.Number = int(m_Bones.size());
        bone.Parent = parent;
        bone.Dummy = m_Reader.TestKeyword("dummy");
        if (!m_Reader.TestKeyword("Sons")) return false;
        int children = m_Reader.GetInt();
        if (children < 0 || children > MaxBones) return false;
        int number = bone.Number;
        m_Bones.push_back(std::move(bone));
        if (parent >= 0) m_Bones[std::size_t(parent)].Children.push_back(number);
        for (int c = 0; c < children; ++c)
            if (!Record(number)) return false;
        return true;
    }

private:
    TextReader& m_Reader;
    std::vector<Bone>& m_Bones;
};

}  // namespace

Skeleton Skeleton::Parse(std::string_view text, const std::string& fileName,
                         std::optional<FileError>& error) {
    Skeleton skeleton;
    TextReader reader = TextReader::OverMemory(text, fileName);
    if (!reader.TestKeyword("NumOfBones")) {
        error = reader.ErrorHere("no \"NumOfBones\"");
        return skeleton;
    }
    int count = reader.GetInt();
    SkeletonParser parser(reader, skeleton.m_Bones);
    if (!parser.Record(-1)) {
        error = reader.ErrorHere("the bone tree is cut off or too large");
        skeleton.m_Bones.clear();
        return skeleton;
    }
    if (count != skeleton.BoneCount()) {
        error = reader.ErrorHere("\"NumOfBones\" " + std::to_string(count) + " but " +
                                 std::to_string(skeleton.BoneCount()) + " bones follow");
    }
    skeleton.m_Marks.assign(skeleton.m_Bones.size(), 0);
    skeleton.m_Scratch.assign(skeleton.m_Bones.size(), Matrix4());
    return skeleton;
}

int Skeleton::Find(std::string_view name) const {
    for (const Bone& bone : m_Bones)
        if (bone.Name == name) return bone.Number;
    return -1;
}

bool Skeleton::IsAncestorOrSelf(int ancestor, int bone) const {
    for (int at = bone; at >= 0 && at < BoneCount(); at = Parent(at))
        if (at == ancestor) return true;
    return false;
}

void Skeleton::MarkAll() { std::fill(m_Marks.begin(), m_Marks.end(), std::uint8_t(1)); }

void Skeleton::MarkSubtree(int root) {
    std::fill(m_Marks.begin(), m_Marks.end(), std::uint8_t(0));
    if (root < 0 || root >= BoneCount()) return;
    m_Marks[std::size_t(root)] = 1;
    // Children come after their parents, so one pass in bone order marks the whole subtree.
    for (std::size_t i = std::size_t(root) + 1; i < m_Bones.size(); ++i)
        if (m_Marks[std::size_t(m_Bones[i].Parent)]) m_Marks[i] = 1;
}

void Skeleton::SetPose(AnimationClip& clip, std::span<Matrix4> bones, float time) {
    if (clip.Empty() || bones.size() < m_Bones.size()) return;
    MarkAll();
    clip.Sample(bones, m_Marks, time);
    ConcatenateParents(m_Bones, bones, {});
}

void Skeleton::BlendPose(AnimationClip& clip, std::span<Matrix4> bones, float time, float weight) {
    if (clip.Empty() || bones.size() < m_Bones.size()) return;
    MarkAll();
    clip.Sample(m_Scratch, m_Marks, time);
    ConcatenateParents(m_Bones, m_Scratch, {});
    for (std::size_t i = 0; i < m_Bones.size(); ++i) BlendInto(bones[i], m_Scratch[i], weight);
}

void Skeleton::SetSubtreePose(int root, const AnimationClip* snap, AnimationClip& clip,
                              std::span<Matrix4> bones, float time) {
    if (clip.Empty() || bones.size() < m_Bones.size()) return;
    MarkSubtree(root);
    clip.Sample(bones, m_Marks, time);
    AnimationClip* snapPose = const_cast<AnimationClip*>(snap);
    bool haveSnap = snapPose && !snapPose->Empty();
    for (std::size_t j = 1; j < m_Bones.size(); ++j) {
        if (!m_Marks[j]) continue;
        const Matrix4& parent = bones[std::size_t(m_Bones[j].Parent)];
        Vector3 joint = haveSnap && int(j) < snapPose->BoneCount()
                            ? snapPose->Pose(0, int(j)).Translation()
                            : Vector3{};
        Vector3 v = TransformPoint(joint, parent);
        Matrix4 rotation = bones[j];
        rotation.SetTranslation({});
        bones[j] = parent * MakeRotationAboutPoint(rotation, v);
    }
}

void Skeleton::BlendSubtreePose(int root, AnimationClip& clip, std::span<Matrix4> bones, float time,
                                float weight) {
    if (clip.Empty() || bones.size() < m_Bones.size()) return;
    MarkSubtree(root);
    clip.Sample(m_Scratch, m_Marks, time);
    ConcatenateParents(m_Bones, m_Scratch, m_Marks);
    for (std::size_t j = 1; j < m_Bones.size(); ++j) {
        if (!m_Marks[j] || !m_Marks[std::size_t(m_Bones[j].Parent)]) continue;
        BlendInto(bones[j], m_Scratch[j], weight);
    }
}

}  // namespace w9
