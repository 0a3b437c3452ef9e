#include "bake/level_plan.h"

#include <gtest/gtest.h>

#include "bake/svg_picture.h"

namespace w9::bake {
namespace {

// The sector panel maps a level point to fx = (h - x) / 2h, fy = (z + h) / 2h: x runs from
// right to left on the plan. A red roof in the level's +x, -z quarter lies top left.
TEST(LevelPlan, PutsThingsWhereTheSectorPanelLooksForThem) {
    std::string source =
        "level Test extent 100 height 20 lightmap 64 spacing 3\n"
        "ground size 200 cell 4 colour 406080\n"
        "house at 50 -50 size 20 10 roof ff0000\n"
        "house at -60 40 size 8 8 turn 90 roof 00ff00\n";
    Pixels plan = RenderSvg(LevelPlanSvg(ParseLevelSource(source, "levels/Test.level")), 480, 480,
                            "levels/Test.level");
    auto at = [&](int x, int y) { return plan.Argb[std::size_t(y) * plan.Width + x] & 0xFFFFFFu; };
    struct Case {
        int X, Y;
        std::uint32_t Colour;
        const char* What;
    };
    // Points clear of the roofs' ridges and edges.
    const Case cases[] = {
        {110, 116, 0xFF0000, "the first roof about u = (100 - 50) / 200 x 480, v = 50 / 200 x 480"},
        {140, 116, 0xFF0000, "its 20 metres along x reach 24 units either side, to 144"},
        {150, 116, 0x406080, "and no further"},
        {120, 142, 0x406080, "its 10 metres along z reach only 12 units down"},
        {378, 330, 0x00FF00, "the second roof about u = 160 / 200 x 480, v = 140 / 200 x 480"},
        {360, 116, 0x406080, "no roof where an unmirrored plan would put the first"},
    };
    for (const Case& c : cases) EXPECT_EQ(at(c.X, c.Y), c.Colour) << c.What;
}

}  // namespace
}  // namespace w9::bake
