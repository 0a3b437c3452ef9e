#include "multiplayer/match/treatments.h"

#include "items/health_state.h"
#include "monster/monster.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/side_manager.h"

namespace w9 {

void SendHealthState(const Monster& patient) {
    const MonsterBody& body = patient.Body();
    BroadcastMessage(BuildBodyStatusMessage(patient.Id().Value, body.Health, body.MaxHealth,
                                            HealthStateFlags(body)));
}

void CountTreatment(MonsterId patient) {
    if (SideManager* sides = Sides(); sides && patient) ++sides->Treatments()[patient.Value];
}

int TreatmentsOf(MonsterId patient) {
    const SideManager* sides = Sides();
    if (!sides) return 0;
    auto found = sides->Treatments().find(patient.Value);
    return found == sides->Treatments().end() ? 0 : found->second;
}

}  // namespace w9
