#include "level/format/level_writer.h"

#include "core/files/package_writer.h"
#include "level/level.h"
#include "model/mesh/mesh_chain.h"

namespace w9 {

std::optional<FileError> AddLevelEntries(const LevelPackageSource& source, PackageWriter& package) {
    const LevelIndex& index = source.Index;
    if (source.PieceNodes.size() != index.Pieces.size())
        return FileError{std::string(LevelIndexEntry), 0, "a mesh is needed for every piece"};
    for (std::size_t i = 0; i < index.Pieces.size(); ++i) {
        std::string entry = PieceChainEntry(index.Pieces[i].Name);
        if (!source.PieceNodes[i]) return FileError{entry, 0, "the piece has no mesh"};
        std::vector<std::uint8_t> bytes;
        if (auto error = WriteMeshChain(*source.PieceNodes[i], entry, bytes)) return error;
        if (!package.Add(entry, bytes)) return FileError{entry, 0, "the package cannot hold it"};
    }
    if (!package.Add(LevelIndexEntry, WriteLevelIndex(index)) ||
        !package.Add(LevelMarksEntry, WriteLevelMarks(source.Marks)))
        return FileError{std::string(LevelIndexEntry), 0, "the package cannot hold it"};
    if (!source.SceneObjects.empty() &&
        !package.Add(SceneObjectEntry(source.Name), WriteSceneObjects(source.SceneObjects)))
        return FileError{SceneObjectEntry(source.Name), 0, "the package cannot hold it"};
    for (const auto& [name, bytes] : source.ExtraEntries)
        if (!package.Add(name, bytes)) return FileError{name, 0, "the package cannot hold it"};
    return std::nullopt;
}

std::optional<FileError> WriteLevelPackage(const LevelPackageSource& source,
                                           const std::filesystem::path& dataFile) {
    PackageWriter package;
    if (auto error = AddLevelEntries(source, package)) return error;
    return package.Write(dataFile);
}

}  // namespace w9
