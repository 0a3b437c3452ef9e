// Levels from their readable sources: each "levels/<Name>.level" becomes the package pair
// "Media.pack/<Name>" with the pieces, their collision, the check points, the light maps of
// every time slot and the lamps, written through the game's own level writer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bake/bake_job.h"

namespace w9::bake {

// The package's two files (data, then index) for one level source.
std::vector<BakeOutput> BakeLevel(std::string_view text, const std::string& file,
                                  const std::string& outputBase);

void AddLevelJobs(const BakeSources& sources, std::vector<BakeJob>& jobs);

}  // namespace w9::bake
