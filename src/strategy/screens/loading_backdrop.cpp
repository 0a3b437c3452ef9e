// The map window that a sector's loading strip lies over: a window of its own in the overview
// mode, made by the first loading picture and kept for the rest of the game.
#include "control/hud/loading_strip.h"
#include "strategy/screens/strategic_map_screen.h"
#include "strategy/strategic_map_values.h"

namespace w9 {

void DrawLoadingMapWindow(bool reloadSectorPicture) {
    StrategicMapValues* values = FindStrategicMapValues();
    if (!values) return;
    if (!values->LoadingBackdrop) {
        values->LoadingBackdrop = std::make_unique<StrategicMapScreen>(true);
        values->LoadingBackdrop->SetHidden(false);
    }
    auto& map = static_cast<StrategicMapScreen&>(*values->LoadingBackdrop);
    if (reloadSectorPicture) map.ForgetLevelPicture();
    map.Draw(0);
}

}  // namespace w9
