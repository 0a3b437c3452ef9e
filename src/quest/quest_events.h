// What the clock and the frame routines tell the quest state and its scripts.
#pragma once

#include <string_view>

namespace w9 {

// The clock's events for the scripts.
enum class ScriptTimeEvent { RealSecond, GameSecond, TimeAdvanced, HourPassed };

void RaiseScriptTimeEvent(ScriptTimeEvent event);
// One character (by id) attacked another: the quests hear of it when the player's side attacked,
// and the victim's party turns against the attacker's. With single only the victim turns, not
// its whole quest group.
void ReportAttackOnMonster(int victim, int attacker, bool single);
// The quest state's step of a tactical frame.
void UpdateQuestState();
void RefreshCurrentSectorName(int reason);
// Only the tutorial reacts to these texts.
void PostTutorialEvent(std::string_view text);
// Quest events: run at once, or after the check that holds them.
void PostQuestEvent(std::string_view text);
// A quest event of the text followed by a character's name (a phrase said by that character);
// nothing when either is empty.
void PostQuestEventWithName(std::string_view prefix, std::string_view name);
void HoldQuestEvents();
void FlushQuestEvents();
// A new game starts: the quest program is loaded and its start-up runs.
void StartQuestProgram();
void ReloadQuestPrograms();
void ResetQuestState();
void FreeQuestRecords();
// Quest groups: numbered groups of characters that scripts address.
int CreateQuestGroup();
void AddToQuestGroup(int group, int character);

}  // namespace w9
