// Clips and skeletons: decoding and checking clip data, sampling between key frames, and the
// pose operations that lay a clip onto bone matrices, against matrices worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "core/files/byte_writer.h"
#include "model/actor/actor_writer.h"
#include "model/animation/animation_clip.h"
#include "model/animation/skeleton.h"
#include "support/damaged_files.h"

namespace w9 {
namespace {

Matrix4 Moved(float x, float y, float z) { return Matrix4::Translation({x, y, z}); }

// A rotation by 90 degrees about z: +x turns to +y.
Matrix4 QuarterZ() {
    Matrix4 m;
    m.M[0][0] = 0, m.M[0][1] = 1, m.M[1][0] = -1, m.M[1][1] = 0;
    return m;
}

void ExpectNear(const Matrix4& actual, const Matrix4& expected, float tolerance = 1e-5f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.M[r][c], expected.M[r][c], tolerance) << "element " << r << c;
}

AnimationClip Decoded(const std::vector<std::uint8_t>& bytes, ClipDecodeOptions options = {}) {
    std::optional<FileError> error;
    std::optional<ClipData> data = DecodeClip(bytes, "test.act.def", options, error);
    EXPECT_TRUE(data) << (error ? error->Text() : "");
    return AnimationClip(data ? std::move(*data) : ClipData{}, 0);
}

// Three frames of 0.1 s: bone 0 moves along x, bone 1 stays put after frame 1.
std::vector<std::uint8_t> ThreeFrames() {
    return EncodeClip({{Moved(0, 0, 0), Moved(0, 1, 0)},
                       {Moved(1, 0, 0), Moved(0, 2, 0)},
                       {Moved(3, 0, 0), Moved(0, 2, 0)}},
                      480, false);
}

TEST(AnimationClip, SamplesBetweenFramesAndHoldsTheLast) {
    AnimationClip clip = Decoded(ThreeFrames());
    EXPECT_FLOAT_EQ(clip.Length(), 960 * SecondsPerTick);
    std::vector<Matrix4> bones(2);
    std::vector<std::uint8_t> marks{1, 1};

    clip.Sample(bones, marks, 0.025f);  // a quarter of the way to frame 1
    ExpectNear(bones[0], Moved(0.25f, 0, 0));
    ExpectNear(bones[1], Moved(0, 1.25f, 0));

    clip.Sample(bones, marks, 0.15f);  // halfway from frame 1 to 2; bone 1 shares its pose
    ExpectNear(bones[0], Moved(2, 0, 0));
    ExpectNear(bones[1], Moved(0, 2, 0));

    for (float late : {0.2f, 5.0f}) {
        clip.Sample(bones, marks, late);
        ExpectNear(bones[0], Moved(3, 0, 0));
    }
    clip.Sample(bones, marks, -1.0f);  // a negative time is the start
    ExpectNear(bones[0], Moved(0, 0, 0));

    // Unmarked bones are left alone.
    bones[1] = Moved(9, 9, 9);
    clip.Sample(bones, std::vector<std::uint8_t>{1, 0}, 0);
    ExpectNear(bones[1], Moved(9, 9, 9));
}

TEST(AnimationClip, RangesKeptFramesAndTheSnapPose) {
    std::vector<std::uint8_t> bytes = ThreeFrames();
    struct Case {
        ClipDecodeOptions Options;
        int Frames;
        float FirstX;
    };
    const Case cases[] = {
        {{false, ClipRange{1, 2}, false, -1}, 2, 1},
        {{false, ClipRange{1, 9}, false, -1}, 2, 1},   // a range past the end is cut
        {{false, ClipRange{-4, 0}, false, -1}, 1, 0},  // and one before the start
        {{false, std::nullopt, false, -1}, 3, 0},
        {{false, std::nullopt, true, -1}, 1, 0},  // the snap pose keeps frame 0 alone
    };
    for (const Case& c : cases) {
        AnimationClip clip = Decoded(bytes, c.Options);
        EXPECT_EQ(clip.FrameCount(), c.Frames);
        EXPECT_FLOAT_EQ(clip.Pose(0, 0).M[3][0], c.FirstX);
    }

    // A kept-frame count above the frame count keeps every frame; 1 keeps one.
    std::vector<std::uint8_t> few = bytes;
    few[few.size() - 4] = 1;
    EXPECT_EQ(Decoded(few).FrameCount(), 1);
    std::vector<std::uint8_t> many = bytes;
    many[many.size() - 4] = 50;
    EXPECT_EQ(Decoded(many).FrameCount(), 3);
    // The snap pose is frame 0 even where the count keeps none.
    std::vector<std::uint8_t> none = bytes;
    none[none.size() - 4] = 0;
    EXPECT_EQ(Decoded(none).FrameCount(), 0);
    AnimationClip snap = Decoded(none, {false, std::nullopt, true, -1});
    ASSERT_EQ(snap.FrameCount(), 1);
    EXPECT_FLOAT_EQ(snap.Pose(0, 0).M[3][0], 0);
}

TEST(AnimationClip, RefusesDataThatCannotBeSampled) {
    std::vector<std::uint8_t> good = ThreeFrames();
    std::optional<FileError> error;
    std::vector<std::uint8_t> noTicks = good;
    noTicks[4] = noTicks[5] = 0;  // ticks per frame 0
    EXPECT_FALSE(DecodeClip(noTicks, "t", {}, error));
    EXPECT_FALSE(DecodeClip(good, "t", {false, std::nullopt, false, 1}, error));  // 2 bones for 1
    EXPECT_TRUE(error);

    // An empty clip leaves the bones alone.
    AnimationClip empty(ClipData{}, 0);
    std::vector<Matrix4> bones{Moved(1, 2, 3)};
    empty.Sample(bones, std::vector<std::uint8_t>{1}, 0);
    ExpectNear(bones[0], Moved(1, 2, 3));

    test::FeedDamagedCopies(good, [](std::span<const std::uint8_t> bytes) {
        std::optional<FileError> error;
        std::optional<ClipData> data =
            DecodeClip(bytes, "t", {false, std::nullopt, false, 2}, error);
        if (!data) return false;
        AnimationClip clip(std::move(*data), 0);
        std::vector<Matrix4> bones(2);
        clip.Sample(bones, std::vector<std::uint8_t>{1, 1}, 0.1f);
        return true;
    });
}

TEST(AnimationClip, ReadsTheCompactEncodings) {
    // Marker, one frame, one bone: angles (x 0, y 0, z 90 degrees) and a translation.
    ByteWriter out;
    for (std::int32_t v : {CompactClipMarker, 1, 160, 1, 0}) out.I32(v);
    out.U8(1);
    out.U8(std::uint8_t(PoseEncoding::Angles));
    for (float v : {0.0f, 0.0f, 1.5707964f, 4.0f, 5.0f, 6.0f}) out.F32(v);
    out.I32(1);
    AnimationClip clip = Decoded(out.Take());
    Matrix4 expected = QuarterZ();
    expected.SetTranslation({4, 5, 6});
    ExpectNear(clip.Pose(0, 0), expected);
}

class SkeletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::optional<FileError> error;
        m_Skeleton = Skeleton::Parse(
            "NumOfBones 3\n\"root\" Sons 1\n \"arm\" Sons 1\n  \"hand\" dummy Sons 0\n", "s",
            error);
        ASSERT_FALSE(error);
    }
    Skeleton m_Skeleton;
};

TEST_F(SkeletonTest, ReadsTheTreeAndReportsABadCount) {
    EXPECT_EQ(m_Skeleton.BoneCount(), 3);
    EXPECT_EQ(m_Skeleton.Find("hand"), 2);
    EXPECT_EQ(m_Skeleton.Parent(2), 1);
    EXPECT_TRUE(m_Skeleton.GetBone(2).Dummy);
    EXPECT_EQ(m_Skeleton.Find("Hand"), -1);

    std::optional<FileError> error;
    Skeleton counted = Skeleton::Parse("NumOfBones 5\n\"root\" Sons 0\n", "s", error);
    EXPECT_TRUE(error);
    EXPECT_EQ(counted.BoneCount(), 1);
    Skeleton cut = Skeleton::Parse("NumOfBones 2\n\"root\" Sons 4\n \"a\" Sons 0\n", "s", error);
    EXPECT_EQ(cut.BoneCount(), 0);
}

TEST_F(SkeletonTest, PosesConcatenateParentsOnTheLeft) {
    // Root lifted by 1; the arm turned a quarter about z; the hand unchanged.
    AnimationClip clip(ClipData{1, 160, 3, 1, {Moved(0, 1, 0), QuarterZ(), Matrix4()}, {0, 1, 2}},
                       0);
    std::vector<Matrix4> bones(3);
    m_Skeleton.SetPose(clip, bones, 0);
    Matrix4 arm = QuarterZ();
    arm.SetTranslation({-1, 0, 0});  // (0, 1, 0) turned by the quarter
    ExpectNear(bones[1], arm);
    ExpectNear(bones[2], arm);

    // Blended a quarter of the way from the bind pose.
    std::vector<Matrix4> blended(3);
    m_Skeleton.BlendPose(clip, blended, 0, 0.25f);
    EXPECT_NEAR(blended[0].M[3][1], 0.25f, 1e-6f);
    EXPECT_NEAR(blended[1].M[0][0], 0.75f, 1e-6f);
    EXPECT_NEAR(blended[1].M[0][1], 0.25f, 1e-6f);
}

TEST_F(SkeletonTest, SubtreePoseTurnsAboutThePosedJoint) {
    // The snap pose puts the arm's joint at (0, 2, 0); the root is already lifted by 1.
    AnimationClip snap(
        ClipData{1, 160, 3, 1, {Matrix4(), Moved(0, 2, 0), Moved(0, 3, 0)}, {0, 1, 2}}, 0);
    AnimationClip clip(ClipData{1, 160, 3, 1, {Moved(5, 5, 5), QuarterZ(), Matrix4()}, {0, 1, 2}},
                       0);
    std::vector<Matrix4> bones{Moved(0, 1, 0), Matrix4(), Matrix4()};
    m_Skeleton.SetSubtreePose(1, &snap, clip, bones, 0);
    ExpectNear(bones[0], Moved(0, 1, 0));  // outside the subtree
    Matrix4 arm = QuarterZ();
    arm.SetTranslation({2, 3, 0});
    ExpectNear(bones[1], arm);
    // The joint stays where the posed parent carries it.
    Vector3 joint = TransformPoint({0, 2, 0}, bones[1]);
    EXPECT_NEAR(joint.X, 0, 1e-5f);
    EXPECT_NEAR(joint.Y, 3, 1e-5f);
}

}  // namespace
}  // namespace w9
