// The small per-frame upkeep of a character's body and senses: the floor under the energy of an
// exhausted member of the player's side, the energy marks that a network game shares, the skills'
// growth cooldowns, the recovery of hearing and sight, the fading of camouflage and the computer's
// short immunities.
#include <algorithm>
#include <array>

#include "ai/squad_ai.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/vitals/energy_marks.h"
#include "monster/world_facts.h"
#include "multiplayer/network_game.h"

namespace w9 {
namespace {

// An exhausted member of the player's side sinks no lower than this share of its maximum.
constexpr float ExhaustionLimit = -0.201f;
constexpr float ExhaustionFloorInFight = -0.2f;
// Hearing and sight come back at this share a second.
constexpr float SenseRecovery = 0.01f;
// Camouflage paint wears off in a day.
constexpr float CamouflageFade = 0.0000115741f;

// Shares of the maximum energy whose crossing the other machines of a network game hear of.
constexpr std::array<float, 4> EnergyMarks{0.0f, 0.1f, 0.3f, 0.5f};

int EnergyBand(float energy, float maximum) {
    int band = 0;
    for (float mark : EnergyMarks)
        if (energy > mark * maximum) ++band;
    return band;
}

}  // namespace

void ReportEnergyCrossing(const Monster& character, float before) {
    const MonsterBody& body = character.Body();
    if (!IsMultiplayerGame() || !character.IsRunHere() || body.Dead()) return;
    if (EnergyBand(before, body.MaxEnergy) == EnergyBand(body.Energy, body.MaxEnergy)) return;
    SendEnergyMessage(character.Id().Value, body.Energy);
}

void MonsterVitals::ApplyExhaustionFloor() {
    const Monster& self = SelfOf(*this);
    if (!self.IsLocalSide() || !IsIncapacitated() || IsMultiplayerGame()) return;
    if (m_Body.Energy >= ExhaustionLimit * m_Body.MaxEnergy) return;
    m_Body.Energy =
        SideHasEnemiesPresent(self.SideIndex()) ? ExhaustionFloorInFight * m_Body.MaxEnergy : 0;
}

void MonsterVitals::UpdateSenses(float step) {
    Monster& self = SelfOf(*this);
    self.Skills().CoolDown(step);
    HearVisCam[1] = std::min(1.0f, HearVisCam[1] + SenseRecovery * step);
    HearVisCam[2] = std::min(1.0f, HearVisCam[2] + SenseRecovery * step);
    HearVisCam[0] = std::max(0.0f, HearVisCam[0] - CamouflageFade * step);
    if (AiImmuneToSelfGrenadeTime > 0) AiImmuneToSelfGrenadeTime -= step;
    if (AiDoNotCheckVisByHandTime > 0) AiDoNotCheckVisByHandTime -= step;
}

}  // namespace w9
