// The save record of a player squad: one writer and one reader of the same key order.
#include "core/base/log.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "monster/roster/sector_roster.h"
#include "strategy/ai_manager.h"
#include "strategy/squads/strat_car.h"
#include "strategy/strat_squad.h"

namespace w9 {

namespace {

void WritePoint(TextStream& out, std::string_view key, Vector2 point) {
    out.WriteKeyword(key);
    out.WriteFloat(point.X);
    out.WriteFloat(point.Y);
}

Vector2 ReadPoint(TextReader& reader) {
    float x = reader.GetFloat();
    return {x, reader.GetFloat()};
}

// A squad leaving its sector is stored as standing in it: the leave actions are not saved.
int StoredState(SquadState state) {
    return state == SquadState::Leaving ? 0 : static_cast<int>(state);
}

SquadState ReadState(int stored) {
    return stored == static_cast<int>(SquadState::Travelling) ? SquadState::Travelling
                                                              : SquadState::InSector;
}

}  // namespace

void StratSquad::Write(TextStream& out) const {
    out.WriteKeyword("ID");
    out.WriteInt(m_Id);
    out.WriteKeyword("MovingType");
    out.WriteFloat(MovingType);
    WritePoint(out, "Pos", Position);
    WritePoint(out, "Dest", Destination);
    WritePoint(out, "LastSavedPos", LastSavedPosition);
    out.WriteKeyword("Selected");
    out.WriteByte(Selected);
    out.WriteKeyword("Chosen");
    out.WriteByte(m_Id >= 0 && SelectedStratSquad() == m_Id);
    out.WriteKeyword("PathLen");
    out.WriteFloat(PathLength);
    if (m_Car) {
        out.WriteKeyword("CAR");
        m_Car->WriteSave(out);
    }
    out.WriteKeyword("Mercs");
    for (std::size_t i = 0; i < m_Members.size(); ++i) {
        out.WriteKeyword("Merc");
        out.WriteInt(m_Members[i]);
        out.WriteByte(m_MemberFlags[i]);
    }
    out.WriteKeyword("WPoints");
    for (const StratWaypoint& waypoint : Waypoints) {
        out.WriteKeyword("WayPoint");
        out.WriteFloat(waypoint.X);
        out.WriteFloat(waypoint.Y);
        out.WriteByte(waypoint.PlayerPlaced);
        out.WriteKeyword("");
    }
    out.WriteKeyword("SquadState");
    out.WriteInt(StoredState(State));
    out.WriteKeyword("PrevSquadState");
    out.WriteInt(static_cast<int>(PreviousState));
    const std::pair<std::string_view, float> stats[] = {
        {"CurSpeed", CurSpeed},     {"CurCam", CurCamouflage},
        {"CurStamina", CurStamina}, {"CurAllertness", CurAlertness},
        {"SpeedMod", SpeedMod},     {"CamMod", CamouflageMod},
        {"StaminaMod", StaminaMod}, {"AllertnessMod", AlertnessMod},
    };
    for (auto [key, value] : stats) {
        out.WriteKeyword(key);
        out.WriteFloat(value);
    }
    WritePoint(out, "LongDest", LongDestination);
    out.WriteKeyword("LongDest");
    out.WriteInt(SectorId);
    out.WriteKeyword("JustLeavedSectorID");
    out.WriteInt(JustLeftSectorId);
    // A mirror that the strategic step has removed is gone from the record too.
    StratSide* side = PlayerStratSide();
    if (MirrorSquad >= 0 && side && side->FindSquad(MirrorSquad)) {
        out.WriteKeyword("InstanceForAI_ID");
        out.WriteInt(MirrorSquad);
    }
    out.WriteKeyword("TimeToNextRndFight");
    out.WriteFloat(TimeToNextRandomFight);
}

void StratSquad::Read(TextReader& reader) {
    reader.SkipKeyword("ID");
    TakeSavedId(reader.GetInt());
    if (reader.TestKeyword("MercNum")) reader.GetInt();
    reader.SkipKeyword("MovingType");
    MovingType = reader.GetFloat();
    reader.SkipKeyword("Pos");
    Position = ReadPoint(reader);
    reader.SkipKeyword("Dest");
    Destination = ReadPoint(reader);
    LastSavedPosition = reader.TestKeyword("LastSavedPos") ? ReadPoint(reader) : Position;
    reader.SkipKeyword("Selected");
    Selected = reader.GetInt() != 0;
    reader.SkipKeyword("Chosen");
    if (reader.GetInt() != 0) SelectStratSquad(m_Id);
    reader.SkipKeyword("PathLen");
    PathLength = reader.GetFloat();
    m_Car.reset();
    if (reader.TestKeyword("CAR")) {
        reader.SkipKeyword("Name");
        m_Car = std::make_unique<StratCar>(reader.ReadDelimited());
        m_Car->ReadSave(reader);
    }
    reader.SkipKeyword("Mercs");
    m_Members.clear();
    m_MemberFlags.clear();
    while (reader.TestKeyword("Merc")) {
        int gumid = reader.GetInt();
        auto flag = static_cast<std::uint8_t>(reader.GetInt());  // consumed for a stranger too
        if (!SectorActors().Find(MonsterId(gumid))) {
            LogMessage(LogLevel::Note, "{}: the squad member {} is not a known character",
                       reader.Name(), gumid);
            continue;
        }
        m_Members.push_back(gumid);
        m_MemberFlags.push_back(flag);
    }
    UpdateMirror();
    UpdateStats();
    reader.SkipKeyword("WPoints");
    Waypoints.clear();
    while (reader.TestKeyword("WayPoint")) {
        StratWaypoint waypoint;
        waypoint.X = reader.GetFloat();
        waypoint.Y = reader.GetFloat();
        waypoint.PlayerPlaced = reader.GetInt() != 0;
        Waypoints.push_back(waypoint);
    }
    reader.SkipKeyword("SquadState");
    State = ReadState(reader.GetInt());
    reader.SkipKeyword("PrevSquadState");
    PreviousState = ReadState(reader.GetInt());
    float* stats[] = {&CurSpeed, &CurCamouflage, &CurStamina, &CurAlertness,
                      &SpeedMod, &CamouflageMod, &StaminaMod, &AlertnessMod};
    constexpr std::string_view keys[] = {"CurSpeed", "CurCam", "CurStamina", "CurAllertness",
                                         "SpeedMod", "CamMod", "StaminaMod", "AllertnessMod"};
    for (int i = 0; i < 8; ++i) {
        reader.SkipKeyword(keys[i]);
        *stats[i] = reader.GetFloat();
    }
    reader.SkipKeyword("LongDest");
    LongDestination = ReadPoint(reader);
    reader.SkipKeyword("LongDest");
    SectorId = reader.GetInt();
    reader.SkipKeyword("JustLeavedSectorID");
    JustLeftSectorId = reader.GetInt();
    if (reader.TestKeyword("InstanceForAI_ID")) {
        int id = reader.GetInt();
        StratSide* side = PlayerStratSide();
        MirrorSquad = side && side->FindSquad(id) ? id : -1;
    }
    if (reader.TestKeyword("TimeToNextRndFight")) TimeToNextRandomFight = reader.GetFloat();
}

}  // namespace w9
