#include "support/village_by_input.h"

#include <string>

#include "app/application.h"
#include "app/screen_switch.h"
#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "control/controller/controller_host.h"
#include "control/controller/player_controller.h"
#include "control/screen_projection.h"
#include "level/geometry/trace.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "menus/creation_dialog.h"
#include "monster/combat/combat.h"
#include "monster/monster.h"
#include "monster/pose.h"
#include "monster/selection.h"
#include "monster/world_facts.h"
#include "platform/system/events.h"
#include "platform/system/virtual_keys.h"
#include "support/village_campaign.h"

namespace w9 {

namespace {

constexpr int FramesPerSecond = 60;
constexpr int AimedSingleShot = 0x61;  // Num 1
// What the screen ray meets: the level and the characters' bodies.
constexpr std::uint32_t ModelsAndLevel = 3103;

HarnessOptions SeededOptions(std::uint32_t seed) {
    HarnessOptions options = BakedGameOptions();
    options.Seed = seed;
    return options;
}

}  // namespace

VillageByInput::VillageByInput(std::uint32_t seed) : game{SeededOptions(seed)} {}

bool VillageByInput::OnScreen(ScreenId id) { return FindGameMode()->Screen() == id; }

void VillageByInput::StartCampaignByClicks(bool easy) {
    ASSERT_TRUE(game.Start());
    AfterStart();
    game.RunFrames(3);
    ASSERT_TRUE(OnScreen(ScreenId::MainMenu));
    game.Click(290, 132);  // New game
    game.RunFrames(2);
    game.Click(290, 281);            // Campaign
    if (easy) game.Click(378, 354);  // Easy
    game.Click(510, 449);            // OK
    game.RunFrames(20);
    ASSERT_TRUE(OnScreen(ScreenId::CharacterSelection));
    game.Click(839, 300);  // the first face, on the right of the line-up
    game.RunFrames(2);
    game.Click(172, 737);  // the nickname box
    game.RunFrames(1);
    for (char letter : std::string("Vale")) game.Type(std::uint8_t(letter));
    game.RunFrames(2);
    game.Click(718, 740);  // Test
    game.RunFrames(30);
    ASSERT_TRUE(OnScreen(ScreenId::CreationDialog));
    for (int answer = 0; answer < 40 && !IsLevelLoaded(); ++answer) {
        game.Click(172, 617);  // the first answer
        game.RunFrames(10);
        // A second click on a line of several answers would only take its mark away.
        auto* dialog = dynamic_cast<CreationDialog*>(CurrentScreen());
        if (dialog && dialog->Questions().CurrentIsMultipleChoice()) {
            game.Press(VirtualKey::Return);
        }
    }
    ASSERT_TRUE(IsLevelLoaded());
    ASSERT_EQ(FindGameMode()->Type(), GameType::Campaign);
    ASSERT_TRUE(OnScreen(ScreenId::MainHud));
    RestPointer();
    PlayUnpaused(game, 2 * FramesPerSecond);  // the camera flies to the hero
}

void VillageByInput::RestPointer() {
    game.Events().Push(MouseEvent{MouseMessage::Move, game.App().ScreenWidth() / 2,
                                  game.App().ScreenHeight() / 2});
    game.RunFrames(1);
}

void VillageByInput::Hold(int key, int frames) {
    game.Events().Push(KeyDown{key});
    PlayUnpaused(game, frames);
    game.Events().Push(KeyUp{key});
    game.RunFrames(1);
}

bool VillageByInput::PointAt(const Vector3& point, int& x, int& y) {
    if (!ProjectToScreen(point, x, y)) return false;
    game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
    game.RunFrames(3);
    return true;
}

bool VillageByInput::ClickGround(float px, float pz) {
    int x = 0, y = 0;
    if (!PointAt(GroundAt(px, pz), x, y)) return false;
    game.Click(x, y);
    game.RunFrames(2);
    RestPointer();
    return true;
}

bool VillageByInput::BodyPointOnScreen(const Monster& character, int& x, int& y) {
    for (float lift : {0.0f, 0.35f, -0.3f}) {
        TraceResult shown;
        if (ProjectToScreen(character.ModelBoxCentre() + Vector3{0, lift, 0}, x, y) &&
            FindPlayerController()->Host().TraceScreenPoint(x, y, ModelsAndLevel, -1, shown) &&
            CharacterHitBy(shown) == &character)
            return true;
    }
    return false;
}

Monster* VillageByInput::NearestEnemyInView(const Monster& member, int& x, int& y) {
    Monster* nearest = nullptr;
    float best = 0;
    for (Monster* enemy : LivingEnemiesOfPlayer()) {
        int ex = 0, ey = 0;
        if (enemy->Body().Health <= 0 || !member.SeesCharacter(*enemy) ||
            !BodyPointOnScreen(*enemy, ex, ey))
            continue;
        float distance = Length(enemy->Position() - member.Position());
        if (!nearest || distance < best) nearest = enemy, best = distance, x = ex, y = ey;
    }
    return nearest;
}

namespace {

// The camera keys that bring a point of the level toward the middle of the screen: the sides of
// the screen by the point's place on it, or by its side of the camera when it lies outside.
std::vector<int> CameraKeysToward(const Vector3& point, int width, int height) {
    std::vector<int> keys;
    int x = 0, y = 0;
    if (ProjectToScreen(point, x, y, false)) {
        if (x < width / 3) keys.push_back(VirtualKey::Left);
        if (x > 2 * width / 3) keys.push_back(VirtualKey::Right);
        if (y < height / 3) keys.push_back(VirtualKey::Up);
        if (y > 2 * height / 3) keys.push_back(VirtualKey::Down);
        return keys;
    }
    const Camera* camera = FindCamera();
    if (!camera) return keys;
    const Vector3 ahead = Normalize(Vector3{camera->Look().X, 0, camera->Look().Z});
    const Vector3 left{-ahead.Z, 0, ahead.X};
    const Vector3 away = point - camera->Position();
    keys.push_back(Dot(away, left) > 0 ? VirtualKey::Left : VirtualKey::Right);
    if (Dot(away, ahead) < 0) keys.push_back(VirtualKey::Down);
    return keys;
}

}  // namespace

void VillageByInput::PlayFollowingTheFight(int frames) {
    std::vector<Monster*> party = PlayerParty();
    auto seen = [&](const Monster& enemy) {
        for (const Monster* member : party)
            if (!member->IsDead() && member->SeesCharacter(enemy)) return true;
        return false;
    };
    const Monster* hidden = nullptr;
    float best = 0;
    for (Monster* enemy : LivingEnemiesOfPlayer()) {
        int x = 0, y = 0;
        if (enemy->Body().Health <= 0 || !seen(*enemy)) continue;
        if (BodyPointOnScreen(*enemy, x, y)) {
            hidden = nullptr;
            break;
        }
        float distance = Length(enemy->Position() - party.front()->Position());
        if (!hidden || distance < best) hidden = enemy, best = distance;
    }
    std::vector<int> keys;
    if (hidden)
        keys = CameraKeysToward(hidden->ModelBoxCentre(), game.App().ScreenWidth(),
                                game.App().ScreenHeight());
    for (int key : keys) game.Events().Push(KeyDown{key});
    PlayUnpaused(game, frames);
    for (int key : keys) game.Events().Push(KeyUp{key});
}

void VillageByInput::FireWith(char key) {
    game.Press(key);
    game.RunFrames(1);
    Monster* member = MainSelectedCharacter();
    int x = 0, y = 0;
    if (!member || member->IsDead() || member->HasActions()) return;
    if (member->CurrentPose() != Pose::Sit) {
        game.Press('C');  // back down behind the sandbags after a fall
        game.RunFrames(1);
        return;
    }
    if (!NearestEnemyInView(*member, x, y)) return;
    game.Press(AimedSingleShot);
    game.RunFrames(1);
    game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
    game.RunFrames(2);
    game.Click(x, y, MouseMessage::RightDown);  // aim
    game.RunFrames(3);
    game.Click(x, y);  // fire
    game.RunFrames(1);
    RestPointer();
}

void VillageByInput::FightFromCover(std::vector<Monster*>& north) {
    std::vector<Monster*> party = PlayerParty();
    ASSERT_EQ(party.size(), 3u);
    north = NorthPatrol();
    ASSERT_EQ(north.size(), 4u);
    Monster* hero = MainSelectedCharacter();
    ASSERT_NE(hero, nullptr);

    game.Press('0');  // all three
    game.RunFrames(2);
    game.Press('C');  // down
    PlayUnpaused(game, FramesPerSecond);
    for (Monster* member : party) EXPECT_EQ(member->CurrentPose(), Pose::Sit) << member->Name();
    Hold(VirtualKey::End, 3 * FramesPerSecond / 4);  // the view comes down over the squad
    const char keys[] = {'1', '2', '3'};
    for (int i = 0; i < 3; ++i) {
        game.Press(keys[i]);
        game.RunFrames(1);
        ASSERT_TRUE(ClickGround(9.6f, 85.5f - 1.5f * float(i)));
    }
    PlayUnpaused(game, 8 * FramesPerSecond);
    for (Monster* member : party) {
        EXPECT_LT(member->Position().X, 10.6f) << member->Name();
        EXPECT_GT(member->Position().X, 8.0f) << member->Name();
    }
    // The view moves east (Left, looking south).
    Hold(VirtualKey::Left, 4 * FramesPerSecond);

    for (int half = 0; half < 2 * 240 && !Living(north).empty(); ++half) {
        for (char key : {'1', '2', '3'}) FireWith(key);
        PlayFollowingTheFight(FramesPerSecond / 2);
        ASSERT_FALSE(hero->IsDead()) << "at " << half / 2 << " s";
    }
}

}  // namespace w9
