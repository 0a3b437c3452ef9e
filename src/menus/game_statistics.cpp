#include "menus/game_statistics.h"

#include <algorithm>

#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "menus/console.h"
#include "menus/load_counts.h"

namespace w9 {

namespace {

constexpr double ScoreScale = 126000000.0;
constexpr double MaxScore = 1000000.0;
constexpr float HoursPerSecond = 0.00027777778f;

}  // namespace

void GameStatistics::Clear() {
    float gameBase = GameTimeDelta;
    float realBase = RealTimeDelta;
    *this = GameStatistics{};
    GameTimeDelta = gameBase;
    RealTimeDelta = realBase;
}

void GameStatistics::ResetClockBases(float gameClock, float realClock) {
    GameTimeDelta = gameClock;
    RealTimeDelta = realClock;
}

void GameStatistics::Update(float gameClock, float realClock, int money) {
    RealTime += realClock - RealTimeDelta;
    GameTime += gameClock - GameTimeDelta;
    RealTimeDelta = realClock;
    GameTimeDelta = gameClock;
    Money = money;
}

void GameStatistics::Save(TextStream& stream) const {
    auto integer = [&stream](std::string_view key, int value) {
        stream.WriteKeyword(key);
        stream.WriteInt(value);
    };
    auto real = [&stream](std::string_view key, float value) {
        stream.WriteKeyword(key);
        stream.WriteFloat(value);
    };
    integer("GameID", GameId);
    integer("Saves", Saves);
    integer("LoadsCount", LoadsCount);
    real("GameTimeDelta", GameTimeDelta);
    real("RealTimeDelta", RealTimeDelta);
    real("GameTime", GameTime);
    real("RealTime", RealTime);
    integer("Pauses", Pauses);
    integer("Money", Money);
    integer("MembersKilled", MembersKilled);
    integer("EnemiesKilled", EnemiesKilled);
    integer("SoldiersKilled", SoldiersKilled);
    integer("CiviliansKilled", CiviliansKilled);
    integer("SlightWounds", SlightWounds);
    integer("SeriousWounds", SeriousWounds);
    integer("Shots", Shots);
    integer("Hits", Hits);
    stream.WriteKeyword("FinishedOn");
    stream.WriteQuoted(FinishedOn);
}

void GameStatistics::Load(TextReader& reader) {
    auto required = [&reader](int& value) {
        reader.SkipWord();
        value = reader.GetInt();
    };
    auto requiredFloat = [&reader](float& value) {
        reader.SkipWord();
        value = reader.GetFloat();
    };
    if (reader.TestKeyword("GameID")) GameId = reader.GetInt();
    required(Saves);
    if (reader.TestKeyword("LoadsCount")) LoadsCount = reader.GetInt();
    requiredFloat(GameTimeDelta);
    requiredFloat(RealTimeDelta);
    requiredFloat(GameTime);
    requiredFloat(RealTime);
    for (int* value : {&Pauses, &Money, &MembersKilled, &EnemiesKilled, &SoldiersKilled,
                       &CiviliansKilled, &SlightWounds, &SeriousWounds, &Shots, &Hits}) {
        required(*value);
    }
    if (reader.TestKeyword("FinishedOn")) {
        FinishedOn = reader.ReadDelimited('"').substr(0, MaxFinishedOnLength);
    }
}

void GameStatistics::CountLoad() {
    ++LoadsCount;
    CountCampaignLoad(GameId);
}

int GameStatistics::Score() const {
    return static_cast<int>(std::min(ScoreScale / (static_cast<double>(GameTime) + 1), MaxScore));
}

int GameStatistics::RealHours() const { return static_cast<int>(RealTime * HoursPerSecond + 0.5f); }
int GameStatistics::GameHours() const { return static_cast<int>(GameTime * HoursPerSecond + 0.5f); }

void CountPauseToggle() {
    if (GameStatistics* statistics = Installed<GameStatistics>::Find()) statistics->CountPause();
}

}  // namespace w9
