// The quests as the quest programs describe them for the map's quests panel: the panel posts
// "GetQuestDesc", and the programs hand over one description at a time through a game function
// while the event runs.
#pragma once

#include <string>
#include <vector>

namespace w9 {

struct QuestDescription {
    // Stored state codes.
    static constexpr int NotGiven = -11111;
    static constexpr int Given = -11110;
    static constexpr int Completed = -11108;
    static constexpr int Failed = -11107;
    static constexpr int Healing = 111;
    static constexpr int Money = 112;
    static constexpr int NewMercenary = 113;
    static constexpr int Jail = 114;

    int State = NotGiven;
    std::string Title;
    std::string Result;
    std::string SectorName;  // the "Name" of the sector the quest concerns
    std::string Section;     // the caption it is listed under; empty for none
    std::string SecondText;
};
using QuestDescriptions = std::vector<QuestDescription>;

// The descriptions handed over since the panel last asked.
QuestDescriptions& CollectedQuestDescriptions();
// A program's description: put before the first one of the same section and state, else last.
void AddQuestDescription(QuestDescription description);

}  // namespace w9
