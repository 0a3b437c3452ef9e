// The AI manager of the strategic map: the four sides (the player's, whose squads only mirror the
// player's squads, and three computer sides), their squads as points on the map, the tuning
// values of "WorldINI\\AIMan.ini" and the order coefficients of "WorldINI\\OrderCoef.ini".
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/random.h"
#include "strategy/strategic_world.h"

namespace w9 {

class TextReader;
class TextStream;

inline constexpr std::string_view AiManagerFile = "WorldINI\\AIMan.ini";
inline constexpr std::string_view OrderCoefficientsFile = "WorldINI\\OrderCoef.ini";

// The side slots, as "WorldINI\\AIMan.ini" names them.
enum class StratSideIndex : int { Player = 0, Militia = 1, General = 2, Smugglers = 3 };
inline constexpr int StratSideSlots = 4;

// The global side code of a slot (1001, 1005, 1006, 1007), -1 outside 0..3; and back (-1 for a
// code of no slot).
int GlobalCodeOfSideIndex(int index);
int SideIndexOfGlobalCode(int code);

// An order kind's values, which every new order of that kind takes.
struct OrderCoefficients {
    float MaxPriority = 1;
    float Urgency = 0;
    float MinMercs = 1;
    float MaxMercs = 2;
    float MinChangeTime = 2;
};
enum class OrderKind : int {
    Ambush = 1,
    Chase = 2,
    Retreat = 3,
    Patrol = 4,
    Assist = 5,
    AttackLocation = 6,
    Defend = 7,
    Rest = 8,
};
inline constexpr int OrderKindLimit = 9;

// The states of a squad of a side.
namespace ai_squad {
inline constexpr int Resting = 0;
inline constexpr int Fighting = 1;  // another computer squad
inline constexpr int Free = 2;      // moving or waiting on the map
inline constexpr int InLevel = 3;   // standing in the loaded sector as characters
}  // namespace ai_squad

// A squad of a side as one point on the map.
struct StratAISquad;

// The living squads of every side in square cells of the map, rebuilt at every step, so that
// sighting and counting neighbours look only at the cells within reach.
class SightingGrid {
public:
    static constexpr float CellSize = 50.0f;  // world units
    static constexpr int Cells = 21;          // over the map and its margin

    void Clear();
    void Add(StratAISquad& squad);
    // Every squad within the radius of the point by cells (the caller measures the distance).
    template <typename Visit>
    void ForEachNear(float x, float y, float radius, Visit&& visit) const {
        int x0 = CellOf(x - radius), x1 = CellOf(x + radius);
        int y0 = CellOf(y - radius), y1 = CellOf(y + radius);
        for (int cx = x0; cx <= x1; ++cx)
            for (int cy = y0; cy <= y1; ++cy)
                for (StratAISquad* squad : m_Cells[cx * Cells + cy]) visit(*squad);
    }

private:
    static int CellOf(float coordinate);
    std::array<std::vector<StratAISquad*>, Cells * Cells> m_Cells;
};

struct StratAISquad {
    int Id = -1;
    int Side = 0;
    float X = 0;
    float Y = 0;
    int Strength = 0;
    float Alertness = 20;  // the factor of its sighting range
    int State = ai_squad::Free;
    int SectorId = -1;
    bool Removed = false;
    bool AttackedByPlayer = false;
    // By side index: a squad of that side sighted it in the previous step, and in this one.
    std::array<bool, 4> SeenBy{};
    std::array<bool, 4> SeenThisStep{};
    float TargetX = 0;  // the next point it walks to
    float TargetY = 0;
    float VelocityX = 0;
    float VelocityY = 0;
    float Morale = 0;
    float SmoothedStrength = 0;
    float Fatigue = 0;
    float Losses = 0;  // past 4 a member is lost
    float TimeOnOrder = 0;
    float DefenceFactor = 1;
    float AmbushBonus = 0;
    int FullStrength = 0;  // resting brings it back up to this
    int HostileNear = 0;
    int FriendlyNear = 0;
    bool Working = false;    // its order's arrival has run
    int Enemy = -1;          // the code of the squad it fights, -1 for none
    int Order = -1;          // ids of its side's orders, -1 for none
    int DeferredOrder = -1;  // the order it comes back to after a chase
    StratRoute Route;        // to its order's target point

    // The code that names the squad across saves: side index x 1000 + id.
    int Code() const { return Side * 1000 + Id; }
};

struct StratOrder {
    int Id = -1;  // within its side, not kept by saves
    OrderKind Kind = OrderKind::Rest;
    int TargetSector = -1;
    int TargetSquad = -1;  // Chase and Retreat: the code of the squad
    OrderCoefficients Values;
    int AssignedStrength = 0;
    bool Closed = false;
    bool Deferred = false;  // it waits while its squads chase
    float OuterPriority = 0;
    float OuterUrgency = 0;
    std::vector<int> AssignedSquads;  // squad ids of the side
    std::vector<int> DeferredSquads;
    float FatigueFactor = 0;  // per time unit on the order
    float TimeAssigned = 0;
    bool ClosesWithTarget = false;
    bool Quest = false;
    int QuestCounter = 0;
    std::string QuestText;
    bool Unbreakable = false;
    float RouteBlend = 0;    // squads weigh their routes by 1 - this
    float BasePriority = 0;  // the kind's priority and urgency when the order was made
    float BaseUrgency = 0;
    float Readiness = 0;  // a patrol's, 0 to 3
};

// The values that an order of the kind starts with besides its coefficients.
void SetOrderKindValues(StratOrder& order);

class AIManager;

class StratSide {
public:
    StratSide(int index, std::string name) : Index(index), Name(std::move(name)) {}

    // A new squad at the head of the list, with the side's next id.
    StratAISquad& AddSquad(float x, float y, int strength);
    StratAISquad* FindSquad(int id);
    StratOrder* FindOrder(int id);
    // The squad is taken out of the list and handed back.
    std::unique_ptr<StratAISquad> DetachSquad(int id);
    // The open order of the kind on the target (a sector id, or for a chase or a retreat the code
    // of a squad), else a new one with the outer values at the head of the list.
    StratOrder& GetOrCreateOrder(OrderKind kind, int target, float outerPriority = 0,
                                 float outerUrgency = 0);
    // The side's own file: in full mode its money, production centre, base and orders; in
    // refresh mode only its orders.
    void ReadSideFile(const std::string& file, bool refresh);
    // One strategic step of the side: the player's side only lets its mirror squads look out;
    // a computer side also runs its economy, production and squads.
    void Update(float s);
    // Closes the orders whose target is gone, and the squads drop the closed orders they follow.
    void CheckOrders();
    void RemoveDeadAndClosed();

    int Index;
    std::string Name;
    std::string Hint;
    std::vector<std::unique_ptr<StratAISquad>> Squads;  // newest first
    std::vector<StratOrder> Orders;                     // newest first
    int NextSquadId = 0;
    int NextOrderId = 0;
    int NextProducedSize = -1;  // members of the squad being saved for, -1 not chosen yet
    float MemberCost = 6;       // money per member of a new squad
    bool Redistribute = true;   // hand the orders out at the next step
    bool OrdersChanged = true;
    // The manager whose order values the side's new orders take, once it holds the side (else
    // the game's manager).
    const AIManager* Manager = nullptr;
    float Money = 0;
    int ProductionCenter = -1;  // sector ids
    int Base = -1;
    float NotDistributedFor = 0;  // time since the orders were last handed out
    float MapTimer = 0;

private:
    void UpdateComputerSide(float s);

    // Where each id stood in its list when last looked up; a slot that no longer holds its id
    // has the table made again, so that the lists may change in any way between look-ups.
    std::vector<int> m_SquadSlots;
    std::vector<int> m_OrderSlots;
};

class AIManager {
public:
    // Reads the order coefficients, then the sides.
    AIManager();

    void LoadSides(TextReader& reader);
    // The manager's file read again: each existing side reads its side file in refresh mode.
    void RefreshSides(TextReader& reader);
    // The side that a save's block names takes the slot.
    void ReplaceSide(int index, std::unique_ptr<StratSide> side);
    // A side the file does not define is an empty one, so that every slot holds a side.
    void FillEmptySlots();
    void LoadOrderCoefficients(TextReader& reader);
    // One strategic step of s time units.
    void Update(float s);

    // The side of a slot; null for an empty slot or an index outside 0..3.
    StratSide* Side(int index) const;
    StratSide* SideByCode(int globalCode) const;
    // The squad of that code (side index x 1000 + id), or null.
    StratAISquad* FindSquadByCode(int code) const;
    const OrderCoefficients& Coefficients(OrderKind kind) const;
    void ReleaseSides();
    // The computer sides' own numbers, apart from the game's, so that the strategic world
    // running beside a fight never changes the fight's draws. Saved with the sides.
    Random& Draws() { return m_Draws; }
    std::uint32_t DrawState() const { return m_Draws.State(); }
    // Time units to the next look at the sectors that can be attacked.
    float AttackCountdown() const { return m_Countdown; }
    void RestoreDraws(std::uint32_t state, float countdown) {
        m_Draws.Seed(state);
        m_Countdown = countdown;
    }
    // Who stands where on the map in this step.
    const SightingGrid& Grid() const { return m_Grid; }

    float TimeRndFight = 0.00000001f;  // game hours
    float MovingCoef = 0.0000003f;

private:
    void ReadSidesFile(TextReader& reader, bool refresh);
    void Step(float s);

    std::array<std::unique_ptr<StratSide>, StratSideSlots> m_Sides;
    Random m_Draws;
    SightingGrid m_Grid;
    std::array<OrderCoefficients, OrderKindLimit> m_Coefficients;
    float m_Countdown = 0;
};

// Whether squad a, standing where the map's visibility is va, sights squad b standing where it
// is vb: the farther it sees the more exposed both are and the more alert a is.
bool Sights(const StratAISquad& a, const StratAISquad& b, float va, float vb);

// The relation of the squads' sides (0 friend, 1 enemy, 2 neutral); enemies when one is on the
// player's side and the other was attacked by the player.
int AreSquadsHostile(const StratAISquad& a, const StratAISquad& b);

// The manager while it exists, else null.
AIManager* StrategicAi();
// The strategic AI's block of a save ("StratAI"): its sides, squads and orders.
// Reading answers null when the block is whole, else what is wrong with it.
void WriteStratAIBlock(TextStream& out);
std::optional<std::string> ReadStratAIBlock(TextReader& in);
// The tuning values, whether the manager exists or not.
float TimeRndFight();
float MovingCoef();
// The player's side; null while no manager exists.
StratSide* PlayerStratSide();

}  // namespace w9
