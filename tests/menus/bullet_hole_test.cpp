#include <gtest/gtest.h>

#include "gui/gui_fixture.h"
#include "menus/menu_screen.h"

namespace w9 {
namespace {

constexpr gfx::Color Magenta = 0xFFFF00FFu;
constexpr gfx::Color HalfGrey = 0x80808080u;  // alpha 128, grey 128
constexpr gfx::Color White = 0xFFFFFFFFu;

class BulletHoleTest : public test::GuiFixture {
protected:
    BulletHoleTest() {
        picture = Paint(20, 20, White);
        hole = Paint(4, 4, 0);
        SetTexel(hole, 0, 0, Magenta);
        SetTexel(hole, 1, 0, HalfGrey);
        SetTexel(hole, 2, 0, 0x02FF0000u);  // nearly clear red: no effect
        SetTexel(hole, 0, 1, Magenta);
        SetTexel(hole, 1, 1, HalfGrey);
        // Two texels of the picture are invisible already.
        SetTexel(picture, 8, 9, 0x00123456u);
        SetTexel(picture, 9, 9, 0x00123456u);
    }
    gfx::Color Texel(int x, int y) { return Device->Pixels((*Cache)->TextureOf(picture)).At(x, y); }

    TextureResource* picture = nullptr;
    TextureResource* hole = nullptr;
};

TEST_F(BulletHoleTest, MagentaCutsThroughAndTheRestBlendsOverVisibleTexels) {
    // The picture lies at (100, 100); the hole is centred on the pointer at (110, 110), so its
    // top-left texel lands on the picture's (8, 8).
    PointAt(110, 110);
    StampBulletHole(picture, 100, 100, hole);
    EXPECT_EQ(Texel(8, 8), 0x00FFFFFFu);  // see-through, colour kept
    // (128 x 128 + 255 x 127) / 255 = 191 in each channel, made opaque.
    EXPECT_EQ(Texel(9, 8), 0xFFBFBFBFu);
    EXPECT_EQ(Texel(10, 8), White);
    // Over texels that were invisible: magenta keeps them so, a half-clear one leaves them.
    EXPECT_EQ(Texel(8, 9), 0x00123456u);
    EXPECT_EQ(Texel(9, 9), 0x00123456u);
    EXPECT_EQ(Texel(7, 8), White);
}

TEST_F(BulletHoleTest, AHoleBesideThePictureChangesNothing) {
    PointAt(140, 110);
    StampBulletHole(picture, 100, 100, hole);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            if (x >= 8 && x <= 9 && y == 9) continue;
            ASSERT_EQ(Texel(x, y), White) << x << "," << y;
        }
    }
    // Half the hole over the right edge: only the part on the picture counts.
    PointAt(100 + 20 + 1, 110);  // hole texels 0..3 land on x 19..22
    StampBulletHole(picture, 100, 100, hole);
    EXPECT_EQ(Texel(19, 8), 0x00FFFFFFu);
}

}  // namespace
}  // namespace w9
