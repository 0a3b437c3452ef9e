// A tactical frame is a step of the world followed by a drawing of what the step left: drawing
// the frame again changes nothing that a save or a peer would see. A fight in the village is
// played twice on one seed, once drawing every frame two more times; after every frame the
// game's generator, every character, the effects, the pauses, the camera and the sky are the
// same in both.
#include <gtest/gtest.h>

#include <cstdint>
#include <ios>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/application.h"
#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "core/math/random.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "platform/system/events.h"
#include "scene/effects/effect_world.h"
#include "scene/sky/sky_system.h"
#include "support/character_state.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

// What a frame left besides the characters: the generator, the effects (their serials counted
// from the first serial of the fight), the pauses, the camera and the sky, written out exactly.
std::string FrameState(std::int32_t firstSerial) {
    std::ostringstream out;
    out << std::hexfloat << "random " << GameRandom().State();
    if (EffectWorld* effects = CurrentEffectWorld()) {
        out << " effects " << effects->NextId() << ' ' << effects->NextSerial() - firstSerial;
        for (EffectHandle handle : effects->Entries()) {
            if (const EffectEntry* entry = effects->Resolve(handle))
                out << " [" << entry->Serial() - firstSerial << ' ' << int(entry->Type()) << ' '
                    << entry->Id << ' ' << entry->UpdateCount << ']';
        }
    }
    const PauseState& pause = *FindPause();
    out << " pause " << pause.Pause() << pause.HardPause() << pause.AutoPause()
        << pause.LocalPause() << pause.LocalHardPause() << ' ' << pause.Countdown();
    if (const Camera* camera = FindCamera()) {
        const Vector3& p = camera->Position();
        const CameraAngles& a = camera->Angles();
        out << " camera " << p.X << ' ' << p.Y << ' ' << p.Z << ' ' << a.Pitch << ' ' << a.Yaw
            << ' ' << a.Roll;
    }
    if (const SkySystem* sky = CurrentSky()) {
        out << " sky " << sky->Elevation() << ' ' << sky->Daylight();
        for (const CloudBillboard& cloud : sky->Clouds().Clouds())
            if (!cloud.Free())
                out << " (" << cloud.Position.X << ' ' << cloud.Position.Z << ' ' << cloud.Alpha
                    << ')';
    }
    return out.str();
}

struct FightRecord {
    std::vector<std::string> Frames;  // what every frame left, characters too
    int Hurt = 0;
};

FightRecord PlayFight(std::uint32_t seed, int extraDraws) {
    HarnessOptions options = BakedGameOptions();
    options.Seed = seed;
    GameHarness game{options};
    FightRecord record;
    StartVillageCampaign(game, 1);
    if (testing::Test::HasFatalFailure()) return record;
    game.Events().Push(MouseEvent{MouseMessage::Move, game.App().ScreenWidth() / 2,
                                  game.App().ScreenHeight() / 2});
    std::vector<std::pair<MonsterId, float>> health;
    for (const Monster* character : Characters()->InOrder())
        health.emplace_back(character->Id(), character->Body().Health);
    std::vector<Monster*> party = PlayerParty();
    for (std::size_t i = 0; i < party.size(); ++i)
        party[i]->AppendMoveTo(GroundAt(18, 82 + 2 * float(i)), int(MoveMode::Walk), 0);
    const EffectWorld* effects = CurrentEffectWorld();
    const std::int32_t firstSerial = effects ? effects->NextSerial() : 0;
    constexpr int Frames = 3600;
    for (int frame = 0; frame < Frames; ++frame) {
        PlayUnpaused(game, 1);
        if (FindGameMode()->Run() == RunState::Tactical) {
            for (int draw = 0; draw < extraDraws; ++draw) game.App().DrawTacticalFrame();
        }
        std::string state = FrameState(firstSerial);
        for (const std::string& character : EveryCharacterState()) state += "\n" + character;
        record.Frames.push_back(std::move(state));
    }
    for (const auto& [id, before] : health) {
        const Monster* character = FindMonsterById(id);
        record.Hurt += !character || character->Body().Health < before;
    }
    return record;
}

TEST(TacticalFrame, DrawingChangesNothing) {
    const std::uint32_t seed = 5;
    FightRecord once = PlayFight(seed, 0);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    FightRecord thrice = PlayFight(seed, 2);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    ASSERT_EQ(once.Frames.size(), thrice.Frames.size());
    for (std::size_t frame = 0; frame < once.Frames.size(); ++frame)
        ASSERT_EQ(once.Frames[frame], thrice.Frames[frame]) << "frame " << frame;
    EXPECT_GT(once.Hurt, 0) << "the fight was fought";
}

}  // namespace
}  // namespace w9
