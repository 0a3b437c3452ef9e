// A computer side's own file, "WorldINI\\<name>.ini": its money, where it makes its squads, where
// its squads fall back to, and the orders it starts with.
#include <string>

#include "core/base/log.h"
#include "core/files/game_path.h"
#include "core/files/text_reader.h"
#include "strategy/ai_manager.h"
#include "strategy/sector.h"
#include "strategy/strategic_world.h"

namespace w9 {

namespace {

int SectorIdNamed(const std::string& name) {
    StratWorld* world = StrategicWorld();
    const StratSector* sector = world ? world->FindSectorByName(name) : nullptr;
    return sector ? sector->Id() : -1;
}

bool TargetsSector(int kind) {
    switch (static_cast<OrderKind>(kind)) {
        case OrderKind::Ambush:
        case OrderKind::Patrol:
        case OrderKind::AttackLocation:
        case OrderKind::Defend:
        case OrderKind::Rest: return true;
        default: return false;
    }
}

}  // namespace

void StratSide::ReadSideFile(const std::string& file, bool refresh) {
    TextReader reader{GamePath(file), true};
    if (!reader.HasSource()) {
        LogMessage(LogLevel::Note, "{} cannot be read; the side {} starts with nothing", file,
                   Name);
        return;
    }
    constexpr std::pair<std::string_view, int> Kinds[] = {
        {"Ambush", 1}, {"Chase", 2},  {"Retreat", 3}, {"Patrol", 4},
        {"Assist", 5}, {"Attack", 6}, {"Defend", 7},  {"Rest", 8}};
    for (auto [name, value] : Kinds) reader.DefineInt(name, value);
    float money = 0;
    int centre = -1, base = -1;
    if (reader.TestKeyword("Money")) money = static_cast<float>(reader.GetInt());
    if (reader.TestKeyword("ProductionCenterName")) centre = SectorIdNamed(reader.ReadDelimited());
    if (reader.TestKeyword("BaseName")) base = SectorIdNamed(reader.ReadDelimited());
    if (!refresh) {
        Money = money;
        ProductionCenter = centre;
        Base = base;
    }
    float outerPriority = 0, outerUrgency = 0;
    while (reader.HasMoreData() && !reader.TestKeyword("END")) {
        if (!reader.TestKeyword("ORDER") || !reader.TestKeyword("Type")) {
            LogMessage(LogLevel::Serious, "{}",
                       reader.ErrorHere("\"ORDER\" or \"END\" expected").Text());
            return;
        }
        int kind = reader.GetInt();
        reader.SkipKeyword("Target");
        std::string target = reader.ReadDelimited();
        if (reader.TestKeyword("OuterPriority")) outerPriority = reader.GetFloat();
        if (reader.TestKeyword("OuterUrgency")) outerUrgency = reader.GetFloat();
        // Every kind that names a sector looks it up; a chase or a retreat needs a squad, which
        // a file cannot name.
        if (!TargetsSector(kind)) continue;
        int sector = SectorIdNamed(target);
        if (sector < 0) {
            LogMessage(
                LogLevel::Serious, "{}",
                reader.ErrorHere("an order on the unknown sector \"" + target + "\"").Text());
            continue;
        }
        GetOrCreateOrder(static_cast<OrderKind>(kind), sector, outerPriority, outerUrgency);
    }
}

}  // namespace w9
