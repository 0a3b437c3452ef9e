// The designers' action graphs of the village run in the campaign: the sentry of the south
// checkpoint walks his round by his graph.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "ai/actiongraph/action_graph_runner.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "support/harness.h"
#include "support/village_campaign.h"

namespace w9 {
namespace {

constexpr int FramesPerSecond = 60;

Monster* Named(std::string_view name) {
    for (Monster* character : Characters()->InOrder())
        if (character->Name() == name) return character;
    return nullptr;
}

TEST(VillageGraphs, TheSouthSentryWalksHisRoundByHisGraph) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    Monster* sentry = Named("Teodor Vask");
    ASSERT_NE(sentry, nullptr);

    // The corners of his round about the checkpoint, each passed in turn.
    const float corners[][2] = {{-5, -56}, {-4, -63}, {-11, -62}, {-11, -58}};
    int reached = 0;
    for (int second = 0; second < 40 && reached < 4; ++second) {
        PlayUnpaused(game, FramesPerSecond);
        const Vector3 at = sentry->Position();
        if (std::hypot(at.X - corners[reached][0], at.Z - corners[reached][1]) < 1.5f) ++reached;
    }
    EXPECT_EQ(reached, 4) << "at " << sentry->Position().X << ", " << sentry->Position().Z;
    ActionGraphRunner* runner = GraphOf(*sentry);
    ASSERT_NE(runner, nullptr);
    EXPECT_TRUE(runner->IsRunning());
}

}  // namespace
}  // namespace w9
