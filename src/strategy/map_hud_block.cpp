// The strategic map's block of a save: the player's squads in list order, the values that the map
// screen keeps between its openings, and the visible flag of every sector. Each keyword starts a
// line, its values follow on that line.
#include <cmath>
#include <memory>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_game.h"
#include "strategy/strategic_map_values.h"
#include "strategy/strategic_world.h"

namespace w9 {

void StrategicMapValues::Reset() {
    TimeButtonState = 0;
    TimeFlowingRate = 1.0f;
    GridFilter = false;
    SchematicFilter = false;
    Messages.FreeLines();
    WaitingMessages.clear();
    RememberedSector = -1;
    RememberedX = 0;
    RememberedZ = 0;
}

void StrategicMapValues::PostMessage(std::string_view text, Argb colour) {
    if (Messages.Width <= 0) {
        WaitingMessages.emplace_back(std::string(text), colour);
        while (WaitingMessages.size() >= static_cast<std::size_t>(MessagesKept))
            WaitingMessages.pop_front();
        return;
    }
    Messages.AddLine(text, colour, Messages.FontSlot);
    Messages.DropOldestLines(MessagesKept);
}

void StrategicMapValues::PlaceWaitingMessages() {
    if (Messages.Width <= 0) return;
    for (const auto& [text, colour] : WaitingMessages) PostMessage(text, colour);
    WaitingMessages.clear();
}

StrategicMapValues* FindStrategicMapValues() {
    StrategicGame* game = FindStrategicGame();
    return game ? &game->MapValues : nullptr;
}

void SaveStrategicMapHud(TextStream& out) {
    StrategicMapValues none;
    const StrategicMapValues* found = FindStrategicMapValues();
    const StrategicMapValues& values = found ? *found : none;
    out.WriteKeyword("StratMapHUD");
    out.WriteKeyword("Squads");
    for (const auto& squad : StratSquads()) {
        out.WriteKeyword("Squad");
        squad->Write(out);
        out.WriteKeyword("");
    }
    out.WriteKeyword("RandomSectorInfo");
    out.WriteInt(values.RememberedSector);
    out.WriteFloat(values.RememberedX);
    out.WriteFloat(values.RememberedZ);
    out.WriteKeyword("TimeButtonState");
    out.WriteInt(values.TimeButtonState);
    out.WriteKeyword("TimeFlowingRate");
    out.WriteFloat(values.TimeFlowingRate);
    out.WriteKeyword("Filters");
    out.WriteByte(values.GridFilter ? 1 : 0);
    out.WriteByte(values.SchematicFilter ? 1 : 0);
    out.WriteKeyword("InfoFrame");
    values.Messages.Save(out);
    out.WriteNewLine();
    if (const StratWorld* world = StrategicWorld()) {
        for (int id = 0; id < MaxSectors; ++id)
            if (const StratSector* sector = world->Sector(id)) out.WriteByte(sector->Visible);
    }
}

std::optional<std::string> LoadStrategicMapHud(TextReader& in) {
    StrategicMapValues* values = FindStrategicMapValues();
    if (!values) return "no strategic game";
    if (!in.TestKeyword("StratMapHUD")) return "\"StratMapHUD\" missing";
    in.SkipKeyword("Squads");
    ClearStratSquads();
    int squads = 0;
    while (in.TestKeyword("Squad")) {
        if (++squads > MaxStratSquads) return "more squads than the player can have";
        auto squad = std::make_unique<StratSquad>(false, 0.0f, 0.0f);
        squad->Read(in);
        AddStratSquad(std::move(squad));
    }

    values->RememberedSector = -1;
    if (in.TestKeyword("RandomSectorInfo")) {
        int sector = in.GetInt();
        float x = in.GetFloat();
        float z = in.GetFloat();
        if (sector < -1 || sector >= MaxSectors) return "a remembered sector out of range";
        if (!std::isfinite(x) || !std::isfinite(z)) return "a remembered place out of range";
        values->RememberedSector = sector;
        values->RememberedX = x;
        values->RememberedZ = z;
    }
    if (!in.TestKeyword("TimeButtonState")) return "\"TimeButtonState\" missing";
    int button = in.GetInt();
    if (button != 0 && button != 1) return "a time button state out of range";
    values->TimeButtonState = button;
    if (!in.TestKeyword("TimeFlowingRate")) return "\"TimeFlowingRate\" missing";
    float rate = in.GetFloat();
    if (!(rate >= 0 && rate <= 1)) return "a time slider out of range";
    values->TimeFlowingRate = rate;
    if (!in.TestKeyword("Filters")) return "\"Filters\" missing";
    values->GridFilter = in.GetInt() != 0;
    values->SchematicFilter = in.GetInt() != 0;
    if (in.TestKeyword("InfoFrame") && !values->Messages.Load(in))
        return "the messages cannot be read";

    if (StratWorld* world = StrategicWorld()) {
        for (int id = 0; id < MaxSectors; ++id) {
            if (StratSector* sector = world->Sector(id)) sector->Visible = in.GetInt() != 0;
        }
    }
    return std::nullopt;
}

}  // namespace w9
