#include "bake/level_light_bake.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "bake/bake_job.h"
#include "bake/level_shapes.h"
#include "level/geometry/level_geometry.h"
#include "model/mesh/mesh_node.h"
#include "scene/light_maps/light_map_composer.h"
#include "scene/sky/sky_clock.h"
#include "world/game_timer.h"

namespace w9::bake {

namespace {

// Light-map resolution of everything but the ground, in metres per texel of a 256 map.
constexpr float TexelMetres = 0.3f;
constexpr int Border = 1;  // texels round each chart, lit as if the chart went on
// The lowest elevation the sun is baked from: below it the sky still lights the walls that face
// the dawn or the dusk, from where the sun is about to rise or has just set.
constexpr float LowestBakedSun = 0.08f;
// Shadows: what blocks the sun. Panes let it through.
constexpr std::uint32_t ShadowMask =
    trace_mask::SolidClasses | trace_mask::SeeThrough | trace_mask::PassThrough;
const Vector3 MoonDirection = Normalize(Vector3{0.35f, 0.85f, -0.4f});

// Shelves of charts in one light map.
class ShelfPacker {
public:
    explicit ShelfPacker(int size) : m_Size(size) {}
    bool Place(int width, int height, int& left, int& top) {
        if (width > m_Size || height > m_Size) return false;
        if (m_X + width > m_Size) {
            m_Y += m_ShelfHeight;
            m_X = 0;
            m_ShelfHeight = 0;
        }
        if (m_Y + height > m_Size) return false;
        left = m_X;
        top = m_Y;
        m_X += width;
        m_ShelfHeight = std::max(m_ShelfHeight, height);
        return true;
    }

private:
    int m_Size;
    int m_X = 0, m_Y = 0, m_ShelfHeight = 0;
};

// A face's chart edges: from corner 0 along U to the last corner, along V to corner 1.
void FaceFrame(const ShapeFace& face, Vector3& u, Vector3& v) {
    u = face.Corners[face.CornerCount - 1] - face.Corners[0];
    v = face.Corners[1] - face.Corners[0];
}

int TexelsFor(float metres, int size, float texelMetres) {
    float perTexel = (texelMetres > 0 ? texelMetres : TexelMetres) * 256 / size;
    return std::clamp(static_cast<int>(std::ceil(metres / perTexel)), 1, size - 2 * Border);
}

}  // namespace

LightMapLayout LayOutLightMaps(const ShapeLevel& level) {
    LightMapLayout layout;
    layout.Size = level.LightMapSize;
    const int size = layout.Size;
    layout.PieceMap.assign(level.Pieces.size(), -1);
    layout.FaceCharts.resize(level.Pieces.size());
    std::vector<ShelfPacker> packers;
    auto openMap = [&] {
        if (static_cast<int>(packers.size()) >= LightMapLimit)
            throw SourceError(level.File, 0, "the level needs more than 32 light maps");
        packers.emplace_back(size);
        return static_cast<int>(packers.size()) - 1;
    };
    // The ground fills the first light map on its own.
    for (std::size_t p = 0; p < level.Pieces.size(); ++p) {
        const ShapePiece& piece = level.Pieces[p];
        if (!piece.Ground) continue;
        int map = openMap();
        LightChart chart;
        chart.Map = map;
        chart.Left = chart.Top = Border;
        chart.Width = chart.Height = size - 2 * Border;
        float half = level.GroundSize / 2;
        chart.Origin = {-half, 0, -half};
        chart.U = {level.GroundSize, 0, 0};
        chart.V = {0, 0, level.GroundSize};
        chart.Normal = {0, 1, 0};
        chart.Ground = true;
        layout.Charts.push_back(chart);
        layout.PieceMap[p] = map;
        layout.FaceCharts[p][0].assign(piece.Faces.size(), 0);
        packers[map].Place(size, size, chart.Left, chart.Top);
    }
    int current = -1;
    for (std::size_t p = 0; p < level.Pieces.size(); ++p) {
        const ShapePiece& piece = level.Pieces[p];
        if (piece.Ground) continue;
        // The piece's charts, tallest first, all into one map: a fresh one when they do not fit.
        struct Want {
            int State, Face, W, H;
        };
        std::vector<Want> wants;
        for (int state = 0; state < 2; ++state) {
            const std::vector<ShapeFace>& faces = state ? piece.OpenFaces : piece.Faces;
            for (std::size_t f = 0; f < faces.size(); ++f) {
                Vector3 u, v;
                FaceFrame(faces[f], u, v);
                wants.push_back({state, static_cast<int>(f),
                                 TexelsFor(Length(u), size, piece.TexelMetres),
                                 TexelsFor(Length(v), size, piece.TexelMetres)});
            }
        }
        std::stable_sort(wants.begin(), wants.end(),
                         [](const Want& a, const Want& b) { return a.H > b.H; });
        for (int attempt = 0;; ++attempt) {
            if (current < 0 || attempt > 0) current = openMap();
            ShelfPacker trial = packers[current];
            std::vector<std::pair<int, int>> places;
            bool fits = true;
            for (const Want& want : wants) {
                int left = 0, top = 0;
                if (!trial.Place(want.W + 2 * Border, want.H + 2 * Border, left, top)) {
                    fits = false;
                    break;
                }
                places.push_back({left + Border, top + Border});
            }
            if (!fits) {
                if (attempt > 0)
                    throw SourceError(level.File, 0,
                                      fmt::format("the piece {} is too big for one light map",
                                                  piece.Record.Name));
                continue;
            }
            packers[current] = trial;
            layout.PieceMap[p] = current;
            layout.FaceCharts[p][0].assign(piece.Faces.size(), -1);
            layout.FaceCharts[p][1].assign(piece.OpenFaces.size(), -1);
            for (std::size_t i = 0; i < wants.size(); ++i) {
                const Want& want = wants[i];
                const ShapeFace& face = (want.State ? piece.OpenFaces : piece.Faces)[want.Face];
                LightChart chart;
                chart.Map = current;
                chart.Left = places[i].first;
                chart.Top = places[i].second;
                chart.Width = want.W;
                chart.Height = want.H;
                chart.Origin = face.Corners[0];
                FaceFrame(face, chart.U, chart.V);
                chart.Normal = face.Normal();
                layout.FaceCharts[p][want.State][want.Face] =
                    static_cast<int>(layout.Charts.size());
                layout.Charts.push_back(chart);
            }
            break;
        }
    }
    layout.MapCount = static_cast<int>(packers.size());
    return layout;
}

namespace {

// The light-map coordinates of a point of a chart.
Vector2 ChartUv(const LightChart& chart, const Vector3& point, int size) {
    float a, b;
    if (chart.Ground) {
        a = (point.X - chart.Origin.X) / chart.U.X;
        b = (point.Z - chart.Origin.Z) / chart.V.Z;
    } else {
        Vector3 d = point - chart.Origin;
        // Solve d = a U + b V in the chart's plane.
        float uu = Dot(chart.U, chart.U), uv = Dot(chart.U, chart.V), vv = Dot(chart.V, chart.V);
        float du = Dot(d, chart.U), dv = Dot(d, chart.V);
        float det = uu * vv - uv * uv;
        a = det != 0 ? (du * vv - dv * uv) / det : 0;
        b = det != 0 ? (dv * uu - du * uv) / det : 0;
    }
    return {(chart.Left + a * chart.Width) / size, (chart.Top + b * chart.Height) / size};
}

std::unique_ptr<MeshNode> NodeOf(const ShapePiece& piece, const std::vector<ShapeFace>& faces,
                                 const std::vector<int>& charts, const LightMapLayout& layout,
                                 int map) {
    auto node = std::make_unique<MeshNode>();
    std::uint32_t vertices = 0, triangles = 0;
    for (const ShapeFace& face : faces) {
        vertices += face.CornerCount;
        triangles += face.CornerCount - 2;
    }
    node->Geometry = Mesh(mesh_formats::ColouredPiece, vertices, triangles);
    node->HasVertexColours = true;
    std::span<std::uint32_t> indices = node->Geometry.EditIndices();
    std::uint32_t v = 0, t = 0;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const ShapeFace& face = faces[f];
        const LightChart& chart = layout.Charts[charts[f]];
        for (int k = 0; k < face.CornerCount; ++k) {
            node->Geometry.SetPosition(v + k, face.Corners[k]);
            node->Geometry.SetDiffuse(v + k, face.Colour);
            node->Geometry.SetTexCoord(v + k, 1, ChartUv(chart, face.Corners[k], layout.Size));
        }
        for (int k = 1; k + 1 < face.CornerCount; ++k) {
            indices[3 * t] = v;
            indices[3 * t + 1] = v + k;
            indices[3 * t + 2] = v + k + 1;
            ++t;
        }
        v += face.CornerCount;
    }
    for (std::uint32_t& attribute : node->Geometry.EditAttributes()) attribute = 0;
    node->Geometry.SortByAttribute();
    MeshSubset subset;
    subset.Material.Diffuse = {1, 1, 1, 1};
    subset.Material.Ambient = {1, 1, 1, 1};
    subset.Flags = static_cast<std::uint32_t>(piece.Material);
    node->Subsets.push_back(subset);
    node->LightMapIndex = map;
    node->ComputeBoxFromMesh();
    return node;
}

}  // namespace

std::vector<std::unique_ptr<MeshNode>> BuildPieceNodes(const ShapeLevel& level,
                                                       const LightMapLayout& layout) {
    std::vector<std::unique_ptr<MeshNode>> nodes;
    for (std::size_t p = 0; p < level.Pieces.size(); ++p) {
        const ShapePiece& piece = level.Pieces[p];
        int map = layout.PieceMap[p];
        nodes.push_back(NodeOf(piece, piece.Faces, layout.FaceCharts[p][0], layout, map));
        if (!piece.OpenFaces.empty())
            nodes.back()->Next =
                NodeOf(piece, piece.OpenFaces, layout.FaceCharts[p][1], layout, map);
    }
    return nodes;
}

void AddShapeTriangles(const ShapeLevel& level, LevelGeometry& geometry) {
    geometry.Reset(level.Index.HalfExtent);
    geometry.SetPieceCount(static_cast<int>(level.Pieces.size()));
    std::vector<std::int32_t> doorOf(level.Pieces.size(), -1);
    for (std::size_t d = 0; d < level.Index.Doors.size(); ++d)
        doorOf[level.Index.Doors[d].Piece] = static_cast<std::int32_t>(d);
    for (std::size_t p = 0; p < level.Pieces.size(); ++p) {
        const ShapePiece& piece = level.Pieces[p];
        for (const ShapeFace& face : piece.Faces)
            for (int k = 1; k + 1 < face.CornerCount; ++k) {
                CollisionTriangle triangle =
                    MakeCollisionTriangle(face.Corners[0], face.Corners[k], face.Corners[k + 1]);
                if (IsZeroVector(triangle.Normal)) continue;
                triangle.Class = piece.Record.Class;
                triangle.Piece = static_cast<std::int32_t>(p);
                triangle.Switch = doorOf[p];
                geometry.AddTriangle(triangle);
            }
    }
    geometry.Build();
}

namespace {

// A texel of a chart with where it lies and which way it faces.
struct Texel {
    int X = 0, Y = 0;
    Vector3 Position, Normal;
};

std::vector<Texel> ChartTexels(const ShapeLevel& level, const LightChart& chart) {
    std::vector<Texel> texels;
    for (int j = -Border; j < chart.Height + Border; ++j)
        for (int i = -Border; i < chart.Width + Border; ++i) {
            Texel t;
            t.X = chart.Left + i;
            t.Y = chart.Top + j;
            float a = (i + 0.5f) / chart.Width, b = (j + 0.5f) / chart.Height;
            if (chart.Ground) {
                float x = chart.Origin.X + a * chart.U.X, z = chart.Origin.Z + b * chart.V.Z;
                const float e = 0.5f;
                float hx = level.GroundHeight(x + e, z) - level.GroundHeight(x - e, z);
                float hz = level.GroundHeight(x, z + e) - level.GroundHeight(x, z - e);
                t.Position = {x, level.GroundHeight(x, z), z};
                t.Normal = Normalize(Vector3{-hx, 2 * e, -hz});
            } else {
                t.Position = chart.Origin + chart.U * a + chart.V * b;
                t.Normal = chart.Normal;
            }
            texels.push_back(t);
        }
    return texels;
}

// Whether the texel sees the far end of the direction.
bool Sees(const LevelGeometry& geometry, const Texel& texel, const Vector3& direction,
          float reach) {
    Vector3 start = texel.Position + texel.Normal * 0.04f + direction * 0.02f;
    TraceResult result;
    return !geometry.TraceSegment(start, start + direction * reach, ShadowMask, trace_mode::None,
                                  result);
}

// Light that a shut door keeps out: the switch id (door + 1) of the door the ray meets first
// when nothing but doors stands in its way; 0 when the ray is blocked by more than doors.
std::int16_t DoorInTheWay(const LevelGeometry& geometry, const LevelGeometry& withoutDoors,
                          const Texel& texel, const Vector3& direction, float reach) {
    if (!Sees(withoutDoors, texel, direction, reach)) return 0;
    Vector3 start = texel.Position + texel.Normal * 0.04f + direction * 0.02f;
    TraceResult result;
    if (!geometry.TraceSegment(start, start + direction * reach, ShadowMask, trace_mode::None,
                               result) ||
        !result.Triangle || result.Triangle->Switch < 0)
        return 0;
    return static_cast<std::int16_t>(result.Triangle->Switch + 1);
}

// How far a ray must go along the direction to leave everything that could shade it.
float ReachFor(const Vector3& position, const Vector3& direction, float top) {
    float up = direction.Y > 0.05f ? (top - position.Y) / direction.Y : 300.0f;
    return std::clamp(up, 0.5f, 300.0f);
}

// Seconds of the day at the start of a slot.
double SlotSeconds(int slot) { return DayPeriodStartMinutes(slot) * 60.0; }

// Which slots the sun and the moon light at some moment: the game composes a slot's light maps
// with the sky of the current minute, and a light that is on then needs its file.
struct SkySlots {
    bool Sun[TimeSlotCount] = {};
    bool Moon[TimeSlotCount] = {};
};
SkySlots LitSlots() {
    SkySlots lit;
    for (int minute = 0; minute < 24 * 60; minute += 5) {
        int slot = DayPeriodAt(minute);
        SunLight sky = SunLightAt(minute * 60.0);
        lit.Sun[slot] = lit.Sun[slot] || sky.SunOn;
        lit.Moon[slot] = lit.Moon[slot] || sky.MoonOn;
    }
    return lit;
}

// The sun's direction at a slot's start, raised to the lowest baked elevation.
Vector3 BakedSunDirection(int slot) {
    Vector3 direction = SunLightAt(SlotSeconds(slot)).SunDirection;
    if (direction.Y >= LowestBakedSun) return direction;
    Vector3 flat = Normalize(Vector3{direction.X, 0, direction.Z});
    float across = std::sqrt(1 - LowestBakedSun * LowestBakedSun);
    return Vector3{flat.X * across, LowestBakedSun, flat.Z * across};
}

std::string Bytes(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// One light map's texels with their intensities for every light.
struct MapLight {
    std::vector<std::uint8_t> Sun[TimeSlotCount];   // N x N, 0 unlit
    std::vector<std::uint8_t> Moon[TimeSlotCount];  // the night slots only
    std::vector<std::vector<std::uint8_t>> Lamps;   // N x N per lamp
    std::vector<std::uint8_t> Covered;              // texels some chart owns
    // Beside each: the switch id of the door that must be open for the light to reach the
    // texel, 0 for none.
    std::vector<std::int16_t> SunDoor[TimeSlotCount];
    std::vector<std::int16_t> MoonDoor[TimeSlotCount];
    std::vector<std::vector<std::int16_t>> LampDoor;
};

// A texel's light entry: the intensity, then the switch ids it needs (none or one door).
void PutEntry(std::vector<std::uint8_t>& out, std::uint8_t intensity, std::int16_t door) {
    out.push_back(intensity);
    if (door == 0) {
        out.push_back(0);
        return;
    }
    auto id = static_cast<std::uint16_t>(door);
    out.insert(out.end(),
               {1, static_cast<std::uint8_t>(id & 0xFF), static_cast<std::uint8_t>(id >> 8)});
}

void WriteTorches(const ShapeLevel& level, std::string& text) {
    text = fmt::format("Count {}\n", level.Lamps.size());
    for (const ShapeLamp& lamp : level.Lamps)
        text += fmt::format(
            "Torch {} {} {}\nDirection 0 -1 0\nRange {}\nColor {} {} {}\nIntensity 1\n\n",
            lamp.Position.X, lamp.Position.Y, lamp.Position.Z, lamp.Range, lamp.Colour.X,
            lamp.Colour.Y, lamp.Colour.Z);
}

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
}
void PutF32(std::string& out, float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}
void PutVector(std::string& out, const Vector3& v) {
    PutF32(out, v.X);
    PutF32(out, v.Y);
    PutF32(out, v.Z);
}

// "LMPInfo": one unpacked plane per chart, mapping its texels onto the world.
std::string PlaneRecords(const LightMapLayout& layout) {
    std::string out;
    for (std::size_t c = 0; c < layout.Charts.size(); ++c) {
        const LightChart& chart = layout.Charts[c];
        Vector3 u = Normalize(chart.U);
        Vector3 normal = chart.Normal;
        Vector3 v = Normalize(Cross(u, normal));
        if (Dot(v, chart.V) < 0) v = -v;
        float su = Length(chart.U) / 2, sv = std::fabs(Dot(chart.V, v)) / 2;
        Vector3 centre = chart.Origin + u * su + v * sv;
        PutU32(out, static_cast<std::uint32_t>(c));
        out.push_back(static_cast<char>(chart.Map));
        out.push_back(static_cast<char>(chart.Left));
        out.push_back(static_cast<char>(chart.Top));
        out.push_back(static_cast<char>(chart.Width & 0xFF));
        out.push_back(static_cast<char>(chart.Height & 0xFF));
        for (float f : {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, su, sv}) PutF32(out, f);
        out.append(8, '\0');
        PutVector(out, u);       // row 0
        PutVector(out, v);       // row 2
        PutVector(out, normal);  // row 1
        PutVector(out, centre);  // row 3
        PutVector(out, normal);
        out.push_back('\0');
    }
    return out;
}

std::string SunBlend(const std::vector<std::uint8_t>& intensity,
                     const std::vector<std::int16_t>& doors) {
    std::vector<std::uint8_t> out;
    out.reserve(intensity.size() * 2);
    for (std::size_t at = 0; at < intensity.size(); ++at) {
        if (intensity[at] == 0) {
            out.push_back(0);
        } else {
            out.push_back(1);
            PutEntry(out, intensity[at], doors[at]);
        }
    }
    return Bytes(out);
}

std::string LampBlend(const std::vector<std::uint8_t>& intensity,
                      const std::vector<std::int16_t>& doors, int size) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            std::size_t at = static_cast<std::size_t>(y) * size + x;
            if (!intensity[at]) continue;
            out.insert(out.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)});
            PutEntry(out, intensity[at], doors[at]);
        }
    return Bytes(out);
}

std::uint8_t ToByte(float f) { return static_cast<std::uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255); }

}  // namespace

std::vector<std::pair<std::string, std::string>> BakeLightEntries(const ShapeLevel& level,
                                                                  const LightMapLayout& layout,
                                                                  const LevelGeometry& geometry) {
    const int size = layout.Size;
    const std::size_t texelCount = static_cast<std::size_t>(size) * size;
    float top = level.Index.Height;
    for (const ShapePiece& piece : level.Pieces)
        for (const ShapeFace& face : piece.Faces)
            for (int k = 0; k < face.CornerCount; ++k) top = std::max(top, face.Corners[k].Y + 1);

    struct Light {
        Vector3 Direction;
        int Slot;
        bool Moon;
    };
    std::vector<Light> lights;
    const SkySlots lit = LitSlots();
    for (int slot = 0; slot < TimeSlotCount; ++slot)
        if (lit.Sun[slot]) lights.push_back({BakedSunDirection(slot), slot, false});
    for (int slot = 0; slot < TimeSlotCount; ++slot)
        if (lit.Moon[slot]) lights.push_back({MoonDirection, slot, true});

    std::vector<MapLight> maps(layout.MapCount);
    for (MapLight& map : maps) {
        for (const Light& light : lights) {
            (light.Moon ? map.Moon : map.Sun)[light.Slot].assign(texelCount, 0);
            (light.Moon ? map.MoonDoor : map.SunDoor)[light.Slot].assign(texelCount, 0);
        }
        map.Lamps.assign(level.Lamps.size(), std::vector<std::uint8_t>(texelCount, 0));
        map.LampDoor.assign(level.Lamps.size(), std::vector<std::int16_t>(texelCount, 0));
    }
    // The same surface with every door open, to tell light that only doors keep out.
    LevelGeometry withoutDoors = geometry;
    for (const LevelDoorRecord& door : level.Index.Doors)
        withoutDoors.SetPieceActive(door.Piece, false);
    // Charts are lit on all cores; each writes only its own texels.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t c; (c = next++) < layout.Charts.size();) {
            const LightChart& chart = layout.Charts[c];
            MapLight& map = maps[chart.Map];
            for (const Texel& texel : ChartTexels(level, chart)) {
                if (texel.X < 0 || texel.Y < 0 || texel.X >= size || texel.Y >= size) continue;
                std::size_t at = static_cast<std::size_t>(texel.Y) * size + texel.X;
                // The moon stands still in the baked sky: one trace serves all its slots.
                bool moonTraced = false;
                std::uint8_t moonValue = 0;
                std::int16_t moonDoor = 0;
                for (const Light& light : lights) {
                    if (light.Moon && moonTraced) {
                        map.Moon[light.Slot][at] = moonValue;
                        map.MoonDoor[light.Slot][at] = moonDoor;
                        continue;
                    }
                    moonTraced = moonTraced || light.Moon;
                    float facing = Dot(texel.Normal, light.Direction);
                    if (facing <= 0) continue;
                    float reach = ReachFor(texel.Position, light.Direction, top);
                    std::int16_t door = 0;
                    if (!Sees(geometry, texel, light.Direction, reach)) {
                        door = DoorInTheWay(geometry, withoutDoors, texel, light.Direction, reach);
                        if (door == 0) continue;
                    }
                    std::uint8_t value = ToByte(light.Moon ? 0.8f * facing : facing);
                    if (light.Moon) {
                        moonValue = value;
                        moonDoor = door;
                    }
                    (light.Moon ? map.Moon : map.Sun)[light.Slot][at] = value;
                    (light.Moon ? map.MoonDoor : map.SunDoor)[light.Slot][at] = door;
                }
                for (std::size_t l = 0; l < level.Lamps.size(); ++l) {
                    const ShapeLamp& lamp = level.Lamps[l];
                    Vector3 toLamp = lamp.Position - texel.Position;
                    float distance = Length(toLamp);
                    if (distance >= lamp.Range) continue;
                    float value;
                    std::int16_t door = 0;
                    if (distance < 0.45f) {
                        value = 1;  // the lamp's own glass
                    } else {
                        Vector3 direction = toLamp / distance;
                        float facing = Dot(texel.Normal, direction);
                        if (facing <= 0) continue;
                        if (!Sees(geometry, texel, direction, distance - 0.3f)) {
                            door = DoorInTheWay(geometry, withoutDoors, texel, direction,
                                                distance - 0.3f);
                            if (door == 0) continue;
                        }
                        float falloff = 1 - distance / lamp.Range;
                        value = facing * falloff * falloff * 1.2f;
                    }
                    if (ToByte(value) > map.Lamps[l][at]) {
                        map.Lamps[l][at] = ToByte(value);
                        map.LampDoor[l][at] = door;
                    }
                }
            }
        }
    };
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& thread : pool) thread.join();

    std::vector<std::pair<std::string, std::string>> entries;
    entries.push_back({"Dim", std::to_string(size)});
    std::string torches;
    WriteTorches(level, torches);
    entries.push_back({"Torch.ini", torches});
    entries.push_back({"LMPInfo", PlaneRecords(layout)});
    const int lampCount = static_cast<int>(level.Lamps.size());
    for (int m = 0; m < layout.MapCount; ++m) {
        const MapLight& map = maps[m];
        for (const Light& light : lights) {
            const std::vector<std::uint8_t>& values = (light.Moon ? map.Moon : map.Sun)[light.Slot];
            if (std::all_of(values.begin(), values.end(), [](std::uint8_t v) { return v == 0; }))
                continue;
            std::string name =
                light.Moon ? MoonBlendName(light.Slot, m) : SunBlendName(light.Slot, m);
            entries.push_back(
                {name, SunBlend(values, (light.Moon ? map.MoonDoor : map.SunDoor)[light.Slot])});
        }
        // Torch block k is baked source count + 1 - k.
        for (int l = 0; l < lampCount; ++l) {
            std::string bytes = LampBlend(map.Lamps[l], map.LampDoor[l], size);
            if (!bytes.empty()) entries.push_back({LightBlendName(lampCount + 1 - l, m), bytes});
        }
    }
    return entries;
}

}  // namespace w9::bake
