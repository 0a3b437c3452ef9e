// The starter data baked from assets/ into a folder under the build folder, for tests and
// scenarios that play on the real data. The build bakes it (the target w9_test_data, on which
// every test program depends); tests only read it, and many read it at once.
#pragma once

#include <filesystem>
#include <vector>

namespace w9 {

// The baked folder; fails the calling test when the build has not baked it.
const std::filesystem::path& BakedStarterData();

// The files and folders under the folder that were changed at or after the time.
std::vector<std::filesystem::path> ChangedSince(const std::filesystem::path& folder,
                                                std::filesystem::file_time_type time);

}  // namespace w9
