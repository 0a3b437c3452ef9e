// The squads of the computer sides on the map: they follow their orders along routes, look out
// for the squads of other sides, fight those they meet by numbers and rest to heal and refill.
#pragma once

#include <cmath>

namespace w9 {

class StratSide;
struct StratAISquad;

// One step of s time units of the squad (a mirror of the player's squads only looks out).
void UpdateAiSquad(StratSide& side, StratAISquad& squad, float s);
// The squad takes the order (-1 for none); a squad that leaves a chase goes back to the order it
// left for it. Without planRoute the squad has no route until PlanSquadRoute.
void SetSquadOrder(StratSide& side, StratAISquad& squad, int orderId, bool planRoute = true);
// The route to the order's target made anew, and the squad walking to its first point.
void PlanSquadRoute(StratSide& side, StratAISquad& squad);
// The squad goes on with its order from where it stands.
void ResumeSquadOrder(StratSide& side, StratAISquad& squad);
void RebuildSquadRoute(StratSide& side, StratAISquad& squad);
void StartSquadFight(StratAISquad& a, StratAISquad& b);
// One member fewer, counted against its orders; the squad is dead when none is left.
void LoseSquadMember(StratAISquad& squad);
// Everything that names the squad lets go of it, before it is taken off its side's list: its
// orders, the squads that fought it, the player's squad it mirrored and the waypoints that
// followed it.
void ForgetAiSquad(StratSide& side, StratAISquad& squad);
// The length of a step on the map (the squads never stand far enough apart to need more care).
inline float MapDistance(float dx, float dy) { return std::sqrt(dx * dx + dy * dy); }
// Whether the point lies on the sector's map sign.
bool OnSectorSign(float x, float y, int sectorId);

}  // namespace w9
