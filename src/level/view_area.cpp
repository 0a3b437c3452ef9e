#include "level/view_area.h"

#include <cmath>

#include "control/hud/main_hud.h"
#include "core/base/installed.h"
#include "level/geometry/level_geometry.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/selection.h"

namespace w9 {

ViewArea ComputeViewArea(const LevelGeometry& level, const Vector3& eye, float heading,
                         float halfAngle, float range) {
    ViewArea area;
    area.Eye = eye;
    for (int i = 0; i < ViewAreaRays; ++i) {
        float share = static_cast<float>(i) / (ViewAreaRays - 1);
        float angle = heading - halfAngle + 2 * halfAngle * share;
        Vector3 end = eye + Vector3{std::sin(angle), 0, std::cos(angle)} * range;
        TraceResult result;
        area.Ends[i] = level.TraceSegment(eye, end, ViewAreaMask, trace_mode::SceneObjects, result)
                           ? result.Point
                           : end;
    }
    return area;
}

std::vector<ColouredVertex> ViewAreaTriangles(const ViewArea& area, Argb colour) {
    std::vector<ColouredVertex> vertices;
    vertices.reserve(3 * (ViewAreaRays - 1));
    for (int i = 0; i + 1 < ViewAreaRays; ++i) {
        vertices.push_back({area.Eye, colour});
        vertices.push_back({area.Ends[i], colour});
        vertices.push_back({area.Ends[i + 1], colour});
    }
    return vertices;
}

void UpdateViewAreaOfSelected() {
    Level* level = CurrentLevel();
    Monster* main = MainSelectedCharacter();
    PrimitiveQueue* queue = Installed<PrimitiveQueue>::Find();
    MainHud* hud = MainHudWindow();
    if (!level || !main || !queue || !hud) return;
    // The HUD's two toggles choose the overlay; at most one of them is down.
    GuiControl* sightButton = hud->Slot(HudSlot::FieldOfView);
    GuiControl* fireButton = hud->Slot(HudSlot::FieldOfFire);
    bool sight = sightButton && sightButton->Checked;
    if (!sight && !(fireButton && fireButton->Checked)) return;
    Vector3 from = sight ? main->GetEyePoint() : main->GetWeaponPoint();
    float halfAngle = sight ? main->GetViewHalfAngle() : main->GetFireHalfAngle();
    // A character's heading turns from +z towards -x; the fan's turns towards +x.
    ViewArea area =
        ComputeViewArea(level->Geometry(), from, -main->Heading(), halfAngle, ViewAreaRange);
    // Drawn over the scene, but hidden behind nearer surfaces; the overlay writes no depth, so
    // that what stands inside the fan still shows through it.
    queue->QueueColored(ViewAreaTriangles(area, sight ? ViewAreaSightColour : ViewAreaFireColour),
                        gfx::Primitive::TriangleList, true, false);
}

}  // namespace w9
