#include "level/materials/surface_material.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "core/files/text_reader.h"

namespace w9 {

namespace {

constexpr std::array<std::string_view, SurfaceMaterialCount> MaterialNames = {
    "Unknown", "Metal",  "Wood", "Stone",  "Grass", "Glass", "Asphalt", "Cardboard",
    "Ground",  "Window", "Sand", "Gravel", "Water", "Fence", "Leaves"};

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string_view SurfaceMaterialName(SurfaceMaterial material) {
    auto index = static_cast<std::size_t>(material);
    return index < MaterialNames.size() ? MaterialNames[index] : MaterialNames[0];
}

std::optional<SurfaceMaterial> SurfaceMaterialByName(std::string_view name) {
    for (std::size_t i = 0; i < MaterialNames.size(); ++i)
        if (SameWord(MaterialNames[i], name)) return static_cast<SurfaceMaterial>(i);
    return std::nullopt;
}

void MaterialMap::Read(TextReader& reader) {
    while (reader.HasMoreData()) {
        std::string texture = reader.ReadWord();
        if (texture.empty()) break;
        std::string word = reader.ReadWord();
        Add(texture, SurfaceMaterialByName(word).value_or(SurfaceMaterial::Unknown));
    }
}

void MaterialMap::Add(std::string_view textureName, SurfaceMaterial material) {
    m_ByName[UpperCase(textureName)] = material;
}

SurfaceMaterial MaterialMap::Find(std::string_view textureName) const {
    auto found = m_ByName.find(UpperCase(textureName));
    return found == m_ByName.end() ? SurfaceMaterial::Unknown : found->second;
}

MatDescTable::MatDescTable() : m_Descs(SurfaceMaterialCount) {}

void MatDescTable::Read(TextReader& reader) {
    while (reader.HasMoreData()) {
        std::string word = reader.ReadWord();
        if (word.empty()) break;
        std::optional<SurfaceMaterial> material = SurfaceMaterialByName(word);
        if (!reader.TestKeyword("{")) continue;
        MatDesc scratch;
        MatDesc& desc = material ? Edit(*material) : scratch;
        while (reader.HasMoreData() && !reader.TestKeyword("}")) {
            if (reader.TestKeyword("RicochetAngle")) {
                desc.RicochetAngle = reader.GetFloat();
            } else if (reader.TestKeyword("DecCoeff")) {
                desc.DecCoeff = reader.GetFloat();
            } else if (reader.TestKeyword("Breakable")) {
                desc.Breakable = reader.GetInt() != 0;
            } else if (reader.TestKeyword("Impact")) {
                desc.ImpactTextures.push_back(reader.ReadDelimited());
            } else {
                reader.SkipWord();
            }
        }
    }
}

const MatDesc& MatDescTable::Get(SurfaceMaterial material) const {
    auto index = static_cast<std::size_t>(material);
    return m_Descs[index < m_Descs.size() ? index : 0];
}

MatDesc& MatDescTable::Edit(SurfaceMaterial material) {
    auto index = static_cast<std::size_t>(material);
    return m_Descs[index < m_Descs.size() ? index : 0];
}

bool MatDescTable::IsBreakable(int material) const {
    return material >= 0 && material < SurfaceMaterialCount &&
           m_Descs[static_cast<std::size_t>(material)].Breakable;
}

}  // namespace w9
