#include "model/point_table.h"

#include <filesystem>

#include "core/files/file_io.h"
#include "core/files/game_path.h"
#include "core/files/package_reader.h"
#include "core/files/text_reader.h"

namespace w9 {

namespace {

// A bound no sound file comes near, so that a damaged count cannot reserve without end.
constexpr int MaxPoints = 4096;

}  // namespace

int PointTable::Find(std::string_view name) const {
    for (std::size_t i = 0; i < Names.size(); ++i)
        if (Names[i] == name) return int(i);
    return -1;
}

PointTable ParsePointTable(std::string_view text, const std::string& fileName) {
    PointTable table;
    TextReader reader = TextReader::OverMemory(text, fileName);
    if (!reader.TestKeyword("TotalSceneBones")) return table;
    int count = std::min(reader.GetInt(), MaxPoints);
    for (int i = 0; i < count && reader.HasMoreData(); ++i) {
        table.Names.push_back(reader.ReadDelimited('"'));
        table.Matrices.push_back(reader.ReadMatrix());
    }
    return table;
}

std::optional<PointTable> LoadPointTable(PackageReader* package, const std::string& modelFile) {
    std::string name = modelFile + ".inf";
    std::optional<std::vector<std::uint8_t>> bytes;
    if (package && package->HasEntry(name)) bytes = package->ReadEntry(name);
    if (!bytes) bytes = ReadGameFile(GamePath(name));  // the game folder, any letter case
    if (!bytes) return std::nullopt;
    return ParsePointTable(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), name);
}

}  // namespace w9
