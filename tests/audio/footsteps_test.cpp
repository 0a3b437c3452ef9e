// Footsteps, near misses and who hears a noise.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/footsteps.h"
#include "audio/heard_sounds.h"
#include "core/files/text_reader.h"

namespace w9 {
namespace {

SoundTables StepTables() {
    TextReader reader = TextReader::OverMemory(R"(SOUND_EVENTS END_SOUND_EVENTS
        COLLIDE_SOUNDS SHIVER GRENADE LIGHT_WEIGHT MID_WEIGHT HEAVY END_COLLIDE_SOUNDS
        FALL_BODY END_FALL_BODY
        STEP_SOUNDS
        Run item "Dirt" 4 Sand end_type
        Walk item "Concrete" 1 Stone item "Grass" 4 Grass end_type
        Sit item "Soft" 2 Grass end_type
        Lay item "Body" 1 Grass end_type)");
    return ReadSoundTables(reader);
}

int Grass() { return static_cast<int>(SurfaceMaterial::Grass); }

TEST(Footsteps, TwoStepsACycle) {
    SoundTables tables = StepTables();
    FootstepState state;
    bool right = false;
    std::vector<float> sounded;
    for (float phase : {0.2f, 0.4f, 0.6f, 0.8f, 0.1f, 0.5f, 0.51f}) {
        if (StepFootstep(state, phase, tables, 0, 2, Grass(), right)) sounded.push_back(phase);
    }
    EXPECT_EQ(sounded, (std::vector<float>{0.6f, 0.1f, 0.51f}));
}

TEST(Footsteps, FilesByPoseSurfaceVariantAndFoot) {
    SoundTables tables = StepTables();
    bool right = false;
    std::optional<FootstepSound> run =
        ChooseFootstep(tables, 2, 2, static_cast<int>(SurfaceMaterial::Sand), 2, right);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->Name, "Steps\\Run\\Dirt_left3.wav");
    EXPECT_EQ(run->NoiseRadius, 30.0f);
    EXPECT_EQ(run->HearingRange, 30.0f);
    // The flag is shared: the next step of anyone is the right foot.
    std::optional<FootstepSound> walk = ChooseFootstep(tables, 0, 2, Grass(), 7, right);
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->Name, "Steps\\Stand\\Grass_right4.wav");  // 7 mod 4 + 1
    std::optional<FootstepSound> lying = ChooseFootstep(tables, 1, 0, Grass(), 7, right);
    ASSERT_TRUE(lying);  // class 1 runs: the Run row has no Grass item of its own, so item 0
    EXPECT_EQ(lying->NoiseRadius, 0.0f);
    EXPECT_EQ(lying->HearingRange, 10.0f);
    EXPECT_EQ(lying->MinDistance, 0.3f);
    // A pose beyond the table counts as standing.
    std::optional<FootstepSound> odd = ChooseFootstep(tables, 7, 9, Grass(), 1, right);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->NoiseRadius, 20.0f);
    EXPECT_FALSE(ChooseFootstep(tables, 0, 2, 15, 1, right));
    EXPECT_FALSE(ChooseFootstep(SoundTables{}, 0, 2, Grass(), 1, right));
}

TEST(Footsteps, AnAbandonedStepIsDueAgain) {
    FootstepState state;
    state.PreviousPhase = 0.4f;
    bool right = false;
    EXPECT_FALSE(StepFootstep(state, 0.6f, SoundTables{}, 0, 2, Grass(), right));
    EXPECT_EQ(state.PreviousPhase, 0.4f);
}

TEST(Footsteps, NearMissesAndHearing) {
    EXPECT_EQ(NearMissEvent(4.0f, 1), SoundEvent::BulletNearNear);
    EXPECT_EQ(NearMissEvent(4.01f, 1), SoundEvent::BulletNearFar);
    EXPECT_EQ(NearMissEvent(4.0f, 2), SoundEvent::ShotNearNear);
    EXPECT_EQ(NearMissEvent(9.0f, 2), SoundEvent::ShotNearFar);

    EXPECT_TRUE(HearsNoise(4.9f, 10, 1, 0.999f));
    EXPECT_FALSE(HearsNoise(10.0f, 10, 1, 0.999f));
    EXPECT_TRUE(HearsNoise(7.5f, 10, 1, 0.51f));
    EXPECT_FALSE(HearsNoise(7.5f, 10, 1, 0.49f));
    EXPECT_FALSE(HearsNoise(0.0f, 0, 1, 0.5f));
}

TEST(Footsteps, AHeardSourceKeepsOneMarker) {
    std::vector<NoiseMarker> markers;
    MonsterId enemy(7), other(8);
    EXPECT_TRUE(MarkHeardSource(markers, enemy, {1, 0, 2}, 0.5f));
    markers[0].TimeLeft = 0.5f;
    markers[0].Spin(1.0f);

    // Heard again: the marker is renewed in place unless the draw moves it.
    EXPECT_FALSE(MarkHeardSource(markers, enemy, {5, 0, 5}, 0.1f));
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].TimeLeft, NoiseMarker::Lifetime);
    EXPECT_EQ(markers[0].Position, (Vector3{1, 0, 2}));
    EXPECT_FALSE(MarkHeardSource(markers, enemy, {5, 0, 5}, 0.09f));
    EXPECT_EQ(markers[0].Position, (Vector3{5, 0, 5}));
    EXPECT_EQ(markers[0].World.Translation(), (Vector3{5, 0, 5}));
    EXPECT_EQ(markers[0].SpinAngle, 1.0f);
    EXPECT_NEAR(markers[0].World.M[0][0], std::cos(1.0f), 1e-6f);

    EXPECT_TRUE(MarkHeardSource(markers, other, {0, 0, 0}, 0.5f));
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].Source, other);
}

}  // namespace
}  // namespace w9
