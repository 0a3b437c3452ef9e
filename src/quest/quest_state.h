// The quest state as a whole: the campaign's quest program in its script engine, the game values
// that scripts see as host variables, the queue of quest events, the player's party and the
// script lists of characters, and the quest block of a save game.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/file_error.h"
#include "quest/script_messages.h"
#include "quest/squad_defeat.h"
#include "quest/subtitles.h"
#include "script/script_engine.h"
#include "script/script_host.h"

namespace w9 {

class TextReader;
class TextStream;

// The game values that quest programs read and write as script variables.
struct QuestHostVariables {
    std::array<std::int32_t, 3> SpareInts{};
    std::int32_t MaxCivilians = -1;
    std::int32_t StartSide = 0;
    std::int32_t WarStarted = 0;
    std::int32_t CombatSquadId = -1;
    std::array<std::int32_t, 3> ContractPrices{-1, -1, -1};
    std::int32_t ContractValue = -1;
    std::int32_t CanLeaveCurrentSector = 1;
    std::int32_t CurrentGameLevel = 0;
    std::int32_t LevelProgress = 0;
    std::int32_t StrategicMapSide = 1001;
    std::int32_t TutorialFireLock = 0;
    std::int32_t QuestStatusRequest = -1;

    std::array<std::string, 2> SpareTexts;
    std::string CurrentSectorName;
    std::string SpeakerName;
    std::string LanguageName;
    std::string QuestStatusName;

    // The level progress as the game uses it: at most 100.
    int Progress() const { return LevelProgress > 100 ? 100 : LevelProgress; }
};

// The player's party (by display name, in joining order) and the eight named lists of
// characters that scripts keep.
class QuestParty {
public:
    static constexpr std::size_t MaxMembers = 32;
    static constexpr std::size_t MaxLists = 8;

    const std::vector<std::string>& Members() const { return m_Members; }
    // False when the name is in the party already or the party is full.
    bool Join(std::string_view name);
    // False when no member has the name.
    bool Leave(std::string_view name);

    // The index of the list of that name, appending it when new; none when all lists are taken.
    std::optional<int> FindOrAddList(std::string_view name);
    std::vector<std::string>* List(std::string_view name);
    bool AddToList(std::string_view list, std::string_view member);
    void RemoveFromList(std::string_view list, std::string_view member);

    void ClearAll();
    // The quest state reset: a list name used afterwards starts empty.
    void ClearTeamAndListNames() { ClearAll(); }

    std::int32_t ReturnSide = 0;

private:
    struct NamedList {
        std::string Name;
        std::vector<std::string> Members;
    };
    std::vector<std::string> m_Members;
    std::vector<NamedList> m_Lists;
};

// An item type's entry in "INI\\Items\\ItemLevels.ini".
struct ItemLevels {
    std::string TypeName;
    std::int32_t First = 0;
    std::int32_t Second = 0;
};

class QuestState;

// The script engine's view of the game.
class QuestScriptHost : public ScriptHost {
public:
    explicit QuestScriptHost(QuestState& state) : m_State(state) {}
    void CallGameFunction(int code, ScriptArguments arguments, ScriptValue& result) override;
    void ExportVariables(ScriptEngine& engine) override;
    void ImportVariables(ScriptEngine& engine) override;
    std::optional<int> WaitForTalk(const ScriptDialogue& dialogue, bool withAnswers) override;

private:
    QuestState& m_State;
};

class QuestState {
public:
    static constexpr std::string_view ProgramPath = "Quests\\W9Q\\QAll.gen";
    static constexpr std::size_t MaxJoinedEventLength = 99;

    QuestState();
    QuestState(const QuestState&) = delete;
    QuestState& operator=(const QuestState&) = delete;

    ScriptEngine& Engine() { return m_Engine; }
    QuestHostVariables& Variables() { return m_Variables; }
    QuestParty& Party() { return m_Party; }
    SquadDefeatWatch& DefeatWatch() { return m_DefeatWatch; }
    // The main character's full name, as character creation gives it.
    std::string& MainCharFullName() { return m_MainCharFullName; }
    // The subtitles of voiced lines, read at first use.
    std::optional<std::vector<SubtitlePair>>& Subtitles() { return m_Subtitles; }
    // The message box that a program builds, and the strategic map's quest log.
    ScriptMessages& Messages() { return m_Messages; }
    // The two level values of item types by name, read at first use.
    std::optional<std::vector<ItemLevels>>& ItemLevelTable() { return m_ItemLevels; }

    // Runs the text through the quest program now, or queues it while events are held.
    void PostQuestEvent(std::string_view text);
    // Script errors show nothing; they are only counted.
    void ReportScriptError(std::string_view text) {
        ++m_ScriptErrors;
        m_LastScriptError = text;
    }
    int ScriptErrorCount() const { return m_ScriptErrors; }
    const std::string& LastScriptError() const { return m_LastScriptError; }
    void PostQuestEventWithName(std::string_view prefix, std::string_view name);
    void PostTutorialEvent(std::string_view text);
    void HoldQuestEvents() { m_Ready = false; }
    void FlushQuestEvents();
    std::size_t QueuedEventCount() const { return m_Queue.size(); }
    const std::deque<std::string>& QueuedEvents() const { return m_Queue; }

    // A new game: level 0, empty lists, and the quest program loaded and started.
    bool StartQuestProgram();
    // Loads the program; with startUp its start-up procedure runs, which makes the game's people.
    bool LoadQuestProgram(bool startUp = true);
    void ResetQuestState();

    // The quest block of a save; the script state goes to its own companion data (none: not
    // written, as for a save named "Start_Playing").
    void SaveQuestState(TextStream& out, std::vector<std::uint8_t>* scriptState);
    // False when the block or the script state is damaged, or when the block names a script
    // state and none is given.
    bool LoadQuestState(TextReader& in, const std::vector<std::uint8_t>* scriptState,
                        FileError* error = nullptr);

private:
    QuestScriptHost m_Host;
    ScriptEngine m_Engine;
    QuestHostVariables m_Variables;
    QuestParty m_Party;
    SquadDefeatWatch m_DefeatWatch;
    std::deque<std::string> m_Queue;
    std::string m_MainCharFullName;
    std::optional<std::vector<SubtitlePair>> m_Subtitles;
    ScriptMessages m_Messages;
    std::optional<std::vector<ItemLevels>> m_ItemLevels;
    bool m_Ready = true;
    int m_ScriptErrors = 0;
    std::string m_LastScriptError;
};

// The world's quest state.
QuestState& Quests();

// The name of the companion file of a save that holds its script state.
std::string ScriptStateFileName(std::string_view saveFileName);

// The save game's calls: the script state goes to the companion file beside the save (abc.nsv
// gives abc.w9q). A failed write, or a companion named by the block but missing or damaged, is
// reported.
[[nodiscard]] std::optional<FileError> SaveQuestState(TextStream& out, const GamePath& saveFile,
                                                      bool withScriptState);
bool LoadQuestState(TextReader& in, const GamePath& saveFile, FileError* error = nullptr);

// The main character's full name, as character creation gives it; saved with the game.
void SetMainCharFullName(std::optional<std::string_view> name);
const std::string& MainCharFullName();
void SaveMainCharDescr(TextStream& out);
void LoadMainCharDescr(TextReader& in);

}  // namespace w9
