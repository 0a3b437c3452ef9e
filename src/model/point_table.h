// The named points of a static model (a weapon's muzzle, scope rail or magazine), one matrix
// each relative to the model, read from the ".inf" file beside the model file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/matrix.h"

namespace w9 {

class PackageReader;

struct PointTable {
    std::vector<std::string> Names;
    std::vector<Matrix4> Matrices;

    // The first point of that exact name, or -1.
    int Find(std::string_view name) const;
    int Count() const { return int(Names.size()); }
};

// The model file name with ".inf" appended: from the package when it holds the entry, else from
// the disk; none when neither has it.
std::optional<PointTable> LoadPointTable(PackageReader* package, const std::string& modelFile);
// The table a text gives ("TotalSceneBones" n, then n quoted names each with 16 floats).
PointTable ParsePointTable(std::string_view text, const std::string& fileName);

}  // namespace w9
