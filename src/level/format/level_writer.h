// Writes a level's package as the game loads it: the index, the marks and each piece's mesh
// chain, with any further entries the baker adds (light lists, scene objects). The baker calls
// this; the game only reads.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/files/file_error.h"
#include "level/format/level_index.h"

namespace w9 {

class MeshNode;
class PackageWriter;

struct LevelPackageSource {
    LevelIndex Index;
    LevelMarks Marks;
    // One per piece of the index, in its order; a door's node has its open state as next.
    std::vector<const MeshNode*> PieceNodes;
    std::string Name;  // the level's name, for its scene-object entry
    std::vector<SceneObjectRecord> SceneObjects;
    // Further entries: name and bytes.
    std::vector<std::pair<std::string, std::string>> ExtraEntries;
};

// Adds the level's entries to a package being written; fails for a piece without a node or
// with a mesh the chain format cannot hold.
std::optional<FileError> AddLevelEntries(const LevelPackageSource& source, PackageWriter& package);
// The whole package "<dataFile>" with its index beside it.
std::optional<FileError> WriteLevelPackage(const LevelPackageSource& source,
                                           const std::filesystem::path& dataFile);

}  // namespace w9
