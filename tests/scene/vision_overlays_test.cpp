#include "scene/light_maps/vision_overlays.h"

#include <gtest/gtest.h>

namespace w9 {
namespace {

TEST(VisionOverlays, TintsFollowTheEyes) {
    EXPECT_EQ(DamagedEyesAlpha(0.8f), 0);
    EXPECT_EQ(DamagedEyesAlpha(0.4f), 127);  // 0.4 x 318.75 = 127.5
    EXPECT_EQ(DamagedEyesAlpha(0), 255);

    VisionOverlays overlays;
    EXPECT_TRUE(overlays.Update(EyeState{}).empty());
    EXPECT_FALSE(overlays.NightVisionChanged());

    std::vector<Argb> goggles = overlays.Update(EyeState{1, false, true});
    EXPECT_EQ(goggles, std::vector<Argb>{NightVisionTint});
    EXPECT_TRUE(overlays.NightVisionOn());
    EXPECT_TRUE(overlays.NightVisionChanged());
    overlays.Update(EyeState{1, false, true});
    EXPECT_FALSE(overlays.NightVisionChanged());

    // Blinded with the goggles on: red, and night vision goes off.
    std::vector<Argb> blind = overlays.Update(EyeState{0, true, true});
    EXPECT_EQ(blind, (std::vector<Argb>{MakeArgb(255, 255, 255, 255), BlindedTint}));
    EXPECT_FALSE(overlays.NightVisionOn());
    EXPECT_TRUE(overlays.NightVisionChanged());

    // Hurt eyes under the goggles: white first, green last.
    std::vector<Argb> hurt = overlays.Update(EyeState{0.4f, false, true});
    EXPECT_EQ(hurt, (std::vector<Argb>{MakeArgb(127, 255, 255, 255), NightVisionTint}));
    // Without a main character night vision goes off.
    EXPECT_TRUE(overlays.Update(std::nullopt).empty());
    EXPECT_FALSE(overlays.NightVisionOn());

    // Switched from outside, as the update would: a change only when the state differs.
    EXPECT_TRUE(overlays.SetNightVision(true));
    EXPECT_TRUE(overlays.NightVisionChanged());
    EXPECT_FALSE(overlays.SetNightVision(true));
    EXPECT_TRUE(overlays.NightVisionOn());
}

}  // namespace
}  // namespace w9
