// The rules behind the main HUD's status displays, kept apart from the drawing so that they can
// be checked on their own: the sliding game-speed message, the colour of the adrenaline graph,
// the heart's beat, the sight and hearing levels, and the texts chosen by a number's ending.
#pragma once

#include <cstdint>
#include <string>

namespace w9 {

// The message that slides down from the top edge when the game speed changes, stays 2 s after
// the last change and slides back up.
struct SpeedMessage {
    enum class State : int { Hidden = 0, SlidingIn = 1, Shown = 2, SlidingOut = 3 };
    static constexpr float SlideSpeed = 30.0f;  // pixels a second
    static constexpr float ShowTime = 2.0f;

    State Phase = State::Hidden;
    float Offset = -1000.0f;  // of the text's top from the screen's top; placed by the first step
    float ShownSpeed = 1.0f;
    float ShownFor = 0;

    void Step(float speed, float frameTime, float textHeight);
};

// The speed keys step the game speed by powers of 1.5. The step a speed lies on (within its
// thousandth, as sums of float products drift), or the speed itself when it lies on none.
float NearestSpeedStep(float speed);

// The local text of the message for a speed and the value it is filled with: the factor of a
// faster speed, the divisor of a slower one, each an exact step where the speed is on one.
struct SpeedText {
    int Text = 0;
    float Value = 0;
    bool HasValue = false;
};
SpeedText SpeedMessageText(float speed);

// The adrenaline graph's colour from the adrenaline level (-3 to 6) and the second gauge
// (value and maximum; a maximum of 0 or less leaves it out).
std::uint32_t AdrenalineColour(float level, float gauge, float gaugeMaximum);

// Advances the heart's beat phase (0 to 1) by a pulse in beats a minute over game seconds.
float AdvanceHeartPhase(float phase, float pulse, float gameStep);
// The heart picture of a phase: 0 the big beat for the first fifth, 1 the small one after.
int HeartPictureAt(float phase);

// 0 red, 1 yellow, 2 green for a sight or hearing factor below 1.
int SenseIndicatorLevel(float factor);

// The local text that tells the number of a control counter (a word that agrees with the number).
int CounterText(int count);
// The local text of a burst of count rounds.
int BurstCountText(int count);
// The grades of a hit chance and of a target's damage.
int HitChanceGradeText(float chance);
int DamageGradeText(float share);

}  // namespace w9
