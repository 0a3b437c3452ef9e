#include "model/mesh/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <numeric>
#include <tuple>
#include <utility>

#include "platform/gfx/device.h"

namespace w9 {

namespace {

Vector3 ReadVector3(const std::byte* at) {
    Vector3 v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

void WriteVector3(std::byte* at, const Vector3& v) { std::memcpy(at, &v, sizeof v); }

bool IsFinite(const Vector3& v) {
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

// Whether the ray from the origin along the direction (any distance from 0 on) can meet the box:
// the slabs of the three axes overlap. A direction without a component along an axis keeps the
// whole slab when the origin lies in it. Numbers that are not finite never exclude the box.
bool RayMayCrossBox(const Vector3& origin, const Vector3& direction, const Vector3& low,
                    const Vector3& high) {
    float entry = 0, leave = std::numeric_limits<float>::infinity();
    const float o[3] = {origin.X, origin.Y, origin.Z};
    const float d[3] = {direction.X, direction.Y, direction.Z};
    const float lo[3] = {low.X, low.Y, low.Z};
    const float hi[3] = {high.X, high.Y, high.Z};
    for (int axis = 0; axis < 3; ++axis) {
        if (d[axis] == 0) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
            continue;
        }
        float a = (lo[axis] - o[axis]) / d[axis];
        float b = (hi[axis] - o[axis]) / d[axis];
        if (a > b) std::swap(a, b);
        if (a > entry) entry = a;
        if (b < leave) leave = b;
        if (entry > leave) return false;
    }
    return true;
}

}  // namespace

Mesh::Mesh(gfx::VertexFormat format, std::uint32_t vertexCount, std::uint32_t faceCount)
    : m_Format(format),
      m_Layout(gfx::LayoutOf(format)),
      m_Vertices(std::size_t(vertexCount) * std::size_t(m_Layout.Stride)),
      m_Indices(std::size_t(faceCount) * 3),
      m_Attributes(faceCount),
      m_FaceCount(faceCount) {}

Mesh::~Mesh() { ReleaseGpu(); }

Mesh::Mesh(Mesh&& other) noexcept { *this = std::move(other); }

Mesh& Mesh::operator=(Mesh&& other) noexcept {
    if (this == &other) return *this;
    ReleaseGpu();
    m_Format = other.m_Format;
    m_Layout = other.m_Layout;
    m_Vertices = std::move(other.m_Vertices);
    m_Indices = std::move(other.m_Indices);
    m_Attributes = std::move(other.m_Attributes);
    m_FaceCount = std::exchange(other.m_FaceCount, 0);
    m_Ranges = std::move(other.m_Ranges);
    m_Device = std::exchange(other.m_Device, nullptr);
    m_VertexBuffer = std::exchange(other.m_VertexBuffer, {});
    m_IndexBuffer = std::exchange(other.m_IndexBuffer, {});
    m_GpuStale = std::exchange(other.m_GpuStale, true);
    m_RunBoxes.clear();
    m_RunBoxesStale = true;
    other.m_RunBoxes.clear();
    other.m_RunBoxesStale = true;
    other.m_Vertices.clear();
    other.m_Indices.clear();
    other.m_Attributes.clear();
    other.m_Ranges.clear();
    return *this;
}

std::uint32_t Mesh::VertexCount() const {
    return m_Layout.Stride == 0 ? 0 : std::uint32_t(m_Vertices.size() / m_Layout.Stride);
}

std::span<std::byte> Mesh::VertexBytes() {
    MarkChanged();
    return m_Vertices;
}

std::span<std::uint32_t> Mesh::EditIndices() {
    MarkChanged();
    m_Ranges.clear();
    return m_Indices;
}

std::span<std::uint32_t> Mesh::EditAttributes() {
    m_Ranges.clear();
    return m_Attributes;
}

std::byte* Mesh::VertexAt(std::uint32_t vertex) {
    return m_Vertices.data() + std::size_t(vertex) * m_Layout.Stride;
}

const std::byte* Mesh::VertexAt(std::uint32_t vertex) const {
    return m_Vertices.data() + std::size_t(vertex) * m_Layout.Stride;
}

Vector3 Mesh::Position(std::uint32_t vertex) const {
    if (m_Layout.Position < 0 || vertex >= VertexCount()) return {};
    return ReadVector3(VertexAt(vertex) + m_Layout.Position);
}

void Mesh::SetPosition(std::uint32_t vertex, const Vector3& position) {
    if (m_Layout.Position < 0 || vertex >= VertexCount()) return;
    WriteVector3(VertexAt(vertex) + m_Layout.Position, position);
    MarkChanged();
}

Vector3 Mesh::Normal(std::uint32_t vertex) const {
    if (m_Layout.Normal < 0 || vertex >= VertexCount()) return {};
    return ReadVector3(VertexAt(vertex) + m_Layout.Normal);
}

void Mesh::SetNormal(std::uint32_t vertex, const Vector3& normal) {
    if (m_Layout.Normal < 0 || vertex >= VertexCount()) return;
    WriteVector3(VertexAt(vertex) + m_Layout.Normal, normal);
    MarkChanged();
}

std::uint32_t Mesh::Diffuse(std::uint32_t vertex) const {
    if (m_Layout.Diffuse < 0 || vertex >= VertexCount()) return 0;
    std::uint32_t colour;
    std::memcpy(&colour, VertexAt(vertex) + m_Layout.Diffuse, sizeof colour);
    return colour;
}

void Mesh::SetDiffuse(std::uint32_t vertex, std::uint32_t colour) {
    if (m_Layout.Diffuse < 0 || vertex >= VertexCount()) return;
    std::memcpy(VertexAt(vertex) + m_Layout.Diffuse, &colour, sizeof colour);
    MarkChanged();
}

Vector2 Mesh::TexCoord(std::uint32_t vertex, int set) const {
    if (set < 0 || set > 2 || m_Layout.TexCoord[set] < 0 || vertex >= VertexCount()) return {};
    Vector2 uv;
    std::memcpy(&uv, VertexAt(vertex) + m_Layout.TexCoord[set], sizeof uv);
    return uv;
}

void Mesh::SetTexCoord(std::uint32_t vertex, int set, const Vector2& uv) {
    if (set < 0 || set > 2 || m_Layout.TexCoord[set] < 0 || vertex >= VertexCount()) return;
    std::memcpy(VertexAt(vertex) + m_Layout.TexCoord[set], &uv, sizeof uv);
    MarkChanged();
}

Mesh Mesh::CloneTo(gfx::VertexFormat format) const {
    Mesh clone(format, VertexCount(), m_FaceCount);
    clone.m_Indices = m_Indices;
    clone.m_Attributes = m_Attributes;
    clone.m_Ranges = m_Ranges;
    const gfx::VertexLayout& from = m_Layout;
    const gfx::VertexLayout& to = clone.m_Layout;
    auto copy = [&](int fromOffset, int toOffset, std::size_t bytes) {
        if (fromOffset < 0 || toOffset < 0) return;
        for (std::uint32_t v = 0; v < VertexCount(); ++v)
            std::memcpy(clone.VertexAt(v) + toOffset, VertexAt(v) + fromOffset, bytes);
    };
    copy(from.Position, to.Position,
         std::size_t(std::min(from.PositionFloats, to.PositionFloats)) * 4);
    copy(from.Normal, to.Normal, 12);
    copy(from.Diffuse, to.Diffuse, 4);
    copy(from.Specular, to.Specular, 4);
    for (int set = 0; set < 3; ++set) copy(from.TexCoord[set], to.TexCoord[set], 8);
    return clone;
}

void Mesh::ComputeNormals() {
    if (m_Layout.Normal < 0) return;
    std::vector<Vector3> sums(VertexCount());
    for (std::uint32_t face = 0; face < m_FaceCount; ++face) {
        const std::uint32_t* corner = &m_Indices[std::size_t(face) * 3];
        if (corner[0] >= sums.size() || corner[1] >= sums.size() || corner[2] >= sums.size())
            continue;
        Vector3 a = Position(corner[0]);
        Vector3 normal = Cross(Position(corner[1]) - a, Position(corner[2]) - a);
        for (int k = 0; k < 3; ++k) sums[corner[k]] += normal;
    }
    for (std::uint32_t v = 0; v < sums.size(); ++v) SetNormal(v, Normalize(sums[v]));
}

void Mesh::SortByAttribute(std::vector<std::uint32_t>* adjacency) {
    std::vector<std::uint32_t> order(m_FaceCount);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return m_Attributes[a] < m_Attributes[b];
    });

    std::vector<std::uint32_t> indices(m_Indices.size());
    std::vector<std::uint32_t> attributes(m_FaceCount);
    std::vector<std::uint32_t> newPlace(m_FaceCount);
    for (std::uint32_t i = 0; i < m_FaceCount; ++i) {
        std::uint32_t face = order[i];
        newPlace[face] = i;
        attributes[i] = m_Attributes[face];
        std::copy_n(&m_Indices[std::size_t(face) * 3], 3, &indices[std::size_t(i) * 3]);
    }
    if (adjacency && adjacency->size() == std::size_t(m_FaceCount) * 3) {
        std::vector<std::uint32_t> sorted(adjacency->size());
        for (std::uint32_t i = 0; i < m_FaceCount; ++i) {
            for (int k = 0; k < 3; ++k) {
                std::uint32_t neighbour = (*adjacency)[std::size_t(order[i]) * 3 + k];
                sorted[std::size_t(i) * 3 + k] =
                    neighbour < m_FaceCount ? newPlace[neighbour] : NoNeighbour;
            }
        }
        *adjacency = std::move(sorted);
    }
    m_Indices = std::move(indices);
    m_Attributes = std::move(attributes);
    MarkChanged();

    m_Ranges.clear();
    for (std::uint32_t face = 0; face < m_FaceCount; ++face) {
        if (m_Ranges.empty() || m_Ranges.back().AttributeId != m_Attributes[face])
            m_Ranges.push_back({m_Attributes[face], face, 0, 0, 0});
        ++m_Ranges.back().FaceCount;
    }
    for (AttributeRange& range : m_Ranges) {
        std::uint32_t low = std::numeric_limits<std::uint32_t>::max(), high = 0;
        for (std::uint32_t i = range.FirstFace * 3; i < (range.FirstFace + range.FaceCount) * 3;
             ++i) {
            low = std::min(low, m_Indices[i]);
            high = std::max(high, m_Indices[i]);
        }
        range.FirstVertex = low;
        range.VertexCount = high - low + 1;
    }
}

std::vector<AttributeRange> Mesh::AttributeRanges() const {
    if (!m_Ranges.empty()) return m_Ranges;
    return {{0, 0, m_FaceCount, 0, VertexCount()}};
}

std::vector<std::uint32_t> Mesh::ComputeAdjacency() const {
    // Corners that share a position are one point of the surface.
    std::map<std::tuple<float, float, float>, std::uint32_t> pointOfPosition;
    std::vector<std::uint32_t> pointOf(VertexCount());
    for (std::uint32_t v = 0; v < VertexCount(); ++v) {
        Vector3 p = Position(v);
        pointOf[v] = pointOfPosition.try_emplace({p.X, p.Y, p.Z}, v).first->second;
    }
    auto point = [&](std::uint32_t index) {
        return index < pointOf.size() ? pointOf[index] : index;
    };

    std::vector<std::uint32_t> adjacency(std::size_t(m_FaceCount) * 3, NoNeighbour);
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::pair<std::uint32_t, int>> openEdges;
    for (std::uint32_t face = 0; face < m_FaceCount; ++face) {
        for (int k = 0; k < 3; ++k) {
            std::uint32_t a = point(m_Indices[std::size_t(face) * 3 + k]);
            std::uint32_t b = point(m_Indices[std::size_t(face) * 3 + (k + 1) % 3]);
            if (a == b) continue;
            auto found = openEdges.find({b, a});  // a neighbour runs the edge the other way
            if (found != openEdges.end()) {
                auto [other, otherEdge] = found->second;
                adjacency[std::size_t(face) * 3 + k] = other;
                adjacency[std::size_t(other) * 3 + otherEdge] = face;
                openEdges.erase(found);
            } else {
                openEdges.try_emplace({a, b}, face, k);
            }
        }
    }
    return adjacency;
}

BoundingBox Mesh::ComputeBox() const {
    BoundingBox box;
    if (VertexCount() == 0) {
        box.Set({}, {});
        return box;
    }
    Vector3 low = Position(0), high = low;
    for (std::uint32_t v = 1; v < VertexCount(); ++v) {
        Vector3 p = Position(v);
        low = {std::min(low.X, p.X), std::min(low.Y, p.Y), std::min(low.Z, p.Z)};
        high = {std::max(high.X, p.X), std::max(high.Y, p.Y), std::max(high.Z, p.Z)};
    }
    box.Set(low, high);
    return box;
}

void Mesh::RefreshRunBoxes() const {
    if (!m_RunBoxesStale) return;
    m_RunBoxesStale = false;
    std::uint32_t vertexCount = VertexCount();
    m_RunBoxes.assign((m_FaceCount + FacesPerRun - 1) / FacesPerRun, FaceRunBox{});
    for (std::uint32_t face = 0; face < m_FaceCount; ++face) {
        FaceRunBox& run = m_RunBoxes[face / FacesPerRun];
        const std::uint32_t* corner = &m_Indices[std::size_t(face) * 3];
        if (corner[0] >= vertexCount || corner[1] >= vertexCount || corner[2] >= vertexCount)
            continue;
        for (int k = 0; k < 3; ++k) {
            Vector3 p = m_Layout.Position < 0
                            ? Vector3{}
                            : ReadVector3(VertexAt(corner[k]) + m_Layout.Position);
            if (!IsFinite(p)) run.Unbounded = true;
            if (run.Empty) {
                run.Low = run.High = p;
                run.Empty = false;
                continue;
            }
            run.Low = {std::min(run.Low.X, p.X), std::min(run.Low.Y, p.Y),
                       std::min(run.Low.Z, p.Z)};
            run.High = {std::max(run.High.X, p.X), std::max(run.High.Y, p.Y),
                        std::max(run.High.Z, p.Z)};
        }
    }
    // Grown a little, so that rounding in the face test cannot find a hit just outside the box.
    for (FaceRunBox& run : m_RunBoxes) {
        if (run.Empty || run.Unbounded) continue;
        Vector3 size = run.High - run.Low;
        float reach = std::max({std::abs(run.Low.X), std::abs(run.Low.Y), std::abs(run.Low.Z),
                                std::abs(run.High.X), std::abs(run.High.Y), std::abs(run.High.Z)});
        float margin = 1e-3f * std::max({size.X, size.Y, size.Z}) + 1e-5f * reach + 1e-4f;
        run.Low = run.Low - Vector3{margin, margin, margin};
        run.High = run.High + Vector3{margin, margin, margin};
    }
}

std::optional<RayHit> Mesh::IntersectRay(const Vector3& origin, const Vector3& direction) const {
    std::optional<RayHit> nearest;
    std::uint32_t vertexCount = VertexCount();
    // The corners are read in place; a mesh without positions has them all at the origin.
    const std::byte* vertices = m_Vertices.data();
    std::size_t stride = m_Layout.Stride;
    int offset = m_Layout.Position;
    auto position = [&](std::uint32_t vertex) {
        return offset < 0 ? Vector3{} : ReadVector3(vertices + vertex * stride + offset);
    };
    RefreshRunBoxes();
    for (std::uint32_t face = 0; face < m_FaceCount; ++face) {
        if (face % FacesPerRun == 0) {
            const FaceRunBox& run = m_RunBoxes[face / FacesPerRun];
            if (run.Empty ||
                (!run.Unbounded && !RayMayCrossBox(origin, direction, run.Low, run.High))) {
                face += FacesPerRun - 1;
                continue;
            }
        }
        const std::uint32_t* corner = &m_Indices[std::size_t(face) * 3];
        if (corner[0] >= vertexCount || corner[1] >= vertexCount || corner[2] >= vertexCount)
            continue;
        Vector3 a = position(corner[0]);
        Vector3 edge1 = position(corner[1]) - a;
        Vector3 edge2 = position(corner[2]) - a;
        Vector3 p = Cross(direction, edge2);
        float determinant = Dot(edge1, p);
        if (determinant == 0) continue;
        float inverse = 1.0f / determinant;
        Vector3 t = origin - a;
        float u = Dot(t, p) * inverse;
        if (u < 0 || u > 1) continue;
        Vector3 q = Cross(t, edge1);
        float v = Dot(direction, q) * inverse;
        if (v < 0 || u + v > 1) continue;
        float distance = Dot(edge2, q) * inverse;
        if (distance < 0) continue;
        if (!nearest || distance < nearest->Distance) nearest = RayHit{face, u, v, distance};
    }
    return nearest;
}

void Mesh::Upload(gfx::Device& device) {
    if (m_Device && m_Device != &device) ReleaseGpu();
    if (!m_GpuStale && m_VertexBuffer && m_IndexBuffer) return;
    if (!m_VertexBuffer && !m_Vertices.empty()) {
        m_VertexBuffer = device.CreateVertexBuffer(
            {std::uint32_t(m_Vertices.size()), m_Format, gfx::BufferUsage::Static});
    }
    bool wide = VertexCount() > 65536;
    if (!m_IndexBuffer && !m_Indices.empty()) {
        m_IndexBuffer = device.CreateIndexBuffer(
            {std::uint32_t(m_Indices.size()), wide ? gfx::IndexFormat::U32 : gfx::IndexFormat::U16,
             gfx::BufferUsage::Static});
    }
    m_Device = &device;
    if (m_VertexBuffer) device.WriteVertices(m_VertexBuffer, 0, m_Vertices);
    if (m_IndexBuffer) {
        if (wide) {
            device.WriteIndices(m_IndexBuffer, 0, std::span<const std::uint32_t>(m_Indices));
        } else {
            std::vector<std::uint16_t> narrow(m_Indices.begin(), m_Indices.end());
            device.WriteIndices(m_IndexBuffer, 0, std::span<const std::uint16_t>(narrow));
        }
    }
    m_GpuStale = false;
}

void Mesh::DrawRange(gfx::Device& device, const AttributeRange& range) {
    if (range.FaceCount == 0) return;
    Upload(device);
    if (!m_VertexBuffer || !m_IndexBuffer) return;
    device.SetStream(m_VertexBuffer);
    device.SetIndices(m_IndexBuffer);
    device.DrawIndexed(gfx::Primitive::TriangleList, 0, range.FirstFace * 3, range.FaceCount);
}

void Mesh::ReleaseGpu() {
    if (m_Device) {
        if (m_VertexBuffer) m_Device->Destroy(m_VertexBuffer);
        if (m_IndexBuffer) m_Device->Destroy(m_IndexBuffer);
    }
    m_Device = nullptr;
    m_VertexBuffer = {};
    m_IndexBuffer = {};
    m_GpuStale = true;
}

}  // namespace w9
