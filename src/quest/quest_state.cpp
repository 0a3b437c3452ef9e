#include "quest/quest_state.h"

#include <algorithm>
#include <utility>

#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "core/files/file_io.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/settings/game_complexity.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/character_passes.h"
#include "quest/attitude_list.h"
#include "quest/dialogue_wait.h"
#include "quest/game_functions.h"
#include "quest/global_sides.h"
#include "quest/key_places.h"
#include "quest/quest_events.h"
#include "quest/quest_groups.h"
#include "strategy/sector.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_world.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

GameType CurrentType() {
    GameMode* mode = FindGameMode();
    return mode ? mode->Type() : GameType::Campaign;
}

bool EventsDropped() {
    GameMode* mode = FindGameMode();
    GameType type = CurrentType();
    if (type == GameType::Replay || type == GameType::Multiplayer) return true;
    if (mode && mode->Is(ScreenId::ReplayPanel)) return true;
    return IsSelectedControlled();
}

bool WithoutQuestProgram() {
    GameType type = CurrentType();
    return type == GameType::Replay || type == GameType::Multiplayer;
}

// Each row once, in both directions.
template <typename Visit>
void ForEachHostInt(QuestHostVariables& v, Visit&& visit) {
    for (int i = 0; i < 3; ++i) visit(i, v.SpareInts[static_cast<std::size_t>(i)]);
    visit(4, v.MaxCivilians);
    visit(5, v.StartSide);
    visit(6, v.WarStarted);
    visit(7, v.CombatSquadId);
    for (int i = 0; i < 3; ++i) visit(8 + i, v.ContractPrices[static_cast<std::size_t>(i)]);
    visit(11, v.ContractValue);
    visit(12, v.CanLeaveCurrentSector);
    visit(13, v.CurrentGameLevel);
    visit(14, v.LevelProgress);
    visit(1105, v.StrategicMapSide);
    visit(1147, v.TutorialFireLock);
    visit(4059, v.QuestStatusRequest);
}

template <typename Visit>
void ForEachHostText(QuestHostVariables& v, Visit&& visit) {
    visit(1, v.SpareTexts[0], 255);
    visit(2, v.SpareTexts[1], 255);
    visit(3, v.CurrentSectorName, 255);
    visit(4, v.SpeakerName, 259);
    visit(5, v.LanguageName, 255);
    visit(788, v.QuestStatusName, 1279);
}

constexpr int GameTypeVariable = 3;
constexpr int FirstComplexityVariable = 15;

}  // namespace

// The host variables. A program with smaller tables than the rows has no such variables: those
// rows are skipped, not folded onto another slot.
void QuestScriptHost::ExportVariables(ScriptEngine& engine) {
    QuestHostVariables& v = m_State.Variables();
    ForEachHostInt(v, [&](int id, std::int32_t& value) {
        if (std::int32_t* slot = engine.FindIntVariable(id)) *slot = value;
    });
    if (std::int32_t* slot = engine.FindIntVariable(GameTypeVariable)) {
        *slot = static_cast<std::int32_t>(CurrentType());
    }
    if (GameComplexity* complexity = Installed<GameComplexity>::Find()) {
        for (int i = 0; i < GameComplexity::FlagCount; ++i) {
            if (std::int32_t* slot = engine.FindIntVariable(FirstComplexityVariable + i)) {
                *slot = complexity->Flag(i) ? 1 : 0;
            }
        }
    }
    ForEachHostText(
        v, [&](int id, std::string& text, std::size_t) { engine.SetTextVariable(id, text); });
}

void QuestScriptHost::ImportVariables(ScriptEngine& engine) {
    QuestHostVariables& v = m_State.Variables();
    ForEachHostInt(v, [&](int id, std::int32_t& value) {
        if (std::int32_t* slot = engine.FindIntVariable(id)) value = *slot;
    });
    GameMode* mode = FindGameMode();
    std::int32_t* type = engine.FindIntVariable(GameTypeVariable);
    if (mode && type && *type >= -1 && *type <= 3) mode->SetType(static_cast<GameType>(*type));
    if (GameComplexity* complexity = Installed<GameComplexity>::Find()) {
        for (int i = 0; i < GameComplexity::FlagCount; ++i) {
            if (std::int32_t* slot = engine.FindIntVariable(FirstComplexityVariable + i)) {
                complexity->SetFlag(i, *slot != 0);
            }
        }
    }
    ForEachHostText(v, [&](int id, std::string& text, std::size_t capacity) {
        if (const std::string* slot = engine.FindTextVariable(id)) {
            text = slot->substr(0, capacity);
        }
    });
}

void QuestScriptHost::CallGameFunction(int code, ScriptArguments arguments, ScriptValue& result) {
    UserFunc(m_State, code, arguments, result);
}

std::optional<int> QuestScriptHost::WaitForTalk(const ScriptDialogue& dialogue, bool withAnswers) {
    return WaitForDialogueChoice(dialogue, withAnswers);
}

// The party and the lists.

bool QuestParty::Join(std::string_view name) {
    if (std::find(m_Members.begin(), m_Members.end(), name) != m_Members.end()) return false;
    if (m_Members.size() >= MaxMembers) return false;
    m_Members.emplace_back(name);
    return true;
}

bool QuestParty::Leave(std::string_view name) {
    auto found = std::find(m_Members.begin(), m_Members.end(), name);
    if (found == m_Members.end()) return false;
    m_Members.erase(found);
    return true;
}

std::optional<int> QuestParty::FindOrAddList(std::string_view name) {
    for (std::size_t i = 0; i < m_Lists.size(); ++i) {
        if (m_Lists[i].Name == name) return static_cast<int>(i);
    }
    if (m_Lists.size() >= MaxLists) return std::nullopt;
    m_Lists.push_back({std::string(name), {}});
    return static_cast<int>(m_Lists.size() - 1);
}

std::vector<std::string>* QuestParty::List(std::string_view name) {
    std::optional<int> index = FindOrAddList(name);
    return index ? &m_Lists[static_cast<std::size_t>(*index)].Members : nullptr;
}

bool QuestParty::AddToList(std::string_view list, std::string_view member) {
    std::vector<std::string>* members = List(list);
    if (!members || members->size() >= MaxMembers) return false;
    if (std::find(members->begin(), members->end(), member) != members->end()) return false;
    members->emplace_back(member);
    return true;
}

void QuestParty::RemoveFromList(std::string_view list, std::string_view member) {
    if (std::vector<std::string>* members = List(list)) {
        auto found = std::find(members->begin(), members->end(), member);
        if (found != members->end()) members->erase(found);
    }
}

void QuestParty::ClearAll() {
    m_Members.clear();
    m_Lists.clear();
}

// The quest state.

QuestState::QuestState() : m_Host(*this), m_Engine(m_Host) {}

void QuestState::PostQuestEvent(std::string_view text) {
    if (EventsDropped()) return;
    if (!m_Ready) {
        m_Queue.emplace_back(text);
        return;
    }
    // What an event sets off is logged in full until the next frame step.
    KeepLoggingFor(1);
    Attitudes().BeginRelationBatch();
    m_Engine.PostQuestEventText(text);
    Attitudes().EndRelationBatch();
}

void QuestState::PostQuestEventWithName(std::string_view prefix, std::string_view name) {
    if (prefix.empty() || name.empty()) return;
    std::string text = std::string(prefix) + std::string(name);
    if (text.size() > MaxJoinedEventLength) text.resize(MaxJoinedEventLength);
    PostQuestEvent(text);
}

void QuestState::PostTutorialEvent(std::string_view text) {
    if (CurrentType() != GameType::Tutorial) return;
    m_Engine.PostQuestEventText(text);
}

void QuestState::FlushQuestEvents() {
    m_Ready = true;
    // An event run here may post more: they run at once, as the flag is set again.
    while (!m_Queue.empty()) {
        std::string text = std::move(m_Queue.front());
        m_Queue.pop_front();
        PostQuestEvent(text);
    }
}

bool QuestState::LoadQuestProgram(bool startUp) {
    std::string_view path = ProgramPath;
    path.remove_suffix(4);
    return m_Engine.LoadScriptProgram(GamePath(path), startUp);
}

bool QuestState::StartQuestProgram() {
    m_Variables.CurrentGameLevel = 0;
    m_Party.ClearAll();
    m_DefeatWatch.Reset();
    if (WithoutQuestProgram()) return true;
    return LoadQuestProgram();
}

void QuestState::ResetQuestState() {
    m_Party.ClearTeamAndListNames();
    if (WithoutQuestProgram()) return;
    m_Engine.UnloadScriptProgram();
    QuestGroups().Free();
    Attitudes().Clear();
    m_Variables.CurrentGameLevel = 0;
}

void QuestState::SaveQuestState(TextStream& out, std::vector<std::uint8_t>* scriptState) {
    out.WriteKeyword("WarStarted", false);
    out.WriteInt(m_Variables.WarStarted);
    out.WriteNewLine();
    out.WriteKeyword("TeamSize", false);
    out.WriteInt(static_cast<int>(m_Party.Members().size()));
    for (const std::string& name : m_Party.Members()) out.WriteQuoted(name);
    out.WriteNewLine();
    if (CurrentType() != GameType::Multiplayer) {
        QuestGroups().Save(out);
        Attitudes().Write(out);
    }
    if (scriptState) {
        out.WriteKeyword("W9Q");
        ByteWriter writer;
        m_Engine.SaveScriptState(writer);
        *scriptState = writer.Take();
    }
}

bool QuestState::LoadQuestState(TextReader& in, const std::vector<std::uint8_t>* scriptState,
                                FileError* error) {
    auto fail = [&](std::string what) {
        if (error) *error = FileError{in.Name(), 0, std::move(what)};
        return false;
    };
    if (in.TestKeyword("WarStarted")) m_Variables.WarStarted = in.GetInt();
    in.ReadWord();
    in.Commit();
    int count = in.GetInt();
    if (count < 0) return fail("party size out of range");
    m_Party.ClearAll();
    // Names beyond the party's room are read over and left out.
    for (int i = 0; i < count; ++i) {
        if (!in.HasMoreData()) return fail("party cut short");
        std::string name = in.ReadDelimited();
        m_Party.Join(name);
    }
    if (CurrentType() != GameType::Multiplayer) {
        QuestGroups().Load(in);
        Attitudes().Read(in);
        LoadQuestProgram();
        if (in.TestKeyword("W9Q")) {
            if (!scriptState) return fail("script state missing");
            ByteReader reader(*scriptState, ScriptStateFileName(in.Name()));
            if (!m_Engine.LoadScriptState(reader, error)) return false;
        }
    }
    return true;
}

std::string ScriptStateFileName(std::string_view saveFileName) {
    std::string name(saveFileName);
    name.resize(name.size() >= 3 ? name.size() - 3 : 0);
    return name + "w9q";
}

std::optional<FileError> SaveQuestState(TextStream& out, const GamePath& saveFile,
                                        bool withScriptState) {
    std::vector<std::uint8_t> scriptState;
    Quests().SaveQuestState(out, withScriptState ? &scriptState : nullptr);
    if (!withScriptState) return std::nullopt;
    return WriteGameFile(GamePath(ScriptStateFileName(saveFile.Text())), scriptState);
}

bool LoadQuestState(TextReader& in, const GamePath& saveFile, FileError* error) {
    std::optional<std::vector<std::uint8_t>> scriptState =
        ReadGameFile(GamePath(ScriptStateFileName(saveFile.Text())));
    return Quests().LoadQuestState(in, scriptState ? &*scriptState : nullptr, error);
}

void SetMainCharFullName(std::optional<std::string_view> name) {
    Quests().MainCharFullName() = name ? std::string(*name) : std::string();
}

const std::string& MainCharFullName() { return Quests().MainCharFullName(); }

void SaveMainCharDescr(TextStream& out) {
    out.WriteKeyword("MainCharDescr");
    out.WriteKeyword("FullName", false);
    out.WriteQuoted(Quests().MainCharFullName());
    out.WriteNewLine();
}

void LoadMainCharDescr(TextReader& in) {
    if (!in.TestKeyword("MainCharDescr")) return;
    in.SkipKeyword("FullName");
    Quests().MainCharFullName() = in.ReadDelimited();
}

// What the rest of the game calls.

void PostQuestEvent(std::string_view text) { Quests().PostQuestEvent(text); }
void PostQuestEventWithName(std::string_view prefix, std::string_view name) {
    Quests().PostQuestEventWithName(prefix, name);
}
void PostTutorialEvent(std::string_view text) { Quests().PostTutorialEvent(text); }
void HoldQuestEvents() { Quests().HoldQuestEvents(); }
void FlushQuestEvents() { Quests().FlushQuestEvents(); }
void StartQuestProgram() { Quests().StartQuestProgram(); }
// The reset between two games loads the program afresh without starting it: the next game's start
// runs the start-up procedure, under that game's type, so that the tutorial after a campaign gets
// the range's mercenary and not the campaign's hero made at the reset.
void ReloadQuestPrograms() {
    if (!WithoutQuestProgram()) Quests().LoadQuestProgram(false);
}

// A new game's set-up and the exit: the world's sectors declare their key places again.
void ResetQuestState() {
    Quests().ResetQuestState();
    ResetGlobalRelations();
    KeyPlaces().Free();
}

void FreeQuestRecords() {
    KeyPlaces().Free();
    QuestGroups().Free();
}

void UpdateQuestState() { UpdateKeyPlaces(); }

// The sector of the loaded level while the player is there; unless forced, empty otherwise.
void RefreshCurrentSectorName(int forced) {
    std::string& name = Quests().Variables().CurrentSectorName;
    const Level* level = CurrentLevel();
    if (!forced && (!level || !IsPlayerInLoadedSector(level->SectorIndex()))) {
        name.clear();
        return;
    }
    StratWorld* world = StrategicWorld();
    const StratSector* sector = world && level ? world->Sector(level->SectorIndex()) : nullptr;
    name = sector ? sector->Name : std::string();
}

void RaiseScriptTimeEvent(ScriptTimeEvent event) {
    int unit = 0;
    switch (event) {
        case ScriptTimeEvent::RealSecond: unit = 0; break;
        case ScriptTimeEvent::GameSecond: unit = 1; break;
        case ScriptTimeEvent::HourPassed: unit = 2; break;
        case ScriptTimeEvent::TimeAdvanced: unit = 3; break;
    }
    Quests().Engine().ScriptClockUnit(unit, 1);
}

}  // namespace w9
