// The starter data baked from assets/ into a folder under the build folder, for tests and
// scenarios that play on the real data. The first call in a process bakes (only what changed
// since the last run); a lock keeps test programs that run at once from baking together.
#pragma once

#include <filesystem>

namespace w9 {

// The baked folder; fails the calling test when the bake fails.
const std::filesystem::path& BakedStarterData();

}  // namespace w9
