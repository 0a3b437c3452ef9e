#include "bake/font_recipe.h"

#include <fmt/format.h>

#include <optional>

#include "bake/work_pool.h"
#include "core/files/byte_writer.h"
#include "core/files/package_writer.h"
#include "render/overlay/font_builder.h"

namespace w9::bake {

namespace {

constexpr const char* Description = "fonts/FontMaker.ini";

std::vector<BakeOutput> BakeFonts(const BakeSources& sources) {
    std::string text = sources.Text(Description);
    std::string error;
    std::optional<std::vector<FontPackBlock>> blocks;
    {
        std::lock_guard reading(GameReaderLock());
        blocks = ReadFontPackDescription(text, Description, error);
    }
    if (!blocks) throw SourceError(Description, 0, error);

    std::vector<const FontLine*> wanted;
    for (const FontPackBlock& block : *blocks) {
        for (const FontLine& font : block.Fonts) wanted.push_back(&font);
    }
    std::vector<std::optional<GlyphCacheRecord>> records(wanted.size());
    std::vector<std::string> errors(wanted.size());
    RunOnAllCores(
        wanted.size(),
        [&](std::size_t i) { records[i] = BuildGlyphCacheRecord(*wanted[i], errors[i]); },
        [](std::size_t) {});

    PackageWriter package;
    std::size_t next = 0;
    for (const FontPackBlock& block : *blocks) {
        ByteWriter file;
        for (std::size_t slot = 0; slot < block.Fonts.size(); ++slot, ++next) {
            if (!records[next]) {
                throw SourceError(
                    Description, 0,
                    fmt::format("resolution {} slot {}: {}", block.Resolution, slot, errors[next]));
            }
            WriteGlyphCacheRecord(*records[next], file);
        }
        package.Add(fmt::format("Fonts_{}.fnt", block.Resolution), file.Data());
    }
    return {{"Fonts.w9p", package.DataBytes()}, {"Fonts.w9i", package.IndexBytes()}};
}

}  // namespace

void AddFontJobs(const BakeSources&, std::vector<BakeJob>& jobs) {
    BakeJob job;
    job.Name = "Fonts.w9p";
    job.Recipe = "fonts/1";
    job.Sources = {Description};
    job.Outputs = {"Fonts.w9p", "Fonts.w9i"};
    job.Run = BakeFonts;
    jobs.push_back(std::move(job));
}

}  // namespace w9::bake
