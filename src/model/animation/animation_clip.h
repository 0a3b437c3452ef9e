// One animation clip of an actor: key frames of a matrix per bone, sampled at a time into bone
// matrices. A clip is made from its small header entry and reads its poses from the actor's
// package the first time they are needed. Bones that do not change from one frame to the next
// share one pose. A clip may also be a per-character variant: a copy of the type's clip whose
// frames are bent for the character's weapon and aim as they are first sampled.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/files/file_error.h"
#include "core/math/matrix.h"

namespace w9 {

class PackageReader;
class IKTransformData;

inline constexpr int AnimationTicksPerSecond = 4800;
inline constexpr float SecondsPerTick = 0.00020833334f;
// The int32 that opens clip data whose bones may be stored in a compact form.
inline constexpr std::int32_t CompactClipMarker = -139794;

// Stored values: how a present bone's pose is written in a clip with the marker.
enum class PoseEncoding : std::uint8_t {
    Matrix = 0,         // twelve floats, the rows of a 4x3 matrix
    Angles = 1,         // angles about x, y and z, then a translation
    MirroredAngles = 2  // as Angles, with rows 0 and 2 of the rotation negated
};

// Frames a to b of the file, both kept.
struct ClipRange {
    int First = 0;
    int Last = 0;
};

// The decoded content of a clip entry. Poses holds FrameCount x BoneCount matrices, frame after
// frame; equal entries of Blocks mark poses shared with the frame before.
struct ClipData {
    int FrameCount = 0;
    int TicksPerFrame = 0;
    int BoneCount = 0;
    int KeptFrames = 0;  // the count at the end of the data; 0 when not read
    std::vector<Matrix4> Poses;
    std::vector<std::uint32_t> Blocks;
};

struct ClipDecodeOptions {
    bool HeaderOnly = false;  // the "lz" entry: header and kept-frame count, no frames
    std::optional<ClipRange> Range;
    bool Snap = false;       // the snap pose keeps frame 0 alone
    int SkeletonBones = -1;  // a clip with more bones than this is refused; -1 does not check
};

// Decodes and checks clip data: counts against the bytes and the skeleton, a ticks-per-frame of
// 0, a range outside the frames. A kept-frame count above the frame count keeps every frame; a
// bone absent from the first frame is the identity. None, with the error, for damaged data.
std::optional<ClipData> DecodeClip(std::span<const std::uint8_t> bytes, const std::string& fileName,
                                   const ClipDecodeOptions& options,
                                   std::optional<FileError>& error);

class AnimationClip {
public:
    // A clip whose poses are read from the package entry when first needed; header gives its
    // frame count and length (the "lz" entry), none for a clip whose header is missing.
    AnimationClip(PackageReader* package, std::string entryName, std::optional<ClipRange> range,
                  int classId, bool snap, int skeletonBones, const std::optional<ClipData>& header);
    // A loaded clip made from decoded data.
    AnimationClip(ClipData data, int classId);
    ~AnimationClip();
    AnimationClip(const AnimationClip&) = delete;
    AnimationClip& operator=(const AnimationClip&) = delete;

    // A copy of this clip's poses adjusted by the data (which the copy owns), for one character.
    std::unique_ptr<AnimationClip> MakeVariant(std::unique_ptr<IKTransformData> data);
    // Takes the other clip's poses and adjustment over (an instance's variant that is refitted).
    void TakeVariantFrom(AnimationClip& source, std::unique_ptr<IKTransformData> data);

    float Length() const { return float(LengthTicks()) * SecondsPerTick; }
    // Damaged data may give a length beyond an int: it is held at the largest.
    int LengthTicks() const {
        if (m_FrameCount <= 0) return 0;
        long long ticks = static_cast<long long>(m_FrameCount - 1) * m_TicksPerFrame;
        return static_cast<int>(std::clamp<long long>(ticks, 0, std::numeric_limits<int>::max()));
    }
    // False when this clip's class is 0, else whether both classes are equal.
    bool SameClass(const AnimationClip& other) const {
        return m_Class != 0 && m_Class == other.m_Class;
    }
    int Class() const { return m_Class; }
    int FrameCount() const { return m_FrameCount; }
    int TicksPerFrame() const { return m_TicksPerFrame; }
    int BoneCount() const { return m_BoneCount; }
    // A clip without frames (missing or damaged) leaves every bone alone when sampled.
    bool Empty() { return EnsureLoaded(), m_Poses.empty(); }

    // The marked bones from the clip at the time (clamped to 0 and to its length), blended
    // element by element between the two nearest frames.
    void Sample(std::span<Matrix4> bones, std::span<const std::uint8_t> marks, float time);

    // Frame poses, loading the clip first.
    const Matrix4& Pose(int frame, int bone);
    Matrix4& EditPose(int frame, int bone);
    std::span<Matrix4> FramePoses(int frame);

    IKTransformData* Ik() const { return m_Ik.get(); }
    AnimationClip* Source() const { return m_Source; }

private:
    bool EnsureLoaded();
    void Adopt(ClipData data);

    PackageReader* m_Package = nullptr;  // set until the poses are read
    std::string m_EntryName;
    std::optional<ClipRange> m_Range;
    bool m_Snap = false;
    int m_SkeletonBones = -1;

    int m_Class = 0;
    int m_FrameCount = 0;
    int m_TicksPerFrame = 0;
    int m_BoneCount = 0;
    std::vector<Matrix4> m_Poses;
    std::vector<std::uint32_t> m_Blocks;

    std::unique_ptr<IKTransformData> m_Ik;
    AnimationClip* m_Source = nullptr;  // the type's clip a variant was copied from
};

}  // namespace w9
