#include "bake/level_shapes.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

#include "bake/level_shape_builder.h"
#include "bake/level_source.h"

namespace w9::bake {

void ShapeBuilder::Run(const std::vector<LevelStatement>& statements) {
    using Handler = void (ShapeBuilder::*)(const LevelStatement&);
    const std::map<std::string, Handler> handlers = {
        {"level", &ShapeBuilder::Level},   {"ground", &ShapeBuilder::Ground},
        {"path", &ShapeBuilder::Path},     {"hill", &ShapeBuilder::Hill},
        {"box", &ShapeBuilder::Box},       {"house", &ShapeBuilder::House},
        {"fence", &ShapeBuilder::Fence},   {"sandbags", &ShapeBuilder::Sandbags},
        {"tree", &ShapeBuilder::Tree},     {"crate", &ShapeBuilder::Crate},
        {"target", &ShapeBuilder::Target}, {"lamp", &ShapeBuilder::Lamp},
        {"object", &ShapeBuilder::Object},
    };
    auto isGround = [](const LevelStatement& s) {
        return s.Keyword == "level" || s.Keyword == "ground" || s.Keyword == "path" ||
               s.Keyword == "hill";
    };
    // The ground comes first: everything else stands on it.
    for (const LevelStatement& s : statements) {
        if (!handlers.contains(s.Keyword)) s.Fail("unknown statement");
        if (isGround(s)) (this->*handlers.at(s.Keyword))(s);
    }
    if (!m_HasLevel) {
        LevelStatement first;
        first.File = statements.empty() ? std::string() : statements.front().File;
        first.Line = statements.empty() ? 0 : statements.front().Line;
        first.Keyword = "level";
        first.Fail("a level source starts with its \"level\" statement");
    }
    FinishGround();
    AddSkirt();
    for (const LevelStatement& s : statements)
        if (!isGround(s)) (this->*handlers.at(s.Keyword))(s);
}

void ShapeBuilder::Level(const LevelStatement& s) {
    if (m_HasLevel) s.Fail("a second \"level\" statement");
    m_HasLevel = true;
    m_Level.Name = s.At(0);
    m_Level.Index.HalfExtent = s.Number("extent");
    if (!(m_Level.Index.HalfExtent > 0 && m_Level.Index.HalfExtent <= 100))
        s.Fail("the extent must lie in 0..100");
    m_Level.Index.Height = s.Number("height", 30);
    m_Level.Index.WalkWidth = s.Number("walkwidth", 0.6f);
    m_Level.LightMapSize = static_cast<int>(s.Number("lightmap", 256));
    if (m_Level.LightMapSize < 32 || m_Level.LightMapSize > 256)
        s.Fail("the light-map size must lie in 32..256");
    m_Level.NavSpacing = s.Number("spacing", 3);
    if (!(m_Level.NavSpacing >= 1)) s.Fail("the point spacing must be 1 or more");
}

void ShapeBuilder::Ground(const LevelStatement& s) {
    m_Level.GroundSize = s.Number("size");
    m_Level.GroundCell = s.Number("cell", 4);
    m_Level.Wave = s.Number("wave", 0);
    m_GroundColour = s.Colour("colour", m_GroundColour);
    if (!(m_Level.GroundSize > 0 && m_Level.GroundCell >= 0.5f &&
          m_Level.GroundSize / m_Level.GroundCell <= 200))
        s.Fail("the ground needs a size and at most 200 cells a side");
}

void ShapeBuilder::Path(const LevelStatement& s) {
    m_Paths.push_back(
        {s.Point2("from"), s.Point2("to"), s.Number("width", 3), s.Colour("colour", 0xFFB0966A)});
}

void ShapeBuilder::Hill(const LevelStatement& s) {
    Vector3 at = s.Point2("at");
    m_Level.Hills.push_back({at.X, at.Z, s.Number("radius"), s.Number("height")});
}

void ShapeBuilder::FinishGround() {
    int piece = NewPiece("ground", TriangleClass::Solid, SurfaceMaterial::Grass);
    ShapePiece& ground = m_Level.Pieces[piece];
    ground.Ground = true;
    float half = m_Level.GroundSize / 2;
    int cells = static_cast<int>(std::round(m_Level.GroundSize / m_Level.GroundCell));
    float step = m_Level.GroundSize / cells;
    auto at = [&](int i, int j) {
        float x = -half + i * step, z = -half + j * step;
        return Vector3{x, Ground(x, z), z};
    };
    auto colourAt = [&](const Vector3& p) {
        for (const PathStroke& path : m_Paths) {
            Vector3 d = path.To - path.From;
            float t = std::clamp(Dot(p - path.From, d) / std::max(Dot(d, d), 1e-6f), 0.0f, 1.0f);
            Vector3 n = path.From + d * t - p;
            if (n.X * n.X + n.Z * n.Z < path.Width * path.Width / 4) return path.Colour;
        }
        return m_GroundColour;
    };
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            Vector3 a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            // Two triangles, each with its own shade: the low-poly look of the ground.
            std::uint32_t colour = colourAt((a + c) * 0.5f);
            ground.Faces.push_back(MakeFace({a, b, c, c}, 3, {0, 1, 0}, NextTint(colour, 0.06f)));
            ground.Faces.push_back(MakeFace({a, c, d, d}, 3, {0, 1, 0}, NextTint(colour, 0.06f)));
        }
}

// The land beyond the level: a ring rising from the ground's edge to far hills, so that the
// horizon is closed. Nobody walks there; it is lit coarsely.
void ShapeBuilder::AddSkirt() {
    int piece = NewPiece("distant", TriangleClass::Solid, SurfaceMaterial::Grass);
    ShapePiece& skirt = m_Level.Pieces[piece];
    skirt.TexelMetres = 16;
    float half = m_Level.GroundSize / 2;
    int cells = static_cast<int>(std::round(m_Level.GroundSize / m_Level.GroundCell));
    float step = m_Level.GroundSize / cells;
    // The edge, walked round once, vertex by vertex of the ground.
    std::vector<Vector3> edge;
    for (int i = 0; i < cells; ++i) edge.push_back({-half + i * step, 0, -half});
    for (int i = 0; i < cells; ++i) edge.push_back({half, 0, -half + i * step});
    for (int i = 0; i < cells; ++i) edge.push_back({half - i * step, 0, half});
    for (int i = 0; i < cells; ++i) edge.push_back({-half, 0, half - i * step});
    const float rings[] = {0, 35, 110, 260};
    const float rise[] = {0, 1.2f, 7, 24};
    auto ringPoint = [&](std::size_t k, int ring) {
        Vector3 p = edge[k % edge.size()];
        float length = std::max(std::fabs(p.X), std::fabs(p.Z));
        Vector3 out = p / length;  // on the square's edge, so rings stay square
        Vector3 q = p + out * rings[ring];
        float swell = 0.5f + 0.5f * std::sin(q.X * 0.031f + 1.3f) * std::cos(q.Z * 0.027f);
        q.Y = ring == 0 ? Ground(p.X, p.Z) : Ground(p.X, p.Z) + rise[ring] * (0.4f + swell);
        return q;
    };
    // Each ring is twice as coarse as the one inside it. Where a finer ring meets a coarser one,
    // its outer points lie on the coarser ring's edges, so that no crack opens between them.
    auto strideOf = [](int ring) { return std::size_t(1) << ring; };
    auto outerPoint = [&](std::size_t k, int ring) {
        std::size_t coarse = ring < 3 ? strideOf(ring) : 1;
        std::size_t low = k - k % coarse;
        if (low == k) return ringPoint(k, ring);
        return (ringPoint(low, ring) + ringPoint(low + coarse, ring)) * 0.5f;
    };
    for (int ring = 0; ring < 3; ++ring) {
        std::size_t stride = strideOf(ring);
        for (std::size_t k = 0; k < edge.size(); k += stride) {
            Vector3 a = ringPoint(k, ring), b = ringPoint(k + stride, ring);
            Vector3 c = outerPoint(k + stride, ring + 1), d = outerPoint(k, ring + 1);
            std::uint32_t colour = ring == 2 ? 0xFF7A7E62 : ring == 1 ? 0xFF777550 : m_GroundColour;
            skirt.Faces.push_back(MakeFace({a, b, c, c}, 3, {0, 1, 0}, NextTint(colour, 0.06f)));
            skirt.Faces.push_back(MakeFace({a, c, d, d}, 3, {0, 1, 0}, NextTint(colour, 0.06f)));
        }
    }
}

float ShapeBuilder::HighestGround(const Frame& frame, float halfW, float halfD) const {
    float high = -1e9f;
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j) {
            Vector3 p = frame.Apply({halfW * i / 2, 0, halfD * j / 2});
            high = std::max(high, Ground(p.X, p.Z));
        }
    return high;
}

void ShapeBuilder::Box(const LevelStatement& s) {
    Vector3 at = s.Point2("at");
    std::vector<float> size = s.Numbers("size", {}, 3);
    Frame frame{at, s.Number("turn", 0) * std::numbers::pi_v<float> / 180};
    frame.Origin.Y = s.Has("y") ? s.Number("y") : Ground(at.X, at.Z) - 0.05f;
    std::string kind = s.Word("kind", "solid");
    TriangleClass triangleClass = kind == "fence"    ? TriangleClass::SeeThrough
                                  : kind == "leaves" ? TriangleClass::PassThrough
                                                     : TriangleClass::Solid;
    if (kind != "solid" && kind != "fence" && kind != "leaves")
        s.Fail("a box's kind is solid, fence or leaves");
    std::optional<SurfaceMaterial> material = SurfaceMaterialByName(s.Word("material", "Stone"));
    if (!material) s.Fail("unknown material");
    ShapePiece& piece = PropPiece(at, triangleClass, *material);
    AddBox(piece.Faces, frame, {-size[0] / 2, 0, -size[2] / 2}, {size[0] / 2, size[1], size[2] / 2},
           s.Colour("colour", 0xFFA89A7A), m_Seed);
}

void ShapeBuilder::Fence(const LevelStatement& s) {
    Vector3 from = s.Point2("from"), to = s.Point2("to");
    float height = s.Number("height", 1.2f);
    std::uint32_t colour = s.Colour("colour", 0xFF8A6A44);
    Vector3 along = to - from;
    float length = Length(along);
    if (length < 0.5f) s.Fail("a fence needs two ends apart");
    float angle = std::atan2(along.X, along.Z) - std::numbers::pi_v<float> / 2;
    int posts = std::max(1, static_cast<int>(std::ceil(length / 2.2f)));
    ShapePiece& piece = PropPiece(from, TriangleClass::SeeThrough, SurfaceMaterial::Fence);
    for (int i = 0; i <= posts; ++i) {
        Vector3 p = from + along * (static_cast<float>(i) / posts);
        Frame post{{p.X, Ground(p.X, p.Z) - 0.1f, p.Z}, angle};
        AddBox(piece.Faces, post, {-0.06f, 0, -0.06f}, {0.06f, height + 0.15f, 0.06f}, colour,
               m_Seed, false);
    }
    // Rails follow the ground from post to post.
    for (int i = 0; i < posts; ++i) {
        Vector3 a = from + along * (static_cast<float>(i) / posts);
        Vector3 b = from + along * (static_cast<float>(i + 1) / posts);
        float y = (Ground(a.X, a.Z) + Ground(b.X, b.Z)) / 2;
        Vector3 mid = (a + b) * 0.5f;
        float half = Length(b - a) / 2;
        for (float railY : {height * 0.35f, height * 0.85f}) {
            Frame rail{{mid.X, y + railY, mid.Z}, angle};
            AddBox(piece.Faces, rail, {-half, -0.05f, -0.03f}, {half, 0.05f, 0.03f},
                   NextTint(colour, 0.1f), m_Seed);
        }
    }
}

void ShapeBuilder::Sandbags(const LevelStatement& s) {
    Vector3 from = s.Point2("from"), to = s.Point2("to");
    Vector3 along = to - from;
    float length = Length(along);
    if (length < 0.5f) s.Fail("a sandbag wall needs two ends apart");
    float angle = std::atan2(along.X, along.Z) - std::numbers::pi_v<float> / 2;
    ShapePiece& piece = PropPiece(from, TriangleClass::Solid, SurfaceMaterial::Sand);
    const std::uint32_t colour = s.Colour("colour", 0xFFB9A47A);
    int bags = std::max(1, static_cast<int>(std::round(length / 0.6f)));
    float bag = length / bags;
    for (int layer = 0; layer < 3; ++layer) {
        float shift = layer % 2 ? bag / 2 : 0;
        int count = layer % 2 ? bags - 1 : bags;
        for (int i = 0; i < count; ++i) {
            Vector3 p = from + along * ((shift + bag * (i + 0.5f)) / length);
            Frame frame{{p.X, Ground(p.X, p.Z) - 0.05f + layer * 0.3f, p.Z}, angle};
            AddBox(piece.Faces, frame, {-bag * 0.48f, 0, -0.25f}, {bag * 0.48f, 0.3f, 0.25f},
                   NextTint(colour, 0.12f), m_Seed, false);
        }
    }
    // Cover behind the wall on both sides, facing it.
    Vector3 normal = Normalize(Vector3{along.Z, 0, -along.X});
    Vector3 middle = (from + to) * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
        ShapeCover cover;
        cover.Position = middle + normal * (side * 0.7f);
        cover.Position.Y = Ground(cover.Position.X, cover.Position.Z);
        cover.Axis[0] = normal * side;
        cover.Axis[1] = normal * side;
        m_Level.Covers.push_back(cover);
    }
}

void ShapeBuilder::Tree(const LevelStatement& s) {
    Vector3 at = s.Point2("at");
    float height = s.Number("height", 6);
    at.Y = Ground(at.X, at.Z) - 0.1f;
    float turn = static_cast<float>(++m_Seed % 7);
    ShapePiece& trunk = PropPiece(at, TriangleClass::Solid, SurfaceMaterial::Wood);
    AddPrism(trunk.Faces, at, 0.2f * height / 6, 0.12f * height / 6, height * 0.45f, 6,
             s.Colour("trunk", 0xFF6B4F35), m_Seed, turn);
    ShapePiece& leaves = PropPiece(at, TriangleClass::PassThrough, SurfaceMaterial::Leaves);
    std::uint32_t green = s.Colour("colour", 0xFF5F6B34);
    std::string shape = s.Word("shape", "round");
    if (shape == "pine") {
        for (int tier = 0; tier < 3; ++tier) {
            float base = height * (0.25f + 0.22f * tier);
            float radius = height * (0.32f - 0.07f * tier);
            AddPrism(leaves.Faces, at + Vector3{0, base, 0}, radius, 0, height * 0.38f, 7,
                     NextTint(green, 0.1f), m_Seed, turn + tier);
        }
    } else {
        float r = height * 0.3f;
        Vector3 c = at + Vector3{0, height * 0.62f, 0};
        AddPrism(leaves.Faces, c - Vector3{0, r * 0.55f, 0}, r * 0.7f, r, r * 0.55f, 7,
                 NextTint(green, 0.1f), m_Seed, turn);
        AddPrism(leaves.Faces, c, r, r * 0.55f, r * 0.6f, 7, NextTint(green, 0.1f), m_Seed, turn);
        AddPrism(leaves.Faces, c + Vector3{0, r * 0.6f, 0}, r * 0.55f, 0, r * 0.5f, 7,
                 NextTint(green, 0.1f), m_Seed, turn);
    }
}

void ShapeBuilder::Crate(const LevelStatement& s) {
    Vector3 at = s.Point2("at");
    float size = s.Number("size", 1);
    Frame frame{{at.X, Ground(at.X, at.Z) - 0.03f, at.Z},
                s.Number("turn", 0) * std::numbers::pi_v<float> / 180};
    ShapePiece& piece = PropPiece(at, TriangleClass::Solid, SurfaceMaterial::Wood);
    std::uint32_t colour = s.Colour("colour", 0xFF9C7A48);
    AddBox(piece.Faces, frame, {-size / 2, 0, -size / 2}, {size / 2, size, size / 2}, colour,
           m_Seed, false);
    // Dark battens across two sides.
    std::uint32_t batten = Tint(colour, 7, 0) & 0xFF6F5630;
    AddBox(piece.Faces, frame, {-size / 2 - 0.02f, size * 0.42f, -size / 2 - 0.02f},
           {size / 2 + 0.02f, size * 0.58f, size / 2 + 0.02f}, batten, m_Seed, false);
}

void ShapeBuilder::Target(const LevelStatement& s) {
    Vector3 at = s.Point2("at");
    Frame frame{{at.X, Ground(at.X, at.Z) - 0.05f, at.Z},
                s.Number("turn", 0) * std::numbers::pi_v<float> / 180};
    ShapePiece& piece = PropPiece(at, TriangleClass::Solid, SurfaceMaterial::Wood);
    for (float x : {-0.35f, 0.35f})
        AddBox(piece.Faces, frame, {x - 0.04f, 0, -0.04f}, {x + 0.04f, 1.1f, 0.04f}, 0xFF7A5C3A,
               m_Seed, false);
    AddBox(piece.Faces, frame, {-0.45f, 1.0f, -0.03f}, {0.45f, 2.0f, 0.03f}, 0xFFE6DCC3, m_Seed);
    AddBox(piece.Faces, frame, {-0.3f, 1.2f, -0.05f}, {0.3f, 1.8f, 0.05f}, 0xFF3A3A30, m_Seed);
    AddBox(piece.Faces, frame, {-0.12f, 1.38f, -0.07f}, {0.12f, 1.62f, 0.07f}, 0xFFD9902B, m_Seed);
}

void ShapeBuilder::Lamp(const LevelStatement& s) {
    Vector3 at = s.Point2("at");
    float height = s.Number("height", 3.6f);
    Frame frame{{at.X, Ground(at.X, at.Z) - 0.05f, at.Z},
                s.Number("turn", 0) * std::numbers::pi_v<float> / 180};
    ShapePiece& pole = PropPiece(at, TriangleClass::Solid, SurfaceMaterial::Metal);
    AddBox(pole.Faces, frame, {-0.07f, 0, -0.07f}, {0.07f, height, 0.07f}, 0xFF3B3B33, m_Seed,
           false);
    AddBox(pole.Faces, frame, {-0.05f, height - 0.1f, -0.05f}, {0.05f, height, 0.75f}, 0xFF3B3B33,
           m_Seed);
    AddBox(pole.Faces, frame, {-0.18f, height - 0.3f, 0.55f}, {0.18f, height - 0.1f, 0.85f},
           0xFFFFC766, m_Seed);
    ShapeLamp lamp;
    lamp.Position = frame.Apply({0, height - 0.45f, 0.7f});
    lamp.Range = s.Number("range", 12);
    std::vector<float> colour = s.Numbers("light", {60000, 47000, 26000}, 3);
    lamp.Colour = {colour[0], colour[1], colour[2]};
    m_Level.Lamps.push_back(lamp);
}

void ShapeBuilder::Object(const LevelStatement& s) {
    SceneObjectRecord object;
    object.Name = s.At(0);
    Vector3 at = s.Point2("at");
    at.Y = Ground(at.X, at.Z);
    object.Placement = Matrix4::RotationY(s.Number("turn", 0) * std::numbers::pi_v<float> / 180);
    object.Placement.SetTranslation(at);
    object.Health = s.Number("health", 100);
    m_Level.Objects.push_back(std::move(object));
}

Vector3 ShapeFace::Normal() const {
    Vector3 n = Cross(Corners[1] - Corners[0], Corners[2] - Corners[0]);
    float length = Length(n);
    return length > 0 ? n / length : Vector3{0, 1, 0};
}

float ShapeLevel::GroundHeight(float x, float z) const {
    float y = Wave * (std::sin(x * 0.071f + 0.4f) * std::cos(z * 0.053f) +
                      0.5f * std::sin((x + z) * 0.13f));
    for (const Hill& hill : Hills) {
        float dx = x - hill.X, dz = z - hill.Z;
        float t = (dx * dx + dz * dz) / (hill.Radius * hill.Radius);
        if (t < 1) y += hill.Height * (1 - t) * (1 - t);
    }
    return y;
}

ShapeLevel BuildLevelShapes(const std::vector<LevelStatement>& statements) {
    ShapeLevel level;
    if (!statements.empty()) level.File = statements.front().File;
    ShapeBuilder(level).Run(statements);
    for (const ShapePiece& piece : level.Pieces) level.Index.Pieces.push_back(piece.Record);
    level.Index.Rooms = level.Rooms;
    level.Index.Portals = level.Portals;
    return level;
}

}  // namespace w9::bake
