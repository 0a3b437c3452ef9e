// A character's personal order: a short list of orders with a time limit, given by a reaction
// (take cover, evade, answer an attack), a script or the stalemate breaker. While a character
// has one, its sub-plan leaves it alone.
#pragma once

#include <functional>

#include "ai/orders/character_order.h"

namespace w9 {

struct GlobalWarning;

struct PersonalOrder {
    OrderList Orders;
    float TimeLeft = 0;  // seconds
    bool EndWhenDone = true;
    float Delay = 0;  // seconds before the orders start
    // The share of attention the order claims; reactions scale it down.
    float Weight = 1;
    // Called once when the order ends; not saved.
    std::function<void(Monster&)> OnEnd;
};

// One step of the character's personal order.
void RunPersonalOrder(Monster& character, float frameTime);
void FreePersonalOrder(Monster& character);
PersonalOrder* FindPersonalOrder(const Monster& character);
bool HasPersonalOrder(const Monster& character);
// A fresh personal order in place of the old one.
PersonalOrder& ReplacePersonalOrder(Monster& character);
void SavePersonalOrder(const PersonalOrder& order, TextStream& stream);
void LoadPersonalOrder(PersonalOrder& order, TextReader& reader);

void DropPersonalFireOrders(Monster& character);
void StartPersonalAttack(Monster& character, Monster& target);
void StartPersonalAttackFromMelee(Monster& character, Monster& target);
void TakeCoverFrom(Monster& character, const GlobalWarning& warning, Random& random);
void StepBackFrom(Monster& character, const GlobalWarning& warning);
void AssignSectorRouteOrder(Monster& character);
void GivePersonalGoToPoint(Monster& character, const Vector3& point);
void GivePersonalApproach(Monster& character, Monster& other);
void EvadeLineOfFire(Monster& character, const Vector3& point, float duration);
void OrderGoToNearestCheckPoint(Monster& character);
// The replacement waits while the character's personal list is being run, and takes its place
// once that run has returned.
void GivePersonalMoveOrder(Monster& character, const Vector3& point, float time);
// The stalemate breaker: true when the character is on its way to the target.
bool BringEnemyToCharacter(Monster& character, Monster& target);

}  // namespace w9
