// A village patrol that sees the hero fights: its group takes up an attack plan, and its members
// leave their round to move on him, take cover and step out to fire.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ai/ai_group.h"
#include "ai/plans/plan.h"
#include "ai/squad_ai_state.h"
#include "ai/subplans/sub_plan.h"
#include "app/application.h"
#include "app/screen_switch.h"
#include "core/base/installed.h"
#include "gui/gui_window.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "quest/quest_groups.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

class PatrolAttackTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
        // An easy campaign keeps the patrol's rounds off the hero for his first kills; the fight
        // is watched without that help.
        SetEnemyKillCountdown(0);
    }

    void RunUnpaused(int frames) { PlayUnpaused(game, frames); }

    // The squad AI group of the character, or null.
    static AiGroup* GroupOf(const Monster& character) {
        SquadAiState* state = SquadAi();
        return state ? state->Group(character.SideIndex(), character.AssignedToGroup()) : nullptr;
    }

    GameHarness game{BakedGameOptions()};
};

TEST_F(PatrolAttackTest, APatrolThatSeesTheHeroAttacksAndMovesOnHim) {
    // The north patrol sets out south from round (39, 52) in the fields; the hero waits on its
    // way, 30 m ahead of it, in plain view.
    ASSERT_EQ(QuestGroups().Groups().size(), 2u);
    std::vector<Monster*> patrol = NorthPatrol();
    ASSERT_EQ(patrol.size(), 4u);
    Monster* hero = MainSelectedCharacter();
    ASSERT_NE(hero, nullptr);
    hero->SetPosition(GroundAt(31, 20));

    // Within half a minute the patrol knows of him and fights.
    AiGroup* group = nullptr;
    for (int frame = 0; frame < 1800; ++frame) {
        RunUnpaused(1);
        group = GroupOf(*patrol.front());
        if (group && group->TopPlan() && group->TopPlan()->State() == PlanState::Fighting) break;
    }
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->TopPlan(), nullptr);
    ASSERT_EQ(group->TopPlan()->State(), PlanState::Fighting);
    EXPECT_FALSE(group->TopPlan()->SubPlans().empty()) << "the members are given their parts";

    // In the ten seconds after, some of them close in on him, or their fire from where they
    // stand finds him first.
    std::vector<float> before;
    for (Monster* member : patrol) before.push_back(Length(member->Position() - hero->Position()));
    float health = hero->Body().Health;
    RunUnpaused(600);
    float closedIn = 0;
    for (std::size_t i = 0; i < patrol.size(); ++i)
        closedIn = std::max(closedIn, before[i] - Length(patrol[i]->Position() - hero->Position()));
    EXPECT_TRUE(closedIn > 1.0f || hero->Body().Health < health) << closedIn;
}

}  // namespace
}  // namespace w9
