// The running record of one campaign: its number, its saves and loads, the game and real time
// played, the pauses, the party's money and the player side's kills, wounds, shots and hits.
// Saves carry it as the block "GameStats"; the hall of fame keeps a copy in every entry and
// ranks the entries by its score.
#pragma once

#include <string>

namespace w9 {

class TextReader;
class TextStream;

struct GameStatistics {
    static constexpr std::size_t MaxFinishedOnLength = 127;

    int GameId = 0;
    int Saves = 0;
    int LoadsCount = 0;
    float GameTime = 0;       // seconds played
    float GameTimeDelta = 0;  // the game clock when last counted
    float RealTime = 0;
    float RealTimeDelta = 0;
    int Pauses = 0;
    int Money = 0;
    int MembersKilled = 0;
    int EnemiesKilled = 0;
    int SoldiersKilled = 0;
    int CiviliansKilled = 0;
    int SlightWounds = 0;
    int SeriousWounds = 0;
    int Shots = 0;
    int Hits = 0;
    std::string FinishedOn;  // the date a finished campaign entered the hall of fame

    // Every counter back to 0 (the clock bases stay): a new campaign counts from nothing.
    void Clear();
    // The clocks count from their present readings.
    void ResetClockBases(float gameClock, float realClock);
    // Adds the time since the last count and takes the party's money.
    void Update(float gameClock, float realClock, int money);
    void CountSave() { ++Saves; }
    void CountPause() { ++Pauses; }
    // One more load, counted also in the campaign's load counts.
    void CountLoad();

    void Save(TextStream& stream) const;
    // Optional keys that are missing keep what the record holds.
    void Load(TextReader& reader);

    // The hall of fame's score: 126000000 / (game seconds + 1), at most 1000000.
    int Score() const;
    // Hours, rounded.
    int RealHours() const;
    int GameHours() const;
};

}  // namespace w9
