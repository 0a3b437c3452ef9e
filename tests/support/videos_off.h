// A copied game folder plays no videos unless its test turns them on: the logos at start would
// take the first keys, and a measured start would wait for them.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace w9 {

// Sets "ShowVideo 0" in the settings file of a copied game folder.
inline void TurnVideosOff(const std::filesystem::path& config) {
    std::ifstream in(config);
    if (!in) return;
    std::string text((std::istreambuf_iterator<char>(in)), {});
    in.close();
    std::size_t at = text.find("\nShowVideo");
    if (at == std::string::npos) return;
    std::size_t end = text.find('\n', at + 1);
    text.replace(at + 1, end == std::string::npos ? std::string::npos : end - at - 1,
                 "ShowVideo  0");
    std::ofstream(config, std::ios::trunc) << text;
}

}  // namespace w9
