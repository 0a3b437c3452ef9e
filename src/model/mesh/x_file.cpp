#include "model/mesh/x_file.h"

#include <fmt/format.h>
#include <cmath>
#include <map>
#include <memory>

#include "model/mesh/x_file_tokens.h"

namespace w9 {

namespace {

using xfile::Token;
using xfile::TokenKind;

constexpr int MaxNesting = 32;
constexpr std::uint32_t MaxMaterials = 1u << 16;

// A data object as the file holds it; the order of numbers against children does not matter for
// the objects read here.
struct XObject {
    std::string Type;
    std::string Name;
    std::vector<double> Numbers;
    std::vector<std::string> Strings;
    std::vector<std::string> References;
    std::vector<XObject> Children;
    // Children and references in the order the file gives them (a material list may mix
    // materials written inline with materials named).
    struct Member {
        bool Reference = false;
        std::size_t Index = 0;
    };
    std::vector<Member> Members;
};

bool SameType(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

class ObjectParser {
public:
    explicit ObjectParser(xfile::TokenReader& tokens) : m_Tokens(tokens) {}

    std::optional<std::vector<XObject>> ParseFile() {
        std::vector<XObject> objects;
        for (;;) {
            Token token = m_Tokens.Next();
            if (token.Kind == TokenKind::End) break;
            if (token.Kind == TokenKind::Template) {
                if (!SkipTemplate()) return std::nullopt;
            } else if (token.Kind == TokenKind::Name) {
                XObject object;
                if (!ParseObject(std::move(token.Text), object, 0)) return std::nullopt;
                objects.push_back(std::move(object));
            } else {
                return Fail("data outside any object");
            }
        }
        if (m_Tokens.Failed() || m_Error) return std::nullopt;
        return objects;
    }

    FileError Error() const { return m_Error ? *m_Error : m_Tokens.Error(); }

private:
    std::nullopt_t Fail(std::string what) {
        if (!m_Error && !m_Tokens.Failed()) {
            m_Error = m_Tokens.Error();
            m_Error->What = std::move(what);
        }
        return std::nullopt;
    }

    bool SkipTemplate() {
        int depth = 0;
        for (;;) {
            Token token = m_Tokens.Next();
            if (token.Kind == TokenKind::End) return Fail("a template that never ends"), false;
            if (token.Kind == TokenKind::OpenBrace) ++depth;
            if (token.Kind == TokenKind::CloseBrace && --depth <= 0) return true;
        }
    }

    bool ParseObject(std::string type, XObject& object, int depth) {
        if (depth > MaxNesting) return Fail("objects nested too deeply"), false;
        object.Type = std::move(type);
        Token token = m_Tokens.Next();
        if (token.Kind == TokenKind::Name) {
            object.Name = std::move(token.Text);
            token = m_Tokens.Next();
        }
        if (token.Kind == TokenKind::Guid) token = m_Tokens.Next();
        if (token.Kind != TokenKind::OpenBrace) return Fail("an object without its brace"), false;
        for (;;) {
            token = m_Tokens.Next();
            switch (token.Kind) {
                case TokenKind::Number: object.Numbers.push_back(token.Number); break;
                case TokenKind::String: object.Strings.push_back(std::move(token.Text)); break;
                case TokenKind::Guid: break;
                case TokenKind::CloseBrace: return true;
                case TokenKind::OpenBrace: {
                    Token name = m_Tokens.Next();
                    if (name.Kind == TokenKind::Name) {
                        object.Members.push_back({true, object.References.size()});
                        object.References.push_back(std::move(name.Text));
                        name = m_Tokens.Next();
                    }
                    if (name.Kind == TokenKind::Guid) name = m_Tokens.Next();
                    if (name.Kind != TokenKind::CloseBrace)
                        return Fail("a reference not closed"), false;
                    break;
                }
                case TokenKind::Name: {
                    XObject child;
                    if (!ParseObject(std::move(token.Text), child, depth + 1)) return false;
                    object.Members.push_back({false, object.Children.size()});
                    object.Children.push_back(std::move(child));
                    break;
                }
                case TokenKind::Template: return Fail("a template inside an object"), false;
                case TokenKind::End: return Fail("an object that never ends"), false;
            }
        }
    }

    xfile::TokenReader& m_Tokens;
    std::optional<FileError> m_Error;
};

// Walks the numbers of one object, checking every count against what is left.
class NumberCursor {
public:
    explicit NumberCursor(const std::vector<double>& numbers) : m_Numbers(numbers) {}

    bool Ok() const { return m_Ok; }
    std::size_t Left() const { return m_Numbers.size() - m_At; }
    double Take() {
        if (m_At >= m_Numbers.size()) {
            m_Ok = false;
            return 0;
        }
        return m_Numbers[m_At++];
    }
    float Float() { return float(Take()); }
    // A whole number below the limit.
    std::uint32_t Index(std::uint64_t limit) {
        double value = Take();
        if (!(value >= 0) || value != std::floor(value) || value >= double(limit)) {
            m_Ok = false;
            return 0;
        }
        return std::uint32_t(value);
    }
    // A count of things of `size` numbers each that fit in what is left.
    std::uint32_t Count(std::size_t size) {
        return Index(std::uint64_t(Left() / std::max<std::size_t>(size, 1)) + 1);
    }
    Vector3 Vector() {
        Vector3 v;
        v.X = Float();
        v.Y = Float();
        v.Z = Float();
        return v;
    }

private:
    const std::vector<double>& m_Numbers;
    std::size_t m_At = 0;
    bool m_Ok = true;
};

// Polygons fanned into triangles: the corner indices, and for each polygon its triangle count.
struct Faces {
    std::vector<std::uint32_t> Indices;
    std::vector<std::uint32_t> Triangles;
};

std::optional<Faces> ReadFaces(NumberCursor& in, std::uint64_t indexLimit) {
    Faces faces;
    std::uint32_t count = in.Count(2);
    faces.Triangles.reserve(count);
    for (std::uint32_t f = 0; f < count && in.Ok(); ++f) {
        std::uint32_t corners = in.Count(1);
        std::vector<std::uint32_t> polygon(corners);
        for (std::uint32_t& index : polygon) index = in.Index(indexLimit);
        std::uint32_t triangles = corners >= 3 ? corners - 2 : 0;
        for (std::uint32_t t = 0; t < triangles; ++t) {
            faces.Indices.push_back(polygon[0]);
            faces.Indices.push_back(polygon[t + 1]);
            faces.Indices.push_back(polygon[t + 2]);
        }
        faces.Triangles.push_back(triangles);
    }
    if (!in.Ok()) return std::nullopt;
    return faces;
}

gfx::ColorF ReadRgb(NumberCursor& in) {
    gfx::ColorF c;
    c.R = in.Float();
    c.G = in.Float();
    c.B = in.Float();
    c.A = 1;
    return c;
}

std::optional<XMaterial> ReadMaterial(const XObject& object) {
    NumberCursor in(object.Numbers);
    XMaterial material;
    material.Name = object.Name;
    material.Material.Diffuse.R = in.Float();
    material.Material.Diffuse.G = in.Float();
    material.Material.Diffuse.B = in.Float();
    material.Material.Diffuse.A = in.Float();
    material.Material.Power = in.Float();
    material.Material.Specular = ReadRgb(in);
    material.Material.Emissive = ReadRgb(in);
    material.Material.Ambient = {0, 0, 0, 1};
    if (!in.Ok()) return std::nullopt;
    for (const XObject& child : object.Children)
        if (SameType(child.Type, "TextureFilename") && !child.Strings.empty())
            material.TextureFile = child.Strings.front();
    return material;
}

using MaterialsByName = std::map<std::string, XMaterial, std::less<>>;

class MeshReader {
public:
    MeshReader(const MaterialsByName& named, std::string& error) : m_Named(named), m_Error(error) {}

    std::optional<XMesh> Read(const XObject& object, bool topLevel) {
        XMesh mesh;
        mesh.Name = object.Name;
        mesh.TopLevel = topLevel;
        NumberCursor in(object.Numbers);
        std::uint32_t vertexCount = in.Count(3);
        mesh.Positions.resize(vertexCount);
        for (Vector3& p : mesh.Positions) p = in.Vector();
        std::optional<Faces> faces = ReadFaces(in, vertexCount);
        if (!in.Ok() || !faces) return Fail("the mesh's vertices or faces are damaged");
        mesh.Indices = std::move(faces->Indices);
        mesh.FaceMaterials.assign(mesh.FaceCount(), 0);

        for (const XObject& child : object.Children) {
            if (SameType(child.Type, "MeshNormals")) {
                ReadNormals(child, *faces, mesh);
            } else if (SameType(child.Type, "MeshTextureCoords")) {
                NumberCursor uv(child.Numbers);
                std::uint32_t count = uv.Count(2);
                std::vector<Vector2> coords(count);
                for (Vector2& c : coords) c = {uv.Float(), uv.Float()};
                if (uv.Ok() && count == vertexCount) mesh.TexCoords = std::move(coords);
            } else if (SameType(child.Type, "MeshMaterialList")) {
                if (!ReadMaterialList(child, *faces, mesh)) return std::nullopt;
            } else if (SameType(child.Type, "XSkinMeshHeader")) {
                NumberCursor header(child.Numbers);
                mesh.MaxSkinWeightsPerVertex = header.Index(1u << 16);
                mesh.MaxSkinWeightsPerFace = header.Index(1u << 16);
                mesh.BoneCount = header.Index(1u << 16);
                if (!header.Ok()) return Fail("a damaged skin header");
            } else if (SameType(child.Type, "SkinWeights")) {
                if (!ReadSkinWeights(child, vertexCount, mesh)) return std::nullopt;
            }
        }
        if (mesh.Materials.empty()) mesh.FaceMaterials.assign(mesh.FaceCount(), 0);
        return mesh;
    }

private:
    std::nullopt_t Fail(std::string what) {
        m_Error = std::move(what);
        return std::nullopt;
    }

    // Normals whose faces do not match the mesh's are left out; the loader makes its own.
    static void ReadNormals(const XObject& object, const Faces& meshFaces, XMesh& mesh) {
        NumberCursor in(object.Numbers);
        std::uint32_t count = in.Count(3);
        std::vector<Vector3> normals(count);
        for (Vector3& n : normals) n = in.Vector();
        std::optional<Faces> faces = ReadFaces(in, count);
        if (!in.Ok() || !faces || faces->Triangles != meshFaces.Triangles) return;
        mesh.Normals = std::move(normals);
        mesh.NormalIndices = std::move(faces->Indices);
    }

    bool ReadMaterialList(const XObject& object, const Faces& faces, XMesh& mesh) {
        std::vector<XMaterial> materials;
        for (const XObject::Member& member : object.Members) {
            if (member.Reference) {
                const std::string& name = object.References[member.Index];
                auto found = m_Named.find(name);
                materials.push_back(found != m_Named.end() ? found->second
                                                           : XMaterial{name, {}, {}});
                continue;
            }
            const XObject& child = object.Children[member.Index];
            if (!SameType(child.Type, "Material")) continue;
            std::optional<XMaterial> material = ReadMaterial(child);
            if (!material) return Fail("a damaged material"), false;
            materials.push_back(std::move(*material));
        }
        NumberCursor in(object.Numbers);
        std::uint32_t materialCount = in.Index(MaxMaterials);
        std::uint32_t indexCount = in.Count(1);
        std::vector<std::uint32_t> perPolygon(indexCount);
        for (std::uint32_t& index : perPolygon) index = in.Index(std::max(materialCount, 1u));
        if (!in.Ok()) return Fail("a damaged material list"), false;
        materials.resize(materialCount);
        // Fewer indices than faces: the last one goes on.
        std::uint32_t last = perPolygon.empty() ? 0 : perPolygon.back();
        mesh.FaceMaterials.clear();
        for (std::size_t polygon = 0; polygon < faces.Triangles.size(); ++polygon) {
            std::uint32_t material = polygon < perPolygon.size() ? perPolygon[polygon] : last;
            mesh.FaceMaterials.insert(mesh.FaceMaterials.end(), faces.Triangles[polygon], material);
        }
        mesh.Materials = std::move(materials);
        return true;
    }

    bool ReadSkinWeights(const XObject& object, std::uint32_t vertexCount, XMesh& mesh) {
        XSkinWeights skin;
        if (!object.Strings.empty()) skin.BoneName = object.Strings.front();
        NumberCursor in(object.Numbers);
        std::uint32_t count = in.Count(2);
        skin.Vertices.resize(count);
        skin.Weights.resize(count);
        for (std::uint32_t& v : skin.Vertices) v = in.Index(vertexCount);
        for (float& w : skin.Weights) w = in.Float();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) skin.Offset.M[r][c] = in.Float();
        if (!in.Ok()) return Fail("damaged skin weights"), false;
        mesh.Skin.push_back(std::move(skin));
        return true;
    }

    const MaterialsByName& m_Named;
    std::string& m_Error;
};

void CollectMaterials(const std::vector<XObject>& objects, MaterialsByName& named) {
    for (const XObject& object : objects) {
        if (SameType(object.Type, "Material") && !object.Name.empty()) {
            if (std::optional<XMaterial> material = ReadMaterial(object))
                named.try_emplace(object.Name, std::move(*material));
        }
        CollectMaterials(object.Children, named);
    }
}

// Meshes in file order; stops at the first damaged one, or after the first when firstOnly.
bool CollectMeshes(const std::vector<XObject>& objects, bool topLevel, bool nested, bool firstOnly,
                   MeshReader& reader, std::vector<XMesh>& meshes) {
    for (const XObject& object : objects) {
        if (firstOnly && !meshes.empty()) return true;
        if (SameType(object.Type, "Mesh")) {
            std::optional<XMesh> mesh = reader.Read(object, topLevel);
            if (!mesh) return false;
            meshes.push_back(std::move(*mesh));
        } else if (nested &&
                   !CollectMeshes(object.Children, false, nested, firstOnly, reader, meshes)) {
            return false;
        }
    }
    return true;
}

std::vector<XMesh> Read(std::span<const std::uint8_t> bytes, const std::string& fileName,
                        bool nested, bool firstOnly, std::optional<FileError>& error) {
    error.reset();
    FileError openError;
    std::unique_ptr<xfile::TokenReader> tokens = xfile::OpenTokens(bytes, fileName, openError);
    if (!tokens) {
        error = openError;
        return {};
    }
    ObjectParser parser(*tokens);
    std::optional<std::vector<XObject>> objects = parser.ParseFile();
    if (!objects) {
        error = parser.Error();
        return {};
    }
    MaterialsByName named;
    CollectMaterials(*objects, named);
    std::string what;
    MeshReader reader(named, what);
    std::vector<XMesh> meshes;
    if (!CollectMeshes(*objects, true, nested, firstOnly, reader, meshes))
        error = FileError{fileName, 0, what};
    return meshes;
}

}  // namespace

XFileResult ReadXFile(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    XFileResult result;
    std::vector<XMesh> meshes = Read(bytes, fileName, false, true, result.Error);
    if (!result.Error && !meshes.empty()) result.Mesh = std::move(meshes.front());
    return result;
}

std::vector<XMesh> ReadXMeshes(std::span<const std::uint8_t> bytes, const std::string& fileName,
                               std::optional<FileError>& error) {
    return Read(bytes, fileName, true, false, error);
}

std::string WriteXFileText(const XMesh& mesh) {
    std::string out = "xof 0303txt 0032\n";
    auto faces = [&](const std::vector<std::uint32_t>& indices) {
        out += fmt::format("  {};\n", indices.size() / 3);
        for (std::size_t f = 0; f < indices.size() / 3; ++f)
            out += fmt::format("  3;{},{},{};{}\n", indices[f * 3], indices[f * 3 + 1],
                               indices[f * 3 + 2], f + 1 < indices.size() / 3 ? "," : ";");
    };
    auto vectors = [&](const std::vector<Vector3>& list) {
        out += fmt::format("  {};\n", list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            out += fmt::format("  {};{};{};{}\n", list[i].X, list[i].Y, list[i].Z,
                               i + 1 < list.size() ? "," : ";");
    };
    out += fmt::format("Mesh {} {{\n", mesh.Name.empty() ? "Model" : mesh.Name);
    vectors(mesh.Positions);
    faces(mesh.Indices);
    if (!mesh.Normals.empty()) {
        out += " MeshNormals {\n";
        vectors(mesh.Normals);
        faces(mesh.NormalIndices);
        out += " }\n";
    }
    if (!mesh.TexCoords.empty()) {
        out += fmt::format(" MeshTextureCoords {{\n  {};\n", mesh.TexCoords.size());
        for (std::size_t i = 0; i < mesh.TexCoords.size(); ++i)
            out += fmt::format("  {};{};{}\n", mesh.TexCoords[i].X, mesh.TexCoords[i].Y,
                               i + 1 < mesh.TexCoords.size() ? "," : ";");
        out += " }\n";
    }
    if (!mesh.Materials.empty()) {
        out += fmt::format(" MeshMaterialList {{\n  {};\n  {};\n", mesh.Materials.size(),
                           mesh.FaceMaterials.size());
        for (std::size_t i = 0; i < mesh.FaceMaterials.size(); ++i)
            out += fmt::format("  {}{}\n", mesh.FaceMaterials[i],
                               i + 1 < mesh.FaceMaterials.size() ? "," : ";");
        for (const XMaterial& m : mesh.Materials) {
            const gfx::Material& c = m.Material;
            out += fmt::format(
                "  Material {{\n   {};{};{};{};;\n   {};\n   {};{};{};;\n   {};{};{};;\n",
                c.Diffuse.R, c.Diffuse.G, c.Diffuse.B, c.Diffuse.A, c.Power, c.Specular.R,
                c.Specular.G, c.Specular.B, c.Emissive.R, c.Emissive.G, c.Emissive.B);
            if (!m.TextureFile.empty())
                out += fmt::format("   TextureFilename {{ \"{}\"; }}\n", m.TextureFile);
            out += "  }\n";
        }
        out += " }\n";
    }
    if (mesh.BoneCount > 0 || !mesh.Skin.empty()) {
        out +=
            fmt::format(" XSkinMeshHeader {{\n  {};\n  {};\n  {};\n }}\n",
                        mesh.MaxSkinWeightsPerVertex, mesh.MaxSkinWeightsPerFace, mesh.BoneCount);
    }
    for (const XSkinWeights& skin : mesh.Skin) {
        out +=
            fmt::format(" SkinWeights {{\n  \"{}\";\n  {};\n", skin.BoneName, skin.Vertices.size());
        for (std::uint32_t v : skin.Vertices) out += fmt::format("  {},\n", v);
        for (float w : skin.Weights) out += fmt::format("  {},\n", w);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) out += fmt::format("  {}{}", skin.Offset.M[r][c], ",");
        out += ";\n }\n";
    }
    out += "}\n";
    return out;
}

}  // namespace w9
