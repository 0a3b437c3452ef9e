// The starter figures and hand-held models: the table "actors/actors.txt" names the folders of
// readable sources, and each becomes an actor package (a skeleton, meshes and clips), a package
// of item models with their points and hold offsets, or one plain model file.
#pragma once

#include <vector>

#include "bake/bake_job.h"

namespace w9::bake {

void AddActorJobs(const BakeSources& sources, std::vector<BakeJob>& jobs);

}  // namespace w9::bake
