// What a character shows the local player of its queue: path marks on the ground, arrows for
// turns, an icon above the head, and its name label in a network game.
#pragma once

namespace w9 {

class Monster;

// The size factor and lift of an icon or label above a head seen from the camera distance.
struct OverheadScale {
    float Factor = 1;
    float Lift = 0;
};
OverheadScale OverheadScaleForDistance(float distance);

void DrawQueuedPath(const Monster& character);
void DrawNameLabel(const Monster& character);

}  // namespace w9
