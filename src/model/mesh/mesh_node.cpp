#include "model/mesh/mesh_node.h"

#include <algorithm>
#include <cmath>

#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/files/file_io.h"
#include "core/files/package_reader.h"
#include "model/mesh/mesh_chain.h"
#include "render/textures/texture_cache.h"

namespace w9 {

MeshNode::MeshNode() { LocalBox.Set({}, {}); }

MeshNode::~MeshNode() {
    if (Next) Next->LevelIndices[1] = -1;
    DropDetached();
}

void MeshNode::Clear() {
    Geometry = Mesh();
    Adjacency.clear();
    Subsets.clear();
    Fades.reset();
    Next.reset();
    ExtraPoint.reset();
    ExtraVector.reset();
    LocalBox.Set({}, {});
    Centre = {};
    BoxSize = {};
    HasTransparentSubset = false;
    TextureLayerCount = 1;
}

void MeshNode::ForgetTextures() {
    for (MeshSubset& subset : Subsets) subset.Textures.fill(nullptr);
}

void MeshNode::ComputeBoxFromMesh() {
    LocalBox = Geometry.ComputeBox();
    Centre = (LocalBox.Min + LocalBox.Max) * 0.5f;
    BoxSize = LocalBox.Max - LocalBox.Min;
}

std::optional<RayHit> MeshNode::IntersectRay(const Vector3& origin, const Vector3& direction) {
    return Geometry.IntersectRay(origin, direction);
}

float MeshNode::DistanceToBox(const Vector3& point) const {
    Vector3 centre = (LocalBox.Min + LocalBox.Max) * 0.5f;
    Vector3 half = BoxSize * 0.5f;
    auto excess = [](float offset, float halfExtent) {
        float beyond = std::fabs(offset) - halfExtent;
        return beyond > 0 ? beyond * beyond : 0.0f;
    };
    return std::sqrt(excess(point.X - centre.X, half.X) + excess(point.Y - centre.Y, half.Y) +
                     excess(point.Z - centre.Z, half.Z));
}

TextureResource* MeshNode::SubsetTexture(std::uint32_t subset, int layer) {
    if (subset >= Subsets.size() || layer < 0 || layer >= MaxTextureLayers) return nullptr;
    MeshSubset& s = Subsets[subset];
    if (s.TextureName.empty()) return nullptr;
    if (!s.Textures[layer]) {
        TextureCache* cache = Installed<TextureCache>::Find();
        if (!cache) return nullptr;
        s.Textures[layer] = TextureLayerCount > 1
                                ? cache->FindOrLoadTexture(s.TextureName, s.AlphaPicture, 1,
                                                           TextureLayerMaxSize[layer])
                                : cache->FindOrLoadTexture(s.TextureName, s.AlphaPicture, -1, -1);
        if (s.Textures[layer] && cache->HasTranslucency(s.Textures[layer]))
            s.Flags |= TransparencyMask;
    }
    return s.Textures[layer];
}

bool MeshNode::ReadChain(PackageReader* package, std::string_view fileName, bool withFades) {
    std::string name(fileName);
    std::optional<std::vector<std::uint8_t>> bytes;
    if (package) {
        bytes = package->ReadEntry(name);
        if (!bytes) {
            LogMessage(LogLevel::Serious, "The piece {} is not in the level's package", name);
            Clear();
            return false;
        }
    } else {
        bytes = ReadFileBytes(std::filesystem::path(name));
        if (!bytes) return false;  // a missing disk file leaves the node as it was
    }
    if (std::optional<FileError> error = ReadMeshChain(*bytes, name, withFades, *this)) {
        LogMessage(LogLevel::Serious, "{}", error->Text());
        return false;
    }
    return true;
}

bool MeshNode::WriteChain(const std::filesystem::path& file) const {
    std::vector<std::uint8_t> bytes;
    std::optional<FileError> error = WriteMeshChain(*this, file.string(), bytes);
    if (!error) error = WriteFileReplacing(file, bytes);
    if (error) {
        LogMessage(LogLevel::Serious, "{}", error->Text());
        return false;
    }
    return true;
}

}  // namespace w9
