// Reads model files in the ".x" format, text or binary (uncompressed), as far as the game uses
// them: the first top-level Mesh with its normals (which have faces of their own), texture
// coordinates, material list (materials inline or by name) with texture file names, the skin
// header and the skin weights. Polygons are fanned into triangles; templates and unknown objects
// are skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/files/file_error.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "model/mesh/mesh.h"
#include "platform/gfx/states.h"

namespace w9 {

struct XMaterial {
    std::string Name;  // the object's name, by which others may refer to it
    gfx::Material Material;
    std::string TextureFile;  // empty: none
};

// The weights one bone gives to vertices of the mesh, with the file's offset matrix.
struct XSkinWeights {
    std::string BoneName;
    std::vector<std::uint32_t> Vertices;
    std::vector<float> Weights;
    Matrix4 Offset;
};

struct XMesh {
    std::string Name;
    bool TopLevel = true;  // false for a mesh inside a frame
    // One entry per vertex. After fanning, three corners per face.
    std::vector<Vector3> Positions;
    std::vector<std::uint32_t> Indices;
    // From MeshNormals, which index its normals per face corner of its own: NormalIndices has
    // three per face like Indices. Both empty without normals.
    std::vector<Vector3> Normals;
    std::vector<std::uint32_t> NormalIndices;
    std::vector<Vector2> TexCoords;  // one per vertex, or empty
    // One per face after fanning (0 without a material list).
    std::vector<std::uint32_t> FaceMaterials;
    std::vector<XMaterial> Materials;

    std::uint32_t MaxSkinWeightsPerVertex = 0;
    std::uint32_t MaxSkinWeightsPerFace = 0;
    std::uint32_t BoneCount = 0;
    std::vector<XSkinWeights> Skin;

    std::uint32_t FaceCount() const { return std::uint32_t(Indices.size() / 3); }
};

struct XFileResult {
    std::optional<XMesh> Mesh;       // the first top-level mesh; none when the file has none
    std::optional<FileError> Error;  // why the file could not be read
};

// The file's first top-level mesh. Meshes inside frames are not looked at.
XFileResult ReadXFile(std::span<const std::uint8_t> bytes, const std::string& fileName);
// Every mesh of the file in file order, nested ones too; an error ends the list.
std::vector<XMesh> ReadXMeshes(std::span<const std::uint8_t> bytes, const std::string& fileName,
                               std::optional<FileError>& error);

// The mesh in the models' vertex format (position, normal, one texture set): one vertex for each
// pair of a position and the normal a face corner gives it, faces keeping their material as
// attribute; normals made from the faces when the file has none.
Mesh MeshFromXFile(const XMesh& mesh);
// For each vertex of MeshFromXFile's mesh, the file position it was made from.
std::vector<std::uint32_t> XFileVertexPositions(const XMesh& mesh);

// Writes a mesh as a text ".x" file that ReadXFile reads back (the baker and tests use it).
std::string WriteXFileText(const XMesh& mesh);

}  // namespace w9
