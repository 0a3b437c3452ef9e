// A character's skeletal motion: a few animations playing at once, each with a weight, blended
// into the model's bones every frame. A newly started animation fades in while the ones it
// replaces fade out, so no pose jumps. Each playing animation is a ladder of stages; a stage
// plays one clip over a time range with its own direction, speed and end behaviour, on the whole
// skeleton or on the subtree under one bone (a hand pose over a body motion). Times in seconds.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/matrix.h"

namespace w9 {

class ActorInstance;
class AnimationClip;
class ModelInstance;
class TextReader;
class TextStream;

// Stored values.
enum class StageBlend : int { Whole = 0, Subtree = 1, None = 2 };
enum class StagePlay : int { Once = 0, Loop = 1, PingPong = 2, Hold = 3 };
// Stored values of a stage's direction: 3 and -3 hold the time at the start.
inline constexpr int StageForward = 1;
inline constexpr int StageBackward = -1;
inline constexpr int StageHoldStart = 3;

// Finds a saved clip by name for the character whose motion is read; null when absent.
using ClipResolver = std::function<AnimationClip*(std::string_view name)>;

struct MStage {
    MStage() = default;
    // The clip over its whole length, forward, looping; the stage holds one use of the clip.
    explicit MStage(AnimationClip* clip);
    ~MStage();
    MStage(MStage&& other) noexcept;
    MStage& operator=(MStage&& other) noexcept;
    MStage(const MStage&) = delete;
    MStage& operator=(const MStage&) = delete;

    // Moves the time; false when a once-stage has run past its range.
    bool Advance(float dt, bool& changed);
    void Apply(ActorInstance& actor, std::span<Matrix4> bones);
    void Save(TextStream& out, const ActorInstance* actor) const;
    void Load(TextReader& in);

    AnimationClip* Clip = nullptr;
    std::string SavedClipName;  // read from a save until the clip is resolved
    bool Weighted = false;
    StageBlend Blend = StageBlend::Whole;
    float Weight = 0;
    int RootBone = 0;
    int Direction = StageForward;
    float Start = 0;
    float End = 0;
    float Speed = 1.0f;
    StagePlay Play = StagePlay::Loop;
    bool Stopped = false;
    float Current = 0;
    int Touched = 0;
};

class MotionLadder {
public:
    MotionLadder() = default;
    explicit MotionLadder(MStage stage);

    // Links the stage at the end and makes the first stage current again.
    void Append(MStage stage);
    MStage& Last() { return m_Stages.back(); }
    bool Empty() const { return m_Stages.empty(); }
    std::size_t StageCount() const { return m_Stages.size(); }
    std::size_t CurrentIndex() const { return m_Current; }
    std::span<MStage> Stages() { return m_Stages; }
    std::span<const MStage> Stages() const { return m_Stages; }
    std::span<MStage> LiveStages() { return std::span<MStage>(m_Stages).subspan(m_Current); }

    // Every live stage advances side by side; a finished one at the front drops out. The result
    // is whether a live stage remains.
    bool AdvanceAndReport(float dt, bool& changed);
    bool Advance(float dt) {
        bool changed = false;
        return AdvanceAndReport(dt, changed);
    }
    // Live stages in order, later ones over earlier ones.
    void ApplyToBones(ActorInstance& actor, std::span<Matrix4> bones);
    void SetStopped(bool stopped);
    void Rewind();
    void Clear();

    void Save(TextStream& out, const ActorInstance* actor) const;
    void Load(TextReader& in);
    // Gives saved stages their clips; stages whose clip or root bone is unknown are dropped.
    void ResolveClips(const ClipResolver& resolve, int boneCount);

private:
    std::vector<MStage> m_Stages;
    std::size_t m_Current = 0;  // stages before it have finished
};

struct MDItem {
    MDItem(int key, MotionLadder ladder) : Key(key), Ladder(std::move(ladder)) {}

    // Fades out from the pose buffers, made once (bone count matrices) and reused.
    void StartFadeOut(int boneCount);
    void FadeIn();
    // The fade step; false when the item has faded out (its ladder is not advanced then).
    bool Fade(float fadeDt);

    int Key = 0;  // animation number in the low 16 bits, variant in the high 16
    MotionLadder Ladder;
    bool FadingIn = true;
    float Weight = 0;
    float FadeSpeed = 2.0f;
    std::vector<Matrix4> Pose;  // the item's own pose while it is not first
};

class MotionData {
public:
    explicit MotionData(int boneCount = 0) : m_BoneCount(boneCount) {}

    void SetBoneCount(int boneCount) { m_BoneCount = boneCount; }
    int BoneCount() const { return m_BoneCount; }
    void Clear();

    // Starts or brings back the animation with the key. The ladder is taken over unless the key
    // is already first.
    void Play(int key, MotionLadder ladder);
    // Advances fades and ladders and drops finished items; true when the pose changed.
    bool Advance(float ladderDt, float fadeDt);
    // Writes the blended pose into the model's bone matrices.
    void ApplyToBones(ModelInstance& model);
    void ApplyToBones(ActorInstance& actor, std::span<Matrix4> bones);

    void SetItemStopFlag(int key, bool stopped);
    int FindItem(int key) const;
    int FindItemByAnimation(int key) const;
    void SetFadeOutTime(int key, float seconds);
    float GetPhase() const;
    bool IsBlending() const { return m_Items.size() > 1; }
    // Whether a stage of any item plays the clip.
    bool UsesClip(const AnimationClip& clip) const;

    std::list<MDItem>& Items() { return m_Items; }
    const std::list<MDItem>& Items() const { return m_Items; }
    const MDItem* Transition() const { return m_Transition.get(); }

    void Save(TextStream& out, const ActorInstance* actor) const;
    void Load(TextReader& in);
    void ResolveClips(const ClipResolver& resolve);

private:
    int m_BoneCount = 0;
    std::list<MDItem> m_Items;  // the first drives the bones; later ones fade out over it
    std::unique_ptr<MDItem> m_Transition;  // the item that ran out last
    std::vector<Matrix4> m_Blend;          // scratch of ApplyToBones
};

}  // namespace w9
