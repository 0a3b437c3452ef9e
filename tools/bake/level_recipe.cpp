#include "bake/level_recipe.h"

#include <fmt/format.h>

#include "bake/level_light_bake.h"
#include "bake/level_nav_bake.h"
#include "bake/level_shapes.h"
#include "bake/level_source.h"
#include "core/files/package_writer.h"
#include "level/format/level_writer.h"
#include "level/geometry/level_geometry.h"
#include "model/mesh/mesh_node.h"

namespace w9::bake {

namespace {

constexpr std::string_view LevelFolder = "levels";
constexpr std::string_view LevelExtension = ".level";
constexpr std::string_view PackFolder = "Media.pack/";

}  // namespace

std::vector<BakeOutput> BakeLevel(std::string_view text, const std::string& file,
                                  const std::string& outputBase) {
    ShapeLevel level = BuildLevelShapes(ParseLevelSource(text, file));
    LightMapLayout layout = LayOutLightMaps(level);
    std::vector<std::unique_ptr<MeshNode>> nodes = BuildPieceNodes(level, layout);
    LevelGeometry geometry;
    AddShapeTriangles(level, geometry);

    LevelPackageSource source;
    source.Marks = BakeNavigation(level, geometry);
    source.Index = level.Index;
    for (const auto& node : nodes) source.PieceNodes.push_back(node.get());
    source.Name = level.Name;
    source.SceneObjects = level.Objects;
    source.ExtraEntries = BakeLightEntries(level, layout, geometry);

    PackageWriter package;
    if (std::optional<FileError> error = AddLevelEntries(source, package))
        throw SourceError(file, 0, error->Text());
    return {{outputBase + ".w9p", package.DataBytes()},
            {outputBase + ".w9i", package.IndexBytes()}};
}

void AddLevelJobs(const BakeSources& sources, std::vector<BakeJob>& jobs) {
    for (const std::string& source : sources.FilesUnder(LevelFolder)) {
        if (!source.ends_with(LevelExtension)) continue;
        std::string name = source.substr(LevelFolder.size() + 1);
        name.resize(name.size() - LevelExtension.size());
        std::string base = std::string(PackFolder) + name;
        BakeJob job;
        job.Name = base;
        job.Recipe = "level/5";
        job.Sources = {source};
        job.Outputs = {base + ".w9p", base + ".w9i"};
        job.Run = [source, base](const BakeSources& sources) {
            return BakeLevel(sources.Text(source), source, base);
        };
        jobs.push_back(std::move(job));
    }
}

}  // namespace w9::bake
