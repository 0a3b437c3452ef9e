// The level baker's shape builder: it turns the statements of a level's source into pieces of
// flat faces. The ground, paths, props and the land beyond are built in level_shapes.cpp,
// houses with their storeys, openings, ladders and cover in level_houses.cpp.
#pragma once

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "bake/level_shapes.h"
#include "bake/level_source.h"

namespace w9::bake {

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
inline std::uint32_t Tint(std::uint32_t colour, std::uint32_t seed, float spread) {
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

inline ShapeFace MakeFace(std::array<Vector3, 4> corners, int count, const Vector3& outward,
                          std::uint32_t colour) {
    ShapeFace face{corners, count, colour};
    if (Dot(face.Normal(), outward) < 0) {
        std::reverse(face.Corners.begin(), face.Corners.begin() + count);
    }
    return face;
}

// The six sides of a box given by its local minimum and maximum corner.
inline void AddBox(std::vector<ShapeFace>& faces, const Frame& frame, const Vector3& min,
                   const Vector3& max, std::uint32_t colour, std::uint32_t& seed,
                   bool bottom = true) {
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
inline void AddSpannedBox(std::vector<ShapeFace>& faces, const Frame& frame, const Vector3& origin,
                          const Vector3& x, const Vector3& y, const Vector3& z,
                          std::uint32_t colour, std::uint32_t& seed) {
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
inline void AddPrism(std::vector<ShapeFace>& faces, const Vector3& base, float radius,
                     float topRadius, float height, int sides, std::uint32_t colour,
                     std::uint32_t& seed, float turn = 0) {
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

inline Side SideByName(const LevelStatement& statement, const std::string& name) {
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

}  // namespace w9::bake
