#include "bake/level_shapes.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

#include "bake/level_source.h"

namespace w9::bake {

namespace {

constexpr float StoreyHeight = 2.9f;
constexpr float WallThickness = 0.2f;
constexpr float SlabThickness = 0.2f;
constexpr float DoorWidth = 1.0f;
constexpr float DoorHeight = 2.1f;
constexpr float WindowWidth = 1.0f;
constexpr float SillHeight = 0.9f;
constexpr float LintelHeight = 2.0f;
constexpr float HatchSize = 1.0f;
constexpr float CornerShelter = 1.2f;  // metres back from a house's corner along a wall
constexpr float PropTile = 25;         // props are gathered into pieces of this many metres a side

// A small deterministic spread of a colour, so that flat faces do not look all alike.
std::uint32_t Tint(std::uint32_t colour, std::uint32_t seed, float spread) {
    seed = seed * 2654435761u + 0x9E3779B9u;
    seed ^= seed >> 15;
    float f = 1 + spread * ((seed % 1000) / 500.0f - 1);
    auto channel = [&](int shift) {
        float c = static_cast<float>((colour >> shift) & 0xFF) * f;
        return static_cast<std::uint32_t>(std::clamp(c, 0.0f, 255.0f)) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// Where a shape's local coordinates sit in the level: turned about y, then moved.
struct Frame {
    Vector3 Origin;
    float Angle = 0;  // radians
    Vector3 Apply(const Vector3& local) const {
        float c = std::cos(Angle), s = std::sin(Angle);
        return Origin + Vector3{local.X * c + local.Z * s, local.Y, -local.X * s + local.Z * c};
    }
    Vector3 Turn(const Vector3& direction) const { return Apply(direction) - Origin; }
};

ShapeFace MakeFace(std::array<Vector3, 4> corners, int count, const Vector3& outward,
                   std::uint32_t colour) {
    ShapeFace face{corners, count, colour};
    if (Dot(face.Normal(), outward) < 0) {
        std::reverse(face.Corners.begin(), face.Corners.begin() + count);
    }
    return face;
}

// The six sides of a box given by its local minimum and maximum corner.
void AddBox(std::vector<ShapeFace>& faces, const Frame& frame, const Vector3& min,
            const Vector3& max, std::uint32_t colour, std::uint32_t& seed, bool bottom = true) {
    const Vector3 c[8] = {{min.X, min.Y, min.Z}, {max.X, min.Y, min.Z}, {max.X, max.Y, min.Z},
                          {min.X, max.Y, min.Z}, {min.X, min.Y, max.Z}, {max.X, min.Y, max.Z},
                          {max.X, max.Y, max.Z}, {min.X, max.Y, max.Z}};
    struct Side {
        int A, B, C, D;
        Vector3 Out;
    };
    const Side sides[6] = {{0, 3, 2, 1, {0, 0, -1}}, {5, 6, 7, 4, {0, 0, 1}},
                           {4, 7, 3, 0, {-1, 0, 0}}, {1, 2, 6, 5, {1, 0, 0}},
                           {3, 7, 6, 2, {0, 1, 0}},  {0, 1, 5, 4, {0, -1, 0}}};
    for (int i = 0; i < (bottom ? 6 : 5); ++i) {
        const Side& s = sides[i];
        // Tops catch more light than sides: a little lighter.
        std::uint32_t tint = Tint(colour, ++seed, 0.05f);
        faces.push_back(MakeFace(
            {frame.Apply(c[s.A]), frame.Apply(c[s.B]), frame.Apply(c[s.C]), frame.Apply(c[s.D])}, 4,
            frame.Turn(s.Out), tint));
    }
}

// The box origin + a x X + b x Y + c x Z for a, b, c in 0..1 (local), placed by the frame.
void AddSpannedBox(std::vector<ShapeFace>& faces, const Frame& frame, const Vector3& origin,
                   const Vector3& x, const Vector3& y, const Vector3& z, std::uint32_t colour,
                   std::uint32_t& seed) {
    auto at = [&](float a, float b, float c) {
        return frame.Apply(origin + x * a + y * b + z * c);
    };
    Vector3 centre = at(0.5f, 0.5f, 0.5f);
    const float corners[6][4][3] = {
        {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
        {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}};
    for (const auto& side : corners) {
        std::array<Vector3, 4> c;
        for (int k = 0; k < 4; ++k) c[k] = at(side[k][0], side[k][1], side[k][2]);
        Vector3 mid = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
        faces.push_back(MakeFace(c, 4, mid - centre, Tint(colour, ++seed, 0.04f)));
    }
}

// A prism of n sides about a vertical axis, its top radius possibly smaller (a cone at 0).
void AddPrism(std::vector<ShapeFace>& faces, const Vector3& base, float radius, float topRadius,
              float height, int sides, std::uint32_t colour, std::uint32_t& seed, float turn = 0) {
    auto ring = [&](float r, float y, int i) {
        float a = turn + 2 * std::numbers::pi_v<float> * i / sides;
        return base + Vector3{r * std::cos(a), y, r * std::sin(a)};
    };
    Vector3 top = base + Vector3{0, height, 0};
    for (int i = 0; i < sides; ++i) {
        Vector3 a0 = ring(radius, 0, i), a1 = ring(radius, 0, i + 1);
        Vector3 mid = (a0 + a1) * 0.5f - base;
        Vector3 out = Normalize(Vector3{mid.X, 0, mid.Z});
        std::uint32_t tint = Tint(colour, ++seed, 0.08f);
        if (topRadius > 0) {
            faces.push_back(
                MakeFace({a0, ring(topRadius, height, i), ring(topRadius, height, i + 1), a1}, 4,
                         out, tint));
        } else {
            faces.push_back(MakeFace({a0, top, a1, a1}, 3, out, tint));
        }
    }
    if (topRadius > 0) {
        for (int i = 1; i + 1 < sides; ++i)
            faces.push_back(MakeFace({ring(topRadius, height, 0), ring(topRadius, height, i),
                                      ring(topRadius, height, i + 1), top},
                                     3, {0, 1, 0}, Tint(colour, ++seed, 0.05f)));
    }
    for (int i = 1; i + 1 < sides; ++i)
        faces.push_back(
            MakeFace({ring(radius, 0, 0), ring(radius, 0, i), ring(radius, 0, i + 1), base}, 3,
                     {0, -1, 0}, colour));
}

enum class Side { Front, Back, Left, Right };

Side SideByName(const LevelStatement& statement, const std::string& name) {
    if (name == "front") return Side::Front;
    if (name == "back") return Side::Back;
    if (name == "left") return Side::Left;
    if (name == "right") return Side::Right;
    statement.Fail(fmt::format("\"{}\" is not front, back, left or right", name));
}

struct Opening {
    Side Wall = Side::Front;
    float Offset = 0;  // of its middle from the wall's middle
    int Floor = 0;
    bool Door = false;
    bool Locked = false;
    bool ClosesBehind = false;  // a computer character shuts it again after passing
};

class ShapeBuilder {
public:
    explicit ShapeBuilder(ShapeLevel& level) : m_Level(level) {}

    void Run(const std::vector<LevelStatement>& statements);

private:
    void Level(const LevelStatement& s);
    void Ground(const LevelStatement& s);
    void Path(const LevelStatement& s);
    void Hill(const LevelStatement& s);
    void Box(const LevelStatement& s);
    void House(const LevelStatement& s);
    void Fence(const LevelStatement& s);
    void Sandbags(const LevelStatement& s);
    void Tree(const LevelStatement& s);
    void Crate(const LevelStatement& s);
    void Target(const LevelStatement& s);
    void Lamp(const LevelStatement& s);
    void Object(const LevelStatement& s);
    void FinishGround();
    void AddSkirt();

    int NewPiece(const std::string& name, TriangleClass kind, SurfaceMaterial material) {
        ShapePiece piece;
        piece.Record.Name = fmt::format("{}{}", name, m_Level.Pieces.size());
        piece.Record.Class = kind;
        piece.Material = material;
        m_Level.Pieces.push_back(std::move(piece));
        return static_cast<int>(m_Level.Pieces.size()) - 1;
    }
    // The props piece of a class and material for the tile holding the point.
    ShapePiece& PropPiece(const Vector3& at, TriangleClass kind, SurfaceMaterial material) {
        int tx = static_cast<int>(std::floor(at.X / PropTile));
        int tz = static_cast<int>(std::floor(at.Z / PropTile));
        auto key = std::make_tuple(tx, tz, static_cast<int>(kind), static_cast<int>(material));
        auto found = m_Props.find(key);
        if (found == m_Props.end())
            found = m_Props.emplace(key, NewPiece("prop", kind, material)).first;
        return m_Level.Pieces[found->second];
    }
    float Ground(float x, float z) const { return m_Level.GroundHeight(x, z); }
    std::uint32_t NextTint(std::uint32_t colour, float spread) {
        return Tint(colour, ++m_Seed, spread);
    }
    // The highest ground under a rectangle of the frame.
    float HighestGround(const Frame& frame, float halfW, float halfD) const;

    ShapeLevel& m_Level;
    bool m_HasLevel = false;
    std::uint32_t m_Seed = 1;
    std::uint32_t m_GroundColour = 0xFF7D7A4A;
    struct PathStroke {
        Vector3 From, To;
        float Width;
        std::uint32_t Colour;
    };
    std::vector<PathStroke> m_Paths;
    std::map<std::tuple<int, int, int, int>, int> m_Props;
    int m_Buildings = 0;
};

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
    for (int ring = 0; ring < 3; ++ring) {
        int stride = ring == 0 ? 1 : ring == 1 ? 2 : 4;
        for (std::size_t k = 0; k < edge.size(); k += stride) {
            Vector3 a = ringPoint(k, ring), b = ringPoint(k + stride, ring);
            Vector3 c = ringPoint(k + stride, ring + 1), d = ringPoint(k, ring + 1);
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

// A house: walls of every storey with their doors and windows, floors with a hatch and a ladder
// between storeys, and a roof. Each storey is a room; openings are its portals.
void ShapeBuilder::House(const LevelStatement& s) {
    Vector3 at = s.Point2("at");
    std::vector<float> size = s.Numbers("size", {}, 2);
    float w = size[0], d = size[1];
    int floors = static_cast<int>(s.Number("floors", 1));
    float storey = s.Number("storey", StoreyHeight);
    if (w < 3 || d < 3 || floors < 1 || floors > 4)
        s.Fail("a house needs a size of 3 m or more and 1 to 4 floors");
    Frame frame{at, s.Number("turn", 0) * std::numbers::pi_v<float> / 180};
    float base = HighestGround(frame, w / 2, d / 2) + 0.15f;
    frame.Origin.Y = base;
    std::uint32_t wallColour = s.Colour("walls", 0xFFC9B48A);
    std::uint32_t roofColour = s.Colour("roof", 0xFF9A4F32);
    std::uint32_t trimColour = s.Colour("trim", 0xFF6E5638);
    std::string roofKind = s.Word("roofshape", "gable");

    // The openings, in the order written: "door SIDE OFFSET [locked] [closes]", "window SIDE
    // OFFSET [F]".
    std::vector<Opening> openings;
    for (std::size_t i = 0; i < s.Words.size(); ++i) {
        if (s.Words[i] != "door" && s.Words[i] != "window") continue;
        Opening o;
        o.Door = s.Words[i] == "door";
        o.Wall = SideByName(s, s.At(i + 1));
        try {
            o.Offset = std::stof(s.At(i + 2));
        } catch (const std::exception&) {
            s.Fail("an opening needs a side and an offset");
        }
        for (std::size_t k = i + 3; o.Door && k < std::min(i + 5, s.Words.size()); ++k) {
            if (s.Words[k] == "locked") o.Locked = true;
            if (s.Words[k] == "closes") o.ClosesBehind = true;
        }
        if (!o.Door && i + 3 < s.Words.size() &&
            std::isdigit(static_cast<unsigned char>(s.Words[i + 3][0])))
            o.Floor = std::stoi(s.Words[i + 3]);
        if (o.Floor >= floors) s.Fail("a window above the top floor");
        openings.push_back(o);
    }
    int building = m_Buildings++;
    int firstRoom = static_cast<int>(m_Level.Rooms.size()) + 1;
    for (int f = 0; f < floors; ++f) {
        LevelRoomRecord room;
        room.Building = building;
        room.Floor = f;
        Vector3 lo = frame.Apply({-w / 2, f * storey, -d / 2});
        Vector3 hi = frame.Apply({w / 2, (f + 1) * storey, d / 2});
        room.Box.Set({std::min(lo.X, hi.X), lo.Y, std::min(lo.Z, hi.Z)},
                     {std::max(lo.X, hi.X), hi.Y, std::max(lo.Z, hi.Z)});
        m_Level.Rooms.push_back(room);
    }
    // The shell (walls, doors, panes, roof) is seen from outdoors; floors and ladders belong to
    // their storey's room and are seen through its openings.
    auto piece = [&](const char* name, int f, TriangleClass kind, SurfaceMaterial material,
                     bool inside = false) {
        int index = NewPiece(name, kind, material);
        LevelPieceRecord& r = m_Level.Pieces[index].Record;
        r.Room = inside && f < floors ? firstRoom + f : 0;
        r.Building = building;
        r.Floor = f;
        r.Group = building;
        return index;
    };
    // A wall side: its two ends in local coordinates (outside corners) and its outward normal.
    auto wallEnds = [&](Side side, Vector3& a, Vector3& b, Vector3& out) {
        float x = w / 2, z = d / 2;
        switch (side) {
            case Side::Front: a = {-x, 0, -z}, b = {x, 0, -z}, out = {0, 0, -1}; break;
            case Side::Back: a = {x, 0, z}, b = {-x, 0, z}, out = {0, 0, 1}; break;
            case Side::Left: a = {-x, 0, z}, b = {-x, 0, -z}, out = {-1, 0, 0}; break;
            case Side::Right: a = {x, 0, -z}, b = {x, 0, z}, out = {1, 0, 0}; break;
        }
    };
    for (int f = 0; f < floors; ++f) {
        int walls = piece("walls", f, TriangleClass::Solid, SurfaceMaterial::Stone);
        float y0 = f * storey, y1 = (f + 1) * storey;
        for (Side side : {Side::Front, Side::Back, Side::Left, Side::Right}) {
            Vector3 a, b, out;
            wallEnds(side, a, b, out);
            float length = Length(b - a);
            Vector3 dir = (b - a) / length;
            // The wall as spans between its openings on this floor.
            std::vector<std::pair<float, const Opening*>> cuts;
            for (const Opening& o : openings)
                if (o.Wall == side && (o.Door ? f == 0 : o.Floor == f))
                    cuts.push_back({length / 2 + o.Offset, &o});
            std::sort(cuts.begin(), cuts.end(),
                      [](const auto& x, const auto& y) { return x.first < y.first; });
            // Walls sit inside the outline; the front and back run the full width.
            bool full = side == Side::Front || side == Side::Back;
            float inset = full ? 0 : WallThickness;
            auto span = [&](float t0, float t1, float lowY, float highY, std::uint32_t colour) {
                if (t1 - t0 < 0.01f || highY - lowY < 0.01f) return;
                Vector3 p0 = a + dir * t0, p1 = a + dir * t1;
                Vector3 inward = -out * WallThickness;
                Vector3 lo{std::min({p0.X, p1.X, p0.X + inward.X, p1.X + inward.X}), lowY,
                           std::min({p0.Z, p1.Z, p0.Z + inward.Z, p1.Z + inward.Z})};
                Vector3 hi{std::max({p0.X, p1.X, p0.X + inward.X, p1.X + inward.X}), highY,
                           std::max({p0.Z, p1.Z, p0.Z + inward.Z, p1.Z + inward.Z})};
                AddBox(m_Level.Pieces[walls].Faces, frame, lo, hi, colour, m_Seed, f == 0);
            };
            // A plinth below the ground floor hides the slope of the ground.
            float bottom = f == 0 ? -1.0f : y0;
            float t = inset;
            for (const auto& [middle, o] : cuts) {
                float half = (o->Door ? DoorWidth : WindowWidth) / 2;
                float t0 = std::max(inset, middle - half),
                      t1 = std::min(length - inset, middle + half);
                span(t, t0, bottom, y1, wallColour);
                float openLow = y0 + (o->Door ? 0 : SillHeight);
                float openHigh = y0 + (o->Door ? DoorHeight : LintelHeight);
                span(t0, t1, bottom, openLow, wallColour);
                span(t0, t1, openHigh, y1, wallColour);
                // The opening: a portal between the room and outdoors, and its door or pane.
                Vector3 c0 = a + dir * t0, c1 = a + dir * t1;
                LevelPortalRecord portal;
                portal.Rooms = {firstRoom + f, 0};
                portal.Corners = {frame.Apply(c0 + Vector3{0, openLow, 0}),
                                  frame.Apply(c0 + Vector3{0, openHigh, 0}),
                                  frame.Apply(c1 + Vector3{0, openHigh, 0}),
                                  frame.Apply(c1 + Vector3{0, openLow, 0})};
                m_Level.Portals.push_back(portal);
                Vector3 inward = -out * (WallThickness / 2);
                if (o->Door) {
                    int door = piece("door", f, TriangleClass::Solid, SurfaceMaterial::Wood);
                    ShapePiece& p = m_Level.Pieces[door];
                    // Shut: a leaf in the middle of the wall. Open: turned inward on its hinge.
                    Vector3 up{0, DoorHeight - 0.02f, 0};
                    AddSpannedBox(p.Faces, frame, c0 - out * (WallThickness / 2 + 0.04f),
                                  dir * (t1 - t0), up, out * 0.08f, 0xFF7B5230, m_Seed);
                    AddSpannedBox(p.OpenFaces, frame, c0 - out * WallThickness,
                                  -out * (t1 - t0 - 0.05f), up, dir * 0.08f, 0xFF7B5230, m_Seed);
                    LevelDoorRecord record;
                    record.Piece = door;
                    record.Locked = o->Locked;
                    record.ClosesBehind = o->ClosesBehind;
                    m_Level.Index.Doors.push_back(record);
                    ShapeDoorway doorway;
                    doorway.Centre = frame.Apply((c0 + c1) * 0.5f + inward);
                    doorway.Outward = frame.Turn(out);
                    doorway.Door = static_cast<std::int32_t>(m_Level.Index.Doors.size()) - 1;
                    m_Level.Doorways.push_back(doorway);
                } else {
                    int pane = piece("pane", f, TriangleClass::Pane, SurfaceMaterial::Glass);
                    Vector3 p0 = c0 + inward, p1 = c1 + inward;
                    Vector3 lo{std::min(p0.X, p1.X) - 0.02f, openLow, std::min(p0.Z, p1.Z) - 0.02f};
                    Vector3 hi{std::max(p0.X, p1.X) + 0.02f, openHigh,
                               std::max(p0.Z, p1.Z) + 0.02f};
                    AddBox(m_Level.Pieces[pane].Faces, frame, lo, hi, 0xFF5E7478, m_Seed);
                    m_Level.Index.Windows.push_back(pane);
                    // A sill below the pane.
                    AddBox(m_Level.Pieces[walls].Faces, frame,
                           Vector3{std::min(c0.X, c1.X), openLow - 0.08f, std::min(c0.Z, c1.Z)} +
                               Vector3{out.X < 0 ? -0.1f : 0, 0, out.Z < 0 ? -0.1f : 0},
                           Vector3{std::max(c0.X, c1.X), openLow, std::max(c0.Z, c1.Z)} +
                               Vector3{out.X > 0 ? 0.1f : 0, 0, out.Z > 0 ? 0.1f : 0},
                           trimColour, m_Seed);
                }
                t = t1;
            }
            span(t, length - inset, bottom, y1, wallColour);
        }
        // The floor of this storey; upper floors leave a hatch in the far corner for the ladder.
        float inX = w / 2 - WallThickness, inZ = d / 2 - WallThickness;
        int floorPiece = piece("floor", f, TriangleClass::Solid, SurfaceMaterial::Wood, true);
        std::vector<ShapeFace>& slab = m_Level.Pieces[floorPiece].Faces;
        std::uint32_t floorColour = Tint(trimColour, 3, 0.0f);
        if (f == 0) {
            AddBox(slab, frame, {-inX, -0.3f, -inZ}, {inX, 0, inZ}, floorColour, m_Seed, false);
        } else {
            float hx = inX - HatchSize, hz = inZ - HatchSize;
            AddBox(slab, frame, {-inX, y0 - SlabThickness, -inZ}, {hx, y0, inZ}, floorColour,
                   m_Seed);
            AddBox(slab, frame, {hx, y0 - SlabThickness, -inZ}, {inX, y0, hz}, floorColour, m_Seed);
            LevelPortalRecord hatch;
            hatch.Rooms = {firstRoom + f - 1, firstRoom + f};
            hatch.Corners = {frame.Apply({hx, y0, hz}), frame.Apply({hx, y0, inZ}),
                             frame.Apply({inX, y0, inZ}), frame.Apply({inX, y0, hz})};
            m_Level.Portals.push_back(hatch);
            // The ladder stands against the back wall below the hatch.
            Vector3 foot{inX - HatchSize / 2, y0 - storey, inZ - 0.12f};
            for (float x : {-0.25f, 0.25f})
                AddBox(slab, frame, foot + Vector3{x - 0.03f, 0, -0.03f},
                       foot + Vector3{x + 0.03f, storey + 0.9f, 0.03f}, 0xFF6B4F35, m_Seed, false);
            for (float y = 0.3f; y < storey + 0.8f; y += 0.3f)
                AddBox(slab, frame, foot + Vector3{-0.25f, y - 0.02f, -0.02f},
                       foot + Vector3{0.25f, y + 0.02f, 0.02f}, 0xFF6B4F35, m_Seed, false);
            ShapeLadder ladder;
            ladder.Bottom = frame.Apply(foot + Vector3{0, 0, -0.6f});
            ladder.Top = frame.Apply({inX - HatchSize / 2, y0, inZ - HatchSize - 0.5f});
            m_Level.Ladders.push_back(ladder);
        }
    }
    // The roof, above the top floor: a gable along the longer side, or a pyramid.
    int roof = piece("roof", floors, TriangleClass::Solid, SurfaceMaterial::Wood);
    std::vector<ShapeFace>& faces = m_Level.Pieces[roof].Faces;
    float top = floors * storey;
    float over = 0.35f;
    float rise = s.Number("rise", std::min(w, d) * 0.35f);
    float x = w / 2 + over, z = d / 2 + over;
    AddBox(faces, frame, {-w / 2, top - SlabThickness, -d / 2}, {w / 2, top, d / 2}, trimColour,
           m_Seed);
    auto add = [&](std::array<Vector3, 4> c, int count, Vector3 out, std::uint32_t colour) {
        for (Vector3& p : c) p = frame.Apply(p);
        faces.push_back(MakeFace(c, count, frame.Turn(out), colour));
        // The underside, seen from inside and from a cut-away storey below.
        std::array<Vector3, 4> under = c;
        faces.push_back(MakeFace(under, count, -frame.Turn(out), Tint(trimColour, 5, 0)));
    };
    if (roofKind == "pyramid") {
        Vector3 apex{0, top + rise, 0};
        add({Vector3{-x, top, -z}, apex, {x, top, -z}, {}}, 3, {0, 0.5f, -1},
            Tint(roofColour, 1, 0.06f));
        add({Vector3{x, top, z}, apex, {-x, top, z}, {}}, 3, {0, 0.5f, 1},
            Tint(roofColour, 2, 0.06f));
        add({Vector3{-x, top, z}, apex, {-x, top, -z}, {}}, 3, {-1, 0.5f, 0},
            Tint(roofColour, 3, 0.06f));
        add({Vector3{x, top, -z}, apex, {x, top, z}, {}}, 3, {1, 0.5f, 0},
            Tint(roofColour, 4, 0.06f));
    } else if (w >= d) {
        add({Vector3{-x, top, -z}, {-x, top + rise, 0}, {x, top + rise, 0}, {x, top, -z}}, 4,
            {0, 1, -1}, Tint(roofColour, 1, 0.05f));
        add({Vector3{x, top, z}, {x, top + rise, 0}, {-x, top + rise, 0}, {-x, top, z}}, 4,
            {0, 1, 1}, Tint(roofColour, 2, 0.05f));
        for (float sx : {-1.0f, 1.0f})
            add({Vector3{sx * w / 2, top, -d / 2},
                 {sx * w / 2, top + rise * (d / 2) / z, 0},
                 {sx * w / 2, top, d / 2},
                 {}},
                3, {sx, 0, 0}, Tint(wallColour, 6, 0.03f));
    } else {
        add({Vector3{-x, top, z}, {0, top + rise, z}, {0, top + rise, -z}, {-x, top, -z}}, 4,
            {-1, 1, 0}, Tint(roofColour, 1, 0.05f));
        add({Vector3{x, top, -z}, {0, top + rise, -z}, {0, top + rise, z}, {x, top, z}}, 4,
            {1, 1, 0}, Tint(roofColour, 2, 0.05f));
        for (float sz : {-1.0f, 1.0f})
            add({Vector3{-w / 2, top, sz * d / 2},
                 {0, top + rise * (w / 2) / x, sz * d / 2},
                 {w / 2, top, sz * d / 2},
                 {}},
                3, {0, 0, sz}, Tint(wallColour, 6, 0.03f));
    }
    // Cover at the outside corners, with the two walls' normals as axes.
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            ShapeCover cover;
            cover.Position = frame.Apply({sx * (w / 2 + 0.5f), 0, sz * (d / 2 + 0.5f)});
            cover.Position.Y = Ground(cover.Position.X, cover.Position.Z);
            cover.Axis[0] = frame.Turn({sx, 0, 0});
            cover.Axis[1] = frame.Turn({0, 0, sz});
            // Back along each wall from the corner, in its shelter.
            for (auto [along, wallNormal, wallLength] :
                 {std::tuple{Vector3{sx * (w / 2 + 0.5f), 0, sz * (d / 2 - CornerShelter)},
                             Vector3{sx, 0, 0}, d},
                  std::tuple{Vector3{sx * (w / 2 - CornerShelter), 0, sz * (d / 2 + 0.5f)},
                             Vector3{0, 0, sz}, w}}) {
                if (wallLength < 2 * CornerShelter) continue;
                ShapeCover spot;
                spot.Position = frame.Apply(along);
                spot.Position.Y = Ground(spot.Position.X, spot.Position.Z);
                spot.Axis[0] = spot.Axis[1] = frame.Turn(wallNormal);
                cover.Children.push_back(spot);
            }
            m_Level.Covers.push_back(cover);
        }
    if (s.Has("switch") && !m_Level.Index.Doors.empty()) {
        LevelSwitchRecord wallSwitch;
        const ShapeDoorway& doorway = m_Level.Doorways.back();
        wallSwitch.Point = doorway.Centre - doorway.Outward * 0.3f + Vector3{0, 1.2f, 0} +
                           Normalize(Cross(doorway.Outward, Vector3{0, 1, 0})) * 0.8f;
        wallSwitch.Door = doorway.Door;
        m_Level.Index.Switches.push_back(wallSwitch);
    }
}

}  // namespace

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
