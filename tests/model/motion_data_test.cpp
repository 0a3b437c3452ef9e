// Layered motion: how stages move their time, how animations fade into each other, how the
// last one stays to be blended out, and the save records.
#include <gtest/gtest.h>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "model/animation/animation_clip.h"
#include "model/animation/motion_data.h"

namespace w9 {
namespace {

MStage StageOf(float start, float end, float current, StagePlay play, int direction = 1) {
    MStage stage;
    stage.Start = start, stage.End = end, stage.Current = current;
    stage.Play = play, stage.Direction = direction;
    return stage;
}

TEST(MStage, TimeAtTheEndsOfItsRange) {
    struct Case {
        const char* Name;
        MStage Stage;
        float Dt;
        bool Live;
        float Current;
        int Direction;
    };
    Case cases[] = {
        {"once runs out, its time past the end", StageOf(0, 1, 0.9f, StagePlay::Once), 0.3f, false,
         1.2f, 1},
        {"loop wraps", StageOf(0, 1, 0.9f, StagePlay::Loop), 0.3f, true, 0.2f, 1},
        {"loop over an empty range lands at 0", StageOf(0.5f, 0.5f, 0.5f, StagePlay::Loop), 0.1f,
         true, 0, 1},
        {"ping-pong reflects", StageOf(0, 1, 0.9f, StagePlay::PingPong), 0.3f, true, 0.8f, -1},
        {"ping-pong backward reflects", StageOf(0, 1, 0.1f, StagePlay::PingPong, -1), 0.3f, true,
         0.2f, 1},
        {"hold stays at the end", StageOf(0, 1, 0.9f, StagePlay::Hold), 0.3f, true, 1, 1},
        {"backward loop wraps", StageOf(0, 1, 0.1f, StagePlay::Loop, -1), 0.3f, true, 0.8f, -1},
        {"held start shows the start", StageOf(0.2f, 1, 0.6f, StagePlay::Loop, 3), 0.3f, true, 0.2f,
         3},
        {"held start plays once like forward", StageOf(0.2f, 1, 0.6f, StagePlay::Once, 3), 0.3f,
         true, 0.9f, 3},
        {"backward loop over an empty range ends", StageOf(0.5f, 0.5f, 0.5f, StagePlay::Loop, -1),
         0.1f, true, 0.5f, -1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.Name);
        bool changed = false;
        EXPECT_EQ(c.Stage.Advance(c.Dt, changed), c.Live);
        EXPECT_NEAR(c.Stage.Current, c.Current, 1e-5f);
        EXPECT_EQ(c.Stage.Direction, c.Direction);
    }
}

TEST(MStage, AStoppedStageReportsChangeForTwoFrames) {
    MotionLadder ladder(StageOf(0, 1, 0.5f, StagePlay::Loop));
    ladder.SetStopped(true);
    std::vector<bool> reports;
    for (int frame = 0; frame < 4; ++frame) {
        bool changed = false;
        ladder.AdvanceAndReport(0.1f, changed);
        reports.push_back(changed);
    }
    EXPECT_EQ(reports, (std::vector<bool>{true, true, false, false}));
    EXPECT_FLOAT_EQ(ladder.Stages()[0].Current, 0.5f);
    ladder.SetStopped(false);
    bool changed = false;
    ladder.AdvanceAndReport(0.1f, changed);
    EXPECT_TRUE(changed);
}

TEST(MotionLadder, AFinishedStageAtTheFrontDropsOut) {
    MotionLadder ladder(StageOf(0, 0.2f, 0, StagePlay::Once));
    ladder.Append(StageOf(0, 1, 0, StagePlay::Loop));
    EXPECT_TRUE(ladder.Advance(0.3f));
    EXPECT_EQ(ladder.CurrentIndex(), 1u);
    EXPECT_FLOAT_EQ(ladder.Stages()[1].Current, 0.3f);  // side by side, not one after the other
}

MotionLadder LoopOf(AnimationClip* clip) { return MotionLadder(MStage(clip)); }

TEST(MotionData, AnimationsFadeIntoEachOther) {
    MotionData motion(2);
    motion.Play(1, LoopOf(nullptr));
    ASSERT_EQ(motion.Items().size(), 1u);
    EXPECT_EQ(motion.Items().front().Weight, 1.0f);  // the first animation is there at once

    motion.Play(1, LoopOf(nullptr));  // already first: nothing changes
    EXPECT_EQ(motion.Items().size(), 1u);

    motion.Play(2, LoopOf(nullptr));
    EXPECT_TRUE(motion.IsBlending());
    EXPECT_EQ(motion.FindItem(2), 0);
    motion.Advance(0.1f, 0.25f);
    EXPECT_FLOAT_EQ(motion.Items().front().Weight, 0.5f);  // 2.0 per second
    EXPECT_FLOAT_EQ(motion.Items().back().Weight, 0.5f);
    motion.Advance(0.1f, 0.25f);
    EXPECT_EQ(motion.Items().size(), 1u);
    EXPECT_EQ(motion.FindItem(1), -1);

    // Bringing back a fading key puts it first again with its own time.
    motion.Play(3, LoopOf(nullptr));
    motion.Play(2, LoopOf(nullptr));
    EXPECT_EQ(motion.FindItem(2), 0);
    EXPECT_EQ(motion.FindItemByAnimation(3 | (7 << 16)), 1);
}

TEST(MotionData, TheLastAnimationStaysToBeBlendedOut) {
    MotionData motion(2);
    motion.Play(1, MotionLadder(StageOf(0, 0.2f, 0, StagePlay::Once)));
    motion.Advance(0.3f, 0.3f);
    EXPECT_TRUE(motion.Items().empty());
    ASSERT_TRUE(motion.Transition());
    EXPECT_EQ(motion.Transition()->Weight, 1.0f);
    EXPECT_EQ(motion.Transition()->Ladder.CurrentIndex(), 0u);  // rewound
    EXPECT_FLOAT_EQ(motion.Transition()->Ladder.Stages()[0].Current, 0);
    EXPECT_FALSE(motion.Advance(0.1f, 0.1f));  // nothing plays: the transition waits
    EXPECT_TRUE(motion.Transition());
}

TEST(MotionData, NewStagesTakeThePhaseOfTheSameClip) {
    ClipData data;
    data.FrameCount = 2, data.TicksPerFrame = 4800, data.BoneCount = 1;
    data.Poses.assign(2, Matrix4());
    data.Blocks = {1, 2};
    AnimationClip clip(std::move(data), 0);
    MotionData motion(1);
    motion.Play(1, MotionLadder(StageOf(0, 1, 0.25f, StagePlay::Loop)));
    motion.Items().front().Ladder.Stages()[0].Clip = &clip;
    MStage longer(&clip);
    longer.End = 4;
    motion.Play(2, MotionLadder(std::move(longer)));
    EXPECT_FLOAT_EQ(motion.Items().front().Ladder.Stages()[0].Current, 1.0f);
}

TEST(MotionData, SaveRecordsReadBack) {
    MotionData motion(2);
    MotionLadder ladder(StageOf(0, 0.2f, 0, StagePlay::Once));
    ladder.Append(StageOf(0.5f, 2, 1.25f, StagePlay::PingPong, -1));
    ladder.Stages()[1].Blend = StageBlend::Subtree;
    ladder.Stages()[1].RootBone = 1;
    ladder.Advance(0.3f);  // the first stage is finished
    motion.Play(5 | (2 << 16), std::move(ladder));
    motion.Play(6, MotionLadder(StageOf(0, 0.1f, 0, StagePlay::Once)));
    motion.Items().front().Ladder.Advance(1);  // no live stage

    TextStream out = TextStream::Deferred();
    motion.Save(out, nullptr);
    std::string text(out.Text());
    TextReader in = TextReader::OverMemory(text, "save");
    MotionData read(2);
    read.Load(in);
    ASSERT_EQ(read.Items().size(), 2u);
    const MDItem& first = read.Items().front();
    EXPECT_EQ(first.Key, 6);
    EXPECT_EQ(first.Ladder.CurrentIndex(), first.Ladder.StageCount());
    const MDItem& second = read.Items().back();
    EXPECT_EQ(second.Key, 5 | (2 << 16));
    EXPECT_FALSE(second.FadingIn);
    EXPECT_EQ(second.Pose.size(), 2u);
    ASSERT_EQ(second.Ladder.StageCount(), 2u);
    EXPECT_EQ(second.Ladder.CurrentIndex(), 1u);
    const MStage& stage = second.Ladder.Stages()[1];
    EXPECT_EQ(stage.Blend, StageBlend::Subtree);
    EXPECT_EQ(stage.RootBone, 1);
    EXPECT_EQ(stage.Direction, -1);
    EXPECT_EQ(stage.Play, StagePlay::PingPong);
    EXPECT_FLOAT_EQ(stage.Start, 0.5f);
    EXPECT_FLOAT_EQ(stage.End, 2);
    EXPECT_NEAR(stage.Current, 1.25f - 0.3f, 1e-5f);

    // Stages whose clip cannot be found, or whose subtree root is not a bone, are dropped.
    AnimationClip clip(ClipData{}, 0);
    read.ResolveClips([&](std::string_view) { return &clip; });
    EXPECT_EQ(read.Items().back().Ladder.StageCount(), 2u);
    read.SetBoneCount(1);
    read.ResolveClips([&](std::string_view) { return &clip; });
    EXPECT_EQ(read.Items().back().Ladder.StageCount(), 1u);
}

}  // namespace
}  // namespace w9
