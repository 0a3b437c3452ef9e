#include "support/baked_level.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "bake/bake_job.h"
#include "bake/level_recipe.h"
#include "core/files/package_reader.h"
#include "level/level.h"
#include "level/loaded_levels.h"

namespace w9 {

void AdoptBakedLevel(std::string_view recipe, std::string_view name,
                     const std::filesystem::path& folder, LoadedLevels& levels) {
    std::string source = "levels/" + std::string(name) + ".level";
    std::string target = "Media.pack/" + std::string(name);
    for (const bake::BakeOutput& output : bake::BakeLevel(recipe, source, target)) {
        std::ofstream out(folder / std::filesystem::path(output.Path).filename(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(output.Bytes.data()),
                  static_cast<std::streamsize>(output.Bytes.size()));
    }
    PackageReader package(folder / (std::string(name) + ".w9p"));
    std::unique_ptr<Level> level = Level::LoadFromPackage(package, name, 0);
    ASSERT_TRUE(level);
    levels.Adopt(std::move(level));
}

}  // namespace w9
