#include "strategy/sector.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/base/log.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/roster/sector_roster.h"
#include "quest/global_sides.h"
#include "quest/key_places.h"
#include "quest/quest_state.h"
#include "quest/relations.h"
#include "save/load_fixups.h"
#include "strategy/ai_manager.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_world.h"

namespace w9 {

namespace {

constexpr float MapPicturePixels = 615.0f;
constexpr float SectorPixelOffset = 15.0f;
constexpr float CornerSearchStart = 150.0f;
constexpr float DirectionTolerance = 0.01f;

std::string UpperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The guards' file slot of a global side name, -1 for a name of no side.
int GuardSideSlot(std::string_view name) {
    std::optional<int> code = FindGlobalSide(name);
    return code ? *code - FirstGlobalSideCode : -1;
}

}  // namespace

float SectorMapPixelToWorld(float pixel) {
    return pixel * MapExtent / MapPicturePixels + SectorPixelOffset;
}
float TownMapPixelToWorld(float pixel) { return pixel * MapExtent / MapPicturePixels; }
float SectorWorldToMapPixel(float world) {
    return (world - SectorPixelOffset) * MapPicturePixels / MapExtent;
}

std::array<Vector3, 4> OrderExitCorners(const std::array<Vector3, 4>& points,
                                        const std::optional<Vector3>& direction) {
    float minX = CornerSearchStart, maxX = -CornerSearchStart;
    float minZ = CornerSearchStart, maxZ = -CornerSearchStart;
    for (const Vector3& p : points) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minZ = std::min(minZ, p.Z);
        maxZ = std::max(maxZ, p.Z);
    }
    std::array<Vector3, 4> c{Vector3{maxX, 0, maxZ}, Vector3{maxX, 0, minZ}, Vector3{minX, 0, minZ},
                             Vector3{minX, 0, maxZ}};
    for (const Vector3& p : points) {
        if (p.X < c[0].X && p.Z < c[0].Z) c[0] = p;
        if (p.X < c[1].X && p.Z > c[1].Z) c[1] = p;
        if (p.X > c[2].X && p.Z > c[2].Z) c[2] = p;
        if (p.X > c[3].X && p.Z < c[3].Z) c[3] = p;
    }
    if (!direction) return c;
    const Vector3& d = *direction;
    float turn = (c[2].X - c[1].X) * (c[0].Z - c[1].Z) - (c[2].Z - c[1].Z) * (c[0].X - c[1].X);
    if (turn > DirectionTolerance) std::swap(c[0], c[2]);
    if (std::abs(Dot(c[0] - c[1], d)) > DirectionTolerance) {
        Vector3 first = c[0];
        c[0] = c[1];
        c[1] = c[2];
        c[2] = c[3];
        c[3] = first;
    }
    if (Dot(c[3] - c[0], d) > DirectionTolerance) {
        std::swap(c[0], c[2]);
        std::swap(c[1], c[3]);
    }
    return c;
}

ExitPoint ExitPointFromPlace(const SectorPlace& place) {
    const Vector3& c = place.Centre;
    float r = place.Radius;
    ExitPoint exit;
    exit.Corners = {Vector3{c.X - r, c.Y, c.Z - r}, Vector3{c.X - r, c.Y, c.Z + r},
                    Vector3{c.X + r, c.Y, c.Z + r}, Vector3{c.X + r, c.Y, c.Z - r}};
    return exit;
}

void StratSector::Read(TextReader& reader, StratWorld& world) {
    if (reader.TestKeyword("Name")) Name = reader.ReadDelimited();
    if (reader.TestKeyword("RealName")) {
        DisplayName = reader.ReadDelimited();
    } else {
        DisplayName = Name;
    }
    if (reader.TestKeyword("Pack")) PackName = UpperCase(reader.ReadDelimited());
    if (reader.TestKeyword("InfoFile")) {
        // The rest of the record lies in a file of its own.
        TextReader info(GamePath(reader.ReadDelimited()), true);
        ReadKeys(info, world);
        return;
    }
    ReadKeys(reader, world);
}

void StratSector::ReadKeys(TextReader& reader, StratWorld& world) {
    (void)world;
    if (reader.TestKeyword("Desc")) Description = reader.ReadLine();
    if (reader.TestKeyword("Pos")) {
        X = SectorMapPixelToWorld(reader.GetFloat());
        Y = SectorMapPixelToWorld(reader.GetFloat());
    }
    if (reader.TestKeyword("Income")) Income = reader.GetInt();
    if (reader.TestKeyword("SquadProductionRate")) SquadProductionRate = reader.GetInt();
    if (reader.TestKeyword("DefenceFactor")) DefenceFactor = reader.GetFloat();
    if (reader.TestKeyword("CanBeAttacked")) CanBeAttacked = reader.GetBool();
    if (reader.TestKeyword("Owner")) AddSectorOwnerFixup(m_Id, reader.GetInt());
    reader.SkipKeyword("Visible");
    Visible = reader.GetBool();
    if (reader.TestKeyword("InitiallyHidden")) HiddenUntilVisited = true;
    if (reader.TestKeyword("Visited")) Visited = reader.GetBool();
    if (reader.TestKeyword("ForceHidden")) ForceHidden = reader.GetBool();
    if (reader.TestKeyword("OldCoord")) {
        OldCoord.first = reader.GetInt();
        OldCoord.second = reader.GetInt();
    }
    ReadExitPoints(reader);
    ReadGuardPlaces(reader);
    LoadKeyPlaces(reader, m_Id);
    if (reader.TestKeyword("Leavable")) Leavable = reader.GetBool();
    if (reader.TestKeyword("RandomLocation")) RandomLocation = reader.GetBool();
    ReadStratSectorTasks(reader, *this);
}

void StratSector::ReadExitPoints(TextReader& reader) {
    while (reader.TestKeyword("ExitPoint")) {
        std::array<Vector3, 4> points{};
        if (reader.TestKeyword("Center")) {
            Vector3 c = reader.GetVector3();
            reader.SkipKeyword("Size");
            Vector3 s = reader.GetVector3();
            points = {
                Vector3{c.X + s.X, c.Y + s.Y, c.Z + s.Z}, Vector3{c.X + s.X, c.Y + s.Y, c.Z - s.Z},
                Vector3{c.X - s.X, c.Y + s.Y, c.Z - s.Z}, Vector3{c.X - s.X, c.Y + s.Y, c.Z + s.Z}};
        } else {
            for (Vector3& p : points) {
                reader.SkipKeyword("Point");
                p = reader.GetVector3();
            }
        }
        std::optional<Vector3> direction;
        if (reader.TestKeyword("Direction")) direction = reader.GetVector3();
        ExitPoint exit;
        exit.Corners = OrderExitCorners(points, direction);
        if (reader.TestKeyword("Unsafe")) exit.Unsafe = true;
        if (reader.TestKeyword("CarPoint")) {
            exit.CarPoint = true;
            reader.SkipKeyword("Pos");
            exit.CarPosition = reader.GetVector3();
            reader.SkipKeyword("Rotation");
            exit.CarRotation = reader.GetVector3();
        }
        ExitPoints.insert(ExitPoints.begin(), exit);
    }
}

void StratSector::ReadGuardPlaces(TextReader& reader) {
    while (reader.TestKeyword("GuardPlace")) {
        GuardPlace place;
        place.Files.fill(std::string(GuardPlaceholder));
        if (reader.TestKeyword("Pos")) place.Position = reader.GetVector3();
        if (reader.TestKeyword("Target")) place.Target = reader.GetVector3();
        reader.TestKeyword("INI");
        while (reader.HasMoreData() && !reader.TestKeyword("End_GuardPlace")) {
            std::string side = reader.ReadDelimited();
            std::string file = reader.ReadRandomChoice();
            if (side.empty()) break;
            int slot = GuardSideSlot(side);
            if (slot >= 0) {
                place.Files[slot] = file;
            } else {
                LogMessage(LogLevel::Note, "Sector {}: the guard place names no side \"{}\"", Name,
                           side);
            }
        }
        GuardPlaces.insert(GuardPlaces.begin(), std::move(place));
    }
}

void StratSector::Write(TextStream& out) const {
    out.WriteKeyword("  Name");
    out.WriteQuoted(Name);
    out.WriteKeyword("  RealName");
    out.WriteQuoted(DisplayName);
    out.WriteKeyword("  Pos");
    out.WriteFloat(SectorWorldToMapPixel(X));
    out.WriteFloat(SectorWorldToMapPixel(Y));
    if (Income > 0) {
        out.WriteKeyword("  Income");
        out.WriteInt(Income);
    }
    if (SquadProductionRate > 0) {
        out.WriteKeyword("  SquadProductionRate");
        out.WriteInt(SquadProductionRate);
    }
    if (DefenceFactor > 0) {
        out.WriteKeyword("  DefenceFactor");
        out.WriteFloat(DefenceFactor);
    }
    out.WriteKeyword("  CanBeAttacked");
    out.WriteByte(CanBeAttacked);
    if (OwnerSide >= 0) {
        out.WriteKeyword("  Owner");
        out.WriteInt(OwnerSide);
    }
    out.WriteKeyword("  Visible");
    out.WriteByte(Visible);
    out.WriteKeyword("Visited");
    out.WriteByte(Visited);
    out.WriteKeyword("ForceHidden");
    out.WriteByte(ForceHidden);
    out.WriteKeyword("Leavable");
    out.WriteByte(Leavable);
    out.WriteKeyword("RandomLocation");
    out.WriteByte(RandomLocation);
    for (const SectorTask& task : Tasks) {
        out.WriteKeyword("Task");
        out.WriteInt(task.Key);
        out.WriteInt(task.Value);
    }
}

const SectorPlace* StratSector::PickPlace(int kind) const {
    const std::vector<SectorPlace>& places = kind == 2 ? AttackPlaces : DefendPlaces;
    if (places.empty()) return nullptr;
    return &places[RandomInt(static_cast<int>(places.size()))];
}

SectorTask& StratSector::FindOrAddTask(int key, int value) {
    for (SectorTask& task : Tasks) {
        if (task.Key == key && task.Value == value) return task;
    }
    return Tasks.emplace_back(SectorTask{key, value});
}

void StratTown::Read(TextReader& reader, StratWorld& world, bool full, bool createSectors) {
    (void)full;  // the mode only decides the map signs, which the map screen makes itself
    if (reader.TestKeyword("Name")) Name = reader.ReadDelimited();
    if (reader.TestKeyword("RealName")) {
        DisplayName = reader.ReadDelimited();
    } else {
        DisplayName = Name;
    }
    if (reader.TestKeyword("Pos")) {
        X = TownMapPixelToWorld(reader.GetFloat());
        Y = TownMapPixelToWorld(reader.GetFloat());
    }
    if (reader.TestKeyword("Population")) Population = reader.GetInt();
    if (reader.TestKeyword("Desc")) Description = reader.ReadDelimited();
    if (reader.TestKeyword("Visible")) Visible = reader.GetBool();
    if (reader.TestKeyword("SideRelations")) {
        for (float& relation : SideRelations) relation = reader.GetFloat();
    }
    if (reader.TestKeyword("PlayerReputation")) PlayerReputation = reader.GetFloat();
    while (reader.TestKeyword("Sector")) {
        reader.SkipKeyword("Name");
        std::string name = reader.ReadDelimited();
        if (StratSector* known = world.FindSectorByName(name)) {
            known->Read(reader, world);
            continue;
        }
        auto freeSlot = std::find(SectorIds.begin(), SectorIds.end(), -1);
        StratSector* sector = nullptr;
        if (!createSectors) {
            LogMessage(LogLevel::Note, "Town {}: the sector {} is not in the world", Name, name);
        } else if (freeSlot == SectorIds.end()) {
            LogMessage(LogLevel::Serious, "Town {}: the sector {} is one more than {} a town holds",
                       Name, name, MaxTownSectors);
        } else {
            sector = world.CreateSector(name);
        }
        if (!sector) {
            // The record is read into a sector of no slot, so the rest of the file stays in step.
            StratSector ignored(-1, name);
            ignored.Read(reader, world);
            continue;
        }
        sector->Read(reader, world);
        *freeSlot = sector->Id();
    }
}

void StratTown::Write(TextStream& out, const StratWorld& world) const {
    out.WriteKeyword("Name");
    out.WriteQuoted(Name);
    out.WriteKeyword("RealName");
    out.WriteQuoted(DisplayName);
    out.WriteKeyword("Visible");
    out.WriteByte(Visible);
    for (int id : SectorIds) {
        const StratSector* sector = id >= 0 ? world.Sector(id) : nullptr;
        if (!sector) continue;
        out.WriteKeyword("Sector");
        sector->Write(out);
    }
    out.WriteNewLine();
}

bool StratTown::IsVisible(const StratWorld& world) const {
    if (!Visible) return false;
    return std::any_of(SectorIds.begin(), SectorIds.end(), [&](int id) {
        const StratSector* sector = id >= 0 ? world.Sector(id) : nullptr;
        return sector && sector->Visible;
    });
}

void StratSector::UpdateLeavable() { Leavable = CountEnemiesOfLocalSide() == 0; }

namespace {

// A character of the player's global side whom another character recorded in the sector
// regards as an enemy.
bool HasRecordedEnemyOfPlayer(int sectorId) {
    Monster* player = nullptr;
    for (const auto& entry : SectorActors().Entries()) {
        Monster* character = entry->Character();
        if (character && character->QuestSide() == GlobalSide::Player) {
            player = character;
            break;
        }
    }
    if (!player) return false;
    for (const auto& entry : SectorActors().Entries()) {
        if (entry->Sector != sectorId) continue;
        Monster* character = entry->Character();
        if (character && character != player &&
            RelationBetween(*player, *character) == Relation::Enemy) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool StratSector::IsFreeOfEnemies() {
    if (IsPlayerInLoadedSector(m_Id)) {
        UpdateLeavable();
        return Leavable && Quests().Variables().CanLeaveCurrentSector != 0;
    }
    if (!Leavable) return false;
    if (AIManager* ai = StrategicAi()) {
        for (int index = 0; index < StrategicSideCount; ++index) {
            const StratSide* side = ai->Side(index);
            if (!side || side == PlayerStratSide()) continue;
            int code = GlobalCodeOfSideIndex(index);
            if (GetGlobalRelation(code, FirstGlobalSideCode) != Relation::Enemy) continue;
            for (const auto& squad : side->Squads) {
                if (!squad->Removed && squad->SectorId == m_Id) return false;
            }
        }
    }
    return !HasRecordedEnemyOfPlayer(m_Id);
}

const ExitPoint* FindExitArea(const StratSector& sector, const Vector3& position) {
    for (const ExitPoint& exit : sector.ExitPoints) {
        float minX = exit.Corners[0].X, maxX = minX, minZ = exit.Corners[0].Z, maxZ = minZ;
        for (const Vector3& corner : exit.Corners) {
            minX = std::min(minX, corner.X);
            maxX = std::max(maxX, corner.X);
            minZ = std::min(minZ, corner.Z);
            maxZ = std::max(maxZ, corner.Z);
        }
        if (position.X > minX && position.X < maxX && position.Z > minZ && position.Z < maxZ) {
            return &exit;
        }
    }
    return nullptr;
}

namespace {

const StratSector* LoadedStratSector() {
    Level* level = CurrentLevel();
    StratWorld* world = StrategicWorld();
    return level && world ? world->Sector(level->SectorIndex()) : nullptr;
}

}  // namespace

const ExitPoint* FindLoadedSectorExitArea(const Vector3& position) {
    const StratSector* sector = LoadedStratSector();
    return sector ? FindExitArea(*sector, position) : nullptr;
}

std::vector<ExitRectangle> CurrentSectorExits() {
    std::vector<ExitRectangle> exits;
    if (const StratSector* sector = LoadedStratSector())
        for (const ExitPoint& exit : sector->ExitPoints) exits.push_back({exit.Corners});
    return exits;
}

std::optional<ExitRectangle> CurrentSectorExit() {
    const StratSector* sector = LoadedStratSector();
    if (!sector || sector->ExitPoints.empty()) return std::nullopt;
    return ExitRectangle{sector->ExitPoints.front().Corners};
}

}  // namespace w9
