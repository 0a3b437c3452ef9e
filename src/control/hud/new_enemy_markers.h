// The column of tags of the enemies the squad sees, each with his distance from the main
// mercenary, up the right of the tactical screen, one more column to the left whenever the top is
// reached.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "world/monster_id.h"

namespace w9 {

class GuiControl;
class PortraitControl;

// The markers made so far, by their characters. The world's contents hold them.
struct NewEnemyMarkers {
    NewEnemyMarkers();
    ~NewEnemyMarkers();
    std::map<MonsterId, std::unique_ptr<PortraitControl>> Markers;
};

// The world's markers, null before world set-up and after shutdown.
NewEnemyMarkers* FindNewEnemyMarkers();

struct MarkerPlace {
    int X = 0;
    int Y = 0;
};

// The places of that many markers on a screen of the interface's scales (width / 800 and
// height / 600).
std::vector<MarkerPlace> NewEnemyMarkerPlaces(std::size_t count, float scaleX, float scaleY);

// Places and draws the markers of the enemies, in that order; the other characters' markers stay
// hidden. A character gets its marker when it first needs one and loses it when it has gone.
// Without the world's markers nothing is drawn.
void DrawNewEnemyMarkers(const std::vector<MonsterId>& enemies, float frameTime);
void FreeNewEnemyMarkers();
// The marker on show at the screen point, or null.
GuiControl* NewEnemyMarkerAt(int x, int y);

}  // namespace w9
