// The two tables of the sector panel: how a sector's level positions map onto its level picture
// ("INI\\SectorMapParams") and where the pictures of quest key places stand on it
// ("INI\\KeyPlaceBitmaps"). Read at world set-up; a missing file gives an empty table.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/math/vector.h"

namespace w9 {

class TextReader;

struct SectorMapParams {
    float CentreX = 0;  // level x and z of the picture's centre
    float CentreZ = 0;
    float SizeX = 200;  // level extent shown across and down the picture
    float SizeZ = 200;
    int Sector = -1;
};

struct KeyPlaceBitmap {
    std::string Picture;
    float X = 0;  // top-left corner on the level picture, in picture units
    float Y = 0;
};

class SectorMapTables {
public:
    // Records whose pack name matches no sector are dropped.
    void ReadParams(TextReader& reader);
    void ReadKeyPlaceBitmaps(TextReader& reader);
    void Clear();

    // The record of the sector becomes current; none when the sector has none.
    void Select(int sector);
    // The fractions (0..1 across and down) of the level picture at which a level position lies:
    // by the current record, else by the level's half extent (0 for none: 100).
    Vector2 LevelToPicture(const Vector3& position, float halfExtent) const;
    const KeyPlaceBitmap* FindKeyPlace(const std::string& name) const;

    const std::vector<SectorMapParams>& Params() const { return m_Params; }

private:
    std::vector<SectorMapParams> m_Params;  // newest first
    int m_Current = -1;
    std::unordered_map<std::string, KeyPlaceBitmap> m_KeyPlaces;
};

// The world's tables, or null without a strategic game.
SectorMapTables* FindSectorMapTables();

}  // namespace w9
