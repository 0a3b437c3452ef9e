#include "strategy/sector_map_tables.h"

#include "core/files/game_path.h"
#include "core/files/text_reader.h"
#include "strategy/strategic_game.h"
#include "strategy/strategic_time.h"
#include "strategy/strategic_world.h"

namespace w9 {

void SectorMapTables::ReadParams(TextReader& reader) {
    m_Params.clear();
    m_Current = -1;
    StratWorld* world = StrategicWorld();
    while (!reader.IsAtEnd() && reader.HasMoreData() && !reader.TestKeyword("END")) {
        SectorMapParams params;
        reader.SkipWord();
        std::string pack = reader.ReadDelimited();
        reader.SkipWord();
        params.CentreX = reader.GetFloat();
        reader.SkipWord();
        params.CentreZ = reader.GetFloat();
        reader.SkipWord();
        params.SizeX = reader.GetFloat();
        reader.SkipWord();
        params.SizeZ = reader.GetFloat();
        if (reader.IsAtEnd()) break;
        StratSector* sector = world ? world->FindSectorInText(pack) : nullptr;
        if (!sector || params.SizeX == 0 || params.SizeZ == 0) continue;
        params.Sector = sector->Id();
        m_Params.insert(m_Params.begin(), params);
    }
}

void SectorMapTables::ReadKeyPlaceBitmaps(TextReader& reader) {
    m_KeyPlaces.clear();
    while (!reader.IsAtEnd() && reader.HasMoreData() && !reader.TestKeyword("END")) {
        std::string name = reader.ReadDelimited();
        if (name.empty()) break;
        KeyPlaceBitmap entry;
        entry.Picture = reader.ReadDelimited();
        reader.SkipWord();
        entry.X = reader.GetFloat();
        reader.SkipWord();
        entry.Y = reader.GetFloat();
        if (reader.IsAtEnd()) break;
        m_KeyPlaces.emplace(std::move(name), std::move(entry));
    }
}

void SectorMapTables::Clear() {
    m_Params.clear();
    m_KeyPlaces.clear();
    m_Current = -1;
}

void SectorMapTables::Select(int sector) {
    if (m_Current >= 0 && m_Params[m_Current].Sector == sector) return;
    m_Current = -1;
    for (std::size_t i = 0; i < m_Params.size(); ++i) {
        if (m_Params[i].Sector == sector) {
            m_Current = static_cast<int>(i);
            return;
        }
    }
}

Vector2 SectorMapTables::LevelToPicture(const Vector3& p, float halfExtent) const {
    if (m_Current >= 0) {
        const SectorMapParams& r = m_Params[m_Current];
        return {(r.SizeX / 2 - p.X + r.CentreX) / r.SizeX,
                (r.SizeZ / 2 + p.Z - r.CentreZ) / r.SizeZ};
    }
    float h = halfExtent > 0 ? halfExtent : 100;
    return {(h - p.X) / (2 * h), (p.Z + h) / (2 * h)};
}

const KeyPlaceBitmap* SectorMapTables::FindKeyPlace(const std::string& name) const {
    auto found = m_KeyPlaces.find(name);
    return found == m_KeyPlaces.end() ? nullptr : &found->second;
}

SectorMapTables* FindSectorMapTables() {
    StrategicGame* game = FindStrategicGame();
    return game ? &game->MapTables : nullptr;
}

void CreateSectorMapParams() {
    SectorMapTables* tables = FindSectorMapTables();
    if (!tables) return;
    TextReader reader(GamePath("INI\\SectorMapParams"), true);
    if (reader.HasSource()) tables->ReadParams(reader);
}

void CreateSectorMapObject() {
    SectorMapTables* tables = FindSectorMapTables();
    if (!tables) return;
    TextReader reader(GamePath("INI\\KeyPlaceBitmaps"), true);
    if (reader.HasSource()) tables->ReadKeyPlaceBitmaps(reader);
}

void DeleteSectorMapObject() {
    if (SectorMapTables* tables = FindSectorMapTables()) tables->Clear();
    // The loading strip's map window holds pictures of the device, which goes before the game.
    if (StrategicMapValues* values = FindStrategicMapValues()) values->LoadingBackdrop.reset();
}

void DeleteSectorMapParams() {
    if (SectorMapTables* tables = FindSectorMapTables()) tables->Clear();
}

}  // namespace w9
