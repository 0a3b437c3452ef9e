#include "level/view_area.h"

#include <cmath>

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

void Level::SetViewAreaMode(int mode) { m_ViewArea = {1, static_cast<std::uint8_t>(mode == 1)}; }

void UpdateViewAreaOfSelected() {
    Level* level = CurrentLevel();
    Monster* main = MainSelectedCharacter();
    PrimitiveQueue* queue = Installed<PrimitiveQueue>::Find();
    if (!level || !main || !queue || !level->ViewArea().On) return;
    bool sight = level->ViewArea().Mode == 1;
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
