// The rules of a computer side's orders: how much an order still wants a squad of a strength, how
// a squad scores for it, whether it takes the squad, where it leads and what happens when a squad
// gets there. Orders and squads of one side name each other by id.
#pragma once

#include <array>

#include "core/math/vector.h"

namespace w9 {

class StratSide;
struct StratAISquad;
struct StratOrder;

// What the scores of one order for every squad ask of the side again and again, kept while no
// squad takes an order: the strength the orders hold on a sector, whether a squad of the side
// stands in it, and the order's target point. Forget it whenever a squad's order changes.
class HandOutMemo {
public:
    void Forget();
    int HeldOnSector(const StratSide& side, int sectorId, bool defendToo);
    bool SquadStandsIn(const StratSide& side, int sectorId);
    Vector2 TargetPoint(StratSide& side, StratOrder& order);

private:
    static constexpr int Sectors = 100;
    std::array<int, Sectors> m_Held[2]{};
    std::array<signed char, Sectors> m_Stands{};  // 0 not known, 1 no, 2 yes
    std::array<bool, Sectors> m_HeldKnown[2]{};
    const StratOrder* m_PointOf = nullptr;
    Vector2 m_Point;
};

// The squad's current order, deferred order, or null.
StratOrder* CurrentOrder(StratSide& side, const StratAISquad& squad);
StratOrder* DeferredOrderOf(StratSide& side, const StratAISquad& squad);

// What adding (delta > 0) or taking away (delta < 1) members is worth to the order by its kind's
// rule, for the squad that would join or leave; -1 for a closed order. A chase takes its priority
// for the squad.
float ValueForStrength(StratSide& side, StratOrder& order, int delta, const StratAISquad& squad,
                       HandOutMemo* memo = nullptr);
// The order's wish for the squad: -1 when the squad may not change to it, 0 when it is out of
// reach or of no use, more the better it fits.
float ScoreSquad(StratSide& side, StratOrder& order, const StratAISquad& squad);
// The squad that a chase or a retreat is about, looked up once for many scores; null for the
// other kinds and for a target that is gone.
const StratAISquad* OrderTargetSquad(const StratOrder& order);
// The same wish where it is above 0, for a hand-out that looks only for the best squad: 0 or
// less wherever ScoreSquad answers 0 or -1, and a squad out of the order's reach is passed over
// before the costlier rules. The target is the order's target squad as looked up above, current
// the squad's current order.
float ScoreSquadForHandOut(StratSide& side, StratOrder& order, const StratAISquad& squad,
                           const StratAISquad* target, StratOrder* current, HandOutMemo& memo);
bool CanAccept(StratSide& side, const StratOrder& order, const StratAISquad& squad);
// False when the order would refuse every squad (a chase of a squad out of sight).
bool TakesAnySquad(StratSide& side, const StratOrder& order);
// Where the order leads on the map.
Vector2 OrderTargetPoint(StratSide& side, StratOrder& order);
float OrderDistanceToSquad(StratSide& side, StratOrder& order, const StratAISquad& squad);
void UpdateOrder(StratSide& side, StratOrder& order, float s);
void AssignSquad(StratOrder& order, StratAISquad& squad);
void UnassignSquad(StratOrder& order, const StratAISquad& squad);
// A member of a squad on the order was lost; a quest order ends when it has lost its count.
void OnOrderMemberLost(StratOrder& order);
// The squad reached the order's target point.
void StartSquadOnOrder(StratSide& side, int orderId, StratAISquad& squad);

}  // namespace w9
