// The strategic AI's block of a save: the four sides in slot order, each with its squads and, for
// a computer side, its orders. Lists are read back in the order they were written, so that a game
// loaded plays on as the game that saved it (the lists' order decides ties). Squads and orders
// name each other by ids, which are resolved once every side is read.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "core/base/log.h"
#include "core/files/game_path.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "strategy/ai/ai_squads.h"
#include "strategy/ai_manager.h"
#include "strategy/sector.h"
#include "strategy/strategic_world.h"

namespace w9 {

namespace {

// A squad's id within its side; its code multiplies the side index by 1000.
constexpr int MaxSquadId = 999;
// More squads or listed ids than a side can make.
constexpr int MaxSavedSquads = 1000;
constexpr int MaxSavedIds = 1000;

using Damage = std::optional<std::string>;

bool IsPlayerSide(const StratSide& side) {
    return side.Index == static_cast<int>(StratSideIndex::Player);
}
bool TargetsSquad(OrderKind kind) { return kind == OrderKind::Chase || kind == OrderKind::Retreat; }
bool HasOrderClass(int kind) { return kind >= 1 && kind <= 8 && kind != 5; }

bool ReadFinite(TextReader& in, float& value) {
    value = in.GetFloat();
    return std::isfinite(value);
}

void WriteIds(TextStream& out, const std::vector<int>& ids) {
    out.WriteInt(static_cast<int>(ids.size()));
    for (int id : ids) out.WriteInt(id);
}

bool ReadIds(TextReader& in, std::vector<int>& ids) {
    int count = in.GetInt();
    if (count < 0 || count > MaxSavedIds) return false;
    ids.clear();
    for (int i = 0; i < count; ++i) ids.push_back(in.GetInt());
    return true;
}

void WriteSquad(const StratAISquad& squad, TextStream& out) {
    out.WriteKeyword("");
    out.WriteKeyword("SQUAD");
    out.WriteKeyword("ID");
    out.WriteInt(squad.Id);
    out.WriteInt(squad.Strength);
    for (float value : {squad.X, squad.Y, squad.TargetX, squad.TargetY}) out.WriteFloat(value);
    out.WriteInt(squad.State);
    out.WriteKeyword("Morale");
    for (float value : {squad.Morale, squad.SmoothedStrength, squad.Alertness, squad.Fatigue,
                        squad.Losses, squad.VelocityX, squad.VelocityY, squad.TimeOnOrder,
                        squad.DefenceFactor, squad.AmbushBonus, squad.Alertness})
        out.WriteFloat(value);
    out.WriteByte(squad.Removed ? 1 : 0);
    out.WriteInt(squad.SectorId);
    for (bool seen : squad.SeenBy) out.WriteByte(seen ? 1 : 0);
    out.WriteInt(squad.FullStrength);
    out.WriteInt(squad.HostileNear);
    out.WriteInt(squad.FriendlyNear);
    out.WriteByte(squad.Working ? 1 : 0);
    out.WriteKeyword("AttackedByPlayer");
    out.WriteByte(squad.AttackedByPlayer ? 1 : 0);
    if (squad.Enemy >= 0) {
        out.WriteKeyword("LastEnemySquad");
        out.WriteInt(squad.Enemy);
    }
}

// After "SQUAD". The enemy's code stays to be resolved when every side is read.
Damage ReadSquad(StratAISquad& squad, TextReader& in) {
    if (!in.TestKeyword("ID")) return "\"ID\" missing in a squad";
    squad.Id = in.GetInt();
    if (squad.Id < 0 || squad.Id > MaxSquadId) return "a squad id out of range";
    squad.Strength = in.GetInt();
    if (squad.Strength < 0) return "a squad of negative strength";
    for (float* value : {&squad.X, &squad.Y, &squad.TargetX, &squad.TargetY})
        if (!ReadFinite(in, *value)) return "a squad's place out of range";
    squad.State = in.GetInt();
    if (squad.State < ai_squad::Resting || squad.State > ai_squad::InLevel)
        return "a squad state out of range";
    if (!in.TestKeyword("Morale")) return "\"Morale\" missing in a squad";
    float alertness = 0;
    for (float* value : {&squad.Morale, &squad.SmoothedStrength, &squad.Alertness, &squad.Fatigue,
                         &squad.Losses, &squad.VelocityX, &squad.VelocityY, &squad.TimeOnOrder,
                         &squad.DefenceFactor, &squad.AmbushBonus, &alertness})
        if (!ReadFinite(in, *value)) return "a squad value out of range";
    squad.Removed = in.GetInt() != 0;
    squad.SectorId = in.GetInt();
    if (squad.SectorId < -1 || squad.SectorId >= MaxSectors) return "a squad's sector out of range";
    for (bool& seen : squad.SeenBy) seen = in.GetInt() != 0;
    squad.FullStrength = in.GetInt();
    squad.HostileNear = in.GetInt();
    squad.FriendlyNear = in.GetInt();
    squad.Working = in.GetInt() != 0;
    squad.AttackedByPlayer = in.TestKeyword("AttackedByPlayer") && in.GetInt() != 0;
    squad.Enemy = in.TestKeyword("LastEnemySquad") ? in.GetInt() : -1;
    return std::nullopt;
}

int StoredTarget(const StratOrder& order) {
    if (TargetsSquad(order.Kind)) return order.TargetSquad;
    return HasOrderClass(static_cast<int>(order.Kind)) ? order.TargetSector : 0;
}

void WriteOrder(const StratOrder& order, const OrderCoefficients& kind, TextStream& out) {
    out.WriteKeyword("");
    out.WriteKeyword("ORDER");
    out.WriteKeyword("Type");
    out.WriteInt(static_cast<int>(order.Kind));
    out.WriteKeyword("TargetID");
    out.WriteInt(StoredTarget(order));
    out.WriteFloat(order.Values.MaxPriority);
    out.WriteFloat(order.Values.Urgency);
    out.WriteInt(static_cast<int>(order.Values.MinMercs));
    out.WriteInt(static_cast<int>(order.Values.MaxMercs));
    out.WriteInt(order.AssignedStrength);
    out.WriteByte(order.Closed ? 1 : 0);
    for (float value : {order.OuterPriority, order.OuterUrgency, kind.MaxPriority, kind.Urgency})
        out.WriteFloat(value);
    WriteIds(out, order.AssignedSquads);
    out.WriteKeyword("DeferredSquadIDs");
    WriteIds(out, order.DeferredSquads);
    out.WriteInt(StoredTarget(order));
    out.WriteFloat(order.FatigueFactor);
    out.WriteFloat(order.TimeAssigned);
    out.WriteByte(order.ClosesWithTarget ? 1 : 0);
    if (order.Quest) {
        out.WriteKeyword("QuestInfo");
        out.WriteInt(order.QuestCounter);
        out.WriteQuoted(order.QuestText);
        out.WriteKeyword("Unbreakable");
        out.WriteByte(order.Unbreakable ? 1 : 0);
    }
    out.WriteKeyword("PassCamBlend");
    out.WriteFloat(order.RouteBlend);
}

// The rest of the record after "TargetID", into an order made with its kind's values.
Damage ReadOrderValues(StratOrder& order, const OrderCoefficients& kind, TextReader& in) {
    float priority = 0, urgency = 0;
    if (!ReadFinite(in, priority) || !ReadFinite(in, urgency)) return "an order's priority";
    int minMercs = in.GetInt();
    int maxMercs = in.GetInt();
    in.GetInt();  // the squads count themselves in again
    order.AssignedStrength = 0;
    order.Closed = in.GetInt() != 0;
    float basePriority = 0, baseUrgency = 0;
    if (!ReadFinite(in, order.OuterPriority) || !ReadFinite(in, order.OuterUrgency) ||
        !ReadFinite(in, basePriority) || !ReadFinite(in, baseUrgency))
        return "an order's outer values";
    // The order keeps its kind's priority as the least it has.
    order.Values.MaxPriority =
        priority == 0 ? kind.MaxPriority : std::max(priority, kind.MaxPriority);
    order.Values.Urgency = urgency;
    if (!ReadIds(in, order.AssignedSquads)) return "an order's squad count out of range";
    if (in.TestKeyword("DeferredSquadIDs") && !ReadIds(in, order.DeferredSquads))
        return "an order's squad count out of range";
    in.GetInt();  // the target again
    if (!ReadFinite(in, order.FatigueFactor) || !ReadFinite(in, order.TimeAssigned))
        return "an order's fatigue";
    order.ClosesWithTarget = in.GetInt() != 0;
    if (in.TestKeyword("QuestInfo")) {
        order.Quest = true;
        order.QuestCounter = in.GetInt();
        order.QuestText = in.ReadDelimited();
        order.Unbreakable = !in.TestKeyword("Unbreakable") || in.GetInt() != 0;
    }
    // A defence wants as many members as its sector's defence factor asked for when it was made.
    if (order.Quest || order.Kind == OrderKind::Defend) {
        order.Values.MinMercs = static_cast<float>(minMercs);
        order.Values.MaxMercs = static_cast<float>(maxMercs);
    }
    if (in.TestKeyword("PassCamBlend") && !ReadFinite(in, order.RouteBlend))
        return "an order's route blend";
    return std::nullopt;
}

void WriteSide(const StratSide& side, const AIManager& manager, TextStream& out) {
    out.WriteKeyword("SIDE");
    out.WriteKeyword("Name");
    out.WriteQuoted(side.Name);
    out.WriteQuoted(side.Hint);
    out.WriteKeyword("ID");
    out.WriteInt(side.Index);
    out.WriteKeyword("Money");
    out.WriteFloat(side.Money);
    out.WriteKeyword("ProductionCenterID");
    out.WriteInt(side.ProductionCenter);
    out.WriteKeyword("BaseID");
    out.WriteInt(side.Base);
    out.WriteKeyword("NotDistributedFor");
    out.WriteFloat(side.NotDistributedFor);
    out.WriteKeyword("LastMapUpdate");
    out.WriteFloat(side.MapTimer);
    for (const auto& squad : side.Squads) WriteSquad(*squad, out);
    if (IsPlayerSide(side)) return;
    for (const StratOrder& order : side.Orders)
        WriteOrder(order, manager.Coefficients(order.Kind), out);
    for (int i = 0; i < 3; ++i) out.WriteKeyword("");
    out.WriteKeyword("LastSquadID");
    out.WriteInt(side.NextSquadId);
}

// A side read whole, or what is wrong with it; complete turns false for an order whose target
// sector does not exist, which is read and dropped.
Damage ReadSide(StratSide& side, int slot, const AIManager& manager, TextReader& in,
                bool& complete) {
    const StratWorld* world = StrategicWorld();
    if (!in.TestKeyword("SIDE") || !in.TestKeyword("Name")) return "\"SIDE\" missing";
    side.Name = in.ReadDelimited();
    side.Hint = in.ReadDelimited();
    if (!in.TestKeyword("ID")) return "\"ID\" missing in a side";
    if (in.GetInt() != slot) return "a side in another side's slot";
    if (!in.TestKeyword("Money") || !ReadFinite(in, side.Money)) return "a side's money";
    if (!in.TestKeyword("ProductionCenterID")) return "\"ProductionCenterID\" missing";
    side.ProductionCenter = in.GetInt();
    if (!in.TestKeyword("BaseID")) return "\"BaseID\" missing";
    side.Base = in.GetInt();
    for (int sector : {side.ProductionCenter, side.Base})
        if (sector < -1 || sector >= MaxSectors) return "a side's sector out of range";
    if (!in.TestKeyword("NotDistributedFor") || !ReadFinite(in, side.NotDistributedFor))
        return "\"NotDistributedFor\" missing";
    if (!in.TestKeyword("LastMapUpdate") || !ReadFinite(in, side.MapTimer))
        return "\"LastMapUpdate\" missing";
    while (in.TestKeyword("SQUAD")) {
        if (side.Squads.size() >= MaxSavedSquads) return "more squads than a side can have";
        auto squad = std::make_unique<StratAISquad>();
        squad->Side = side.Index;
        if (Damage damage = ReadSquad(*squad, in)) return damage;
        side.Squads.push_back(std::move(squad));
    }
    if (IsPlayerSide(side)) {
        // Its last id is not kept: the next one follows the highest read.
        for (const auto& squad : side.Squads)
            side.NextSquadId = std::max(side.NextSquadId, squad->Id + 1);
        return std::nullopt;
    }
    while (in.TestKeyword("ORDER")) {
        if (side.Orders.size() >= MaxSavedIds) return "more orders than a side can have";
        if (!in.TestKeyword("Type")) return "\"Type\" missing in an order";
        int kind = in.GetInt();
        if (!in.TestKeyword("TargetID")) return "\"TargetID\" missing in an order";
        int target = in.GetInt();
        StratOrder order;
        order.Id = side.NextOrderId++;
        order.Kind = static_cast<OrderKind>(HasOrderClass(kind) ? kind : 1);
        order.Values = manager.Coefficients(order.Kind);
        order.BasePriority = order.Values.MaxPriority;
        order.BaseUrgency = order.Values.Urgency;
        SetOrderKindValues(order);
        bool kept = HasOrderClass(kind);
        if (kept && TargetsSquad(order.Kind)) {
            order.TargetSquad = target;
        } else if (kept) {
            kept = target >= 0 && target < MaxSectors && world && world->Sector(target);
            order.TargetSector = kept ? target : 0;
        }
        if (Damage damage = ReadOrderValues(order, manager.Coefficients(order.Kind), in))
            return damage;
        if (!kept) {
            complete = false;
            continue;
        }
        side.Orders.push_back(std::move(order));
    }
    if (!in.TestKeyword("LastSquadID")) return "\"LastSquadID\" missing";
    side.NextSquadId = in.GetInt();
    // A side is saved between two steps, when its orders have just been handed out.
    side.Redistribute = side.OrdersChanged = false;
    for (const auto& squad : side.Squads)
        if (squad->Id >= side.NextSquadId) return "a squad id not yet given out";
    return std::nullopt;
}

// Once every side is read: the enemies of the squads, the targets of chases and retreats, and the
// squads on each order, which take it (or wait for it) and find their way again.
void ResolveReferences(StratSide& side, const AIManager& manager) {
    for (auto& squad : side.Squads)
        if (squad->Enemy >= 0 && !manager.FindSquadByCode(squad->Enemy)) squad->Enemy = -1;
    for (StratOrder& order : side.Orders) {
        if (TargetsSquad(order.Kind) && !manager.FindSquadByCode(order.TargetSquad))
            order.Closed = true;
        std::erase_if(order.DeferredSquads, [&](int id) { return !side.FindSquad(id); });
        for (int id : order.DeferredSquads) side.FindSquad(id)->DeferredOrder = order.Id;
        if (!order.DeferredSquads.empty()) order.Deferred = true;
        std::erase_if(order.AssignedSquads, [&](int id) { return !side.FindSquad(id); });
        for (int id : order.AssignedSquads) {
            StratAISquad& squad = *side.FindSquad(id);
            order.AssignedStrength += squad.Strength;
            if (std::find(order.DeferredSquads.begin(), order.DeferredSquads.end(), id) ==
                order.DeferredSquads.end())
                squad.Order = order.Id;
        }
    }
    for (auto& squad : side.Squads)
        if (squad->Order >= 0) RebuildSquadRoute(side, *squad);
}

}  // namespace

void WriteStratAIBlock(TextStream& out) {
    const AIManager* manager = StrategicAi();
    if (!manager) return;
    out.WriteKeyword("StratAI");
    for (int slot = 0; slot < StratSideSlots; ++slot) {
        if (const StratSide* side = manager->Side(slot)) WriteSide(*side, *manager, out);
    }
    out.WriteKeyword("StratDraws");
    out.WriteInt(static_cast<int>(manager->DrawState()));
    out.WriteFloat(manager->AttackCountdown());
}

std::optional<std::string> ReadStratAIBlock(TextReader& in) {
    AIManager* manager = StrategicAi();
    if (!manager) return "no strategic AI to read into";
    if (!in.TestKeyword("StratAI")) return "\"StratAI\" missing";
    // The sides take their slots only when all four are read.
    bool complete = true;
    std::array<std::unique_ptr<StratSide>, StratSideSlots> sides;
    for (int slot = 0; slot < StratSideSlots; ++slot) {
        sides[slot] = std::make_unique<StratSide>(slot, std::string());
        if (Damage damage = ReadSide(*sides[slot], slot, *manager, in, complete)) return damage;
    }
    for (int slot = 0; slot < StratSideSlots; ++slot)
        manager->ReplaceSide(slot, std::move(sides[slot]));
    for (int slot = 0; slot < StratSideSlots; ++slot)
        ResolveReferences(*manager->Side(slot), *manager);
    // Saves written before the sides kept their own numbers go on with the numbers as they are.
    if (in.TestKeyword("StratDraws")) {
        auto state = static_cast<std::uint32_t>(in.GetInt());
        float countdown = in.GetFloat();
        if (std::isfinite(countdown)) manager->RestoreDraws(state, countdown);
    }
    if (!complete) {
        LogMessage(LogLevel::Note, "{}: an order names no sector; the sides' orders are read again",
                   in.Name());
        TextReader file{GamePath(std::string(AiManagerFile)), true};
        manager->RefreshSides(file);
    }
    return std::nullopt;
}

}  // namespace w9
