// The muzzle flash models: blades and a star of a flash picture, written as text model files
// from a table of their sizes.
#pragma once

#include <string>
#include <vector>

#include "bake/bake_job.h"

namespace w9::bake {

// The model file of one flash shape; `blades` at least 1.
std::string FlashModelText(float length, float bladeRadius, int blades, float starRadius,
                           const std::string& picture);

void AddFlashJobs(const BakeSources& sources, std::vector<BakeJob>& jobs);

}  // namespace w9::bake
