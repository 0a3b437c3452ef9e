#include "model/actor/actor_skin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/base/log.h"
#include "model/mesh/x_file.h"

namespace w9 {

SkinBinding BindSkin(const MeshSet& set, int level, const Skeleton& skeleton,
                     const std::string& meshName) {
    SkinBinding binding;
    const auto& skin = set.SkinMeshes[std::size_t(level)];
    const auto& mesh = set.DrawMeshes[std::size_t(level)];
    if (!skin || !mesh) return binding;
    std::vector<std::uint32_t> positions = XFileVertexPositions(*skin);
    if (positions.size() != mesh->VertexCount()) return binding;

    // Per file position, every (bone, weight) it has.
    std::vector<std::vector<std::pair<float, std::uint16_t>>> weights(skin->Positions.size());
    std::size_t blocks = skin->Skin.size();
    if (blocks > std::size_t(skeleton.BoneCount())) {
        LogMessage(LogLevel::Serious, "{}: {} weight blocks for {} bones; the rest are ignored",
                   meshName, blocks, skeleton.BoneCount());
        blocks = std::size_t(skeleton.BoneCount());
    }
    for (std::size_t k = 0; k < blocks; ++k) {
        const XSkinWeights& block = skin->Skin[k];
        for (std::size_t i = 0; i < block.Vertices.size() && i < block.Weights.size(); ++i) {
            std::uint32_t v = block.Vertices[i];
            float w = block.Weights[i];
            if (v < weights.size() && w > 0 && std::isfinite(w))
                weights[v].push_back({w, std::uint16_t(k)});
        }
    }

    binding.resize(positions.size());
    for (std::uint32_t v = 0; v < positions.size(); ++v) {
        SkinVertex& out = binding[v];
        out.Position = mesh->Position(v);
        out.Normal = mesh->Normal(v);
        auto& list = weights[positions[v]];
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        float total = 0;
        for (std::size_t i = 0; i < list.size() && i < 4; ++i) total += list[i].first;
        if (total <= 0) {
            out.Count = 1;
            out.Bones[0] = 0;
            out.Weights[0] = 1;
            continue;
        }
        out.Count = std::uint8_t(std::min<std::size_t>(list.size(), 4));
        for (int i = 0; i < out.Count; ++i) {
            out.Bones[std::size_t(i)] = list[std::size_t(i)].second;
            out.Weights[std::size_t(i)] = list[std::size_t(i)].first / total;
        }
    }
    return binding;
}

namespace {

// Whether two vertices follow the same bones with the same weights.
bool SameInfluences(const SkinVertex& a, const SkinVertex& b) {
    if (a.Count != b.Count) return false;
    for (int i = 0; i < a.Count; ++i)
        if (a.Bones[std::size_t(i)] != b.Bones[std::size_t(i)] ||
            a.Weights[std::size_t(i)] != b.Weights[std::size_t(i)])
            return false;
    return true;
}

// A matrix row, four lanes wide; the fourth lane rides along unused.
using Row = float __attribute__((vector_size(16)));

Row LoadRow(const float* values) {
    Row row;
    std::memcpy(&row, values, sizeof row);
    return row;
}

void Store(std::byte* at, Row values) { std::memcpy(at, &values, 3 * sizeof(float)); }

// The weighted sum of the vertex's bone matrices, by rows. Lane by lane the sums are those of
// one element at a time, in the same order.
void BlendBones(const SkinVertex& sv, std::span<const Matrix4> finalMatrices, Row (&m)[4]) {
    for (Row& row : m) row = Row{};
    for (int i = 0; i < sv.Count; ++i) {
        std::size_t bone = sv.Bones[std::size_t(i)];
        if (bone >= finalMatrices.size()) continue;
        const Matrix4& f = finalMatrices[bone];
        float w = sv.Weights[std::size_t(i)];
        for (int r = 0; r < 4; ++r) m[r] = m[r] + w * LoadRow(f.M[r]);
    }
}

}  // namespace

void PoseSkin(const SkinBinding& binding, std::span<const Matrix4> finalMatrices, Mesh& mesh) {
    if (binding.size() != mesh.VertexCount()) return;
    const gfx::VertexLayout& layout = mesh.Layout();
    std::span<std::byte> bytes = mesh.VertexBytes();
    std::size_t stride = std::size_t(layout.Stride);
    bool positions = layout.Position >= 0;
    bool normals = layout.Normal >= 0;
    Row m[4] = {};
    for (std::size_t v = 0; v < binding.size(); ++v) {
        const SkinVertex& sv = binding[v];
        // Neighbouring vertices mostly hang on the same bones: their blend is made once.
        if (v == 0 || !SameInfluences(sv, binding[v - 1])) BlendBones(sv, finalMatrices, m);
        const Vector3& p = sv.Position;
        const Vector3& n = sv.Normal;
        std::byte* vertex = bytes.data() + v * stride;
        if (positions) Store(vertex + layout.Position, p.X * m[0] + p.Y * m[1] + p.Z * m[2] + m[3]);
        if (normals) {
            Row turned = n.X * m[0] + n.Y * m[1] + n.Z * m[2];
            float x = turned[0], y = turned[1], z = turned[2];
            float length = std::sqrt(x * x + y * y + z * z);
            float s = length > 0 ? 1.0f / length : 0.0f;
            Store(vertex + layout.Normal, turned * s);
        }
    }
}

}  // namespace w9
