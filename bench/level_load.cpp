// Loading the village level from its package: the index, every piece's mesh chain, the
// collision grid and the marks.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "core/files/package_reader.h"
#include "level/format/level_writer.h"
#include "level/level.h"
#include "level_village.h"
#include "model/mesh/mesh_node.h"

namespace w9 {
namespace {

std::unique_ptr<MeshNode> NodeOf(const bench::VillagePiece& piece) {
    auto node = std::make_unique<MeshNode>();
    auto count = static_cast<std::uint32_t>(piece.Quads.size());
    node->Geometry = Mesh(mesh_formats::Piece, 4 * count, 2 * count);
    std::span<std::uint32_t> indices = node->Geometry.EditIndices();
    for (std::uint32_t q = 0; q < count; ++q) {
        for (std::uint32_t k = 0; k < 4; ++k)
            node->Geometry.SetPosition(4 * q + k, piece.Quads[q][k]);
        const std::uint32_t corners[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; ++k) indices[6 * q + k] = 4 * q + corners[k];
    }
    for (std::uint32_t& attribute : node->Geometry.EditAttributes()) attribute = 0;
    node->Subsets.emplace_back();
    node->ComputeBoxFromMesh();
    return node;
}

void LoadLevel(benchmark::State& state) {
    std::vector<std::unique_ptr<MeshNode>> nodes;
    LevelPackageSource source;
    source.Index.HalfExtent = 100;
    int index = 0;
    for (const bench::VillagePiece& piece : bench::MakeVillage()) {
        nodes.push_back(NodeOf(piece));
        source.PieceNodes.push_back(nodes.back().get());
        source.Index.Pieces.push_back(
            {"piece" + std::to_string(index++), piece.Class, 0, -1, 0, -1, ""});
    }
    for (int i = 0; i < 400; ++i) {
        auto point = std::make_unique<CheckPoint>();
        point->Id = i;
        point->Position = {static_cast<float>(i % 20) * 9 - 90, 0,
                           static_cast<float>(i / 20) * 9 - 90};
        source.Marks.Points.Add(std::move(point));
        if (i % 20) source.Marks.Edges.push_back({i - 1, i, 0, 0, {}, {}});
        if (i >= 20) source.Marks.Edges.push_back({i - 20, i, 0, 0, {}, {}});
    }
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / "w9-bench-level" / "Village.w9p";
    std::filesystem::create_directories(file.parent_path());
    if (WriteLevelPackage(source, file)) {
        state.SkipWithError("the village package cannot be written");
        return;
    }
    for (auto _ : state) {
        PackageReader package(file);
        std::unique_ptr<Level> level = Level::LoadFromPackage(package, "Village", 0);
        if (!level) state.SkipWithError("the village does not load");
        benchmark::DoNotOptimize(level.get());
    }
    std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(LoadLevel)->Name("Level/Load")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace w9
