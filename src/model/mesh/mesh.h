// A triangle mesh as the game keeps it: vertices of one flexible format on the CPU, three indices
// and one attribute (subset id) per face, the attribute ranges that let a subset be drawn with one
// call, and a copy in GPU buffers made when it is first drawn. Vertices are never reordered by
// anything here: chain files name vertex ranges for their fades.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/math/box.h"
#include "core/math/vector.h"
#include "platform/gfx/handles.h"
#include "platform/gfx/vertex_format.h"

namespace w9 {

namespace gfx {
class Device;
}

// The faces of one subset: consecutive after SortByAttribute, with the span of vertices they use.
struct AttributeRange {
    std::uint32_t AttributeId = 0;
    std::uint32_t FirstFace = 0;
    std::uint32_t FaceCount = 0;
    std::uint32_t FirstVertex = 0;
    std::uint32_t VertexCount = 0;
    friend bool operator==(const AttributeRange&, const AttributeRange&) = default;
};

// What a ray struck: the face, the barycentric weights of its second and third corners, and the
// distance along the (not necessarily unit) direction.
struct RayHit {
    std::uint32_t Face = 0;
    float U = 0;
    float V = 0;
    float Distance = 0;
};

// The vertex formats the mesh files use.
namespace mesh_formats {
// Position, normal, one texture set: models.
inline constexpr gfx::VertexFormat Model =
    gfx::VertexFormat::Position | gfx::VertexFormat::Normal | gfx::VertexFormat::Tex1;
// Position, texture and light-map sets: level pieces.
inline constexpr gfx::VertexFormat Piece = gfx::VertexFormat::Position | gfx::VertexFormat::Tex2;
// The same with a diffuse colour: level pieces with vertex colours or fades.
inline constexpr gfx::VertexFormat ColouredPiece =
    gfx::VertexFormat::Position | gfx::VertexFormat::Diffuse | gfx::VertexFormat::Tex2;
}  // namespace mesh_formats

// "No neighbour" in an adjacency list.
inline constexpr std::uint32_t NoNeighbour = 0xFFFFFFFFu;

class Mesh {
public:
    Mesh() = default;
    // Zeroed vertices and faces of the given counts.
    Mesh(gfx::VertexFormat format, std::uint32_t vertexCount, std::uint32_t faceCount);
    ~Mesh();
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(Mesh&& other) noexcept;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    bool Empty() const { return m_FaceCount == 0 && VertexCount() == 0; }
    gfx::VertexFormat Format() const { return m_Format; }
    int Stride() const { return m_Layout.Stride; }
    const gfx::VertexLayout& Layout() const { return m_Layout; }
    std::uint32_t VertexCount() const;
    std::uint32_t FaceCount() const { return m_FaceCount; }

    // Raw vertex bytes (VertexCount x Stride). Writing through VertexBytes marks the GPU copy old.
    std::span<const std::byte> Vertices() const { return m_Vertices; }
    std::span<std::byte> VertexBytes();
    // Three per face.
    std::span<const std::uint32_t> Indices() const { return m_Indices; }
    std::span<std::uint32_t> EditIndices();
    // One per face.
    std::span<const std::uint32_t> Attributes() const { return m_Attributes; }
    std::span<std::uint32_t> EditAttributes();

    // Components of one vertex; absent components read as zero and are not written.
    Vector3 Position(std::uint32_t vertex) const;
    void SetPosition(std::uint32_t vertex, const Vector3& position);
    Vector3 Normal(std::uint32_t vertex) const;
    void SetNormal(std::uint32_t vertex, const Vector3& normal);
    std::uint32_t Diffuse(std::uint32_t vertex) const;
    void SetDiffuse(std::uint32_t vertex, std::uint32_t colour);
    Vector2 TexCoord(std::uint32_t vertex, int set) const;
    void SetTexCoord(std::uint32_t vertex, int set, const Vector2& uv);

    // A copy in another format: shared components are copied, new ones are zero.
    Mesh CloneTo(gfx::VertexFormat format) const;
    // Vertex normals as the normalised sum of the (area-weighted) normals of the faces using them;
    // a mesh without a normal component is left alone.
    void ComputeNormals();
    // Orders the faces by attribute id, keeping the order of faces of one id, and rebuilds the
    // attribute ranges. Vertices stay where they are. A given adjacency list is rewritten to
    // follow the faces.
    void SortByAttribute(std::vector<std::uint32_t>* adjacency = nullptr);
    // The ranges from the last sort; without one, one range over everything.
    std::vector<AttributeRange> AttributeRanges() const;
    bool HasAttributeTable() const { return !m_Ranges.empty(); }
    // Three neighbours per face (NoNeighbour at an open edge); faces meet where corners share a
    // position, so split vertices do not cut the surface.
    std::vector<std::uint32_t> ComputeAdjacency() const;

    // The box of every vertex position; the default box of (0, 0, 0) for an empty mesh.
    BoundingBox ComputeBox() const;
    // The nearest face the ray from origin along direction crosses (both sides count).
    std::optional<RayHit> IntersectRay(const Vector3& origin, const Vector3& direction) const;

    // The GPU copy: made or refreshed on demand from the CPU copy. Draws nothing for a subset id
    // the mesh has no range for.
    void Upload(gfx::Device& device);
    void DrawRange(gfx::Device& device, const AttributeRange& range);
    void ReleaseGpu();

private:
    // The box round the corners of a run of consecutive faces, so that a ray test skips the runs
    // the ray cannot cross. Kept until the vertices or faces change.
    struct FaceRunBox {
        Vector3 Low;
        Vector3 High;
        bool Empty = true;       // no face of the run can be hit
        bool Unbounded = false;  // a corner is not a finite number: the run is always tested
    };
    static constexpr std::uint32_t FacesPerRun = 32;

    void MarkChanged() { m_GpuStale = true, m_RunBoxesStale = true; }
    void RefreshRunBoxes() const;
    std::byte* VertexAt(std::uint32_t vertex);
    const std::byte* VertexAt(std::uint32_t vertex) const;

    gfx::VertexFormat m_Format = gfx::VertexFormat::None;
    gfx::VertexLayout m_Layout;
    std::vector<std::byte> m_Vertices;
    std::vector<std::uint32_t> m_Indices;
    std::vector<std::uint32_t> m_Attributes;
    std::uint32_t m_FaceCount = 0;
    std::vector<AttributeRange> m_Ranges;

    gfx::Device* m_Device = nullptr;
    gfx::VertexBufferId m_VertexBuffer;
    gfx::IndexBufferId m_IndexBuffer;
    bool m_GpuStale = true;
    mutable std::vector<FaceRunBox> m_RunBoxes;
    mutable bool m_RunBoxesStale = true;
};

}  // namespace w9
