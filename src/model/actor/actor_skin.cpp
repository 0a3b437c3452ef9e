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

void Store(std::byte* at, float x, float y, float z) {
    float values[3] = {x, y, z};
    std::memcpy(at, values, sizeof(values));
}

// Whether two vertices follow the same bones with the same weights.
bool SameInfluences(const SkinVertex& a, const SkinVertex& b) {
    if (a.Count != b.Count) return false;
    for (int i = 0; i < a.Count; ++i)
        if (a.Bones[std::size_t(i)] != b.Bones[std::size_t(i)] ||
            a.Weights[std::size_t(i)] != b.Weights[std::size_t(i)])
            return false;
    return true;
}

// The weighted sum of the vertex's bone matrices, upper 4 x 3.
void BlendBones(const SkinVertex& sv, std::span<const Matrix4> finalMatrices, float (&m)[4][3]) {
    for (auto& row : m)
        for (float& v : row) v = 0;
    for (int i = 0; i < sv.Count; ++i) {
        std::size_t bone = sv.Bones[std::size_t(i)];
        if (bone >= finalMatrices.size()) continue;
        const Matrix4& f = finalMatrices[bone];
        float w = sv.Weights[std::size_t(i)];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) m[r][c] += w * f.M[r][c];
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
    float m[4][3] = {};
    for (std::size_t v = 0; v < binding.size(); ++v) {
        const SkinVertex& sv = binding[v];
        // Neighbouring vertices mostly hang on the same bones: their blend is made once.
        if (v == 0 || !SameInfluences(sv, binding[v - 1])) BlendBones(sv, finalMatrices, m);
        const Vector3& p = sv.Position;
        const Vector3& n = sv.Normal;
        std::byte* vertex = bytes.data() + v * stride;
        if (positions)
            Store(vertex + layout.Position, p.X * m[0][0] + p.Y * m[1][0] + p.Z * m[2][0] + m[3][0],
                  p.X * m[0][1] + p.Y * m[1][1] + p.Z * m[2][1] + m[3][1],
                  p.X * m[0][2] + p.Y * m[1][2] + p.Z * m[2][2] + m[3][2]);
        if (normals) {
            float x = n.X * m[0][0] + n.Y * m[1][0] + n.Z * m[2][0];
            float y = n.X * m[0][1] + n.Y * m[1][1] + n.Z * m[2][1];
            float z = n.X * m[0][2] + n.Y * m[1][2] + n.Z * m[2][2];
            float length = std::sqrt(x * x + y * y + z * z);
            float s = length > 0 ? 1.0f / length : 0.0f;
            Store(vertex + layout.Normal, x * s, y * s, z * s);
        }
    }
}

}  // namespace w9
