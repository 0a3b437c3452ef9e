// Surface materials: what a level surface is made of, named by the texture on it. Impacts,
// decals, ricochets, footsteps and breakable glass follow from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace w9 {

class TextReader;

// Stored values.
enum class SurfaceMaterial : std::uint8_t {
    Unknown = 0,
    Metal = 1,
    Wood = 2,
    Stone = 3,
    Grass = 4,
    Glass = 5,
    Asphalt = 6,
    Cardboard = 7,
    Ground = 8,
    Window = 9,
    Sand = 10,
    Gravel = 11,
    Water = 12,
    Fence = 13,
    Leaves = 14,
};
inline constexpr int SurfaceMaterialCount = 15;

// The word a material is written as in the data files: its name in the enumeration.
std::string_view SurfaceMaterialName(SurfaceMaterial material);
std::optional<SurfaceMaterial> SurfaceMaterialByName(std::string_view name);

// The texture names of the level's surfaces with their materials, compared without regard to
// case.
class MaterialMap {
public:
    // Lines of a texture name and a material word; an unknown word reads as Unknown.
    void Read(TextReader& reader);
    void Add(std::string_view textureName, SurfaceMaterial material);
    // Unknown when the name is not listed.
    SurfaceMaterial Find(std::string_view textureName) const;
    std::size_t Size() const { return m_ByName.size(); }

private:
    std::unordered_map<std::string, SurfaceMaterial> m_ByName;  // upper-case keys
};

// How projectiles and impacts treat a material.
struct MatDesc {
    float RicochetAngle = 0;  // radians: a round glancing at less than this may ricochet
    float DecCoeff = 1;       // the penetration loss coefficient
    bool Breakable = false;   // glass that shatters
    std::vector<std::string> ImpactTextures;  // the rows of impact decals
};

// One description per material, read from blocks "<material word> { RicochetAngle a DecCoeff d
// Breakable 0|1 Impact "texture" ... }". Materials without a block keep the defaults.
class MatDescTable {
public:
    MatDescTable();
    void Read(TextReader& reader);
    const MatDesc& Get(SurfaceMaterial material) const;
    MatDesc& Edit(SurfaceMaterial material);
    bool IsBreakable(int material) const;

private:
    std::vector<MatDesc> m_Descs;
};

}  // namespace w9
