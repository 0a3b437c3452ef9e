// The figures of a network match, over the match or after it: one page for each side of the
// match's roster, with a line for each of its characters (hits of shots, kills, treatments and
// score), the side's totals and the match's time and traffic. Tab goes to the next side. After
// a match the window asks whether to keep its record: Yes keeps it, No lets it go.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "gui/message_box.h"

namespace w9 {

struct RosterEntry;

// What the window shows of one character.
struct FighterFigures {
    std::string Name;
    bool Dead = false;
    int Shots = 0;
    int Hits = 0;
    int Kills = 0;
    int CivilianKills = 0;
    int Treatments = 0;
    float Score = 0;
};

// "3 of 10 (30%)" by the format of the game's texts: hits, shots and the whole percentage (0
// without shots).
std::string HitsText(int hits, int shots);
// "+1.5", "-0.5", or "0" for nothing.
std::string ScoreText(float score);
// A match is over and its record under way waits for the player to keep it or let it go.
bool RecordAwaitsChoice();
// The roster entry shown first: the local side's, else the first side with a role; -1 for none.
int FirstStatisticsPage(std::span<const RosterEntry> roster, int localKey, bool localHasRole);

class StatisticsWindow : public MessageBoxWindow {
public:
    StatisticsWindow();
    bool OnKey(int code) override;
    void OnModalEnd() override;

    int Page() const { return m_Page; }

private:
    void ShowPage();

    int m_Page = -1;
    bool m_AfterMatch = false;
    bool m_AsksToKeep = false;
};

// Opens the window over whatever is shown and runs it until it is answered.
void OpenMultiplayerStatistics();

}  // namespace w9
