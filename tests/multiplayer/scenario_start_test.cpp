// The start of a network match on the baked village: the roles of the sides become characters
// with ids in slot order, colours make friends and enemies, a computer side's soldiers follow its
// AI level and make their AI groups, and the host, ready with the computer, starts the match. On
// the farm the trophy and the scenario's items are laid out and the computer makes for the trophy.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "ai/ai_group.h"
#include "ai/squad_ai_state.h"
#include "app/application.h"
#include "control/controller/context_menu.h"
#include "control/hud/main_hud.h"
#include "gui/edit_box.h"
#include "gui/gui_control.h"
#include "gui/message_box.h"
#include "items/container.h"
#include "items/item.h"
#include "items/item_database.h"
#include "level/level_frame.h"
#include "menus/multiplayer/statistics_window.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "monster/vitals/stimulant.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/item_messages.h"
#include "multiplayer/match/match_start.h"
#include "multiplayer/match/match_step.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/network_game.h"
#include "multiplayer/replay/gameplay_recorder.h"
#include "multiplayer/scenario/scenario.h"
#include "multiplayer/scenario/scenario_start.h"
#include "multiplayer/side_manager.h"
#include "multiplayer/wire/message_processing.h"
#include "physics/ground_object.h"
#include "platform/system/virtual_keys.h"
#include "render/textures/texture_resource.h"
#include "strategy/screens/strategic_map_screen.h"
#include "support/harness.h"
#include "support/network_messages.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"
#include "world/game_requests.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

TEST(ScenarioStart, AComputerSidesSkillsAndGroupsFollowItsLevelAndSize) {
    struct Case {
        int Value, AiLevel, Scaled;
    };
    // The single-precision 0.9 lies just below 0.9: 50 and 60 lose a point more than by hand.
    for (Case c : {Case{50, 2, 55}, Case{50, 0, 44}, Case{60, 0, 53}, Case{60, 2, 66},
                   Case{60, 1, 60}, Case{60, 255, 60}}) {
        EXPECT_EQ(ScaleSkillForAiLevel(c.Value, c.AiLevel), c.Scaled)
            << c.Value << " " << c.AiLevel;
    }
    std::vector<MonsterId> five{MonsterId{0}, MonsterId{1}, MonsterId{2}, MonsterId{3},
                                MonsterId{4}};
    auto groups = SplitIntoAiGroups(five);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0], (std::vector<MonsterId>{MonsterId{0}, MonsterId{3}}));
    EXPECT_EQ(groups[1], (std::vector<MonsterId>{MonsterId{1}, MonsterId{4}}));
    EXPECT_EQ(groups[2], (std::vector<MonsterId>{MonsterId{2}}));
    EXPECT_EQ(SplitIntoAiGroups(std::span<const MonsterId>{}).size(), 1u);
}

class ScenarioStartInTheVillage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Start());
        game.RunFrames(1);
        std::optional<Scenario> scenario = LoadScenarioFile(file);
        ASSERT_TRUE(scenario);
        sides().CurrentScenario() = *scenario;
        SetNetworkRole(NetworkRole::Server);
        computer = sides().AddSide(true);
        ASSERT_EQ(computer, 1);
    }

    void StartMatch() {
        FindGameMode()->SetType(GameType::Multiplayer);
        SetNetworkGameState(NetworkGameState::Starting);
        game.App().PostNewGame();
        // The new game runs at the end of the frame: what the start made is seen before the AI
        // and the sighting of the next frames change it.
        game.RunFrames(1);
        ASSERT_TRUE(IsLevelLoaded());
    }

    static SideManager& sides() { return *Sides(); }
    static Monster& Character(int id) {
        Monster* found = FindMonsterById(MonsterId{id});
        EXPECT_NE(found, nullptr) << id;
        return *found;
    }

    GameHarness game{BakedGameOptions()};
    const char* file = "Scenarios\\VillageFight.w9s";
    int computer = -1;
};

TEST_F(ScenarioStartInTheVillage, RolesBecomeCharactersInSlotOrderAndTheHostStartsTheMatch) {
    sides().Side(0)->Player.AssignedToRole = 0;
    sides().Side(computer)->Player.AssignedToRole = 1;
    sides().Side(computer)->AiLevel = 0;
    sides().CurrentScenario().Roles[0].SoldierEnabled[1] = false;
    ASSERT_NO_FATAL_FAILURE(StartMatch());
    EXPECT_EQ(SideRelation(0, computer), Relation::Enemy);

    const std::vector<RosterEntry>& roster = sides().Roster();
    ASSERT_EQ(roster.size(), 2u);
    EXPECT_EQ(roster[0].FirstId, 0);
    EXPECT_EQ(roster[0].LastId, 2);
    EXPECT_EQ(roster[1].FirstId, 3);
    EXPECT_EQ(roster[1].LastId, 6);
    EXPECT_EQ(roster[1].Name, "East road") << "a computer side takes its role's name";
    EXPECT_EQ(Character(0).Name(), "Dara Voss");
    EXPECT_EQ(Character(1).Name(), "Tomas Rell") << "the slot left out is skipped";
    EXPECT_EQ(Character(3).Name(), "Mira Sten");
    EXPECT_EQ(Character(3).SideIndex(), computer);

    EXPECT_EQ(Character(0).Skills()[Skill::STR], 60);
    EXPECT_EQ(Character(3).Skills()[Skill::STR], 53) << "AI level 0 makes 60 into 53";
    EXPECT_TRUE(Character(0).VisibleToSide(0));
    EXPECT_FALSE(Character(3).VisibleToSide(0)) << "an enemy is hidden until seen";
    EXPECT_NE(Character(3).NameLabel(), nullptr);
    EXPECT_NE(Character(0).ItemInHand(), nullptr) << "the rifle is in the hands";
    // Every soldier shows a face on the portraits and the match's figures.
    for (const RosterEntry& entry : roster)
        for (int id = entry.FirstId; id <= entry.LastId; ++id) {
            const TextureResource* face = Character(id).FacePicture();
            EXPECT_TRUE(face && !face->Failed) << Character(id).Name();
            EXPECT_NE(Character(id).FaceDisabledPicture(), nullptr) << Character(id).Name();
        }

    // Four soldiers make three groups, of two, one and one.
    SideAiState* ai = SquadAi() ? SquadAi()->Side(computer) : nullptr;
    ASSERT_NE(ai, nullptr);
    std::vector<std::size_t> sizes;
    for (int index = 0; index < int(ai->Groups.size()); ++index)
        if (const AiGroup* group = ai->Group(index)) sizes.push_back(group->Members().size());
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 1, 2}));

    // The host's side and the computer's are ready at once: the match runs in the tactical view.
    game.RunFrames(2);
    EXPECT_EQ(CurrentNetworkGameState(), NetworkGameState::Playing);
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainHud);
}

TEST_F(ScenarioStartInTheVillage, EveryMatchIsRecordedAndTheFiguresAskWhetherToKeepIt) {
    sides().Side(0)->Player.AssignedToRole = 0;
    sides().Side(computer)->Player.AssignedToRole = 1;
    ASSERT_NO_FATAL_FAILURE(StartMatch());
    game.RunFrames(2);
    ASSERT_EQ(CurrentNetworkGameState(), NetworkGameState::Playing);
    ASSERT_TRUE(IsRecording()) << "the match is recorded from its start";
    EXPECT_FALSE(RecordAwaitsChoice()) << "not while the match runs";
    // The name box starts with the record's own name; a name that is no plain file name gives
    // the next numbered one.
    struct Case {
        bool Keep;
        std::string Typed;
        std::string Kept;
    };
    const Case cases[] = {{true, "", ""},
                          {false, "", ""},
                          {true, "Village rematch", "Village rematch"},
                          {true, "..\\..\\Escaped", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed + (c.Keep ? " kept" : " let go"));
        if (!IsRecording()) {
            Recorder().SetName(std::nullopt);
            Recorder().StartRecording();
        }
        game.RunFrames(5);
        std::string numbered = Recorder().Name();
        SetNetworkGameState(NetworkGameState::None);
        ASSERT_TRUE(RecordAwaitsChoice());
        StatisticsWindow window;
        ASSERT_NE(window.NameBox(), nullptr) << "after the match the record may be kept";
        EXPECT_EQ(window.NameBox()->Text(), numbered);
        EXPECT_TRUE(window.KeepsRecord()) << "the keep button starts down";
        if (!c.Typed.empty()) window.NameBox()->SetText(c.Typed);
        if (!c.Keep) ClickControl(*window.KeepButton());
        window.OnModalEnd();
        EXPECT_FALSE(IsRecording());
        std::string name = c.Typed.empty() ? numbered : c.Kept;
        if (name.empty()) {
            name = Recorder().Name();
            EXPECT_EQ(name.find_first_of("\\/."), std::string::npos) << name;
        }
        EXPECT_EQ(Recorder().Name(), name);
        std::filesystem::path folder = game.Folder() / "Saves" / "GamePlay";
        EXPECT_EQ(std::filesystem::exists(folder / (name + ".rsv")), c.Keep);
        EXPECT_FALSE(std::filesystem::exists(game.Folder() / "Escaped.rsv"));
        EXPECT_FALSE(std::filesystem::exists(game.Folder() / "Saves" / "Escaped.rsv"));
        SetNetworkGameState(NetworkGameState::Playing);
    }
    StatisticsWindow during;
    EXPECT_EQ(during.NameBox(), nullptr) << "not while the match runs";
}

TEST(StatisticsTabs, TabGoesToTheNextSideOfTheRosterAndWraps) {
    // (selected, roster count) -> next
    const int cases[][3] = {{0, 3, 1}, {1, 3, 2}, {2, 3, 0},  {-1, 3, 0},
                            {0, 1, 0}, {7, 8, 0}, {0, 0, -1}, {5, 12, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(NextStatisticsPage(c[0], c[1]), c[2]) << c[0] << " of " << c[1];
}

TEST_F(ScenarioStartInTheVillage, ADeadMansBelongingsFallAboutHimAndHeKeepsWhatHeWears) {
    sides().Side(0)->Player.AssignedToRole = 0;
    sides().Side(computer)->Player.AssignedToRole = 1;
    ASSERT_NO_FATAL_FAILURE(StartMatch());
    game.RunFrames(2);
    ASSERT_EQ(CurrentNetworkGameState(), NetworkGameState::Playing);
    Monster& dead = Character(0);
    ASSERT_NE(dead.ItemInHand(), nullptr);
    std::vector<std::string> carried;
    for (const Item* item : BelongingsToThrow(dead)) carried.push_back(item->Type().Name);
    ASSERT_FALSE(carried.empty());
    auto lyingNear = [&](const Vector3& at) {
        std::vector<std::string> names;
        for (const std::unique_ptr<PhysicsBody>& body : FindBodyLists()->GroundObjects.Bodies()) {
            const auto* object =
                body->IsGroundObject() ? static_cast<GroundObject*>(body.get()) : nullptr;
            if (object && object->GetItem() && VectorDistance(object->Position, at) < 3)
                names.push_back(object->GetItem()->Type().Name);
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    std::vector<std::string> before = lyingNear(dead.Position());

    dead.Die();
    game.RunFrames(120);
    ASSERT_TRUE(dead.IsDead());
    EXPECT_TRUE(BelongingsToThrow(dead).empty()) << "he carries nothing more";
    EXPECT_EQ(dead.ItemInHand(), nullptr);
    std::vector<std::string> after = lyingNear(dead.Position());
    std::vector<std::string> expected = before;
    expected.insert(expected.end(), carried.begin(), carried.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(after, expected) << "everything he carried lies about him";
}

// A pin pulled in the pockets: the server arms the grenade as a hidden live object under a new
// id that goes with the man and tells the players, the pocket keeps its likeness, and the
// grenade goes off in his hands when its fuse has burnt. A player names only its own men; a
// client arms what the server armed under the server's id, and a refusal ends its wait.
TEST_F(ScenarioStartInTheVillage, APulledPinArmsTheGrenadeWhereItLiesAndItGoesOffThere) {
    sides().Side(0)->Player.AssignedToRole = 0;
    sides().Side(computer)->Player.AssignedToRole = 1;
    ASSERT_NO_FATAL_FAILURE(StartMatch());
    game.RunFrames(2);
    ASSERT_EQ(CurrentNetworkGameState(), NetworkGameState::Playing);
    test::CapturingOutlet outlet;
    MessageOutlet* previous = InstallMessageOutlet(&outlet);
    Monster& man = Character(sides().Roster()[0].FirstId);
    auto give = [&]() -> Item* {
        auto grenade = std::make_unique<Item>(*FindItemTypeByName("RG-4 Grenade"));
        Item* given = grenade.get();
        return man.Inventory()->Put(grenade) ? given : nullptr;
    };
    Item* grenade = give();
    ASSERT_NE(grenade, nullptr);
    ItemLocation where = DescribeItemLocation(*grenade, man);
    ASSERT_NE(where.PocketKind, 0);
    EXPECT_TRUE(MayArmInPockets(*grenade));
    ASSERT_NE(man.ItemInHand(), nullptr);
    EXPECT_FALSE(MayArmInPockets(*man.ItemInHand())) << "his rifle has no pin";

    // What has no pin is refused, and the asker hears so.
    ItemLocation hands = DescribeItemLocation(*man.ItemInHand(), man);
    MessageNode noPin = BuildItemCommandMessage(man.Id().Value, -1, hands);
    noPin.Sender = 0;
    EXPECT_FALSE(ApplyMessage(noPin));
    ASSERT_EQ(outlet.Sent.size(), 1u);
    EXPECT_EQ(outlet.Sent[0].first, 0);
    EXPECT_EQ(outlet.Sent[0].second, noPin.Packed());
    outlet.Sent.clear();

    // A player of another side cannot pull it.
    MessageNode forged = BuildItemCommandMessage(man.Id().Value, -1, where);
    forged.Sender = std::uint8_t(computer);
    EXPECT_FALSE(ApplyMessage(forged));
    EXPECT_FALSE(IsItemFlagged(*grenade, 1));

    std::int32_t id = FindBodyLists()->NextGroundObjectId;  // the id the server gives next
    ASSERT_TRUE(RequestItemCommand(man, *grenade));
    EXPECT_TRUE(IsItemFlagged(*grenade, 1)) << "the likeness names the live object";
    EXPECT_EQ(grenade->Explosive->GroundObjectId, id);
    const PhysicsBody* body = FindBodyLists()->GroundObjects.FindById(id);
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(body->IsGroundObject());
    const auto& live = static_cast<const GroundObject&>(*body);
    EXPECT_TRUE(live.Hidden);
    EXPECT_EQ(live.Master, man.Id());
    ASSERT_EQ(outlet.Sent.size(), 1u);
    EXPECT_EQ(outlet.Sent[0].first, -1) << "every player hears of it";
    EXPECT_EQ(outlet.Sent[0].second, BuildItemCommandMessage(man.Id().Value, id, where).Packed());
    EXPECT_FALSE(MayArmInPockets(*grenade));
    EXPECT_FALSE(RequestItemCommand(man, *grenade)) << "a pin is pulled once";

    // A client: a refusal ends the wait; the server's word arms its copy under the server's id.
    SetNetworkRole(NetworkRole::Client);
    Item* second = give();
    ASSERT_NE(second, nullptr);
    ItemLocation secondAt = DescribeItemLocation(*second, man);
    outlet.Sent.clear();
    ASSERT_TRUE(RequestItemCommand(man, *second));
    EXPECT_EQ(man.PendingItem, second) << "it waits for the server";
    EXPECT_FALSE(IsItemFlagged(*second, 1));
    ASSERT_EQ(outlet.Sent.size(), 1u);
    EXPECT_EQ(outlet.Sent[0].first, 0) << "asked of the server";
    MessageNode refused = BuildItemCommandMessage(man.Id().Value, -1, secondAt);
    refused.Sender = 0;
    EXPECT_FALSE(ApplyMessage(refused));
    EXPECT_EQ(man.PendingItem, nullptr);
    EXPECT_FALSE(IsItemFlagged(*second, 1));
    MessageNode armed = BuildItemCommandMessage(man.Id().Value, 90000, secondAt);
    armed.Sender = 0;
    EXPECT_TRUE(ApplyMessage(armed));
    EXPECT_EQ(second->Explosive->GroundObjectId, 90000);
    EXPECT_NE(FindBodyLists()->GroundObjects.FindById(90000), nullptr);
    SetNetworkRole(NetworkRole::Server);
    InstallMessageOutlet(previous);

    // The fuse burns in his pockets, and the grenade goes off with him. Only the place of the
    // likeness is looked at: once gone it is no more.
    auto carried = [&] {
        for (const Pocket& pocket : man.Inventory()->Pockets())
            for (const PlacedItem& placed : pocket.Items())
                if (placed.Held.get() == grenade) return true;
        return false;
    };
    float health = man.Body().Health;
    for (int frame = 0; frame < 30 * 10 && carried(); ++frame) game.RunFrames(1);
    EXPECT_FALSE(carried()) << "it has gone off";
    game.RunFrames(30);  // the blast and its fragments reach him
    EXPECT_TRUE(man.IsDead() || man.Body().Health < health || !man.Body().Wounds.empty());
}

// A stimulant from the soldier's vest, used from its menu: the server gives it at once and tells
// every player; a client asks the server and takes it when the server's word comes. A player
// names only its own men, and a place that holds no stimulant changes nothing.
TEST_F(ScenarioStartInTheVillage, AStimulantIsTakenOnTheServersWordOnEveryMachine) {
    sides().Side(0)->Player.AssignedToRole = 0;
    sides().Side(computer)->Player.AssignedToRole = 1;
    ASSERT_NO_FATAL_FAILURE(StartMatch());
    game.RunFrames(2);
    test::CapturingOutlet outlet;
    MessageOutlet* previous = InstallMessageOutlet(&outlet);
    Monster& man = Character(sides().Roster()[0].FirstId);
    ASSERT_EQ(MainSelectedCharacter(), &man);
    Item* stim = nullptr;
    for (const Pocket& pocket : man.Inventory()->Pockets())
        for (const PlacedItem& placed : pocket.Items())
            if (placed.Held->Type().Name == "Stim Injector") stim = placed.Held.get();
    ASSERT_NE(stim, nullptr) << "the scenario gives one";
    ASSERT_TRUE(IsUsableStimulant(*stim));
    EXPECT_FALSE(IsUsableStimulant(*man.ItemInHand()));
    std::vector<MenuEntry> entries = BuildItemMenu(*stim, &man);
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                            [](const MenuEntry& e) { return e.Command == MenuCommand::Use; }));
    ItemLocation where = DescribeItemLocation(*stim, man);
    MonsterBody& body = man.Body();
    auto tire = [&] { body.ChangeEnergy(0.2f * body.MaxEnergy); };

    // Another side's player, and an empty place: nothing.
    tire();
    MessageNode forged = BuildItemUseMessage(man.Id().Value, where);
    forged.Sender = std::uint8_t(computer);
    EXPECT_FALSE(ApplyMessage(forged));
    ItemLocation empty = where;
    empty.X = 7;
    MessageNode nothing = BuildItemUseMessage(man.Id().Value, empty);
    nothing.Sender = 0;
    EXPECT_FALSE(ApplyMessage(nothing));
    EXPECT_FLOAT_EQ(body.Energy, 0.2f * body.MaxEnergy);
    EXPECT_TRUE(outlet.Sent.empty());

    ASSERT_TRUE(RequestStimulant(man, *stim));
    EXPECT_FLOAT_EQ(body.Energy, 0.7f * body.MaxEnergy) << "half his energy back";
    EXPECT_EQ(stim->UseCount, 1);
    ASSERT_EQ(outlet.Sent.size(), 1u);
    EXPECT_EQ(outlet.Sent[0].first, -1) << "every player hears of it";
    EXPECT_EQ(outlet.Sent[0].second, BuildItemUseMessage(man.Id().Value, where).Packed());

    // A client asks and changes nothing until the server's word.
    SetNetworkRole(NetworkRole::Client);
    tire();
    outlet.Sent.clear();
    ASSERT_TRUE(RequestStimulant(man, *stim));
    EXPECT_FLOAT_EQ(body.Energy, 0.2f * body.MaxEnergy);
    ASSERT_EQ(outlet.Sent.size(), 1u);
    EXPECT_EQ(outlet.Sent[0].first, 0) << "asked of the server";
    MessageNode given = BuildItemUseMessage(man.Id().Value, where);
    given.Sender = 0;
    EXPECT_TRUE(ApplyMessage(given));
    EXPECT_FLOAT_EQ(body.Energy, 0.7f * body.MaxEnergy);
    EXPECT_EQ(stim->UseCount, 2);
    SetNetworkRole(NetworkRole::Server);
    InstallMessageOutlet(previous);
}

TEST_F(ScenarioStartInTheVillage, ASideOutOfPauseTimeHoldsGrenadesWhereTheRulesPunishIt) {
    sides().Side(0)->Player.AssignedToRole = 0;
    sides().Side(computer)->Player.AssignedToRole = 1;
    ASSERT_NO_FATAL_FAILURE(StartMatch());
    game.RunFrames(2);
    auto held = [&](int side) {
        std::vector<std::string> names;
        for (MonsterId id : sides().Members(side))
            if (const Item* item = Character(id.Value).ItemInHand())
                names.push_back(item->Type().Name);
        return names;
    };
    std::vector<std::string> before = held(0);
    ASSERT_FALSE(before.empty());
    AnnounceRealTime();
    EXPECT_EQ(held(0), before) << "without the penalty the hands keep what they hold";
    sides().CurrentScenario().Rules.PauseOutPenalty = true;
    AnnounceRealTime();
    EXPECT_EQ(held(0), std::vector<std::string>(before.size(), std::string(PenaltyGrenadeType)));
    EXPECT_NE(held(computer), held(0)) << "only the side out of time";
}

TEST_F(ScenarioStartInTheVillage, AHostWithoutARoleWatchesEveryoneInTheRolesColours) {
    int second = sides().AddSide(true);
    sides().Side(computer)->Player.AssignedToRole = 0;
    sides().Side(second)->Player.AssignedToRole = 1;
    ASSERT_NO_FATAL_FAILURE(StartMatch());
    EXPECT_EQ(sides().Roster().size(), 2u);
    for (int id = 0; id < 8; ++id) {
        EXPECT_TRUE(Character(id).VisibleToSide(0)) << id;
        EXPECT_NE(Character(id).NameLabel(), nullptr) << id;
    }
    EXPECT_EQ(SideRelation(computer, second), Relation::Enemy);
    game.RunFrames(2);
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MultiplayerCountdown);
}

// The match starts with the pause time that the lobby set: with it, the HUD's map button opens
// the map screen.
TEST_F(ScenarioStartInTheVillage, TheLobbysPauseTimeIsEverySidesBudgetAndOpensTheMap) {
    sides().Side(0)->Player.AssignedToRole = 0;
    sides().Side(computer)->Player.AssignedToRole = 1;
    ASSERT_EQ(sides().CurrentScenario().Rules.PauseTime, 60);
    ASSERT_NO_FATAL_FAILURE(StartMatch());
    game.RunFrames(2);
    ASSERT_EQ(FindGameMode()->Screen(), ScreenId::MainHud);
    EXPECT_FALSE(FindPause()->IsLocalBudgetExhausted());
    EXPECT_FLOAT_EQ(FindPause()->Budget(0), 60);
    EXPECT_NEAR(FindPause()->RemainingBudget(0), 60, 0.5f);
    const GuiControl& button = *MainHudWindow()->Slot(HudSlot::StrategicMap);
    game.Click(button.X + button.Width / 2, button.Y + button.Height / 2);
    game.RunFrames(2);
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::StrategicMap);
}

// The host that loads its level last starts the match at the end of the load: the seconds the
// load took are not the match's, neither on its clock (which the players' machines would run
// ahead of until the next clock message) nor of the pause time.
TEST_F(ScenarioStartInTheVillage, TheMatchClockStartsAfterTheLoadThatBeganTheMatch) {
    sides().Side(0)->Player.AssignedToRole = 0;
    sides().Side(computer)->Player.AssignedToRole = 1;
    ASSERT_NO_FATAL_FAILURE(StartMatch());
    ASSERT_EQ(CurrentNetworkGameState(), NetworkGameState::Playing) << "started with the load";
    const ScenarioRules& rules = sides().CurrentScenario().Rules;
    ASSERT_EQ(rules.TimeLimit, 900);
    game.Clock().Advance(std::int64_t(10e9));  // the load took ten seconds
    game.RunFrames(1);
    EXPECT_GT(rules.TimeLimit, 900 - 0.5f);
    EXPECT_NEAR(FindPause()->RemainingBudget(0), 60, 0.5f);
    float started = rules.TimeLimit;
    game.RunFrames(30);
    EXPECT_NEAR(started - rules.TimeLimit, 30 * BakedGameOptions().FrameSeconds, 0.01f)
        << "then it runs with the frames";
}

// A match in slow motion: a pause slows the game instead of stopping it. A game of one's own that
// follows pauses as ever.
TEST_F(ScenarioStartInTheVillage, AMatchsSlowMotionEndsWithIt) {
    sides().Side(0)->Player.AssignedToRole = 0;
    sides().Side(computer)->Player.AssignedToRole = 1;
    sides().CurrentScenario().Rules.SlowMotion = true;
    sides().CurrentScenario().Rules.SlowMotionScale = 0.25f;
    ASSERT_NO_FATAL_FAILURE(StartMatch());
    EXPECT_TRUE(FindPause()->SlowMotionMode());
    EXPECT_FLOAT_EQ(FindPause()->SlowFactor(), 0.25f);
    CloseNetworkTransport();
    SetNetworkGameState(NetworkGameState::None);
    FindGameMode()->SetType(GameType::Campaign);
    game.App().PostNewGame();
    game.RunFrames(1);
    EXPECT_FALSE(FindPause()->SlowMotionMode());
}

// A side with no pause time stays in the match: the HUD's map button shows the map inside the
// HUD, over the level, and hides it again, as Escape does; once given pause time it opens the map.
TEST_F(ScenarioStartInTheVillage, WithoutPauseTimeTheMapButtonShowsTheMapInsideTheHud) {
    sides().Side(0)->Player.AssignedToRole = 0;
    sides().Side(computer)->Player.AssignedToRole = 1;
    sides().CurrentScenario().Rules.PauseTime = 0;
    ASSERT_NO_FATAL_FAILURE(StartMatch());
    game.RunFrames(2);
    ASSERT_EQ(FindGameMode()->Screen(), ScreenId::MainHud);
    MainHud* hud = MainHudWindow();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(FindPause()->IsLocalBudgetExhausted());
    const GuiControl& button = *hud->Slot(HudSlot::StrategicMap);
    auto clickMap = [&] {
        game.Click(button.X + button.Width / 2, button.Y + button.Height / 2);
        game.RunFrames(2);
    };
    clickMap();
    EXPECT_TRUE(hud->OverviewShown());
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainHud);
    EXPECT_EQ(CurrentStrategicMap(), nullptr) << "no map screen opens";
    clickMap();
    EXPECT_FALSE(hud->OverviewShown());
    clickMap();
    game.Press(VirtualKey::Escape);
    game.RunFrames(1);
    EXPECT_FALSE(hud->OverviewShown());
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainHud) << "Escape closed only the overview";

    FindPause()->AddBudget(60);
    clickMap();
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::StrategicMap)
        << "the map screen took the HUD's place";
}

// The trophy match on the farm, its host against a computer side.
class ScenarioStartOnTheFarm : public ScenarioStartInTheVillage {
protected:
    ScenarioStartOnTheFarm() { file = "Scenarios\\FarmTrophy.w9s"; }

    static std::vector<const GroundObject*> LyingItems(std::string_view type) {
        std::vector<const GroundObject*> found;
        for (const std::unique_ptr<PhysicsBody>& body : FindBodyLists()->GroundObjects.Bodies()) {
            const auto* object =
                body->IsGroundObject() ? static_cast<GroundObject*>(body.get()) : nullptr;
            if (object && object->GetItem() && object->GetItem()->Type().Name == type)
                found.push_back(object);
        }
        return found;
    }
};

TEST_F(ScenarioStartOnTheFarm, TheTrophyLiesAtOneOfItsPlacesAndTheComputerGoesForIt) {
    sides().Side(0)->Player.AssignedToRole = 0;
    sides().Side(computer)->Player.AssignedToRole = 1;
    ASSERT_NO_FATAL_FAILURE(StartMatch());
    game.RunFrames(2);
    ASSERT_EQ(CurrentNetworkGameState(), NetworkGameState::Playing);

    // The trophy takes the id that the start names, and its place is drawn from that.
    std::vector<const GroundObject*> trophies = LyingItems(TrophyItemName);
    ASSERT_EQ(trophies.size(), 1u);
    std::int32_t start = trophies[0]->Id();
    const ScenarioRules& rules = sides().CurrentScenario().Rules;
    const Vector3& place = rules.InitialPlaces[std::size_t(TrophyPlaceIndex(start, 3))];
    EXPECT_NEAR(trophies[0]->Position.X, place.X, 0.5f);
    EXPECT_NEAR(trophies[0]->Position.Z, place.Z, 0.5f);
    EXPECT_EQ(rules.TrophyOwner, NoOwner);
    EXPECT_EQ(rules.TimeLeftToOwn, rules.TimeToOwn);
    // The scenario's own items lie on the ground after the trophy.
    ASSERT_EQ(LyingItems("Field Medikit").size(), 1u);
    ASSERT_EQ(LyingItems("RG-4 Grenade").size(), 1u);
    EXPECT_GT(LyingItems("Field Medikit")[0]->Id(), start);

    // Every group of the computer side makes for the trophy's place.
    SideAiState* ai = SquadAi() ? SquadAi()->Side(computer) : nullptr;
    ASSERT_NE(ai, nullptr);
    int groups = 0;
    for (int index = 0; index < int(ai->Groups.size()); ++index) {
        const AiGroup* group = ai->Group(index);
        if (!group) continue;
        ++groups;
        ASSERT_FALSE(group->Behaviour().Route.empty());
        const Vector3& last = group->Behaviour().Route.back().Get()->Position;
        EXPECT_EQ(last.X, place.X);
        EXPECT_EQ(last.Z, place.Z);
    }
    EXPECT_GT(groups, 0);
}

TEST(TrophyPlace, EveryPeerDrawsTheSamePlaceFromTheStartAndEveryPlaceCanCome) {
    std::vector<int> seen(3, 0);
    for (std::int32_t start = 0; start < 60; ++start) {
        int place = TrophyPlaceIndex(start, 3);
        ASSERT_GE(place, 0);
        ASSERT_LT(place, 3);
        EXPECT_EQ(place, TrophyPlaceIndex(start, 3));
        ++seen[std::size_t(place)];
    }
    for (int count : seen) EXPECT_GT(count, 0);
    EXPECT_EQ(TrophyPlaceIndex(12345, 1), 0);
}

}  // namespace
}  // namespace w9
