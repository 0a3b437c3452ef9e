#include "support/village_campaign.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/application.h"
#include "app/screen_switch.h"
#include "core/base/installed.h"
#include "core/settings/game_complexity.h"
#include "gui/gui_window.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "quest/quest_groups.h"
#include "support/baked_game.h"
#include "world/game_mode.h"
#include "world/pause_state.h"

namespace w9 {

HarnessOptions BakedGameOptions() {
    HarnessOptions options;
    options.Source = BakedStarterData();
    return options;
}

void StandInForTheHud() {
    ScreenSwitcher& screens = Installed<ScreenSwitcher>::Get();
    if (!screens.Has(ScreenId::MainHud)) {
        screens.Register(ScreenId::MainHud,
                         {[] { return std::make_unique<GuiWindow>(int(ScreenId::MainHud)); }, {}});
    }
}

void StartVillageCampaign(GameHarness& game, int difficulty) {
    ASSERT_TRUE(game.Start());
    StandInForTheHud();
    game.RunFrames(1);
    if (difficulty >= 0) Installed<GameComplexity>::Get().Apply(difficulty);
    FindGameMode()->SetType(GameType::Campaign);
    game.App().PostNewGame();
    game.RunFrames(3);
    ASSERT_TRUE(IsLevelLoaded());
    ASSERT_EQ(FindGameMode()->Type(), GameType::Campaign);
}

std::vector<Monster*> PlayerParty() {
    std::vector<Monster*> party;
    for (int id : PlayerSideCharacters())
        if (Monster* character = FindMonsterById(MonsterId{id})) party.push_back(character);
    return party;
}

std::vector<Monster*> LivingEnemiesOfPlayer() {
    std::vector<Monster*> hostile;
    int local = LocalSideIndex();
    for (Monster* character : CharactersInSideOrder())
        if (character->HasSide() && !character->IsDead() &&
            RelationBetweenSides(local, character->SideIndex()) == Relation::Enemy)
            hostile.push_back(character);
    return hostile;
}

std::vector<Monster*> NorthPatrol() {
    std::vector<Monster*> patrol;
    const auto& groups = QuestGroups().Groups();
    if (groups.empty()) return patrol;
    // The group made first lies last.
    for (std::int32_t member : groups.back().Members)
        if (Monster* character = FindMonsterById(MonsterId{member})) patrol.push_back(character);
    return patrol;
}

std::vector<Monster*> Living(const std::vector<Monster*>& characters) {
    std::vector<Monster*> living;
    for (Monster* character : characters)
        if (!character->IsDead()) living.push_back(character);
    return living;
}

Vector3 GroundAt(float x, float z) {
    constexpr std::uint32_t GroundMask = 0x409F;
    TraceResult ground;
    Level* level = CurrentLevel();
    if (level && level->TraceSegment({x, 50, z}, {x, -50, z}, GroundMask, 0, ground))
        return ground.Point;
    return {x, 0, z};
}

void PlayUnpaused(GameHarness& game, int frames) {
    for (int frame = 0; frame < frames && game.App().Running(); ++frame) {
        FindPause()->SwitchAllOff();
        game.RunFrames(1);
    }
}

}  // namespace w9
