#include "core/files/package_key.h"

#include <algorithm>
#include <vector>

#include "core/files/game_path.h"

namespace w9 {

std::string PackageKey(std::string_view name) {
    // An absolute name stays absolute, so that extraction can refuse it.
    bool absolute = !name.empty() && (name.front() == '/' || name.front() == '\\');
    // As a full path would: "." names the folder it is in, ".." leaves the one before. A ".." that
    // climbs past the start stays, and extraction refuses the name.
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
        std::string_view part = name.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else
                parts.emplace_back("..");
            continue;
        }
        while (part.size() > 1 && part.back() == '.') part.remove_suffix(1);
        parts.push_back(FoldCase(part));
    }
    std::string key = absolute ? "\\" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) key += '\\';
        key += parts[i];
    }
    return key;
}

}  // namespace w9
