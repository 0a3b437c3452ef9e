// An animation clip's entry: the first byte chooses the header-only read, the snap pose and a
// skeleton of up to 255 bones; an accepted clip is sampled as a model's bones are.
#include "model/animation/animation_clip.h"
#include "fuzz/support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    if (size < 2) return 0;
    ClipDecodeOptions options;
    options.HeaderOnly = data[0] & 1;
    options.Snap = data[0] & 2;
    if (data[0] & 4) options.Range = ClipRange{data[0] >> 4 & 3, data[0] >> 6};
    options.SkeletonBones = data[1];
    std::optional<FileError> error;
    std::optional<ClipData> clip =
        DecodeClip(fuzz::Bytes(data + 2, size - 2), "fuzz.clip", options, error);
    if (!clip || options.HeaderOnly) return 0;
    AnimationClip animation(std::move(*clip), 0);
    std::vector<Matrix4> bones(std::size_t(std::max(animation.BoneCount(), 1)));
    std::vector<std::uint8_t> animated(bones.size(), 1);
    animation.Sample(bones, animated, 0.25f);
    return 0;
}
