// The first fight of the campaign as a player plays it, by keys and clicks alone: the menus, the
// difficulty box, the line-up and the questionnaire lead into the village, where the squad takes
// cover behind the sandbags and fires aimed shots at the north patrol.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/math/vector.h"
#include "support/harness.h"
#include "world/game_mode.h"

namespace w9 {

class Monster;

class VillageByInput : public testing::Test {
protected:
    explicit VillageByInput(std::uint32_t seed);

    static bool OnScreen(ScreenId id);
    // Runs once the game has started, before the first menu shows.
    virtual void AfterStart() {}

    // New game, Campaign, Easy or the normal level that the difficulty box offers, OK, the first
    // face of the line-up (on its right) with a nickname, Test, and the first answer to every
    // question. Use it under ASSERT_NO_FATAL_FAILURE.
    void StartCampaignByClicks(bool easy);
    // The pointer in the middle of the screen, where it scrolls nothing.
    void RestPointer();
    // A key held down for a number of frames of running game time.
    void Hold(int key, int frames);
    // The pointer rests over a point of the level for a few frames, as a hand brings it there.
    bool PointAt(const Vector3& point, int& x, int& y);
    // A click on the ground at a point of the level.
    bool ClickGround(float px, float pz);
    // A point of the screen where the character's own body shows, not hidden by the level or by
    // another body in front of it: the middle of his body, or his chest or hips.
    bool BodyPointOnScreen(const Monster& character, int& x, int& y);
    // The nearest militiaman still alive, though he may lie wounded, that the member sees and
    // whose body shows on the screen, with the point of the screen where it shows.
    Monster* NearestEnemyInView(const Monster& member, int& x, int& y);
    // Plays a number of frames; while the squad sees a militiaman whose body shows nowhere on the
    // screen (beyond its edge or under the HUD) and none that it could aim at, the view moves
    // toward him meanwhile by the camera keys, as a player scrolls to find the fight.
    void PlayFollowingTheFight(int frames);
    // The member under the number key aims at the nearest militiaman in view with a right click
    // and fires with a left click, when he has finished what he was doing.
    void FireWith(char key);
    // The first fight as a player wins it from cover: all three crouch, each walks by his number
    // to his own place behind the sandbags a few steps east, where they run from (10.6, 81) to
    // (10.6, 87), the hero at the north end, the farthest from the fields where the patrol comes
    // from; the view moves east over those fields, and the three fire aimed shots in turn until
    // the north patrol lies dead or four minutes have passed, the view following the fight. Use it
    // under ASSERT_NO_FATAL_FAILURE.
    void FightFromCover(std::vector<Monster*>& north);

    GameHarness game;
};

}  // namespace w9
