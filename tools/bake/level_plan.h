// The plan of a level seen from above, for the strategic map's sector panel: each
// "levels/<Name>.level" also becomes the picture "bmp/HUD/LevelPics/<Name>" (a sheet and its
// sprite). The level's x runs from right to left on the plan and its z from top to bottom, over
// the level's whole extent, as the sector panel maps points onto it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bake/bake_job.h"
#include "bake/level_source.h"

namespace w9::bake {

// The plan as an SVG document, 480 layout units square (the sector panel's map area).
std::string LevelPlanSvg(const std::vector<LevelStatement>& statements);

void AddLevelPlans(const BakeSources& sources, std::vector<BakeJob>& jobs);

}  // namespace w9::bake
