// The font package: "fonts/FontMaker.ini" names the face, size and style of the eleven font
// slots for each screen width; every font is rendered into its glyph cache record by the game's
// own font tool, all of them at once, and the files are packed as "Fonts".
#pragma once

#include <vector>

#include "bake/bake_job.h"

namespace w9::bake {

void AddFontJobs(const BakeSources& sources, std::vector<BakeJob>& jobs);

}  // namespace w9::bake
