#include "menus/save_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/files/game_folder.h"
#include "core/files/game_path.h"

namespace w9 {

namespace {

bool SameLetters(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

}  // namespace

std::vector<std::string> ListSaveFiles(std::string_view folder, std::string_view extension) {
    GameFolder* game = GameFolder::Current();
    if (!game) return {};
    std::optional<std::filesystem::path> place = game->FindFolder(GamePath(folder));
    if (!place) return {};
    struct Found {
        std::string Name;
        std::filesystem::file_time_type Written;
    };
    std::vector<Found> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(*place, error)) {
        std::error_code entryError;
        if (!entry.is_regular_file(entryError)) continue;
        std::string ext = entry.path().extension().string();
        if (ext.empty() || !SameLetters(std::string_view(ext).substr(1), extension)) continue;
        found.push_back({entry.path().filename().string(), entry.last_write_time(entryError)});
    }
    // Newest first; equal times by name, so that the order does not depend on the file system.
    std::ranges::sort(found, [](const Found& a, const Found& b) {
        if (a.Written != b.Written) return a.Written > b.Written;
        return a.Name < b.Name;
    });
    std::vector<std::string> names;
    names.reserve(found.size());
    for (Found& file : found) names.push_back(std::move(file.Name));
    return names;
}

}  // namespace w9
