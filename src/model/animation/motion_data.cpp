#include "model/animation/motion_data.h"

#include <algorithm>
#include <cmath>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "model/actor/actor_type.h"
#include "model/model_instance.h"

namespace w9 {

namespace {

// Saved clip names are at most this long.
constexpr std::size_t MaxSavedName = 127;

// The stopped and holding stages report no change from their third frame on.
void CountTouched(MStage& stage, bool& changed) {
    if (stage.Touched > 1)
        changed = false;
    else
        ++stage.Touched;
}

}  // namespace

MStage::MStage(AnimationClip* clip) : Clip(clip), End(clip ? clip->Length() : 0) {}

MStage::~MStage() = default;
MStage::MStage(MStage&& other) noexcept = default;
MStage& MStage::operator=(MStage&& other) noexcept = default;

bool MStage::Advance(float dt, bool& changed) {
    changed = true;
    float range = End - Start;
    if (Direction >= 0) {
        if (Stopped) {
            CountTouched(*this, changed);
        } else if (Direction == StageHoldStart && Play != StagePlay::Once) {
            Current = Start;
            Touched = 0;
        } else {
            Current += dt * Speed;
            Touched = 0;
        }
        if (Current > End) {
            switch (Play) {
                case StagePlay::Once: return false;
                case StagePlay::Loop:
                    if (range > 0)
                        Current -= range * std::ceil((Current - End) / range);
                    else
                        Current -= Current;  // an empty range lands at 0
                    break;
                case StagePlay::Hold:
                    Current = End;
                    CountTouched(*this, changed);
                    break;
                case StagePlay::PingPong:
                    Direction = -Direction;
                    Current = End - (Current - End);
                    if (Current < Start)
                        Current = range > 0 ? Current + range * std::ceil((Start - Current) / range)
                                            : Start;
                    break;
            }
        }
    } else {
        if (Stopped) {
            CountTouched(*this, changed);
        } else if (Direction == -StageHoldStart && Play != StagePlay::Once) {
            Current = Start;
            Touched = 0;
        } else {
            Current -= dt * Speed;
            Touched = 0;
        }
        if (Current < Start) {
            switch (Play) {
                case StagePlay::Once: return false;
                case StagePlay::Loop:
                    // An empty range has no time to wrap to; the stage stays at its start.
                    Current =
                        range > 0 ? Current + range * std::ceil((Start - Current) / range) : Start;
                    break;
                case StagePlay::Hold:
                    Current = Start;
                    CountTouched(*this, changed);
                    break;
                case StagePlay::PingPong:
                    Direction = -Direction;
                    Current = Start + (Start - Current);
                    if (Current > End)
                        Current =
                            range > 0 ? Current - range * std::ceil((Current - End) / range) : End;
                    break;
            }
        }
    }
    if (Current < 0) Current = 0;
    return true;
}

void MStage::Apply(ActorInstance& actor, std::span<Matrix4> bones) {
    if (!Clip) return;
    Skeleton& skeleton = actor.Type().Bones;
    switch (Blend) {
        case StageBlend::Whole:
            if (Weighted)
                skeleton.BlendPose(*Clip, bones, Current, Weight);
            else
                skeleton.SetPose(*Clip, bones, Current);
            break;
        case StageBlend::Subtree:
            if (Weighted)
                skeleton.BlendSubtreePose(RootBone, *Clip, bones, Current, Weight);
            else
                skeleton.SetSubtreePose(RootBone, actor.Type().SnapClip, *Clip, bones, Current);
            break;
        case StageBlend::None: break;
    }
}

void MStage::Save(TextStream& out, const ActorInstance* actor) const {
    out.WriteKeyword("MStage");
    out.WriteNewLine();
    out.WriteKeyword("Animation");
    out.WriteKeyword("MotionName");
    const std::string* name = actor && Clip ? actor->ClipName(Clip) : nullptr;
    out.WriteQuoted(name ? *name : SavedClipName);
    out.WriteByte(Weighted ? 1 : 0);
    out.WriteInt(int(Blend));
    out.WriteFloat(Weight);
    out.WriteInt(RootBone);
    out.WriteInt(Direction);
    out.WriteFloat(Start);
    out.WriteFloat(End);
    out.WriteFloat(Speed);
    out.WriteInt(int(Play));
    out.WriteFloat(Current);
    out.WriteKeyword("Touched");
    out.WriteInt(Touched);
}

void MStage::Load(TextReader& in) {
    in.SkipWord();
    in.SkipWord();
    in.SkipWord();
    SavedClipName = in.ReadDelimited();
    if (SavedClipName.size() > MaxSavedName) SavedClipName.resize(MaxSavedName);
    Weighted = in.GetInt() != 0;
    Blend = StageBlend(std::clamp(in.GetInt(), 0, 2));
    Weight = in.GetFloat();
    RootBone = in.GetInt();
    Direction = in.GetInt();
    Start = in.GetFloat();
    End = in.GetFloat();
    Speed = in.GetFloat();
    Play = StagePlay(std::clamp(in.GetInt(), 0, 3));
    Current = in.GetFloat();
    Touched = in.TestKeyword("Touched") ? in.GetInt() : 0;
    // A damaged save's numbers that are none start the stage at its beginning.
    for (float* value : {&Weight, &Start, &End, &Speed, &Current})
        if (!std::isfinite(*value)) *value = 0;
}

MotionLadder::MotionLadder(MStage stage) { m_Stages.push_back(std::move(stage)); }

void MotionLadder::Append(MStage stage) {
    m_Stages.push_back(std::move(stage));
    m_Current = 0;
}

bool MotionLadder::AdvanceAndReport(float dt, bool& changed) {
    changed = false;
    for (std::size_t i = m_Current; i < m_Stages.size(); ++i) {
        bool stageChanged = false;
        if (!m_Stages[i].Advance(dt, stageChanged)) ++m_Current;
        changed |= stageChanged;
    }
    return m_Current < m_Stages.size();
}

void MotionLadder::ApplyToBones(ActorInstance& actor, std::span<Matrix4> bones) {
    for (MStage& stage : LiveStages()) stage.Apply(actor, bones);
}

void MotionLadder::SetStopped(bool stopped) {
    for (MStage& stage : LiveStages()) {
        stage.Stopped = stopped;
        stage.Touched = 0;
    }
}

void MotionLadder::Rewind() {
    m_Current = 0;
    for (MStage& stage : m_Stages) stage.Current = stage.Start;
}

void MotionLadder::Clear() {
    m_Stages.clear();
    m_Current = 0;
}

void MotionLadder::Save(TextStream& out, const ActorInstance* actor) const {
    out.WriteKeyword("MotionLadder");
    out.WriteNewLine();
    for (const MStage& stage : m_Stages) stage.Save(out, actor);
    out.WriteKeyword("CurrentIndex");
    out.WriteInt(int(m_Current));
}

void MotionLadder::Load(TextReader& in) {
    in.SkipWord();
    Clear();
    while (in.TestKeyword("MStage", false)) {
        MStage stage;
        stage.Load(in);
        m_Stages.push_back(std::move(stage));
    }
    in.SkipWord();
    int current = in.GetInt();
    m_Current = std::size_t(std::clamp(current, 0, int(m_Stages.size())));
}

void MotionLadder::ResolveClips(const ClipResolver& resolve, int boneCount) {
    std::vector<MStage> kept;
    std::size_t current = m_Current;
    for (std::size_t i = 0; i < m_Stages.size(); ++i) {
        MStage& stage = m_Stages[i];
        if (!stage.Clip) stage.Clip = resolve(stage.SavedClipName);
        bool rootOk = stage.Blend != StageBlend::Subtree ||
                      (stage.RootBone >= 0 && stage.RootBone < boneCount);
        if (stage.Clip && rootOk) {
            kept.push_back(std::move(stage));
        } else if (i < m_Current) {
            --current;  // a dropped finished stage
        }
    }
    m_Stages = std::move(kept);
    m_Current = std::min(current, m_Stages.size());
}

void MDItem::StartFadeOut(int boneCount) {
    FadingIn = false;
    if (Pose.size() != std::size_t(boneCount)) Pose.assign(std::size_t(boneCount), Matrix4());
    std::fill(Pose.begin(), Pose.end(), Matrix4());
}

void MDItem::FadeIn() {
    FadingIn = true;
    for (MStage& stage : Ladder.LiveStages()) {
        stage.Stopped = false;
        stage.Touched = 0;
    }
}

bool MDItem::Fade(float fadeDt) {
    if (FadingIn) {
        if (Weight < 1) Weight = std::min(1.0f, Weight + fadeDt * FadeSpeed);
        return true;
    }
    Weight -= fadeDt * FadeSpeed;
    return Weight > 0;
}

void MotionData::Clear() {
    m_Items.clear();
    m_Transition.reset();
}

void MotionData::Play(int key, MotionLadder ladder) {
    auto found = std::find_if(m_Items.begin(), m_Items.end(),
                              [&](const MDItem& item) { return item.Key == key; });
    if (found == m_Items.begin() && found != m_Items.end()) return;  // already first
    if (found != m_Items.end()) {
        m_Items.front().StartFadeOut(m_BoneCount);
        found->FadeIn();
        m_Items.splice(m_Items.begin(), m_Items, found);
        return;  // the offered ladder is dropped; the item goes on from where it was
    }
    bool wasEmpty = m_Items.empty();
    if (!wasEmpty) m_Items.front().StartFadeOut(m_BoneCount);
    MDItem item(key, std::move(ladder));
    if (wasEmpty) {
        item.Weight = 1.0f;
    } else {
        // The new stages take the phase of the playing ones.
        for (const MDItem& playing : m_Items)
            for (const MStage& s : playing.Ladder.Stages())
                for (MStage& c : item.Ladder.Stages()) {
                    bool same =
                        c.Clip == s.Clip || (s.Clip && c.Clip && s.Clip->SameClass(*c.Clip));
                    if (!same) continue;
                    float range = s.End - s.Start;
                    c.Current = range != 0 ? s.Current * (c.End - c.Start) / range : s.Current;
                }
    }
    m_Items.push_front(std::move(item));
}

bool MotionData::Advance(float ladderDt, float fadeDt) {
    if (m_Items.empty()) return false;
    bool changed = false;
    if (m_Transition) {
        bool ladderChanged = false;
        bool alive = m_Transition->Fade(fadeDt) &&
                     m_Transition->Ladder.AdvanceAndReport(ladderDt, ladderChanged);
        changed |= ladderChanged;
        if (!alive) m_Transition.reset();
    }
    bool firstRemoved = false;
    for (auto it = m_Items.begin(); it != m_Items.end();) {
        bool ladderChanged = false;
        bool alive = it->Fade(fadeDt) && it->Ladder.AdvanceAndReport(ladderDt, ladderChanged);
        changed |= ladderChanged;
        if (alive) {
            ++it;
            continue;
        }
        if (it == m_Items.begin()) firstRemoved = true;
        if (m_Items.size() == 1) {
            // The last item stays to be blended out when the next animation starts.
            auto last = std::make_unique<MDItem>(std::move(*it));
            last->Weight = 1.0f;
            last->Ladder.Rewind();
            last->StartFadeOut(m_BoneCount);
            m_Transition = std::move(last);
        }
        it = m_Items.erase(it);
    }
    if (firstRemoved && !m_Items.empty()) m_Items.front().FadeIn();
    return changed;
}

void MotionData::ApplyToBones(ModelInstance& model) {
    if (model.Actor) ApplyToBones(*model.Actor, model.BoneMatrices);
}

void MotionData::ApplyToBones(ActorInstance& actor, std::span<Matrix4> bones) {
    if (m_Items.empty()) return;
    MDItem& first = m_Items.front();
    first.Ladder.ApplyToBones(actor, bones);
    float total = 0;
    for (const MDItem& item : m_Items) total += item.Weight;
    if (m_Transition) total += m_Transition->Weight;
    // With no weight at all the first item's pose stands.
    if (total <= 0) return;
    if (m_Items.size() == 1 && !m_Transition && first.Weight == total) return;  // a factor of 1
    float factor = 1.0f / total;
    auto blend = [&](MDItem& item, float share) {
        if (item.Pose.size() != bones.size()) item.StartFadeOut(int(bones.size()));
        item.Ladder.ApplyToBones(actor, item.Pose);
        for (std::size_t i = 0; i < bones.size(); ++i)
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) bones[i].M[r][c] += share * item.Pose[i].M[r][c];
    };
    float own = first.Weight * factor;
    for (Matrix4& bone : bones)
        for (auto& row : bone.M)
            for (float& v : row) v *= own;
    for (auto it = std::next(m_Items.begin()); it != m_Items.end(); ++it)
        blend(*it, factor * it->Weight);
    if (m_Transition) blend(*m_Transition, factor * m_Transition->Weight);
}

void MotionData::SetItemStopFlag(int key, bool stopped) {
    for (MDItem& item : m_Items)
        if (item.Key == key) return item.Ladder.SetStopped(stopped);
}

int MotionData::FindItem(int key) const {
    int at = 0;
    for (const MDItem& item : m_Items) {
        if (item.Key == key) return at;
        ++at;
    }
    return -1;
}

int MotionData::FindItemByAnimation(int key) const {
    int at = 0;
    for (const MDItem& item : m_Items) {
        if ((item.Key & 0xFFFF) == (key & 0xFFFF)) return at;
        ++at;
    }
    return -1;
}

void MotionData::SetFadeOutTime(int key, float seconds) {
    for (MDItem& item : m_Items) {
        if (item.Key != key) continue;
        if (seconds <= 0)
            item.Weight = 0;
        else if (item.FadeSpeed <= 0 || item.Weight / item.FadeSpeed > seconds)
            item.FadeSpeed = item.Weight / seconds;
    }
}

float MotionData::GetPhase() const {
    if (m_Items.empty()) return -1;
    std::span<const MStage> stages = m_Items.front().Ladder.Stages();
    if (stages.empty()) return 0;
    const MStage& s = stages.front();
    return s.End != s.Start ? s.Current / (s.End - s.Start) : 0;
}

bool MotionData::UsesClip(const AnimationClip& clip) const {
    auto uses = [&](const MDItem& item) {
        for (const MStage& stage : item.Ladder.Stages())
            if (stage.Clip == &clip) return true;
        return false;
    };
    if (m_Transition && uses(*m_Transition)) return true;
    return std::any_of(m_Items.begin(), m_Items.end(), uses);
}

void MotionData::Save(TextStream& out, const ActorInstance* actor) const {
    out.WriteKeyword("MotionData");
    out.WriteNewLine();
    for (const MDItem& item : m_Items) {
        out.WriteKeyword("MDItem");
        out.WriteNewLine();
        out.WriteInt(item.Key);
        out.WriteByte(item.FadingIn ? 1 : 0);
        out.WriteFloat(item.Weight);
        out.WriteFloat(item.FadeSpeed);
        item.Ladder.Save(out, actor);
    }
}

void MotionData::Load(TextReader& in) {
    in.SkipWord();
    Clear();
    while (in.TestKeyword("MDItem")) {
        MDItem item(0, {});
        item.Key = in.GetInt();
        item.FadingIn = in.GetInt() != 0;
        item.Weight = in.GetFloat();
        item.FadeSpeed = in.GetFloat();
        if (!item.FadingIn) item.StartFadeOut(m_BoneCount);
        item.Ladder.Load(in);
        m_Items.push_back(std::move(item));
    }
}

void MotionData::ResolveClips(const ClipResolver& resolve) {
    for (MDItem& item : m_Items) item.Ladder.ResolveClips(resolve, m_BoneCount);
}

}  // namespace w9
