#include "model/actor/actor_writer.h"

#include <fmt/format.h>

#include "core/files/byte_writer.h"
#include "model/actor/actor_type.h"
#include "model/mesh_set.h"

namespace w9 {

namespace {

constexpr std::int32_t FrameHeader = 0;

bool DepthFirst(const std::vector<ActorSourceBone>& bones) {
    if (bones.empty() || bones[0].Parent != -1) return false;
    // Walking the listed order, the parent of each bone must be on the path from the root to
    // the bone before it.
    std::vector<int> path{0};
    for (int i = 1; i < int(bones.size()); ++i) {
        int parent = bones[std::size_t(i)].Parent;
        while (!path.empty() && path.back() != parent) path.pop_back();
        if (path.empty()) return false;
        path.push_back(i);
    }
    return true;
}

void WriteBone(const std::vector<ActorSourceBone>& bones, int index, int depth, std::string& out) {
    const ActorSourceBone& bone = bones[std::size_t(index)];
    std::vector<int> children;
    for (int i = index + 1; i < int(bones.size()); ++i)
        if (bones[std::size_t(i)].Parent == index) children.push_back(i);
    out += fmt::format("{:{}}\"{}\"{} Sons {}\n", "", depth * 2, bone.Name,
                       bone.Dummy ? " dummy" : "", children.size());
    for (int child : children) WriteBone(bones, child, depth + 1, out);
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace

std::string SkeletonText(const std::vector<ActorSourceBone>& bones) {
    std::string out = fmt::format("NumOfBones {}\n", bones.size());
    if (!bones.empty()) WriteBone(bones, 0, 0, out);
    return out;
}

std::vector<Matrix4> SkinMatricesOfFrame(const std::vector<ActorSourceBone>& bones,
                                         const ActorSourceFrame& frame) {
    // Global[j] carries bone j's own frame (origin at its joint) into posed model space.
    std::vector<Matrix4> global(bones.size());
    std::vector<Matrix4> skin(bones.size());
    for (std::size_t j = 0; j < bones.size(); ++j) {
        Matrix4 rotation = j < frame.Rotations.size() ? frame.Rotations[j] : Matrix4();
        const ActorSourceBone& bone = bones[j];
        if (bone.Parent < 0) {
            global[j] = rotation * Matrix4::Translation(bone.Joint + frame.RootOffset);
        } else {
            const ActorSourceBone& parent = bones[std::size_t(bone.Parent)];
            global[j] = rotation * Matrix4::Translation(bone.Joint - parent.Joint) *
                        global[std::size_t(bone.Parent)];
        }
        skin[j] = Matrix4::Translation(-bone.Joint) * global[j];
    }
    return skin;
}

std::vector<Matrix4> ClipMatricesOfFrame(const std::vector<ActorSourceBone>& bones,
                                         const ActorSourceFrame& frame) {
    std::vector<Matrix4> skin = SkinMatricesOfFrame(bones, frame);
    std::vector<Matrix4> clip(bones.size());
    for (std::size_t j = 0; j < bones.size(); ++j) {
        int parent = bones[j].Parent;
        clip[j] = parent < 0 ? skin[j] : Inverse(skin[std::size_t(parent)]) * skin[j];
    }
    return clip;
}

std::vector<std::uint8_t> EncodeClip(const std::vector<std::vector<Matrix4>>& frames,
                                     int ticksPerFrame, bool headerOnly) {
    ByteWriter out;
    std::size_t boneCount = frames.empty() ? 0 : frames[0].size();
    out.I32(std::int32_t(frames.size()));
    out.I32(ticksPerFrame);
    out.I32(std::int32_t(boneCount));
    if (!headerOnly) {
        for (std::size_t f = 0; f < frames.size(); ++f) {
            out.I32(FrameHeader);
            for (std::size_t j = 0; j < boneCount; ++j) {
                const Matrix4& m = frames[f][j];
                if (f > 0 && frames[f - 1][j] == m) {
                    out.U8(0);
                    continue;
                }
                out.U8(1);
                for (int r = 0; r < 4; ++r)
                    for (int c = 0; c < 3; ++c) out.F32(m.M[r][c]);
            }
        }
    }
    out.I32(std::int32_t(frames.size()));  // every frame is kept
    return out.Take();
}

ActorPackageEntries WriteActorPackage(const ActorSource& source, std::optional<FileError>& error) {
    ActorPackageEntries entries;
    if (!DepthFirst(source.Bones)) {
        error = FileError{"skeleton", 0, "bones must be listed depth first from one root"};
        return entries;
    }
    entries.emplace_back(std::string(actor_entries::Skeleton), Bytes(SkeletonText(source.Bones)));
    if (!source.Attach.empty())
        entries.emplace_back(std::string(actor_entries::Attach), Bytes(source.Attach));
    if (!source.Speed.empty())
        entries.emplace_back(std::string(actor_entries::Speed), Bytes(source.Speed));
    if (!source.AnimationSets.empty())
        entries.emplace_back(std::string(actor_entries::AnimationSets),
                             Bytes(source.AnimationSets));

    // Parts.
    std::string parts = fmt::format("MeshNum {}\n", source.Parts.size());
    for (const ActorSourcePart& part : source.Parts) {
        parts += fmt::format("Mesh \"{}\"", part.MeshEntry);
        if (!part.LinkBone.empty()) parts += fmt::format(" link \"{}\"", part.LinkBone);
        if (!part.Shows.empty()) parts += " " + part.Shows;
        parts += "\n";
        entries.emplace_back(part.MeshEntry, Bytes(WriteXFileText(part.Mesh)));
        for (std::size_t level = 0;
             level < part.LowerDetails.size() && level + 1 < std::size_t(MeshDetailLevels); ++level)
            entries.emplace_back(DetailEntryName(part.MeshEntry, int(level) + 1),
                                 Bytes(WriteXFileText(part.LowerDetails[level])));
    }
    entries.emplace_back(std::string(actor_entries::Parts), Bytes(parts));

    // Clips: the bind pose, the snap pose of absolute bind matrices, then the source's.
    std::string list;
    auto addClip = [&](const std::string& name, const std::vector<std::vector<Matrix4>>& frames,
                       int ticks, int classId) {
        std::string file = name + std::string(actor_entries::ClipFileSuffix);
        list += fmt::format("\"{}\"", name);
        if (classId != 0) list += fmt::format(" class {}", classId);
        list += "\n";
        entries.emplace_back(file, EncodeClip(frames, ticks, false));
        entries.emplace_back(file + std::string(actor_entries::ClipHeaderSuffix),
                             EncodeClip(frames, ticks, true));
    };
    std::vector<Matrix4> bind(source.Bones.size());
    std::vector<Matrix4> snap;
    for (const ActorSourceBone& bone : source.Bones)
        snap.push_back(Matrix4::Translation(bone.Joint));
    addClip(std::string(DefaultClipName), {bind}, 160, 0);
    addClip(std::string(SnapClipName), {snap}, 160, 0);
    for (const ActorSourceClip& clip : source.Clips) {
        std::vector<std::vector<Matrix4>> frames;
        for (const ActorSourceFrame& frame : clip.Frames) {
            if (frame.Rotations.size() != source.Bones.size()) {
                error = FileError{clip.Name, frames.size(), "a frame must turn every bone"};
                return {};
            }
            frames.push_back(ClipMatricesOfFrame(source.Bones, frame));
        }
        addClip(clip.Name, frames, clip.TicksPerFrame, clip.Class);
    }
    list += "END\n";
    entries.emplace_back(std::string(actor_entries::Clips), Bytes(list));
    return entries;
}

}  // namespace w9
