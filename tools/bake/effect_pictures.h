// The pictures of the world effects. "effects/pictures.txt" lists each picture (or numbered run
// of pictures): its name in the game folder, its size in pixels, the SVG template of
// "effects/templates/" that draws it, and NAME=value variables for the template. A name with a
// run of '#' is a sequence: FRAMES=n makes n pictures, the '#'s replaced by the frame number
// padded to their count, and the template reads the frame as {F} and the count as {N}. The name's
// extension chooses the file: 32-bit TGA with alpha, or 24-bit BMP.
#pragma once

#include <vector>

#include "bake/bake_job.h"

namespace w9::bake {

void AddEffectPictures(const BakeSources& sources, std::vector<BakeJob>& jobs);

}  // namespace w9::bake
