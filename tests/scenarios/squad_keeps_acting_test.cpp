// The squad ordered about in the village by keys and clicks for a long while, as a restless
// player does: everyone sent to one spot so that they walk into each other, one man at a time
// sent past the others, pose keys and speed keys while they walk, the pause on and off. Whatever
// comes, no man keeps an order for long without moving, the clock's speed is the keys' own, and
// once the orders stop every queue runs empty.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "control/screen_projection.h"
#include "core/math/random.h"
#include "core/math/vector.h"
#include "monster/actions/action_kind.h"
#include "monster/monster.h"
#include "monster/pose.h"
#include "monster/world_facts.h"
#include "platform/system/events.h"
#include "platform/system/virtual_keys.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_timer.h"

namespace w9 {
namespace {

constexpr int FramesPerSecond = 60;
constexpr int PoseUpKey = 33;
constexpr int PoseDownKey = 34;
constexpr int FasterKey = 107;
constexpr int SlowerKey = 109;
// Game seconds a man may hold an order without moving: a pose change or a turn takes far less.
constexpr double LongestStandStill = 12.0;

// Whether the man has more to do than wait: a queue of waits alone shows as ready.
bool Busy(const Monster& man) {
    for (const ActionNode& node : man.Actions())
        if (!node.Is(ActionKind::Wait)) return true;
    return false;
}

std::string QueueOf(const Monster& man) {
    std::ostringstream text;
    for (const ActionNode& node : man.Actions()) text << ActionKindName(node.Kind()) << ' ';
    return text.str();
}

class SquadKeepsActingTest : public testing::TestWithParam<std::uint32_t> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game, 0));
        // Nobody fires on them: the orders are what is tried here.
        for (Monster* enemy : LivingEnemiesOfPlayer()) {
            MonsterBody& body = enemy->Body();
            body.ApplyWound(-1, 0, BodyPart::Torso, body.Health + 100, 0);
        }
        party = PlayerParty();
        ASSERT_EQ(party.size(), 3u);
        PointerTo(game.App().ScreenWidth() / 2, game.App().ScreenHeight() / 2);
        // The view comes down over the squad.
        game.Events().Push(KeyDown{VirtualKey::End});
        PlayUnpaused(game, 3 * FramesPerSecond / 4);
        game.Events().Push(KeyUp{VirtualKey::End});
        PlayUnpaused(game, FramesPerSecond);
        for (Monster* man : party) watched[man] = {man->Position(), GameTime()};
    }

    void PointerTo(int x, int y) {
        game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
        game.RunFrames(1);
    }

    // A click on the ground at a point, or nearer the middle of the view when the point does not
    // show above the HUD.
    void ClickNear(const Vector3& point, const Vector3& middle) {
        for (float share : {0.0f, 0.5f, 1.0f}) {
            const Vector3 at = point + (middle - point) * share;
            int x = 0, y = 0;
            if (!ProjectToScreen(GroundAt(at.X, at.Z), x, y) || x < 60 || y < 60 ||
                x > game.App().ScreenWidth() - 60 || y > game.App().ScreenHeight() * 3 / 4)
                continue;
            PointerTo(x, y);
            game.Click(x, y);
            game.RunFrames(1);
            ++clicks;
            return;
        }
    }

    double GameTime() { return FindGameTimer()->GlobalTime(); }

    // Runs frames as the player leaves them, paused or not, and fails when a man holds an order
    // without moving for too long while the game runs.
    void Watch(int frames) {
        for (int i = 0; i < frames; ++i) {
            game.RunFrames(1);
            double now = GameTime();
            for (Monster* man : party) {
                Seen& seen = watched[man];
                if (!Busy(*man) || Length(man->Position() - seen.At) > 0.01f) {
                    walked += Length(man->Position() - seen.At);
                    seen = {man->Position(), now};
                    continue;
                }
                ASSERT_LT(now - seen.Since, LongestStandStill)
                    << man->Name() << " stands at " << man->Position().X << ", "
                    << man->Position().Z << " with " << QueueOf(*man);
            }
        }
    }

    GameHarness game{BakedGameOptions()};
    std::vector<Monster*> party;
    struct Seen {
        Vector3 At;
        double Since = 0;
    };
    std::map<Monster*, Seen> watched;
    float walked = 0;  // metres, by all three
    int clicks = 0;
};

TEST_P(SquadKeepsActingTest, OrdersForMinutesAreAllCarriedOut) {
    Random random(GetParam());
    // The ground before the squad, in the middle of the view.
    const Vector3 home = GroundAt(8, 82);
    auto near = [&](const Vector3& around, float reach) {
        float dx = (random.Unit() * 2 - 1) * reach;
        float dz = (random.Unit() * 2 - 1) * reach;
        return around + Vector3{dx, 0, dz};
    };
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        switch (random.Draw() % 8) {
            case 0:
            case 1:  // all three to nearly one spot
                game.Press('0');
                ClickNear(near(home, 4), home);
                break;
            case 2:
            case 3: {  // one man past the others
                int member = random.Draw() % 3;
                game.Press('1' + member);
                ClickNear(near(home, 6), home);
                break;
            }
            case 4: game.Press(random.Draw() % 2 ? PoseUpKey : PoseDownKey); break;
            case 5: game.Press('C'); break;
            case 6: game.Press(random.Draw() % 2 ? FasterKey : SlowerKey); break;
            case 7: game.Press(' '); break;
        }
        ASSERT_NO_FATAL_FAILURE(Watch(10 + random.Draw() % (2 * FramesPerSecond)));
    }

    // The player stops giving orders and lets the game run at its own speed.
    if (IsGamePaused()) game.Press(' ');
    for (int press = 0; press < 12 && FindGameTimer()->Velocity() > 1.0f; ++press) {
        game.Press(SlowerKey);
        game.RunFrames(1);
    }
    for (int press = 0; press < 12 && FindGameTimer()->Velocity() < 1.0f; ++press) {
        game.Press(FasterKey);
        game.RunFrames(1);
    }
    EXPECT_FLOAT_EQ(FindGameTimer()->Velocity(), 1.0f);
    EXPECT_GT(clicks, 8);
    EXPECT_GT(walked, 40.0f) << "the clicks gave few orders";
    ASSERT_NO_FATAL_FAILURE(Watch(20 * FramesPerSecond));
    for (Monster* man : party) EXPECT_FALSE(Busy(*man)) << man->Name() << ": " << QueueOf(*man);
}

// A man of a bunched squad sent far out into the field past the others, who stand close in
// front of him or beside him: the walk is made, not given up at its first step.
TEST_F(SquadKeepsActingTest, AFarWalkPastCompanionsStandingCloseIsMade) {
    struct Bunch {
        const char* Name;
        Vector3 Second;  // where the other two stand, from the walker, east and south
        Vector3 Third;
    };
    Monster& walker = *party[0];
    const Vector3 start = GroundAt(4, 84);
    for (Bunch bunch : {Bunch{"in a file", {0.6f, 0, -0.6f}, {1.2f, 0, -1.2f}},
                        Bunch{"shoulder to shoulder", {0.6f, 0, 0}, {-0.6f, 0, 0}},
                        Bunch{"right in front", {0.45f, 0, -0.45f}, {0, 0, -0.7f}}}) {
        SCOPED_TRACE(bunch.Name);
        for (Monster* man : party) man->CancelActions(CancelScope::All);
        walker.SetPosition(start);
        party[1]->SetPosition(GroundAt(start.X + bunch.Second.X, start.Z + bunch.Second.Z));
        party[2]->SetPosition(GroundAt(start.X + bunch.Third.X, start.Z + bunch.Third.Z));
        PlayUnpaused(game, 2);
        const Vector3 goal = GroundAt(start.X + 28, start.Z - 28);
        ASSERT_TRUE(walker.AppendMoveTo(goal, int(MoveMode::Walk), 0));
        PlayUnpaused(game, FramesPerSecond);
        EXPECT_TRUE(Busy(walker)) << "given up";
        PlayUnpaused(game, 40 * FramesPerSecond);
        EXPECT_LT(Length(walker.Position() - goal), 0.3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SquadKeepsActingTest, testing::Values(1u, 2u, 3u));

}  // namespace
}  // namespace w9
