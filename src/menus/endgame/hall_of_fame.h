// The hall of fame: the finished campaigns, best score first, each with its name, a screenshot of
// the moment it was won and a copy of its statistics. The table is kept in the scrambled file
// "Saves\HallOfFame\HOF.dir" beside the screenshots "Shot<n>.bmp"; it is read, changed and
// written in one step when a campaign is won, and read again whenever the screen shows it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "menus/game_statistics.h"

namespace w9 {

class TextReader;
class TextStream;
class TextureResource;

struct HallOfFameEntry {
    static constexpr std::size_t MaxNameLength = 63;

    std::string Name;
    // Made at insertion, "%i" of the statistics.
    std::string ScoreText;
    std::string RealHoursText;
    std::string GameHoursText;
    std::string SavesText;
    std::string LoadsText;
    TextureResource* Picture = nullptr;  // the texture cache's
    int ScreenShot = 0;
    GameStatistics Statistics;
};

class HallOfFame {
public:
    // More entries than this mark a damaged file.
    static constexpr int MaxEntries = 10000;

    // Replaces the table by the file's. A damaged file is refused: the table is left empty and
    // the answer says where the damage lies. Entries keep the order they were written in.
    std::optional<std::string> Read(TextReader& reader, bool loadPictures);
    // lastResult is the 1-based rank of the entry just added, 0 for none.
    void Write(TextStream& out, int lastResult) const;

    // In rank order: before the first entry that does not score higher, so that among equal
    // scores the newer comes first. The insert position records where it went.
    HallOfFameEntry& Insert(const GameStatistics& statistics, TextureResource* picture,
                            int screenShot, std::string name);

    std::vector<HallOfFameEntry> Entries;
    int LineId = 0;     // the number of the next screenshot file
    int Selected = -1;  // the row to select when the table is shown
    int InsertPosition = 0;

private:
    // At the place that keeps the table ranked; with afterEqual behind the entries of the same
    // score.
    HallOfFameEntry& InsertRanked(HallOfFameEntry entry, bool afterEqual);
};

// "Saves\HallOfFame\HOF.dir", read; none when the file is missing or damaged (the damage is
// logged).
std::optional<HallOfFame> ReadHallOfFameFile(bool loadPictures = true);
bool HallOfFameFileExists();
// The file exists and holds at least one entry.
bool HallOfFameHasEntries();
// The end of a won campaign: the screen is captured into the next screenshot file, the
// statistics are completed (clocks, money, loads of the campaign, the date) and entered under
// the hero's name, and the table is written with the new entry as the last result.
void AddFinishedGame(GameStatistics& statistics);

}  // namespace w9
