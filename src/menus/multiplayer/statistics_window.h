// The figures of a network match, over the match or after it: a sheet with a tab for each side of
// the match's roster, a card for each character of the chosen side (hits of shots, kills,
// treatments and score), the side's totals and the match's time and traffic. Tab goes to the
// next side. After a match the sheet also offers to keep the match's record under a name: the
// button beside the name box keeps it while it is down, and the record goes when it is up.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "gui/message_box.h"

namespace w9 {

class EditBox;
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
    const TextureResource* Face = nullptr;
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
// The tab after the selected one among the enabled ones (the first enabled ones), wrapping; -1
// without any.
int NextStatisticsPage(int selected, int count);

class StatisticsWindow : public MessageBoxWindow {
public:
    static constexpr int TabCount = 8;

    StatisticsWindow();
    bool OnKey(int code) override;
    bool OnCharacter(std::uint8_t code) override;
    void Draw(float frameTime) override;
    void OnModalEnd() override;

    int Page() const { return m_Page; }
    void SelectPage(int page);
    // After a match: the name box and the keep-record button (null before).
    EditBox* NameBox() const { return m_NameBox; }
    GuiControl* KeepButton() const { return m_KeepButton; }
    bool KeepsRecord() const;

private:
    void LayOut();
    void DrawTabNames();
    void DrawCards(std::span<const FighterFigures> fighters);
    void DrawTotals(std::span<const FighterFigures> fighters);
    void DrawMatchFigures();

    std::array<GuiControl*, TabCount> m_Tabs{};
    EditBox* m_NameBox = nullptr;
    GuiControl* m_KeepButton = nullptr;
    TextureResource* m_Highlighted = nullptr;
    TextureResource* m_Card = nullptr;
    TextureResource* m_Killed = nullptr;
    int m_Page = -1;
};

// Opens the window over whatever is shown and runs it until it is answered.
void OpenMultiplayerStatistics();

}  // namespace w9
