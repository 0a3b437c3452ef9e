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
#include "menus/endgame/outro_screen.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "platform/system/virtual_keys.h"
#include "quest/quest_groups.h"
#include "scene/effects/effect_world.h"
#include "strategy/sector.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_world.h"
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

void WaitForTheFirstRounds(GameHarness& game) {
    Monster* hero = MainSelectedCharacter();
    ASSERT_NE(hero, nullptr);
    hero->SetPosition(GroundAt(31, 20));
    for (int frame = 0; frame < 3600; ++frame) {
        PlayUnpaused(game, 1);
        EffectWorld* effects = CurrentEffectWorld();
        if (effects && effects->FindNextByType(EffectType::Projectile)) return;
    }
    FAIL() << "nobody fired";
}

namespace {

OutroScreen* CurrentOutro() { return dynamic_cast<OutroScreen*>(CurrentScreen()); }

}  // namespace

void SeeTheVillageAfterTheFight(GameHarness& game) {
    // The hero's line and a little more, at 60 frames a second.
    constexpr int WaitFrames = 20 * 60;
    for (int i = 0; i < WaitFrames && !CurrentOutro(); ++i) {
        PlayUnpaused(game, 1);
    }
    ASSERT_NE(CurrentOutro(), nullptr);
    EXPECT_EQ(game.App().EndKind(), EndOfGame::None);
    EXPECT_EQ(game.App().EndArgument(), 2);
    EXPECT_TRUE(game.App().GameInProgress());
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_NE(CurrentOutro(), nullptr) << "frame " << frame;
        EXPECT_EQ(CurrentOutro()->FrameIndex(), frame);
        game.Press(VirtualKey::Space);
        game.RunFrames(1);
    }
    game.RunFrames(2);
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainHud);
    EXPECT_TRUE(IsLevelLoaded());
    EXPECT_TRUE(game.App().GameInProgress());
}

namespace {
// The strategic sides that own sectors.
constexpr int PlayerSideIndex = 0;
constexpr int MilitiaSideIndex = 1;
}  // namespace

void EnterSectorByOrder(GameHarness& game, const std::string& name) {
    StratWorld* world = StrategicWorld();
    ASSERT_NE(world, nullptr);
    StratSector* sector = world->FindSectorByName(name);
    ASSERT_NE(sector, nullptr) << name;
    ASSERT_FALSE(StratSquads().empty());
    StratSquad& squad = *StratSquads().front();
    squad.Position = {sector->X, sector->Y};
    ASSERT_EQ(squad.StartSectorEntry(sector, nullptr, 0, nullptr), sector->Id());
    for (int i = 0; i < 600 && !(CurrentLevel() && CurrentLevel()->SectorIndex() == sector->Id());
         ++i) {
        game.RunFrames(1);
    }
    ASSERT_NE(CurrentLevel(), nullptr);
    ASSERT_EQ(CurrentLevel()->SectorIndex(), sector->Id()) << name;
    // The quests hear of the sector in the frame after it loaded.
    PlayUnpaused(game, 2);
}

void TakeTheMilitiasSectors(GameHarness& game) {
    for (const char* name : {"Crossroads", "Camp"}) {
        ASSERT_NO_FATAL_FAILURE(EnterSectorByOrder(game, name));
        std::vector<Monster*> garrison = LivingEnemiesOfPlayer();
        ASSERT_FALSE(garrison.empty()) << name;
        StratSector* sector = StrategicWorld()->FindSectorByName(name);
        EXPECT_EQ(sector->OwnerSide, MilitiaSideIndex) << name;
        for (Monster* enemy : garrison) enemy->Die();
        PlayUnpaused(game, 2);
        EXPECT_EQ(sector->OwnerSide, PlayerSideIndex) << name;
        ASSERT_EQ(CurrentOutro(), nullptr) << name;
    }
    // The hero's word and ten seconds of game time.
    for (int i = 0; i < 20 * 60 && !CurrentOutro(); ++i) PlayUnpaused(game, 1);
    ASSERT_NE(CurrentOutro(), nullptr);
}

}  // namespace w9
