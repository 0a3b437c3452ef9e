// The rules of a computer side's orders: how much an order still wants a squad of a strength, how
// a squad scores for it, whether it takes the squad, where it leads and what happens when a squad
// gets there. Orders and squads of one side name each other by id.
#pragma once

#include "core/math/vector.h"

namespace w9 {

class StratSide;
struct StratAISquad;
struct StratOrder;

// The squad's current order, deferred order, or null.
StratOrder* CurrentOrder(StratSide& side, const StratAISquad& squad);
StratOrder* DeferredOrderOf(StratSide& side, const StratAISquad& squad);

// What adding (delta > 0) or taking away (delta < 1) members is worth to the order by its kind's
// rule, for the squad that would join or leave; -1 for a closed order. A chase takes its priority
// for the squad.
float ValueForStrength(StratSide& side, StratOrder& order, int delta, const StratAISquad& squad);
// The order's wish for the squad: -1 when the squad may not change to it, 0 when it is out of
// reach or of no use, more the better it fits.
float ScoreSquad(StratSide& side, StratOrder& order, const StratAISquad& squad);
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
