// The traces of every starter level give what the walk through the cells gives, on random
// segments of the kinds the game traces: sight lines between standing heights, ground probes,
// long shots and short steps, with the masks of its callers, and again with doors switched.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/math/random.h"
#include "level/geometry/level_geometry.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "support/baked_game.h"
#include "support/harness.h"
#include "support/starter_level.h"

namespace w9 {
namespace {

float Uniform(Random& random, float low, float high) { return low + (high - low) * random.Unit(); }

// The count of segments whose trace differs from the cells' in any field.
int DifferingTraces(const LevelGeometry& geometry, Random& random, int count) {
    const std::uint32_t masks[] = {trace_mask::Ground,
                                   trace_mask::GroundProbe,
                                   trace_mask::LevelOnly,
                                   trace_mask::Sweep,
                                   trace_mask::CameraBlockers,
                                   trace_mask::Panes,
                                   trace_mask::SeeThrough,
                                   trace_mask::PassThrough,
                                   trace_mask::Ground | trace_mask::SkipCutAway};
    float reach = geometry.HalfExtent();
    int differing = 0, hits = 0;
    for (int i = 0; i < count; ++i) {
        float x = Uniform(random, -reach, reach), z = Uniform(random, -reach, reach);
        Vector3 start{x, 0, z}, end;
        float ground = geometry.GroundBelow({x, 60, z}, 200).value_or(Vector3{}).Y;
        switch (i % 4) {
            case 0:  // a ground probe
                start.Y = ground + 5;
                end = start - Vector3{0, 200, 0};
                break;
            case 1: {  // a sight line
                start.Y = ground + 1.6f;
                float a = Uniform(random, 0, 6.2832f), r = Uniform(random, 1, 80);
                end = {x + std::cos(a) * r, 0, z + std::sin(a) * r};
                end.Y = geometry.GroundBelow({end.X, 60, end.Z}, 200).value_or(end).Y + 1.2f;
                break;
            }
            case 2:  // a long shot out of the level, up or down a little
                start.Y = ground + 1.4f;
                end = start + Vector3{Uniform(random, -1, 1), Uniform(random, -0.2f, 0.1f),
                                      Uniform(random, -1, 1)} *
                                  212.0f;
                break;
            default:  // a short step
                start.Y = ground + Uniform(random, 0, 2);
                end = start + Vector3{Uniform(random, -1, 1), Uniform(random, -1, 1),
                                      Uniform(random, -1, 1)};
                break;
        }
        std::uint32_t mask = masks[i % std::size(masks)];
        TraceResult tree, cells;
        bool hit = geometry.TraceSegment(start, end, mask, trace_mode::None, tree);
        bool cellHit = geometry.TraceSegmentByCells(start, end, mask, trace_mode::None, cells);
        hits += hit;
        if (hit != cellHit || tree.Fraction != cells.Fraction || tree.Triangle != cells.Triangle)
            ++differing;
    }
    EXPECT_GT(hits, count / 6);  // the segments must meet the level, not only miss it
    return differing;
}

class StarterLevelTraces : public ::testing::TestWithParam<const char*> {};

TEST_P(StarterLevelTraces, TheTreeAnswersAsTheCells) {
    HarnessOptions options;
    options.Source = BakedStarterData();
    GameHarness game(options);
    ASSERT_TRUE(game.Start());
    if (!EnterBakedLevel(game, GetParam())) GTEST_SKIP() << "no level " << GetParam();
    ASSERT_NE(CurrentLevel(), nullptr);
    LevelGeometry& geometry = CurrentLevel()->Geometry();
    ASSERT_GT(geometry.Triangles().size(), 100u);
    Random random(11);
    EXPECT_EQ(DifferingTraces(geometry, random, 6000), 0);

    // Every other piece switched off and every third cut away, as doors and the floor cut-away
    // leave them.
    for (int piece = 0; piece < geometry.PieceCount(); ++piece) {
        geometry.SetPieceActive(piece, piece % 2 == 0);
        geometry.SetPieceCutAway(piece, piece % 3 == 0);
    }
    EXPECT_EQ(DifferingTraces(geometry, random, 3000), 0);
}

INSTANTIATE_TEST_SUITE_P(EachLevel, StarterLevelTraces,
                         ::testing::Values("Tutorial", "StartSector", "Crossroads", "MilitiaCamp",
                                           "Orchard", "Quarry"));

}  // namespace
}  // namespace w9
