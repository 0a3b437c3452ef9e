#include "bake/flash_recipe.h"

#include <fmt/format.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "model/mesh/x_file.h"

namespace w9::bake {

namespace {

constexpr std::string_view FlashTable = "effects/muzzle_flashes.txt";
constexpr int MaxBlades = 8;

struct FlashRow {
    std::string Name;
    float Length = 0;
    float BladeRadius = 0;
    int Blades = 0;
    float StarRadius = 0;
    std::string Picture;
};

std::vector<FlashRow> ReadFlashTable(const BakeSources& sources) {
    std::istringstream in(sources.Text(FlashTable));
    std::vector<FlashRow> rows;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (std::size_t comment = line.find('#'); comment != std::string::npos) line.erase(comment);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::istringstream fields(line);
        FlashRow row;
        if (!(fields >> row.Name >> row.Length >> row.BladeRadius >> row.Blades >> row.StarRadius >>
              row.Picture)) {
            throw SourceError(std::string(FlashTable), number,
                              "a flash needs a name, length, blade radius, blade count, star "
                              "radius and picture");
        }
        if (row.Blades < 1 || row.Blades > MaxBlades || row.Length <= 0 || row.BladeRadius <= 0 ||
            row.StarRadius <= 0) {
            throw SourceError(
                std::string(FlashTable), number,
                fmt::format("a flash has 1 to {} blades and positive sizes", MaxBlades));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

std::string FlashModelText(float length, float bladeRadius, int blades, float starRadius,
                           const std::string& picture) {
    XMesh mesh;
    auto quad = [&](const Vector3(&corners)[4]) {
        auto first = std::uint32_t(mesh.Positions.size());
        const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            mesh.Positions.push_back(corners[i]);
            mesh.TexCoords.push_back(uv[i]);
        }
        for (std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u})
            mesh.Indices.push_back(first + corner);
        mesh.FaceMaterials.insert(mesh.FaceMaterials.end(), 2, 0);
    };
    // A blade is a quad from the muzzle out along +x, turned about the barrel; the picture's
    // left edge is the muzzle end.
    for (int b = 0; b < blades; ++b) {
        float angle = std::numbers::pi_v<float> * float(b) / float(blades);
        float y = std::cos(angle) * bladeRadius;
        float z = std::sin(angle) * bladeRadius;
        quad({{0, y, z}, {length, y, z}, {length, -y, -z}, {0, -y, -z}});
    }
    // The star faces down the barrel; it stays at the muzzle as the flash stretches.
    float r = starRadius;
    quad({{0, r, -r}, {0, r, r}, {0, -r, r}, {0, -r, -r}});
    XMaterial material;
    material.Material.Diffuse = {1, 1, 1, 1};
    material.TextureFile = picture;
    mesh.Materials.push_back(material);
    return WriteXFileText(mesh);
}

void AddFlashJobs(const BakeSources& sources, std::vector<BakeJob>& jobs) {
    if (!sources.Exists(FlashTable)) return;
    BakeJob job;
    job.Name = "muzzle flashes";
    job.Recipe = "flash/1";
    job.Sources = {std::string(FlashTable)};
    for (const FlashRow& row : ReadFlashTable(sources))
        job.Outputs.push_back("Actors/" + row.Name + ".act");
    job.Run = [](const BakeSources& from) {
        std::vector<BakeOutput> outputs;
        for (const FlashRow& row : ReadFlashTable(from)) {
            std::string text = FlashModelText(row.Length, row.BladeRadius, row.Blades,
                                              row.StarRadius, row.Picture);
            outputs.push_back({"Actors/" + row.Name + ".act", {text.begin(), text.end()}});
        }
        return outputs;
    };
    jobs.push_back(std::move(job));
}

}  // namespace w9::bake
