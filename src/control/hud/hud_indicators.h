// The marks that fly onto each newly spotted enemy: a picture that shrinks from the whole screen
// onto the enemy in a third of a second and stays there a few seconds. A mark waits while its
// enemy is off the screen, and goes when the enemy is lost from sight or is no more.
#pragma once

#include <array>

namespace w9 {

// The free state of a mark's time.
inline constexpr float FreeMarkTime = -1000000.0f;

struct NewEnemyMark {
    static constexpr float GrowTime = 0.3f;     // seconds from the whole screen to the sign
    static constexpr float StartWindow = 0.6f;  // marks that wait start this far apart

    int Character = -1;
    bool OnScreen = false;
    float Time = FreeMarkTime;  // seconds left

    bool Free() const { return Time == FreeMarkTime; }

    // What the frame knows of the mark's character.
    struct View {
        bool Exists = false;   // found and alive
        bool Visible = false;  // seen by the player's side
        bool InsideScreen = false;
    };
    // One frame of the mark's life with marks lasting life seconds; answers the growth of its
    // picture (0 the whole screen, 1 the sign) when it is drawn this frame, else -1.
    float Step(const View& view, float frameTime, float life);
};

using NewEnemyMarks = std::array<NewEnemyMark, 16>;

// Records a mark for the character in the last free slot; nothing when all are in use or the
// marks are switched off (life 0 or less).
void AddNewEnemyMark(NewEnemyMarks& marks, int character, float life);

// Which marks step this frame: a mark that has not started yet waits while an earlier one
// started less than StartWindow seconds ago.
std::array<bool, 16> MarksToStep(const NewEnemyMarks& marks, float life);

}  // namespace w9
