#include <gtest/gtest.h>

#include <utility>
#include <variant>

#include "control/hud/hud_pictures.h"
#include "control/hud/squad_portraits.h"
#include "core/base/installed.h"
#include "monster/actions/action_node.h"
#include "monster/animation/character_animation.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_resource.h"

namespace w9 {
namespace {

TEST(SquadPortraits, MembersStandByAscendingIdFromTheTop) {
    std::vector<PortraitPlace> places =
        LayoutPortraits({MonsterId{7}, MonsterId{2}, MonsterId{5}}, 1.0f);
    ASSERT_EQ(places.size(), 3u);
    const int ids[] = {2, 5, 7};
    const int ys[] = {15, 84, 153};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(places[i].Character.Value, ids[i]);
        EXPECT_EQ(places[i].Number, i + 1);
        EXPECT_EQ(places[i].Y, ys[i]);
    }
    // 15 x 1.28 = 19.2 -> 19; 19 + 88.32 = 107.32 -> 107.
    std::vector<PortraitPlace> scaled = LayoutPortraits({MonsterId{1}, MonsterId{3}}, 1.28f);
    EXPECT_EQ(scaled[0].Y, 19);
    EXPECT_EQ(scaled[1].Y, 107);
}

// A tag gives tenths of a metre below 100 m and whole metres from there, so that a far enemy's
// tag keeps the font of the others.
TEST(SquadPortraits, AnEnemyTagsDistanceDropsTheTenthsFromAHundredMetres) {
    const std::pair<float, const char*> cases[] = {{2.0f, " 2.0 m"},
                                                   {47.54f, "47.5 m"},
                                                   {99.94f, "99.9 m"},
                                                   {99.96f, "100 m"},
                                                   {131.8f, "132 m"}};
    for (auto [metres, text] : cases) EXPECT_EQ(EnemyTagDistanceText(metres), text) << metres;
}

// A tag's frame is the 61 x 30 of its picture on a screen 1024 wide, 4 pixels of it edge; the
// tag's font takes 8 pixels a letter, the small one 5: "47.5 m" and "132 m" fit, a longer text
// takes the small font and stays inside the frame, centred either way.
TEST(SquadPortraits, AnEnemyTagsDistanceStaysInsideItsFrame) {
    auto measure = [](std::string_view text, int font) {
        int letter = font == EnemyTagFont ? 8 : 5;
        return std::pair{letter * static_cast<int>(text.size()), font == EnemyTagFont ? 14 : 11};
    };
    struct Case {
        const char* Text;
        int Font;
        int X;
        int Y;
    };
    for (Case c :
         {Case{"47.5 m", EnemyTagFont, 966, 408}, Case{"131.8 m", EnemyTagSmallFont, 973, 409},
          Case{" 2.0 m", EnemyTagFont, 966, 408}, Case{"132 m", EnemyTagFont, 970, 408}}) {
        TagTextPlace place = PlaceEnemyTagText(c.Text, 960, 400, 61, 30, 4, measure);
        EXPECT_EQ(place.Font, c.Font) << c.Text;
        EXPECT_EQ(place.X, c.X) << c.Text;
        EXPECT_EQ(place.Y, c.Y) << c.Text;
        int width = measure(c.Text, place.Font).first;
        EXPECT_GE(place.X, 960 + 4) << c.Text;
        EXPECT_LE(place.X + width, 960 + 61 - 4) << c.Text;
    }
}

TEST(SquadPortraits, CameraLinkIsHitOnlyLeftOfItsPosition) {
    CameraLinkControl link(650, 71);
    link.Width = 150;
    link.Height = 40;
    EXPECT_EQ(link.HitTest(600, 80, false, true), &link);
    EXPECT_EQ(link.HitTest(500, 71, false, true), &link);
    EXPECT_EQ(link.HitTest(650, 80, false, true), nullptr);
    EXPECT_EQ(link.HitTest(700, 80, false, true), nullptr);
    link.Hidden = true;
    EXPECT_EQ(link.HitTest(600, 80, false, true), nullptr);
}

TEST(SquadPortraits, CameraLinkWritesItsDistanceInsideItsBackground) {
    Installed<OverlayQueue> overlay;
    // A stand-in background, so that nothing is loaded.
    TextureResource back;
    back.Width = 150;
    back.Height = 40;
    Installed<HudPictureSet> pictures;
    pictures->LinkBack = &back;
    CameraLinkControl link(650, 71);
    link.Width = 150;
    link.Height = 40;
    link.Distance = 51;
    link.Draw(0);
    int texts = 0;
    for (const OverlayQueue::Entry& entry : overlay->Entries()) {
        const auto* text = std::get_if<OverlayQueue::Text>(&entry);
        if (!text) continue;
        ++texts;
        EXPECT_GE(text->X, 650 - 150);
        EXPECT_LE(text->X, 650);
        EXPECT_GE(text->Y, 71);
        EXPECT_LE(text->Y, 71 + 40);
    }
    EXPECT_EQ(texts, 1);
}

TEST(ActionNames, KindsAndMovesNameTheirTexts) {
    EXPECT_EQ(ActionNode(action::Reload{}).GetNameText(), 13);
    EXPECT_EQ(ActionNode(action::Wait{}).GetNameText(), -1);
    EXPECT_EQ(ActionNode(action::Marker28{}).GetNameText(), 0);
    ActionNode up(action::LadderUp{}, Vector3{0, 0, 0}, Vector3{0, 3, 0}, 1);
    EXPECT_EQ(up.GetNameText(), 918);
    ActionNode down(action::LadderDown{}, Vector3{0, 3, 0}, Vector3{0, 0, 0}, 1);
    EXPECT_EQ(down.GetNameText(), 919);
    int roll = ChooseAnimationForPose(MotionMove, MoveMode::SideStepLying, Pose::Lay);
    int run = ChooseAnimationForPose(MotionMove, MoveMode::Run, Pose::Stand);
    int walk = ChooseAnimationForPose(MotionMove, MoveMode::Walk, Pose::Stand);
    EXPECT_EQ(ActionNode(action::Move{roll, 0, {}}).GetNameText(), 924);
    EXPECT_EQ(ActionNode(action::Move{run, 0, {}}).GetNameText(), 923);
    EXPECT_EQ(ActionNode(action::Move{walk, 0, {}}).GetNameText(), 922);
}

}  // namespace
}  // namespace w9
