// The files, folders and packages that a game folder must hold before the game starts.
#pragma once

#include <optional>
#include <string>

#include "core/files/game_folder.h"

namespace w9 {

enum class RequiredKind { File, Folder, Package };

struct MissingItem {
    RequiredKind Kind = RequiredKind::File;
    std::string Name;  // as the game names it, with backslashes
};

// The first required item that the folder lacks (looked for under the data root, then the game
// folder), or none when all are there.
std::optional<MissingItem> FindMissingRequiredItem(const GameFolder& folder);

// What the player is told: what is missing and where it was looked for.
std::string DescribeMissing(const MissingItem& item, const GameFolder& folder);

}  // namespace w9
