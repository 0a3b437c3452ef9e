// Game functions through which quests give the computer sides of the strategic map orders and
// squads of their own (attack or hold a sector, patrol one with a new squad or an old one, and
// close what a quest no longer needs), and give the player's squad a car.
#include <algorithm>
#include <cstdint>
#include <string>

#include "control/talk.h"
#include "quest/game_functions.h"
#include "quest/quest_state.h"
#include "strategy/ai/ai_squads.h"
#include "strategy/ai_manager.h"
#include "strategy/sector.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_world.h"

namespace w9 {
namespace {

// Quest orders weigh the squads' own routes less than ordinary ones do.
constexpr float QuestRouteBlend = 0.9f;
// A quest's patrol scores within this distance, with no outer priority of its own.
constexpr float QuestPatrolPriority = 0;
constexpr float QuestPatrolUrgency = 20;

float Number(const ScriptArguments& arguments, std::size_t index) {
    return static_cast<float>(arguments.Int(index));
}

StratSide* SideOfCode(std::int32_t code) {
    AIManager* manager = StrategicAi();
    return manager ? manager->SideByCode(code) : nullptr;
}

StratSector* SectorNamed(const std::string& name) {
    StratWorld* world = StrategicWorld();
    return world ? world->FindSectorByName(name) : nullptr;
}

// The open order of the kind on the sector, made a quest order with the text.
StratOrder& QuestOrder(StratSide& side, OrderKind kind, int sector, float priority, float urgency,
                       const std::string& text) {
    StratOrder& order = side.GetOrCreateOrder(kind, sector, priority, urgency);
    order.RouteBlend = QuestRouteBlend;
    order.Quest = true;
    order.Values.Urgency = order.OuterUrgency;
    order.QuestText = text;
    return order;
}

// The further values of a quest order: the fewest and most members it wants, and how many
// members it may lose before it is given up.
void OrderForSector(ScriptArguments& arguments, OrderKind kind) {
    StratSide* side = SideOfCode(arguments.Int(0));
    const StratSector* sector = SectorNamed(arguments.Text(1));
    if (!side || !sector) return;
    StratOrder& order = QuestOrder(*side, kind, sector->Id(), Number(arguments, 2),
                                   Number(arguments, 3), arguments.Text(7));
    order.Values.MinMercs = Number(arguments, 4);
    order.Values.MaxMercs = Number(arguments, 5);
    order.QuestCounter = arguments.Int(6);
}

void AttackSector(QuestState&, ScriptArguments arguments, ScriptValue&) {
    OrderForSector(arguments, OrderKind::AttackLocation);
}

void DefendSector(QuestState&, ScriptArguments arguments, ScriptValue&) {
    OrderForSector(arguments, OrderKind::Defend);
}

void CloseQuestOrder(QuestState&, ScriptArguments arguments, ScriptValue&) {
    StratSide* side = SideOfCode(arguments.Int(0));
    if (!side) return;
    const std::string text = arguments.Text(1);
    for (StratOrder& order : side->Orders) {
        if (order.Quest && !order.Closed && order.QuestText == text) {
            order.Closed = true;
            return;
        }
    }
}

// A new squad of the strength sets out from the start sector to patrol the target; its id.
void SendNewPatrol(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    StratSide* side = SideOfCode(arguments.Int(0));
    const StratSector* start = SectorNamed(arguments.Text(1));
    const StratSector* target = SectorNamed(arguments.Text(2));
    const std::int32_t strength = arguments.Int(3);
    if (!side || !start || !target || strength <= 0) return;
    StratOrder& order = QuestOrder(*side, OrderKind::Patrol, target->Id(), QuestPatrolPriority,
                                   QuestPatrolUrgency, arguments.Text(4));
    order.Values.MinMercs = static_cast<float>(strength);
    order.Values.MaxMercs = static_cast<float>(strength);
    const int orderId = order.Id;
    StratAISquad& squad = side->AddSquad(start->X, start->Y, strength);
    SetSquadOrder(*side, squad, orderId);
    result.SetInt(squad.Id);
}

void SendSquadOnPatrol(QuestState&, ScriptArguments arguments, ScriptValue&) {
    StratSide* side = SideOfCode(arguments.Int(0));
    StratAISquad* squad = side ? side->FindSquad(arguments.Int(1)) : nullptr;
    const StratSector* sector = SectorNamed(arguments.Text(2));
    if (!squad || squad->Removed || !sector) return;
    StratOrder& order = QuestOrder(*side, OrderKind::Patrol, sector->Id(), QuestPatrolPriority,
                                   QuestPatrolUrgency, arguments.Text(3));
    SetSquadOrder(*side, *squad, order.Id);
}

// The squad of the mercenary who talks now gets a new car of the type.
void GiveCarToTalkingSquad(QuestState&, ScriptArguments arguments, ScriptValue&) {
    const TalkRecord* talk = FindTalkRecord();
    StratSquad* squad = talk && talk->Running ? FindStratSquadOf(talk->Speaker.Value) : nullptr;
    if (squad) squad->SetCarByName(arguments.Text(0));
}

}  // namespace

void AddStrategicOrderFunctions(GameFunctionTable& table) {
    table[114].Run = AttackSector;
    table[115].Run = DefendSector;
    table[116].Run = CloseQuestOrder;
    table[117].Run = SendNewPatrol;
    table[118].Run = SendSquadOnPatrol;
    table[120].Run = GiveCarToTalkingSquad;
}

}  // namespace w9
