#include "menus/endgame/hall_of_fame.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/files/game_folder.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "items/shop_economy.h"
#include "menus/console/console_commands.h"
#include "menus/load_counts.h"
#include "monster/monster.h"
#include "monster/roster/sector_roster.h"
#include "quest/quest_state.h"
#include "render/textures/texture_cache.h"
#include "world/game_display.h"
#include "world/game_timer.h"

namespace w9 {

namespace {

constexpr std::string_view FilePath = "Saves\\HallOfFame\\HOF.dir";
constexpr std::string_view Header = "HOF.dir";
// The name of an entry won with cheats.
constexpr std::string_view CheatMarker = "CHEAT";
constexpr int HeroId = 0;

std::string ShotPath(int number) { return fmt::format("Saves\\HallOfFame\\Shot{}.bmp", number); }

TextureResource* LoadShot(int number) { return GetTexture(ShotPath(number), {}, true); }

bool FileExists(std::string_view path) {
    GameFolder* folder = GameFolder::Current();
    return folder && folder->FindFile(GamePath(path));
}

// A damaged file is kept beside under another name, so that a new entry does not write over
// what it still holds.
void PutDamagedFileAside() {
    GameFolder* folder = GameFolder::Current();
    std::optional<std::filesystem::path> file =
        folder ? folder->FindWritable(GamePath(FilePath)) : std::nullopt;
    if (!file) return;
    std::filesystem::path aside = *file;
    aside += ".damaged";
    std::error_code error;
    std::filesystem::rename(*file, aside, error);
}

// The first screenshot number free on disk, for a table that starts anew over old pictures.
int FreeShotNumber(int from) {
    while (FileExists(ShotPath(from))) ++from;
    return from;
}

std::string HeroName() {
    std::string name = MainCharFullName();
    if (SectorRoster* roster = Installed<SectorRoster>::Find()) {
        const SectorActorEntry* hero = roster->Find(MonsterId(HeroId));
        if (const Monster* character = hero ? hero->Character() : nullptr) {
            name = character->Name();
        }
    }
    return name;
}

int LoadsOfCampaign(int gameId) {
    const LoadCountList* list = FindLoadCounts();
    if (!list) return 0;
    for (const LoadCountList::Entry& entry : list->Entries()) {
        if (entry.Id == gameId) return entry.LoadsCount;
    }
    return 0;
}

// Captures the screen into the numbered file; answers whether it was written.
bool WriteShot(int number) {
    GameDisplay* display = FindDisplay();
    if (!display || !display->CaptureScreen(false)) return false;
    if (display->WriteScreenshotBmp(GamePath(ShotPath(number)))) return true;
    LogMessage(LogLevel::Serious, "The hall of fame's screenshot {} was not written",
               ShotPath(number));
    return false;
}

}  // namespace

std::optional<std::string> HallOfFame::Read(TextReader& reader, bool loadPictures) {
    Entries.clear();
    LineId = 0;
    Selected = -1;
    InsertPosition = 0;
    auto damaged = [this, &reader](std::string_view what) {
        Entries.clear();
        LineId = 0;
        Selected = -1;
        return std::optional<std::string>(fmt::format("{} (line {})", what, reader.Line()));
    };
    if (!reader.TestKeyword(Header)) return damaged("no hall-of-fame header");
    if (!reader.TestKeyword("Number")) return damaged("no entry count");
    int number = reader.GetInt();
    if (number < 0 || number > MaxEntries) return damaged("an entry count out of range");
    if (!reader.TestKeyword("LineID")) return damaged("no screenshot number");
    LineId = reader.GetInt();
    if (LineId < 0) return damaged("a negative screenshot number");
    int lastResult = 0;
    if (reader.TestKeyword("LastResult")) lastResult = reader.GetInt();

    for (int i = 0; i < number; ++i) {
        HallOfFameEntry entry;
        if (!reader.TestKeyword("ScreenShot")) return damaged("an entry without its screenshot");
        entry.ScreenShot = reader.GetInt();
        if (!reader.TestKeyword("Name")) return damaged("an entry without its name");
        entry.Name = reader.ReadDelimited('"').substr(0, HallOfFameEntry::MaxNameLength);
        if (!reader.TestKeyword("GameStats")) return damaged("an entry without its statistics");
        entry.Statistics.Load(reader);
        if (!reader.HasMoreData() && i + 1 < number) return damaged("fewer entries than counted");
        if (loadPictures) entry.Picture = LoadShot(entry.ScreenShot);
        // The file is ranked already: entries of equal score keep their written order.
        InsertRanked(std::move(entry), true);
    }
    Selected = lastResult - 1;
    return std::nullopt;
}

void HallOfFame::Write(TextStream& out, int lastResult) const {
    out.WriteKeyword(Header);
    out.WriteKeyword("Number");
    out.WriteInt(static_cast<int>(Entries.size()));
    out.WriteKeyword("LineID");
    out.WriteInt(LineId);
    if (lastResult > 0) {
        out.WriteKeyword("LastResult");
        out.WriteInt(lastResult);
    }
    for (const HallOfFameEntry& entry : Entries) {
        out.WriteKeyword("ScreenShot");
        out.WriteInt(entry.ScreenShot);
        out.WriteKeyword("Name");
        out.WriteQuoted(entry.Name);
        out.WriteKeyword("GameStats");
        entry.Statistics.Save(out);
    }
}

HallOfFameEntry& HallOfFame::Insert(const GameStatistics& statistics, TextureResource* picture,
                                    int screenShot, std::string name) {
    HallOfFameEntry entry;
    entry.Statistics = statistics;
    entry.Picture = picture;
    entry.ScreenShot = screenShot;
    entry.Name = std::move(name);
    return InsertRanked(std::move(entry), false);
}

HallOfFameEntry& HallOfFame::InsertRanked(HallOfFameEntry entry, bool afterEqual) {
    const GameStatistics& statistics = entry.Statistics;
    entry.ScoreText = fmt::format("{}", statistics.Score());
    entry.RealHoursText = fmt::format("{}", statistics.RealHours());
    entry.GameHoursText = fmt::format("{}", statistics.GameHours());
    entry.SavesText = fmt::format("{}", statistics.Saves);
    entry.LoadsText = fmt::format("{}", statistics.LoadsCount);
    int score = statistics.Score();
    auto place = std::find_if(Entries.begin(), Entries.end(), [&](const HallOfFameEntry& other) {
        int otherScore = other.Statistics.Score();
        return afterEqual ? otherScore < score : otherScore <= score;
    });
    InsertPosition = static_cast<int>(place - Entries.begin());
    return *Entries.insert(place, std::move(entry));
}

std::optional<HallOfFame> ReadHallOfFameFile(bool loadPictures) {
    if (!FileExists(FilePath)) return std::nullopt;
    TextReader reader(GamePath(FilePath), true);
    HallOfFame table;
    if (std::optional<std::string> damage = table.Read(reader, loadPictures)) {
        LogMessage(LogLevel::Serious, "The hall of fame {} is damaged and was not read: {}",
                   FilePath, *damage);
        return std::nullopt;
    }
    return table;
}

bool HallOfFameFileExists() { return FileExists(FilePath); }

bool HallOfFameHasEntries() {
    std::optional<HallOfFame> table = ReadHallOfFameFile(false);
    return table && !table->Entries.empty();
}

void AddFinishedGame(GameStatistics& statistics) {
    HallOfFame table;
    if (FileExists(FilePath)) {
        if (std::optional<HallOfFame> read = ReadHallOfFameFile()) {
            table = std::move(*read);
        } else {
            PutDamagedFileAside();
            table.LineId = FreeShotNumber(0);
        }
    }

    int shot = table.LineId;
    TextureResource* picture = WriteShot(shot) ? LoadShot(shot) : nullptr;

    if (GameTimer* timer = FindGameTimer()) {
        statistics.Update(static_cast<float>(timer->GlobalTime()),
                          static_cast<float>(timer->GlobalRealTime()), GameEconomy().Money);
        statistics.FinishedOn =
            timer->FormatRealDate(true).substr(0, GameStatistics::MaxFinishedOnLength);
    }
    statistics.LoadsCount = LoadsOfCampaign(statistics.GameId);

    std::string name = CheatsUsed() ? std::string(CheatMarker) : HeroName();
    if (name.empty()) name = statistics.FinishedOn;
    table.Insert(statistics, picture, shot, name.substr(0, HallOfFameEntry::MaxNameLength));

    table.LineId = shot + 1;
    TextStream out(GamePath(FilePath), true);
    table.Write(out, table.InsertPosition + 1);
    if (std::optional<FileError> error = out.Close()) {
        LogMessage(LogLevel::Serious, "The hall of fame was not written: {}", error->Text());
    }
}

void StoreHallOfFameEntry() {
    if (GameStatistics* statistics = Installed<GameStatistics>::Find()) {
        AddFinishedGame(*statistics);
    }
}

}  // namespace w9
