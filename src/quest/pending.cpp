// Neutral bodies of the quest state's operations that are not written yet.
#include "quest/quest_events.h"

namespace w9 {

void RaiseScriptTimeEvent(ScriptTimeEvent) {}
void UpdateQuestState() {}
void RefreshCurrentSectorName(int) {}
void PostTutorialEvent(std::string_view) {}
void PostQuestEventWithName(std::string_view, std::string_view) {}
void ReloadQuestPrograms() {}
void ResetQuestState() {}
void FreeQuestRecords() {}
int CreateQuestGroup() { return -1; }
void AddToQuestGroup(int, int) {}

}  // namespace w9
