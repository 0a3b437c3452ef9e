// What a click would do is shown while the pointer moves, and finding it out changes nothing of
// the game: with the game paused the pointer goes over every kind of thing the village shows for
// a thousand frames, with and without the modifier keys, and the game's generator and every
// character stay exactly as they were.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/application.h"
#include "control/controller/player_controller.h"
#include "control/controller_mode.h"
#include "control/screen_projection.h"
#include "core/math/random.h"
#include "core/math/vector.h"
#include "items/item.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "monster/combat/combat.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "monster/weapon/weapon_in_hand.h"
#include "physics/ground_object.h"
#include "platform/system/events.h"
#include "platform/system/virtual_keys.h"
#include "support/character_state.h"
#include "support/harness.h"
#include "support/village_by_input.h"
#include "support/village_campaign.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

struct Target {
    const char* What;
    int X, Y;
};

class OrderPreviewTest : public VillageByInput {
protected:
    OrderPreviewTest() : VillageByInput(3) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartCampaignByClicks(true));
        hero = MainSelectedCharacter();
        ASSERT_NE(hero, nullptr);
        party = PlayerParty();
        ASSERT_EQ(party.size(), 3u);
        // A militiaman a few steps in front of the hero, and a rifle lying between them; then the
        // game stands paused.
        Vector3 ahead = hero->Position() + Vector3{4, 0, 1};
        std::vector<Monster*> militia = LivingEnemiesOfPlayer();
        ASSERT_FALSE(militia.empty());
        enemy = militia.front();
        enemy->CancelActions(CancelScope::All);
        enemy->SetPosition(GroundAt(ahead.X, ahead.Z));
        ASSERT_NE(hero->ItemInHand(), nullptr);
        const ItemType* rifle = &hero->ItemInHand()->Type();
        Vector3 between = hero->Position() + Vector3{2, 0, -1};
        dropped = DropItemToGround({}, std::make_unique<Item>(*rifle),
                                   GroundAt(between.X, between.Z) + Vector3{0, 0.3f, 0}, true);
        ASSERT_NE(dropped, nullptr);
        PlayUnpaused(game, 60);  // the rifle comes to rest
        FindPause()->SetPause(true);
        game.RunFrames(2);
        ASSERT_TRUE(FindPause()->IsPaused());
    }

    void Add(const char* what, const Vector3& point) {
        int x = 0, y = 0;
        if (ProjectToScreen(point, x, y)) targets.push_back({what, x, y});
    }

    Monster* hero = nullptr;
    Monster* enemy = nullptr;
    GroundObject* dropped = nullptr;
    std::vector<Monster*> party;
    std::vector<Target> targets;
};

TEST_F(OrderPreviewTest, APointerOverEveryKindOfTargetChangesNothing) {
    int x = 0, y = 0;
    if (BodyPointOnScreen(*enemy, x, y)) targets.push_back({"enemy", x, y});
    for (Monster* member : party)
        if (member != hero && BodyPointOnScreen(*member, x, y)) targets.push_back({"friend", x, y});
    if (BodyPointOnScreen(*hero, x, y)) targets.push_back({"the hero", x, y});
    Add("item on the ground", dropped->Position);
    Add("ground", GroundAt(hero->Position().X - 3, hero->Position().Z + 2));
    Add("far ground", GroundAt(hero->Position().X + 12, hero->Position().Z - 6));
    Level* level = CurrentLevel();
    ASSERT_NE(level, nullptr);
    for (int door = 0; door < level->DoorCount(); ++door)
        Add("door", level->Door(door).Box.Centre());
    int width = game.App().ScreenWidth(), height = game.App().ScreenHeight();
    targets.push_back({"sky", width / 2, 20});
    targets.push_back({"lower edge", width / 2, height - 5});

    const std::uint32_t generator = GameRandom().State();
    const std::vector<std::string> before = EveryCharacterState();
    const int modifiers[] = {0, VirtualKey::Shift, VirtualKey::Alt, VirtualKey::Control};
    for (int frame = 0; frame < 1000; ++frame) {
        const Target& target = targets[std::size_t(frame) % targets.size()];
        int modifier = modifiers[std::size_t(frame / int(targets.size())) % 4];
        if (modifier) game.Events().Push(KeyDown{modifier});
        // A pixel aside every other pass, so that the preview is made anew.
        game.Events().Push(MouseEvent{MouseMessage::Move, target.X + (frame / 2) % 2, target.Y});
        game.RunFrames(1);
        if (modifier) game.Events().Push(KeyUp{modifier});
        ASSERT_EQ(GameRandom().State(), generator) << target.What << " frame " << frame;
    }
    game.RunFrames(1);
    EXPECT_EQ(GameRandom().State(), generator);
    EXPECT_EQ(EveryCharacterState(), before);
}

// The click of the attack mode tried out on the militiaman: what the trigger draws (the length of
// a short or a tuned burst, the point on his body) comes from the preview's own copy of the
// generator, and the preview still tells the shots and their time; the man is given back as he
// was, his fire flag too.
TEST_F(OrderPreviewTest, AShotTriedOutOnAMilitiamanDrawsNothingFromTheGame) {
    int x = 0, y = 0;
    ASSERT_TRUE(BodyPointOnScreen(*enemy, x, y));
    game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
    game.RunFrames(2);
    PlayerController& controller = *FindPlayerController();
    ASSERT_EQ(controller.Mode(), ControllerMode::Attack);
    for (TriggerMode trigger : {TriggerMode::Single, TriggerMode::WeaponBurst,
                                TriggerMode::ShortBurst, TriggerMode::TunedBurst}) {
        hero->CursorBurstType = trigger;
        hero->FireDoneFlag = true;
        const std::uint32_t generator = GameRandom().State();
        const std::vector<std::string> before = EveryCharacterState();
        OrderPreview preview;
        controller.PreviewOrder(preview);
        EXPECT_EQ(preview.ActionKind, int(ActionKind::FireAtCharacter)) << int(trigger);
        EXPECT_GT(preview.Time, 0) << int(trigger);
        EXPECT_EQ(GameRandom().State(), generator) << int(trigger);
        EXPECT_EQ(EveryCharacterState(), before) << int(trigger);
    }
}

// One fight in the village on a seed: the party walks out into the field in front of the north
// patrol and the militia fight it for a minute; the generator's state after every frame, and
// every character at the end.
struct FightRecord {
    std::vector<std::uint32_t> Generator;
    std::vector<std::string> End;
    int Hurt = 0;  // characters with less health at the end than at the start
};

FightRecord PlayFight(std::uint32_t seed, bool sweepThePointer) {
    HarnessOptions options = BakedGameOptions();
    options.Seed = seed;
    GameHarness game{options};
    FightRecord record;
    StartVillageCampaign(game, 1);
    if (testing::Test::HasFatalFailure()) return record;
    int width = game.App().ScreenWidth(), height = game.App().ScreenHeight();
    game.Events().Push(MouseEvent{MouseMessage::Move, width / 2, height / 2});
    std::vector<std::pair<MonsterId, float>> health;
    for (const Monster* character : Characters()->InOrder())
        health.emplace_back(character->Id(), character->Body().Health);
    std::vector<Monster*> party = PlayerParty();
    for (std::size_t i = 0; i < party.size(); ++i)
        party[i]->AppendMoveTo(GroundAt(18, 82 + 2 * float(i)), int(MoveMode::Walk), 0);
    // The pointer sweeps the screen in a figure that crosses it every few seconds, inside a
    // margin where it scrolls nothing.
    constexpr int Margin = 60;
    int previews = 0;
    for (int frame = 0; frame < 3600; ++frame) {
        if (sweepThePointer) {
            int x = Margin + (frame * 7) % (width - 2 * Margin);
            int y = Margin + (frame * 5 + frame / 9) % (height - 2 * Margin);
            game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
        }
        PlayUnpaused(game, 1);
        if (FindPlayerController()->Preview().ActionKind != int(ActionKind::Wait)) ++previews;
        record.Generator.push_back(GameRandom().State());
    }
    if (sweepThePointer) {
        EXPECT_GT(previews, 100) << "the pointer brings up previews";
    }
    record.End = EveryCharacterState();
    for (const auto& [id, before] : health) {
        const Monster* character = FindMonsterById(id);
        record.Hurt += !character || character->Body().Health < before;
    }
    return record;
}

TEST(OrderPreviewFight, APointerSweepingTheScreenChangesNoDrawAndNoOutcome) {
    const std::uint32_t seed = 5;
    FightRecord still = PlayFight(seed, false);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    FightRecord swept = PlayFight(seed, true);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    ASSERT_EQ(still.Generator.size(), swept.Generator.size());
    for (std::size_t frame = 0; frame < still.Generator.size(); ++frame)
        ASSERT_EQ(still.Generator[frame], swept.Generator[frame]) << "frame " << frame;
    EXPECT_EQ(still.End, swept.End);
    EXPECT_EQ(still.Hurt, swept.Hurt);
    EXPECT_GT(still.Hurt, 0) << "the fight was fought";
}

}  // namespace
}  // namespace w9
