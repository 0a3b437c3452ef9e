// Where the tests bake the starter data, beside this program's build: the benchmarks that play
// the real game start on it.
#pragma once

#include <filesystem>

namespace w9::bench {

// The baked folder, or empty when the tests have not baked it.
inline std::filesystem::path BakedStarterFolder() {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    std::filesystem::path folder =
        program.parent_path().parent_path() / "test-games" / "starter-data";
    if (!std::filesystem::exists(folder / "Config.w9c", error)) return {};
    return folder;
}

}  // namespace w9::bench
