// Neutral bodies of the squad AI's operations that are not written yet.
#include "ai/squad_ai.h"

namespace w9 {

bool SidesInContact() { return false; }
void UpdateSquadAi(float, int) {}
void FreeSquadAi() {}
bool SideHasEnemiesPresent(int) { return false; }
void SetAiEventPosting(bool) {}
bool AiEventPosting() { return true; }
void PostAiEvent(int, int, int, int, int) {}

}  // namespace w9
