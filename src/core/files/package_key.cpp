#include "core/files/package_key.h"

#include "core/files/game_path.h"

namespace w9 {

std::string PackageKey(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    // An absolute name stays absolute, so that extraction can refuse it.
    bool absolute = !name.empty() && (name.front() == '/' || name.front() == '\\');
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
        std::string_view part = name.substr(start, end - start);
        start = end + 1;
        if (part.empty() || (part == "." && key.empty())) continue;
        if (part != "..") {
            while (part.size() > 1 && part.back() == '.') part.remove_suffix(1);
        }
        if (!key.empty()) key += '\\';
        key += FoldCase(part);
    }
    return absolute ? '\\' + key : key;
}

}  // namespace w9
