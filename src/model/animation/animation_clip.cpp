#include "model/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "core/base/log.h"
#include "core/files/byte_reader.h"
#include "core/files/package_reader.h"
#include "model/animation/ik_transform.h"

namespace w9 {

namespace {

// Far beyond any clip; larger counts are damaged data.
constexpr int MaxClipFrames = 100000;
constexpr int MaxClipBones = 4096;

Matrix4 ReadMatrixRows(ByteReader& in) {
    Matrix4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) m.M[r][c] = in.F32();
    return m;
}

Matrix4 ReadAngles(ByteReader& in, bool mirrored) {
    float a0 = in.F32(), a1 = in.F32(), a2 = in.F32();
    Vector3 t{in.F32(), in.F32(), in.F32()};
    Matrix4 m = AnglesToMatrix({a0, a1, a2});
    if (mirrored)
        for (int c = 0; c < 3; ++c) m.M[0][c] = -m.M[0][c], m.M[2][c] = -m.M[2][c];
    m.SetTranslation(t);
    return m;
}

bool Finite(const Matrix4& m) {
    for (const auto& row : m.M)
        for (float v : row)
            if (!std::isfinite(v)) return false;
    return true;
}

// Keeps frames first..last of the decoded poses.
void KeepFrames(ClipData& data, int first, int last) {
    std::size_t b = std::size_t(data.BoneCount);
    int count = last - first + 1;
    std::vector<Matrix4> poses(data.Poses.begin() + std::ptrdiff_t(std::size_t(first) * b),
                               data.Poses.begin() + std::ptrdiff_t(std::size_t(last + 1) * b));
    std::vector<std::uint32_t> blocks(
        data.Blocks.begin() + std::ptrdiff_t(std::size_t(first) * b),
        data.Blocks.begin() + std::ptrdiff_t(std::size_t(last + 1) * b));
    data.Poses = std::move(poses);
    data.Blocks = std::move(blocks);
    data.FrameCount = count;
}

}  // namespace

std::optional<ClipData> DecodeClip(std::span<const std::uint8_t> bytes, const std::string& fileName,
                                   const ClipDecodeOptions& options,
                                   std::optional<FileError>& error) {
    ByteReader in(bytes, fileName);
    bool compact = false;
    if (in.Remaining() >= 4) {
        if (in.I32() == CompactClipMarker)
            compact = true;
        else
            in.Seek(0);
    }
    ClipData data;
    data.FrameCount = in.I32();
    data.TicksPerFrame = in.I32();
    data.BoneCount = in.I32();
    auto fail = [&](std::string_view what) -> std::optional<ClipData> {
        if (in.Ok()) in.Fail(what);
        error = in.Error();
        return std::nullopt;
    };
    if (!in.Ok()) return fail("the header is cut off");
    if (data.FrameCount < 0 || data.FrameCount > MaxClipFrames) return fail("bad frame count");
    if (data.TicksPerFrame <= 0) return fail("ticks per frame must be positive");
    if (data.BoneCount < 0 || data.BoneCount > MaxClipBones) return fail("bad bone count");
    if (options.SkeletonBones >= 0 && data.BoneCount > options.SkeletonBones)
        return fail("the clip has more bones than the skeleton");

    if (!options.HeaderOnly) {
        // Each bone record takes at least a byte.
        if (!in.Fits(std::uint64_t(data.FrameCount), 4 + std::uint64_t(data.BoneCount)))
            return fail("the frames are cut off");
        std::size_t b = std::size_t(data.BoneCount);
        data.Poses.resize(std::size_t(data.FrameCount) * b);
        data.Blocks.resize(data.Poses.size());
        std::uint32_t nextBlock = 0;
        for (int f = 0; f < data.FrameCount; ++f) {
            in.Skip(4);
            for (std::size_t j = 0; j < b; ++j) {
                std::size_t at = std::size_t(f) * b + j;
                std::uint8_t present = in.U8();
                if (!present) {
                    // The previous frame's pose; the first frame has none and keeps the identity.
                    if (f > 0) {
                        data.Poses[at] = data.Poses[at - b];
                        data.Blocks[at] = data.Blocks[at - b];
                    } else {
                        data.Blocks[at] = nextBlock++;
                    }
                    continue;
                }
                auto encoding = PoseEncoding(compact ? in.U8() : 0);
                switch (encoding) {
                    case PoseEncoding::Matrix: data.Poses[at] = ReadMatrixRows(in); break;
                    case PoseEncoding::Angles: data.Poses[at] = ReadAngles(in, false); break;
                    case PoseEncoding::MirroredAngles: data.Poses[at] = ReadAngles(in, true); break;
                    default: return fail("unknown pose encoding");
                }
                if (!in.Ok()) return fail("a frame is cut off");
                if (!Finite(data.Poses[at])) return fail("a pose is not finite");
                data.Blocks[at] = nextBlock++;
            }
        }
    }
    if (!options.Range) {
        data.KeptFrames = in.I32();
        if (!in.Ok()) return fail("the kept-frame count is missing");
    }

    int first = 0, last = data.FrameCount - 1;
    if (options.Range) {
        first = std::max(options.Range->First, 0);
        last = std::min(options.Range->Last, data.FrameCount - 1);
    } else {
        // A count beyond the frames keeps them all; a negative one keeps none.
        last = std::min(std::max(data.KeptFrames, 0), data.FrameCount) - 1;
    }
    // The snap clip is one pose: frame 0 of what is kept, whatever the kept count says.
    if (options.Snap && first < data.FrameCount) last = first;
    if (last < first) {
        data.FrameCount = 0;
        data.Poses.clear();
        data.Blocks.clear();
    } else if (options.HeaderOnly) {
        data.FrameCount = last - first + 1;
    } else {
        KeepFrames(data, first, last);
    }
    if (options.Snap)  // the snap pose shares nothing
        for (std::size_t i = 0; i < data.Blocks.size(); ++i) data.Blocks[i] = std::uint32_t(i);
    return data;
}

AnimationClip::AnimationClip(PackageReader* package, std::string entryName,
                             std::optional<ClipRange> range, int classId, bool snap,
                             int skeletonBones, const std::optional<ClipData>& header)
    : m_Package(package),
      m_EntryName(std::move(entryName)),
      m_Range(range),
      m_Snap(snap),
      m_SkeletonBones(skeletonBones),
      m_Class(classId) {
    if (header) {
        m_FrameCount = header->FrameCount;
        m_TicksPerFrame = header->TicksPerFrame;
        m_BoneCount = header->BoneCount;
    } else {
        m_Package = nullptr;  // a clip without a header stays empty
    }
}

AnimationClip::AnimationClip(ClipData data, int classId) : m_Class(classId) {
    Adopt(std::move(data));
}

AnimationClip::~AnimationClip() = default;

void AnimationClip::Adopt(ClipData data) {
    m_FrameCount = data.FrameCount;
    m_TicksPerFrame = data.TicksPerFrame;
    m_BoneCount = data.BoneCount;
    m_Poses = std::move(data.Poses);
    m_Blocks = std::move(data.Blocks);
    if (m_Poses.size() != std::size_t(m_FrameCount) * std::size_t(m_BoneCount)) {
        m_Poses.clear();
        m_Blocks.clear();
    }
}

bool AnimationClip::EnsureLoaded() {
    if (!m_Package) return !m_Poses.empty();
    PackageReader* package = std::exchange(m_Package, nullptr);
    std::optional<std::vector<std::uint8_t>> bytes = package->ReadEntry(m_EntryName);
    std::optional<FileError> error;
    std::optional<ClipData> data;
    if (bytes)
        data = DecodeClip(*bytes, m_EntryName, {false, m_Range, m_Snap, m_SkeletonBones}, error);
    if (!data) {
        LogMessage(LogLevel::Serious, "{}",
                   error ? error->Text() : m_EntryName + ": the clip's entry is missing");
        m_FrameCount = 0;
        m_Poses.clear();
        return false;
    }
    Adopt(std::move(*data));
    return !m_Poses.empty();
}

std::unique_ptr<AnimationClip> AnimationClip::MakeVariant(std::unique_ptr<IKTransformData> data) {
    EnsureLoaded();
    ClipData copy{m_FrameCount, m_TicksPerFrame, m_BoneCount, 0, m_Poses, {}};
    copy.Blocks.resize(copy.Poses.size());
    // Adjusted frames differ even where the source shares a pose.
    for (std::size_t i = 0; i < copy.Blocks.size(); ++i) copy.Blocks[i] = std::uint32_t(i);
    auto variant = std::make_unique<AnimationClip>(std::move(copy), m_Class);
    variant->m_Source = this;
    variant->m_Ik = std::move(data);
    if (variant->m_Ik) variant->m_Ik->ApplyToClip(*variant, *this);
    return variant;
}

void AnimationClip::TakeVariantFrom(AnimationClip& source, std::unique_ptr<IKTransformData> data) {
    source.EnsureLoaded();
    m_FrameCount = source.m_FrameCount;
    m_TicksPerFrame = source.m_TicksPerFrame;
    m_BoneCount = source.m_BoneCount;
    m_Poses = source.m_Poses;
    m_Blocks.resize(m_Poses.size());
    for (std::size_t i = 0; i < m_Blocks.size(); ++i) m_Blocks[i] = std::uint32_t(i);
    m_Source = &source;
    m_Ik = std::move(data);
    if (m_Ik) m_Ik->ApplyToClip(*this, source);
}

const Matrix4& AnimationClip::Pose(int frame, int bone) {
    EnsureLoaded();
    return m_Poses[std::size_t(frame) * std::size_t(m_BoneCount) + std::size_t(bone)];
}

Matrix4& AnimationClip::EditPose(int frame, int bone) {
    EnsureLoaded();
    return m_Poses[std::size_t(frame) * std::size_t(m_BoneCount) + std::size_t(bone)];
}

std::span<Matrix4> AnimationClip::FramePoses(int frame) {
    EnsureLoaded();
    if (frame < 0 || frame >= m_FrameCount || m_Poses.empty()) return {};
    return std::span<Matrix4>(m_Poses).subspan(std::size_t(frame) * std::size_t(m_BoneCount),
                                               std::size_t(m_BoneCount));
}

void AnimationClip::Sample(std::span<Matrix4> bones, std::span<const std::uint8_t> marks,
                           float time) {
    if (!EnsureLoaded()) return;  // an empty clip leaves the bones alone
    double scaled = double(std::max(time, 0.0f)) * AnimationTicksPerSecond;
    int ticks = scaled >= double(LengthTicks()) ? LengthTicks() : int(scaled);
    double f = double(ticks) / double(m_TicksPerFrame);
    int i0 = int(std::floor(f));
    int i1 = std::min(int(std::ceil(f)), m_FrameCount - 1);
    float w = float(f - std::floor(f));
    if (m_Ik && m_Ik->Active) {
        m_Ik->PrepareFrame(*this, i0);
        m_Ik->PrepareFrame(*this, i1);
    }
    std::size_t b = std::size_t(m_BoneCount);
    std::size_t count = std::min({b, bones.size(), marks.size()});
    const Matrix4* pose0 = &m_Poses[std::size_t(i0) * b];
    const Matrix4* pose1 = &m_Poses[std::size_t(i1) * b];
    const std::uint32_t* block0 = &m_Blocks[std::size_t(i0) * b];
    const std::uint32_t* block1 = &m_Blocks[std::size_t(i1) * b];
    for (std::size_t j = 0; j < count; ++j) {
        if (!marks[j]) continue;
        if (i0 == i1 || block0[j] == block1[j]) {
            bones[j] = pose0[j];
            continue;
        }
        Matrix4& out = bones[j];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                out.M[r][c] = (1 - w) * pose0[j].M[r][c] + w * pose1[j].M[r][c];
    }
}

}  // namespace w9
