#include "strategy/ai_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ai/squad_ai.h"
#include "core/base/log.h"
#include "core/files/game_path.h"
#include "core/files/text_reader.h"
#include "quest/global_sides.h"
#include "strategy/ai/ai_squads.h"
#include "strategy/strategic_game.h"
#include "strategy/strategic_world.h"

namespace w9 {

namespace {

constexpr std::array<int, StratSideSlots> GlobalCodes = {1001, 1005, 1006, 1007};
constexpr float AttackCheckPeriod = 2.0f;  // strategic time units
constexpr int AttackSquadSize = 12;
constexpr float MaxAiStep = 0.05f;  // time units

// The manager is made at world set-up and again for every new single-player game.
std::unique_ptr<AIManager>& Owner() {
    StrategicGame* game = FindStrategicGame();
    if (!game) std::abort();
    return game->Ai;
}

// The tuning values outlive a manager; without a world they are the defaults.
StrategicTuning ModuleTuning() {
    StrategicGame* game = FindStrategicGame();
    return game ? game->Tuning : StrategicTuning{};
}

OrderCoefficients BuiltInCoefficients(int kind) {
    switch (static_cast<OrderKind>(kind)) {
        case OrderKind::Patrol: return {3, 200, 6, 10, 2};
        case OrderKind::AttackLocation: return {1, 0, 1, 2, 1};
        case OrderKind::Rest: return {9, 1000, 3, 100, 2};
        default: return {};
    }
}

bool HasCoefficients(int kind) { return kind >= 1 && kind <= 8 && kind != 5; }

}  // namespace

int GlobalCodeOfSideIndex(int index) {
    if (index < 0 || index >= StratSideSlots) return -1;
    return GlobalCodes[index];
}

int SideIndexOfGlobalCode(int code) {
    for (int i = 0; i < StratSideSlots; ++i) {
        if (GlobalCodes[i] == code) return i;
    }
    return -1;
}

StratAISquad& StratSide::AddSquad(float x, float y, int strength) {
    auto squad = std::make_unique<StratAISquad>();
    squad->Id = NextSquadId++;
    squad->Side = Index;
    squad->X = x;
    squad->Y = y;
    squad->Strength = strength;
    squad->TargetX = x;
    squad->TargetY = y;
    squad->Morale = static_cast<float>(strength);
    squad->SmoothedStrength = static_cast<float>(strength);
    squad->FullStrength = strength;
    Squads.insert(Squads.begin(), std::move(squad));
    return *Squads.front();
}

namespace {

// The slot of the id by the table, made again from the list when the table is out of date.
template <typename List, typename IdOf>
int FindSlot(const List& list, std::vector<int>& slots, int id, IdOf idOf) {
    if (id < 0) return -1;
    auto holds = [&](int slot) {
        return slot >= 0 && slot < static_cast<int>(list.size()) && idOf(list[slot]) == id;
    };
    if (id < static_cast<int>(slots.size()) && holds(slots[id])) return slots[id];
    int highest = -1;
    for (const auto& entry : list) highest = std::max(highest, idOf(entry));
    slots.assign(static_cast<std::size_t>(highest + 1), -1);
    for (int slot = 0; slot < static_cast<int>(list.size()); ++slot) {
        int each = idOf(list[slot]);
        if (each >= 0 && slots[each] < 0) slots[each] = slot;
    }
    return id < static_cast<int>(slots.size()) && holds(slots[id]) ? slots[id] : -1;
}

}  // namespace

StratAISquad* StratSide::FindSquad(int id) {
    int slot = FindSlot(Squads, m_SquadSlots, id, [](const auto& squad) { return squad->Id; });
    return slot < 0 ? nullptr : Squads[slot].get();
}

StratOrder* StratSide::FindOrder(int id) {
    int slot = FindSlot(Orders, m_OrderSlots, id, [](const StratOrder& order) { return order.Id; });
    return slot < 0 ? nullptr : &Orders[slot];
}

std::unique_ptr<StratAISquad> StratSide::DetachSquad(int id) {
    auto found = std::find_if(Squads.begin(), Squads.end(),
                              [id](const auto& squad) { return squad->Id == id; });
    if (found == Squads.end()) return nullptr;
    std::unique_ptr<StratAISquad> squad = std::move(*found);
    Squads.erase(found);
    return squad;
}

void SetOrderKindValues(StratOrder& order) {
    struct KindValues {
        float Fatigue;
        float Blend;
        bool ClosesWithTarget;
    };
    KindValues values{1, 0.7f, false};
    switch (order.Kind) {
        case OrderKind::Ambush: values = {0.7f, 0.5f, false}; break;
        case OrderKind::Chase:
        case OrderKind::Retreat: values = {2, 0.2f, true}; break;
        case OrderKind::Defend: values = {0, 0.7f, false}; break;
        case OrderKind::Rest: values = {-1, 0.8f, false}; break;
        default: break;
    }
    order.FatigueFactor = values.Fatigue;
    order.RouteBlend = values.Blend;
    order.ClosesWithTarget = values.ClosesWithTarget;
}

void SightingGrid::Clear() {
    for (auto& cell : m_Cells) cell.clear();
}

int SightingGrid::CellOf(float coordinate) {
    if (!(coordinate > 0)) return 0;
    return std::min(static_cast<int>(coordinate / CellSize), Cells - 1);
}

void SightingGrid::Add(StratAISquad& squad) {
    m_Cells[CellOf(squad.X) * Cells + CellOf(squad.Y)].push_back(&squad);
}

// The strategic numbers start from the game's seed without drawing from the game's numbers.
AIManager::AIManager() : m_Draws(GameRandom().State()) {
    for (int kind = 0; kind < OrderKindLimit; ++kind)
        m_Coefficients[kind] = BuiltInCoefficients(kind);
    TextReader coefficients{GamePath(std::string(OrderCoefficientsFile)), true};
    LoadOrderCoefficients(coefficients);
    TextReader sides{GamePath(std::string(AiManagerFile)), true};
    LoadSides(sides);
    FillEmptySlots();
}

void AIManager::LoadSides(TextReader& reader) { ReadSidesFile(reader, false); }

void AIManager::RefreshSides(TextReader& reader) { ReadSidesFile(reader, true); }

void AIManager::ReplaceSide(int index, std::unique_ptr<StratSide> side) {
    if (index < 0 || index >= StratSideSlots) return;
    m_Sides[index] = std::move(side);
    if (m_Sides[index]) m_Sides[index]->Manager = this;
}

void AIManager::ReadSidesFile(TextReader& reader, bool refresh) {
    reader.DefineInt("Player", 0);
    reader.DefineInt("Militia", 1);
    reader.DefineInt("General", 2);
    reader.DefineInt("Smugglers", 3);
    StrategicTuning tuning = ModuleTuning();
    if (reader.TestKeyword("TIME_RND_FIGHT")) tuning.TimeRndFight = reader.GetFloat();
    if (reader.TestKeyword("MOVING_COEF")) tuning.MovingCoef = reader.GetFloat();
    if (StrategicGame* game = FindStrategicGame()) game->Tuning = tuning;
    TimeRndFight = tuning.TimeRndFight;
    MovingCoef = tuning.MovingCoef;
    while (reader.HasMoreData() && !reader.TestKeyword("END")) {
        if (!reader.TestKeyword("SIDE")) {
            LogMessage(LogLevel::Serious, "{}",
                       reader.ErrorHere("\"SIDE\" or \"END\" expected").Text());
            return;
        }
        int index = reader.GetInt();
        std::string name = reader.ReadDelimited();
        reader.SkipKeyword("HintStr");
        std::string hint = reader.ReadDelimited();
        if (index < 0 || index >= StratSideSlots) {
            LogMessage(
                LogLevel::Serious, "{}",
                reader.ErrorHere("a side index outside 0 to 3: " + std::to_string(index)).Text());
            continue;
        }
        std::string file = "WorldINI\\" + name + ".ini";
        if (refresh) {
            if (m_Sides[index]) m_Sides[index]->ReadSideFile(file, true);
            continue;
        }
        m_Sides[index] = std::make_unique<StratSide>(index, name);
        m_Sides[index]->Manager = this;
        m_Sides[index]->Hint = std::move(hint);
        m_Sides[index]->ReadSideFile(file, false);
    }
}

void AIManager::FillEmptySlots() {
    constexpr std::string_view Names[] = {"Player", "Militia", "General", "Smugglers"};
    for (int i = 0; i < StratSideSlots; ++i) {
        if (m_Sides[i]) continue;
        LogMessage(LogLevel::Note, "{} defines no side {}; it stays empty", AiManagerFile, i);
        m_Sides[i] = std::make_unique<StratSide>(i, std::string(Names[i]));
        m_Sides[i]->Manager = this;
    }
}

void AIManager::LoadOrderCoefficients(TextReader& reader) {
    constexpr std::pair<std::string_view, int> Kinds[] = {
        {"AttackLocation", 6}, {"Ambush", 1}, {"Chase", 2},  {"Retreat", 3}, {"Patrol", 4},
        {"Assist", 5},         {"Attack", 6}, {"Defend", 7}, {"Rest", 8}};
    for (auto [name, value] : Kinds) reader.DefineInt(name, value);
    while (reader.TestKeyword("ORDER_COEF")) {
        int kind = reader.GetInt();
        std::array<float, 5> values{-1, -1, -1, -1, -1};
        constexpr std::string_view Keys[] = {"MaxPriority", "Urgency", "MinMercs", "MaxMercs",
                                             "MinChangeTime"};
        for (int i = 0; i < 5; ++i) {
            if (reader.TestKeyword(Keys[i])) values[i] = reader.GetFloat();
        }
        if (!HasCoefficients(kind)) continue;
        OrderCoefficients& c = m_Coefficients[kind];
        float* fields[] = {&c.MaxPriority, &c.Urgency, &c.MinMercs, &c.MaxMercs, &c.MinChangeTime};
        for (int i = 0; i < 5; ++i) {
            if (values[i] != -1) *fields[i] = values[i];
        }
    }
}

const OrderCoefficients& AIManager::Coefficients(OrderKind kind) const {
    int index = static_cast<int>(kind);
    return m_Coefficients[std::clamp(index, 0, OrderKindLimit - 1)];
}

StratSide* AIManager::Side(int index) const {
    if (index < 0 || index >= StratSideSlots) return nullptr;
    return m_Sides[index].get();
}

StratSide* AIManager::SideByCode(int globalCode) const {
    return Side(SideIndexOfGlobalCode(globalCode));
}

StratAISquad* AIManager::FindSquadByCode(int code) const {
    StratSide* side = Side(code / 1000);
    return side ? side->FindSquad(code % 1000) : nullptr;
}

void AIManager::ReleaseSides() {
    for (auto& side : m_Sides) side.reset();
}

void AIManager::Update(float s) {
    // Squads walk at most MaxSpeed units in a time unit: a long step is cut into steps that
    // cannot jump past a waypoint.
    int steps = s > MaxAiStep ? static_cast<int>(std::ceil(s / MaxAiStep)) : 1;
    for (int i = 0; i < steps; ++i) Step(s / static_cast<float>(steps));
}

void AIManager::Step(float s) {
    StratWorld* world = StrategicWorld();
    m_Countdown -= s;
    if (m_Countdown <= 0 && world) {
        m_Countdown = AttackCheckPeriod;
        for (int id = 0; id < MaxSectors; ++id) {
            StratSector* sector = world->Sector(id);
            if (!sector || !sector->CanBeAttacked) continue;
            for (auto& side : m_Sides) {
                if (!side || side->Index == sector->OwnerSide) continue;
                side->GetOrCreateOrder(OrderKind::AttackLocation, id);
                side->NextProducedSize = std::max(side->NextProducedSize, AttackSquadSize);
            }
        }
    }
    if (world) {
        for (int id = 0; id < MaxSectors; ++id) {
            if (StratSector* sector = world->Sector(id)) sector->Presence.fill(0);
        }
    }
    m_Grid.Clear();
    for (auto& side : m_Sides) {
        if (!side) continue;
        for (auto& squad : side->Squads) {
            squad->SeenThisStep.fill(false);
            if (!squad->Removed) m_Grid.Add(*squad);
        }
    }
    for (auto& side : m_Sides) {
        if (side) side->Update(s);
    }
    for (auto& side : m_Sides) {
        if (!side) continue;
        for (auto& squad : side->Squads) squad->SeenBy = squad->SeenThisStep;
    }
    for (auto& side : m_Sides) {
        if (side) side->CheckOrders();
    }
    // The grid points at squads that may go now.
    m_Grid.Clear();
    for (auto& side : m_Sides) {
        if (side) side->RemoveDeadAndClosed();
    }
}

bool Sights(const StratAISquad& a, const StratAISquad& b, float va, float vb) {
    float dx = a.X - b.X;
    float dy = a.Y - b.Y;
    float d = std::sqrt(dx * dx + dy * dy);
    return d < va * a.Alertness / (163.333f - vb * 0.444f) + 10;
}

void StratSide::Update(float s) {
    if (Index != static_cast<int>(StratSideIndex::Player)) return UpdateComputerSide(s);
    // The mirror squads of the player's squads only look out.
    for (auto& mirror : Squads)
        if (!mirror->Removed) UpdateAiSquad(*this, *mirror, s);
}

int AreSquadsHostile(const StratAISquad& a, const StratAISquad& b) {
    constexpr int Player = static_cast<int>(StratSideIndex::Player);
    if ((a.Side == Player && b.AttackedByPlayer) || (b.Side == Player && a.AttackedByPlayer)) {
        return static_cast<int>(Relation::Enemy);
    }
    return static_cast<int>(
        GetGlobalRelation(GlobalCodeOfSideIndex(a.Side), GlobalCodeOfSideIndex(b.Side)));
}

AIManager* StrategicAi() {
    StrategicGame* game = FindStrategicGame();
    return game ? game->Ai.get() : nullptr;
}

float TimeRndFight() { return ModuleTuning().TimeRndFight; }
float MovingCoef() { return ModuleTuning().MovingCoef; }

StratSide* PlayerStratSide() {
    AIManager* manager = StrategicAi();
    return manager ? manager->Side(static_cast<int>(StratSideIndex::Player)) : nullptr;
}

void CreateAiManager() { Owner() = std::make_unique<AIManager>(); }

void DeleteAiManager() {
    if (Owner()) Owner()->ReleaseSides();
    Owner().reset();
}

}  // namespace w9
