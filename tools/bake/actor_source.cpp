#include "bake/actor_source.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <sstream>
#include <variant>

namespace w9::bake {

std::vector<Line> Lines(std::string_view text, const std::string& file) {
    std::vector<Line> lines;
    std::istringstream in{std::string(text)};
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        Line line{number, {}};
        std::size_t i = 0;
        while (i < raw.size()) {
            char c = raw[i];
            if (c == '#') break;
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
                continue;
            }
            if (c == '"') {
                std::size_t end = raw.find('"', i + 1);
                if (end == std::string::npos) throw SourceError(file, number, "unclosed quote");
                line.Words.push_back(raw.substr(i + 1, end - i - 1));
                i = end + 1;
                continue;
            }
            std::size_t end = raw.find_first_of(" \t\r#", i);
            if (end == std::string::npos) end = raw.size();
            line.Words.push_back(raw.substr(i, end - i));
            i = end;
        }
        if (!line.Words.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

namespace {

constexpr std::size_t PaletteSwatches = 16;

Vector2 PaletteUv(std::size_t swatch) {
    return {(float(swatch % 4) * 4 + 2) / PaletteSize, (float(swatch / 4) * 4 + 2) / PaletteSize};
}

int BoneIndex(const std::vector<ActorSourceBone>& bones, const std::string& name, Words& words) {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].Name == name) return int(i);
    words.Fail(fmt::format("no bone \"{}\"", name));
}

// Builds one part's mesh face by face: a flat normal per polygon, each vertex weighted to up to
// two bones.
class MeshBuilder {
public:
    MeshBuilder(std::size_t boneCount) : m_Weights(boneCount) {}

    struct Weight {
        int Bone = -1;
        int Other = -1;  // blended with, or -1
        float OtherShare = 0;
    };

    // Vertices made from now on take this texture position.
    void SetTexCoord(const Vector2& uv) {
        m_Uv = uv;
        m_Textured = true;
    }

    std::uint32_t Vertex(const Vector3& p, const Weight& w) {
        auto index = std::uint32_t(m_Mesh.Positions.size());
        m_Mesh.Positions.push_back(p);
        if (m_Textured) {
            m_Mesh.TexCoords.resize(m_Mesh.Positions.size() - 1);
            m_Mesh.TexCoords.push_back(m_Uv);
        }
        if (w.Bone >= 0 && std::size_t(w.Bone) < m_Weights.size()) {
            float own = w.Other >= 0 ? 1.0f - w.OtherShare : 1.0f;
            m_Weights[std::size_t(w.Bone)].push_back({index, own});
            if (w.Other >= 0 && std::size_t(w.Other) < m_Weights.size())
                m_Weights[std::size_t(w.Other)].push_back({index, w.OtherShare});
        }
        return index;
    }

    // A convex polygon in order, seen counter-clockwise from outside... or clockwise: the
    // winding is fixed so the normal points away from the shape's centre.
    void Polygon(std::vector<std::uint32_t> corners, const Vector3& centre,
                 std::uint32_t material) {
        if (corners.size() < 3) return;
        Vector3 a = m_Mesh.Positions[corners[0]];
        Vector3 n{};
        for (std::size_t i = 1; i + 1 < corners.size(); ++i)
            n = n + Cross(m_Mesh.Positions[corners[i]] - a, m_Mesh.Positions[corners[i + 1]] - a);
        if (LengthSquared(n) <= 1e-12f) return;
        Vector3 middle{};
        for (std::uint32_t c : corners) middle = middle + m_Mesh.Positions[c];
        middle = middle * (1.0f / float(corners.size()));
        if (Dot(n, middle - centre) < 0) {
            std::reverse(corners.begin(), corners.end());
            n = -n;
        }
        auto normal = std::uint32_t(m_Mesh.Normals.size());
        m_Mesh.Normals.push_back(Normalize(n));
        for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
            // Clockwise seen from outside: the front faces of a left-handed space.
            for (std::uint32_t c : {corners[0], corners[i + 1], corners[i]}) {
                m_Mesh.Indices.push_back(c);
                m_Mesh.NormalIndices.push_back(normal);
            }
            m_Mesh.FaceMaterials.push_back(material);
        }
    }

    XMesh Finish(const std::vector<ActorSourceBone>& bones, std::vector<XMaterial> materials,
                 bool skinned) {
        m_Mesh.Materials = std::move(materials);
        if (skinned) {
            m_Mesh.BoneCount = std::uint32_t(bones.size());
            m_Mesh.MaxSkinWeightsPerVertex = 2;
            m_Mesh.MaxSkinWeightsPerFace = 4;
            for (std::size_t b = 0; b < bones.size(); ++b) {
                XSkinWeights block;
                block.BoneName = bones[b].Name;
                for (auto [v, w] : m_Weights[b]) {
                    block.Vertices.push_back(v);
                    block.Weights.push_back(w);
                }
                m_Mesh.Skin.push_back(std::move(block));
            }
        }
        return std::move(m_Mesh);
    }

    std::size_t FaceCount() const { return m_Mesh.FaceMaterials.size(); }

private:
    XMesh m_Mesh;
    std::vector<std::vector<std::pair<std::uint32_t, float>>> m_Weights;
    Vector2 m_Uv;
    bool m_Textured = false;
};

// Two directions across the axis: the first as near the x axis as the axis allows.
void Across(const Vector3& axis, Vector3& u, Vector3& v) {
    Vector3 side = std::abs(axis.X) > 0.9f ? Vector3{0, 0, 1} : Vector3{1, 0, 0};
    u = Normalize(side - axis * Dot(side, axis));
    v = Cross(axis, u);
}

// The full detail level and the two coarser ones drawn from afar: round shapes get fewer sides
// and rings, widened so that their cross-sections keep their area.
constexpr int DetailLevels = 3;

int SidesAtDetail(int sides, int detail) {
    if (detail == 1) return std::min(sides, std::max(4, (sides + 1) / 2 + 1));
    if (detail >= 2) return std::min(sides, 4);
    return sides;
}

int RingsAtDetail(int rings, int detail) {
    if (detail == 1) return std::min(rings, std::max(2, rings / 2 + 1));
    if (detail >= 2) return std::min(rings, 3);
    return rings;
}

// How much wider a polygon of fewer sides is drawn to cover the area of the full one.
float Widening(int fullSides, int sides) {
    auto area = [](int n) {
        return float(n) * std::sin(2.0f * std::numbers::pi_v<float> / float(n));
    };
    return std::sqrt(area(fullSides) / area(sides));
}

struct LimbShape {
    Vector3 From, To;
    float FromWidth = 0, FromDepth = 0, ToWidth = 0, ToDepth = 0;
    int Sides = 8;
};

LimbShape ReadLimb(Words& words) {
    LimbShape limb;
    words.Expect("from");
    limb.From = words.Vector();
    words.Expect("to");
    limb.To = words.Vector();
    words.Expect("size");
    limb.FromWidth = words.Number();
    limb.FromDepth = words.Number();
    words.Expect("to");
    limb.ToWidth = words.Number();
    limb.ToDepth = words.Number();
    limb.Sides = words.Take("sides") ? words.Integer() : 8;
    if (limb.Sides < 3 || limb.Sides > 32) words.Fail("a limb has 3 to 32 sides");
    if (LengthSquared(limb.To - limb.From) <= 0) words.Fail("a limb needs two different ends");
    return limb;
}

void Limb(MeshBuilder& mesh, const LimbShape& limb, const MeshBuilder::Weight& weight,
          std::uint32_t material, int detail) {
    int sides = SidesAtDetail(limb.Sides, detail);
    float wide = Widening(limb.Sides, sides);
    Vector3 axis = Normalize(limb.To - limb.From);
    Vector3 u, v;
    Across(axis, u, v);
    std::vector<std::uint32_t> ring0, ring1;
    MeshBuilder::Weight endWeight = weight;
    endWeight.Other = -1;
    for (int i = 0; i < sides; ++i) {
        // Half a step of turn puts a flat face, not an edge, in front.
        float t = (float(i) + 0.5f) * 2.0f * std::numbers::pi_v<float> / float(sides);
        float c = std::cos(t) * 0.5f * wide, s = std::sin(t) * 0.5f * wide;
        Vector3 across0 = u * (c * limb.FromWidth) + v * (s * limb.FromDepth);
        Vector3 across1 = u * (c * limb.ToWidth) + v * (s * limb.ToDepth);
        ring0.push_back(mesh.Vertex(limb.From + across0, weight));
        ring1.push_back(mesh.Vertex(limb.To + across1, endWeight));
    }
    Vector3 centre = (limb.From + limb.To) * 0.5f;
    for (int i = 0; i < sides; ++i) {
        int j = (i + 1) % sides;
        mesh.Polygon({ring0[std::size_t(i)], ring0[std::size_t(j)], ring1[std::size_t(j)],
                      ring1[std::size_t(i)]},
                     centre, material);
    }
    mesh.Polygon(ring0, centre, material);
    mesh.Polygon(ring1, centre, material);
}

struct BoxShape {
    Vector3 Min, Max;
};

BoxShape ReadBox(Words& words) {
    BoxShape box;
    words.Expect("min");
    box.Min = words.Vector();
    words.Expect("max");
    box.Max = words.Vector();
    return box;
}

void Box(MeshBuilder& mesh, const BoxShape& box, const MeshBuilder::Weight& weight,
         std::uint32_t material) {
    const Vector3 &lo = box.Min, &hi = box.Max;
    std::array<std::uint32_t, 8> c{};
    for (int i = 0; i < 8; ++i)
        c[std::size_t(i)] =
            mesh.Vertex({i & 1 ? hi.X : lo.X, i & 2 ? hi.Y : lo.Y, i & 4 ? hi.Z : lo.Z}, weight);
    Vector3 centre = (lo + hi) * 0.5f;
    for (auto face : {std::array{0, 1, 3, 2}, std::array{4, 5, 7, 6}, std::array{0, 1, 5, 4},
                      std::array{2, 3, 7, 6}, std::array{0, 2, 6, 4}, std::array{1, 3, 7, 5}})
        mesh.Polygon({c[std::size_t(face[0])], c[std::size_t(face[1])], c[std::size_t(face[2])],
                      c[std::size_t(face[3])]},
                     centre, material);
}

// An ellipsoid, or its upper part down to a height of the radius ("cut" -1 to 1).
struct EllipsoidShape {
    Vector3 Centre, Radii;
    int Rings = 6, Sides = 8;
    float Cut = -1.0f;
};

EllipsoidShape ReadEllipsoid(Words& words) {
    EllipsoidShape e;
    words.Expect("centre");
    e.Centre = words.Vector();
    words.Expect("radii");
    e.Radii = words.Vector();
    e.Rings = words.Take("rings") ? words.Integer() : 6;
    e.Sides = words.Take("sides") ? words.Integer() : 8;
    e.Cut = words.Take("cut") ? words.Number() : -1.0f;
    if (e.Rings < 2 || e.Rings > 32 || e.Sides < 3 || e.Sides > 32)
        words.Fail("too few or many rings");
    return e;
}

void Ellipsoid(MeshBuilder& mesh, const EllipsoidShape& e, const MeshBuilder::Weight& weight,
               std::uint32_t material, int detail) {
    int rings = RingsAtDetail(e.Rings, detail);
    int sides = SidesAtDetail(e.Sides, detail);
    float wide = Widening(e.Sides, sides);
    const Vector3& centre = e.Centre;
    Vector3 r{e.Radii.X * wide, e.Radii.Y, e.Radii.Z * wide};
    float cut = e.Cut;
    float bottom = std::acos(std::clamp(cut, -1.0f, 1.0f));  // from the top
    std::uint32_t top = mesh.Vertex(centre + Vector3{0, r.Y, 0}, weight);
    std::vector<std::vector<std::uint32_t>> grid;
    for (int k = 1; k <= rings; ++k) {
        float polar = bottom * float(k) / float(rings);
        if (k == rings && cut <= -1.0f) break;  // the bottom pole follows
        std::vector<std::uint32_t> ring;
        for (int i = 0; i < sides; ++i) {
            float t = (float(i) + 0.5f) * 2.0f * std::numbers::pi_v<float> / float(sides);
            ring.push_back(mesh.Vertex(
                centre + Vector3{r.X * std::sin(polar) * std::cos(t), r.Y * std::cos(polar),
                                 r.Z * std::sin(polar) * std::sin(t)},
                weight));
        }
        grid.push_back(std::move(ring));
    }
    auto s = std::size_t(sides);
    for (std::size_t i = 0; i < s; ++i)
        mesh.Polygon({top, grid[0][i], grid[0][(i + 1) % s]}, centre, material);
    for (std::size_t k = 0; k + 1 < grid.size(); ++k)
        for (std::size_t i = 0; i < s; ++i)
            mesh.Polygon(
                {grid[k][i], grid[k][(i + 1) % s], grid[k + 1][(i + 1) % s], grid[k + 1][i]},
                centre, material);
    if (cut <= -1.0f) {
        std::uint32_t pole = mesh.Vertex(centre - Vector3{0, r.Y, 0}, weight);
        for (std::size_t i = 0; i < s; ++i)
            mesh.Polygon({pole, grid.back()[(i + 1) % s], grid.back()[i]}, centre, material);
    } else {
        mesh.Polygon(grid.back(), centre + Vector3{0, r.Y, 0}, material);
    }
}

}  // namespace

std::vector<ActorSourceBone> ParseSkeletonSource(std::string_view text, const std::string& file) {
    // Declared in any order with parents first; listed depth first for the package.
    std::vector<ActorSourceBone> declared;
    std::map<std::string, int> index;
    for (const Line& line : Lines(text, file)) {
        Words words(line, file);
        words.Expect("bone");
        ActorSourceBone bone;
        bone.Name = words.Next();
        if (index.count(bone.Name)) words.Fail("a second bone of that name");
        if (words.Take("parent")) {
            auto at = index.find(words.Next());
            if (at == index.end()) words.Fail("the parent must be declared first");
            bone.Parent = at->second;
        } else if (!declared.empty()) {
            words.Fail("only the first bone has no parent");
        }
        words.Expect("at");
        bone.Joint = words.Vector();
        bone.Dummy = words.Take("dummy");
        words.End();
        index[bone.Name] = int(declared.size());
        declared.push_back(std::move(bone));
    }
    if (declared.empty()) throw SourceError(file, 0, "no bones");
    std::vector<int> order;
    std::vector<int> stack{0};
    while (!stack.empty()) {
        int at = stack.back();
        stack.pop_back();
        order.push_back(at);
        for (int i = int(declared.size()) - 1; i > at; --i)
            if (declared[std::size_t(i)].Parent == at) stack.push_back(i);
    }
    std::vector<int> newIndex(declared.size());
    for (std::size_t i = 0; i < order.size(); ++i) newIndex[std::size_t(order[i])] = int(i);
    std::vector<ActorSourceBone> bones;
    for (int old : order) {
        ActorSourceBone bone = declared[std::size_t(old)];
        if (bone.Parent >= 0) bone.Parent = newIndex[std::size_t(bone.Parent)];
        bones.push_back(std::move(bone));
    }
    return bones;
}

ShapeModel BuildShapes(std::string_view text, const std::string& file,
                       const std::vector<ActorSourceBone>& bones) {
    ShapeModel model;
    std::map<std::string, gfx::Material> colours;
    std::vector<std::string> colourOrder;
    // One mesh per detail level; a figure (with bones) keeps the coarser ones too.
    std::vector<MeshBuilder> meshes;
    const int levels = bones.empty() ? 1 : DetailLevels;
    std::vector<XMaterial> materials;
    std::map<std::string, std::uint32_t> materialOf;
    bool skinned = false;
    auto finishPart = [&]() {
        if (meshes.empty()) return;
        ActorSourcePart& part = model.Parts.back();
        for (std::size_t level = 1; level < meshes.size(); ++level)
            part.LowerDetails.push_back(meshes[level].Finish(bones, materials, skinned));
        part.Mesh = meshes.front().Finish(bones, std::move(materials), skinned);
        meshes.clear();
        materials.clear();
        materialOf.clear();
    };
    ForEachKeywordLine(text, file, [&](Words& words, const std::string& keyword) {
        if (keyword == "colour") {
            std::string name = words.Next();
            gfx::Material m;
            float r = words.Number(), g = words.Number(), b = words.Number();
            m.Diffuse = {r, g, b, 1};
            m.Ambient = m.Diffuse;
            m.Specular = {0.1f, 0.1f, 0.1f, 1};
            m.Power = 8;
            // A glowing colour shines by itself: lamps, and a room that is lit without a sun.
            if (words.Take("glow")) {
                float glow = words.Number();
                m.Emissive = {r * glow, g * glow, b * glow, 1};
            }
            if (!colours.count(name)) colourOrder.push_back(name);
            colours[name] = m;
        } else if (keyword == "palette") {
            model.PaletteTexture = words.Next();
            words.End();
        } else if (keyword == "part") {
            finishPart();
            ActorSourcePart part;
            part.MeshEntry = words.Next();
            if (words.Take("link")) part.LinkBone = words.Next();
            if (words.Take("shows")) {
                std::string flag = words.Next();
                static constexpr std::array<std::string_view, 6> Flags = {
                    "BackPack", "BodyArmour", "HeadArmour", "Vest", "Belt", "PNV"};
                if (std::find(Flags.begin(), Flags.end(), flag) == Flags.end())
                    words.Fail(fmt::format("no equipment \"{}\"", flag));
                part.Shows = fmt::format("{} {}", flag, words.Integer());
            }
            skinned = part.LinkBone.empty() && !bones.empty();
            model.Parts.push_back(std::move(part));
            meshes.assign(std::size_t(levels), MeshBuilder(bones.size()));
        } else if (keyword == "point") {
            std::string name = words.Next();
            model.Points.emplace_back(name, words.Vector());
        } else if (keyword == "hold") {
            words.Expect("turn");
            model.HoldAngles = words.Vector();
            words.Expect("offset");
            model.HoldOffset = words.Vector();
        } else if (keyword == "limb" || keyword == "box" || keyword == "ellipsoid") {
            if (meshes.empty()) words.Fail("a shape before the first part");
            MeshBuilder::Weight weight;
            if (!bones.empty()) {
                weight.Bone = BoneIndex(bones, words.Next(), words);
            }
            std::string shapeWord = keyword;
            std::string colour = words.Next();
            auto c = colours.find(colour);
            if (c == colours.end()) words.Fail(fmt::format("no colour \"{}\"", colour));
            // With a palette every colour is a swatch of one texture, so one material serves.
            std::string materialName = model.PaletteTexture.empty() ? colour : "palette";
            auto [at, added] =
                materialOf.try_emplace(materialName, std::uint32_t(materials.size()));
            if (added && model.PaletteTexture.empty()) materials.push_back({colour, c->second, {}});
            if (added && !model.PaletteTexture.empty()) {
                gfx::Material white;
                white.Diffuse = {1, 1, 1, 1};
                white.Specular = {0.1f, 0.1f, 0.1f, 1};
                white.Power = 8;
                materials.push_back({"palette", white, model.PaletteTexture});
            }
            if (!model.PaletteTexture.empty()) {
                auto swatch =
                    std::size_t(std::find(colourOrder.begin(), colourOrder.end(), colour) -
                                colourOrder.begin());
                if (swatch >= PaletteSwatches) words.Fail("a palette holds 16 colours");
                for (MeshBuilder& mesh : meshes) mesh.SetTexCoord(PaletteUv(swatch));
            }
            if (words.Take("blend")) {
                float blend = words.Number();
                if (weight.Bone > 0 && blend > 0) {
                    weight.Other = bones[std::size_t(weight.Bone)].Parent;
                    weight.OtherShare = std::clamp(blend, 0.0f, 1.0f);
                }
            }
            std::variant<LimbShape, BoxShape, EllipsoidShape> shape;
            if (shapeWord == "limb") shape = ReadLimb(words);
            if (shapeWord == "box") shape = ReadBox(words);
            if (shapeWord == "ellipsoid") shape = ReadEllipsoid(words);
            // A fine shape (a nose, a strap) is left out of the coarser levels.
            bool fine = words.Take("fine");
            words.End();
            for (int level = 0; level < levels && (level == 0 || !fine); ++level) {
                MeshBuilder& mesh = meshes[std::size_t(level)];
                std::uint32_t material = at->second;
                if (const auto* limb = std::get_if<LimbShape>(&shape))
                    Limb(mesh, *limb, weight, material, level);
                if (const auto* box = std::get_if<BoxShape>(&shape))
                    Box(mesh, *box, weight, material);
                if (const auto* ellipsoid = std::get_if<EllipsoidShape>(&shape))
                    Ellipsoid(mesh, *ellipsoid, weight, material, level);
            }
        } else {
            words.Fail(fmt::format("unknown keyword \"{}\"", keyword));
        }
    });
    finishPart();
    if (model.Parts.empty()) throw SourceError(file, 0, "no parts");
    for (const std::string& name : colourOrder) model.Palette.push_back(colours[name].Diffuse);
    return model;
}

std::vector<ActorSourceClip> ParseClipSource(std::string_view text, const std::string& file,
                                             const std::vector<ActorSourceBone>& bones) {
    struct Key {
        int Frame = 0;
        std::vector<Vector3> Angles;  // degrees
        Vector3 Root;
    };
    std::vector<ActorSourceClip> clips;
    std::map<std::string, Key> firstKeys;  // of each clip read so far, for "base"
    std::optional<Key> base;
    std::vector<Key> keys;
    std::optional<ActorSourceClip> clip;
    int clipLine = 0;
    auto finish = [&]() {
        if (!clip) return;
        if (keys.empty()) throw SourceError(file, clipLine, "a clip without keys");
        int frames = keys.back().Frame + 1;
        for (int f = 0; f < frames; ++f) {
            std::size_t k = 0;
            while (k + 1 < keys.size() && keys[k + 1].Frame <= f) ++k;
            const Key& a = keys[k];
            const Key& b = k + 1 < keys.size() ? keys[k + 1] : keys[k];
            float t = b.Frame > a.Frame ? float(f - a.Frame) / float(b.Frame - a.Frame) : 0.0f;
            t = t * t * (3 - 2 * t);  // eased in and out of each key
            ActorSourceFrame frame;
            for (std::size_t j = 0; j < bones.size(); ++j) {
                Vector3 angle = (a.Angles[j] * (1 - t) + b.Angles[j] * t) * Degrees;
                frame.Rotations.push_back(Matrix4::RotationX(angle.X) *
                                          Matrix4::RotationY(angle.Y) *
                                          Matrix4::RotationZ(angle.Z));
            }
            frame.RootOffset = a.Root * (1 - t) + b.Root * t;
            clip->Frames.push_back(std::move(frame));
        }
        firstKeys[clip->Name] = keys.front();
        clips.push_back(std::move(*clip));
        clip.reset();
        keys.clear();
        base.reset();
    };
    ForEachKeywordLine(text, file, [&](Words& words, const std::string& keyword) {
        if (keyword == "clip") {
            finish();
            clip.emplace();
            clipLine = words.LineNumber();
            clip->Name = words.Next();
            if (words.Take("ticks")) clip->TicksPerFrame = words.Integer();
            if (words.Take("class")) clip->Class = words.Integer();
            if (words.Take("base")) {
                auto at = firstKeys.find(words.Next());
                if (at == firstKeys.end()) words.Fail("the base clip must come first");
                base = at->second;
            }
            words.End();
        } else if (keyword == "key") {
            if (!clip) words.Fail("a key outside a clip");
            Key key;
            key.Frame = words.Integer();
            if (!keys.empty() && key.Frame <= keys.back().Frame) words.Fail("keys go forward");
            // "same" starts from the key before, else from the base clip's first key or the
            // bind pose.
            if (words.Take("same") && !keys.empty()) {
                key.Angles = keys.back().Angles;
                key.Root = keys.back().Root;
            } else if (base) {
                key.Angles = base->Angles;
                key.Root = base->Root;
            } else {
                key.Angles.assign(bones.size(), Vector3{});
            }
            words.End();
            keys.push_back(std::move(key));
        } else if (keyword == "root") {
            if (keys.empty()) words.Fail("a turn outside a key");
            keys.back().Root = words.Vector();
            words.End();
        } else {
            if (keys.empty()) words.Fail("a turn outside a key");
            int bone = BoneIndex(bones, keyword, words);
            keys.back().Angles[std::size_t(bone)] = words.Vector();
            words.End();
        }
    });
    finish();
    return clips;
}

}  // namespace w9::bake
