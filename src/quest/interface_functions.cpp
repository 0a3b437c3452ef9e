// Game functions that talk to the player: speech balloons over the HUD, voiced or timed, the
// subtitle table of voiced lines, and what the strategic map shows of the quests.
#include <algorithm>
#include <cctype>
#include <string>

#include "audio/game_sounds.h"
#include "control/camera/auto_camera.h"
#include "control/hud/phrase_balloon.h"
#include "core/base/installed.h"
#include "core/files/game_path.h"
#include "core/files/text_reader.h"
#include "gui/message_box.h"
#include "gui/message_log.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "monster/world_facts.h"
#include "platform/system/dialogs.h"
#include "quest/game_functions.h"
#include "quest/quest_characters.h"
#include "quest/quest_state.h"
#include "quest/subtitles.h"
#include "strategy/screens/quest_descriptions.h"
#include "strategy/screens/strategic_map_screen.h"
#include "world/game_requests.h"
#include "world/game_timer.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

bool SameNoCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// A sound name from a script names a file under "Sounds": an absolute or climbing name names none.
bool IsSafeSoundName(std::string_view name) {
    return !name.empty() && GamePath("Sounds\\" + std::string(name)).IsValid();
}

// Speaker, text, sound name or seconds, colour, pause.
void ShowSpeech(QuestState& state, ScriptArguments& arguments, bool voiced) {
    std::string speakerName = arguments.Text(0);
    std::string text = arguments.Text(1);
    float seconds = 0;
    if (voiced) {
        std::string sound = arguments.Text(2);
        if (IsSafeSoundName(sound)) {
            seconds = static_cast<float>(SpeechSeconds(GetSoundLength(sound)));
            PlaySpeech(sound);
        } else {
            seconds = static_cast<float>(SpeechSeconds(0.0f));
        }
        if (std::optional<std::string> subtitle = FindSubtitle(sound)) text = *subtitle;
    } else {
        seconds = static_cast<float>(arguments.Int(2));
    }
    Monster* speaker = nullptr;
    if (!voiced && SameNoCase(state.Variables().SpeakerName, speakerName)) {
        speaker = FindMonsterByName(state.Variables().SpeakerName);
    }
    if (!speaker) {
        SectorActorEntry* entry = FindSectorActorByName(speakerName);
        speaker = entry ? entry->Character() : nullptr;
    }
    if (!speaker) speaker = FindMonsterByName(speakerName);
    if (!speaker) return;
    ShowPhraseBalloon(speaker->FacePicture(), text, seconds, static_cast<Argb>(arguments.Int(3)));
    if (arguments.Int(4) == 0 || IsMultiplayerGame()) return;
    PauseState* pause = FindPause();
    if (pause &&
        (pause->Pause() || !(pause->Pause() || pause->HardPause() || pause->AutoPause()))) {
        pause->RequestHardPause(true);
    }
}

void VoicedBalloon(QuestState& state, ScriptArguments arguments, ScriptValue&) {
    ShowSpeech(state, arguments, true);
}

void TimedBalloon(QuestState& state, ScriptArguments arguments, ScriptValue&) {
    ShowSpeech(state, arguments, false);
}

}  // namespace

std::vector<SubtitlePair> ReadSubtitles(TextReader& reader) {
    std::vector<SubtitlePair> pairs;
    while (reader.HasMoreData() && !reader.TestKeyword("END", false)) {
        std::string key = reader.ReadDelimited();
        if (key.empty() && !reader.HasMoreData()) break;  // only blanks were left
        std::string subtitle = reader.ReadDelimited();
        pairs.emplace_back(std::move(key), std::move(subtitle));
    }
    reader.TestKeyword("END");
    return pairs;
}

std::optional<std::string> FindSubtitle(std::string_view key) {
    std::optional<std::vector<SubtitlePair>>& table = Quests().Subtitles();
    if (!table) {
        TextReader reader(GamePath("INI\\Subtitles"));
        table = reader.HasSource() ? ReadSubtitles(reader) : std::vector<SubtitlePair>{};
    }
    for (const SubtitlePair& pair : *table) {
        if (SameNoCase(pair.first, key)) return pair.second;
    }
    return std::nullopt;
}

void SetSubtitles(std::vector<SubtitlePair> pairs) { Quests().Subtitles() = std::move(pairs); }

int SpeechSeconds(float soundLength) { return std::max(2, static_cast<int>(soundLength)); }

namespace {

// The game ends with the hero's death: its screen shows the text, then the main menu opens.
void EndWithHeroDeath(QuestState&, ScriptArguments arguments, ScriptValue&) {
    if (GameRequests* requests = FindGameRequests()) requests->ShowHeroDeath(arguments.Text(0));
}

void EndInHallOfFame(QuestState&, ScriptArguments arguments, ScriptValue&) {
    if (GameRequests* requests = FindGameRequests()) requests->ShowHallOfFame(arguments.Int(0));
}

// An outro in the middle of the game: when it ends the game goes on where it was.
void PlayOutro(QuestState&, ScriptArguments arguments, ScriptValue&) {
    GameRequests* requests = FindGameRequests();
    if (!requests) return;
    requests->Ending().Outro = arguments.Int(0);
    SwitchScreen(ScreenId::Outro);
}

void Notice(QuestState&, ScriptArguments arguments, ScriptValue&) {
    ShowMessageBox(arguments.Text(0), BoxAnswer::Ok);
}

void Question(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    int answer = ShowMessageBox(arguments.Text(0), BoxAnswer::Yes | BoxAnswer::No);
    result.SetInt(answer == BoxAnswer::Yes ? 1 : 0);
}

// A program's own consistency check failed: the system's box says so, outside the game's.
void QuestAssert(QuestState&, ScriptArguments arguments, ScriptValue&) {
    ShowMessage("W9 Quest system assert", arguments.Text(0), DialogIcon::Warning);
}

void Speech(QuestState&, ScriptArguments arguments, ScriptValue&) {
    std::string sound = arguments.Text(0);
    if (IsSafeSoundName(sound)) PlaySpeech(sound);
}

void ReloadAutoCameraRules(QuestState&, ScriptArguments, ScriptValue&) { LoadAutoCameraRules(); }

void IsHardPaused(QuestState&, ScriptArguments, ScriptValue& result) {
    PauseState* pause = FindPause();
    result.SetInt(pause && pause->HardPause() ? 1 : 0);
}

void GameDate(QuestState&, ScriptArguments, ScriptValue& result) {
    GameTimer* timer = FindGameTimer();
    result.SetText(timer ? timer->FormatGameDate(false, true) : std::string());
}

// A quest described for the map's quests panel, while the panel asks: its state, title, result,
// the name of its sector, its section ("0" or "-1" for none) and a second text; a further text
// and four numbers are kept by the programs only.
void QuestInfo(QuestState&, ScriptArguments arguments, ScriptValue&) {
    QuestDescription description;
    description.State = arguments.Int(0);
    description.Title = arguments.Text(1);
    description.Result = arguments.Text(2);
    description.SectorName = arguments.Text(3);
    std::string section = arguments.Text(4);
    if (section != "0" && section != "-1") description.Section = std::move(section);
    description.SecondText = arguments.Text(5);
    AddQuestDescription(std::move(description));
}

// A line of the quest log under the strategic map, also written plain into the message log.
void StrategicMessage(QuestState&, ScriptArguments arguments, ScriptValue&) {
    std::string text = arguments.Text(0);
    AddStrategicMessage(text);
    if (ConsoleInfo* log = Installed<ConsoleInfo>::Find()) log->AddLine(text, 0xFFFFFFFFu);
}

}  // namespace

void AddInterfaceFunctions(GameFunctionTable& table) {
    table[157].Run = EndWithHeroDeath;
    table[156].Run = EndInHallOfFame;
    table[155].Run = PlayOutro;
    table[55].Run = Notice;
    table[56].Run = Question;
    table[64].Run = QuestAssert;
    table[61].Run = Speech;
    table[176].Run = ReloadAutoCameraRules;
    table[179].Run = IsHardPaused;
    table[183].Run = GameDate;
    table[62].Run = VoicedBalloon;
    table[63].Run = TimedBalloon;
    table[95].Run = QuestInfo;
    table[150].Run = StrategicMessage;
    table[62].Recorded = true;
    table[63].Recorded = true;
}

}  // namespace w9
