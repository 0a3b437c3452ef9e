#include "monster/roster/sector_roster.h"

#include <algorithm>

#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/files/character_file.h"
#include "monster/files/character_loading.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/placement.h"
#include "monster/world_facts.h"
#include "quest/key_places.h"
#include "quest/quest_events.h"
#include "quest/quest_groups.h"
#include "strategy/sector.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_world.h"
#include "world/game_mode.h"

namespace w9 {

namespace {

constexpr std::string_view TaskKeyword = "Task";
constexpr std::string_view CannotGoEvent = "%N can't go";
constexpr float NearCharacterDistance = 2.0f;

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldCase(x) == FoldCase(y);
           });
}

bool IsTutorial() {
    GameMode* mode = Installed<GameMode>::Find();
    return mode && mode->Type() == GameType::Tutorial;
}

int LoadedSector() {
    const Level* level = CurrentLevel();
    return level ? level->SectorIndex() : -1;
}

// The text of an event with the character's name in place of "%N".
std::string WithName(std::string_view text, std::string_view name) {
    std::string result(text);
    if (std::size_t at = result.find("%N"); at != std::string::npos) result.replace(at, 2, name);
    return result;
}

// Into the loaded sector, and to the point: walking unless it is to be there at once.
void GoToPlace(SectorActorEntry& entry, Monster& character, const KeyPlace& place, bool atOnce) {
    entry.Sector = place.Sector;
    PlaceMonsterAt(character, place.Centre, atOnce);
}

TaskOutcome RunTask(SectorActorEntry& entry, const RosterTask& task) {
    Monster* character = entry.Character();
    if (!character) return TaskOutcome::Ran;
    const int loaded = LoadedSector();
    switch (static_cast<RosterTaskKind>(task.Kind)) {
        case RosterTaskKind::WalkToPlace:
        case RosterTaskKind::PutAtPlace: {
            const KeyPlace* place = KeyPlaces().FindById(task.Value);
            if (!place || place->Sector != loaded || loaded < 0) return TaskOutcome::Waits;
            GoToPlace(entry, *character, *place, task.Kind == int(RosterTaskKind::PutAtPlace));
            return TaskOutcome::Ran;
        }
        case RosterTaskKind::WalkToCharacter:
        case RosterTaskKind::PutNearCharacter: {
            SectorActorEntry* other = SectorActors().Find(MonsterId(task.Value));
            Monster* target = other ? other->Character() : nullptr;
            if (!target) {
                PostQuestEvent(WithName(CannotGoEvent, character->Name()));
                return TaskOutcome::Ran;
            }
            if (other->Sector != loaded || loaded < 0) return TaskOutcome::Waits;
            entry.Sector = loaded;
            bool atOnce = task.Kind == int(RosterTaskKind::PutNearCharacter);
            MoveNearTarget(*character, *target, NearCharacterDistance, atOnce, true);
            return TaskOutcome::Ran;
        }
        case RosterTaskKind::Die:
            if (entry.Sector < 0 || entry.Sector != loaded ||
                !IsPlayerInLoadedSector(entry.Sector)) {
                return TaskOutcome::Waits;
            }
            character->RequestDeath();
            return TaskOutcome::EndWalk;
        case RosterTaskKind::LeavePlayer:
            if (entry.Sector < 0 || entry.Sector != loaded) return TaskOutcome::Waits;
            character->DetachFromSide();
            return TaskOutcome::Ran;
        case RosterTaskKind::Nothing: return TaskOutcome::Ran;
        case RosterTaskKind::KillQuestGroup:
            if (QuestGroup* group = QuestGroups().Find(task.Value)) {
                group->CurrentState = QuestGroup::Killed;
                for (std::int32_t member : std::vector<std::int32_t>(group->Members)) {
                    if (Monster* victim = FindMonsterById(MonsterId(member)))
                        victim->RequestDeath();
                }
            }
            return TaskOutcome::Ran;
        case RosterTaskKind::RemoveQuestGroup:
            if (QuestGroup* group = QuestGroups().Find(task.Value)) {
                group->CurrentState = QuestGroup::TakenOut;
            }
            return TaskOutcome::Ran;
    }
    return TaskOutcome::Waits;
}

}  // namespace

void SavedSideSlot::Save(TextStream& stream) const {
    stream.WriteInt(Sector);
    stream.WriteInt(AiGroupSlot);
    stream.WriteInt(SideIndex);
}

SavedSideSlot SavedSideSlot::Load(TextReader& reader) {
    SavedSideSlot slot;
    slot.Sector = reader.GetInt();
    slot.AiGroupSlot = reader.GetInt();
    slot.SideIndex = reader.GetInt();
    return slot;
}

Monster* SectorActorEntry::Character() const { return FindMonsterById(Id, true); }

SectorActorEntry& SectorRoster::Add(SectorActorEntry entry) {
    m_Entries.insert(m_Entries.begin(), std::make_unique<SectorActorEntry>(std::move(entry)));
    return *m_Entries.front();
}

SectorActorEntry* SectorRoster::Find(MonsterId id) const {
    for (const auto& entry : m_Entries) {
        if (entry->Id == id) return entry.get();
    }
    return nullptr;
}

SectorActorEntry* SectorRoster::FindByName(std::string_view name) const {
    for (const auto& entry : m_Entries) {
        const Monster* character = entry->Character();
        if (character && character->Name() == name) return entry.get();
    }
    return nullptr;
}

void SectorRoster::Remove(MonsterId id) {
    std::erase_if(m_Entries, [id](const auto& entry) { return entry->Id == id; });
}

void SectorRoster::Free() {
    if (MonsterRegistry* registry = Characters()) {
        for (const auto& entry : m_Entries) {
            if (entry->Owned) registry->RequestDelete(entry->Id);
        }
    }
    m_Entries.clear();
}

bool SectorRoster::HasPlayerSide() const {
    return std::any_of(m_Entries.begin(), m_Entries.end(), [](const auto& entry) {
        const Monster* character = entry->Character();
        return character && character->QuestSide() == GlobalSide::Player;
    });
}

SectorRoster& SectorActors() {
    static SectorRoster roster;
    return roster;
}

void FreeSectorActorList() {
    SectorActors().Free();
    DeadActors().clear();
}

std::string SectorActorFileName(std::string_view name, bool tutorial) {
    if (tutorial && EqualNoCase(name, "Main")) return "Tutorial_Main";
    return std::string(name);
}

SectorActorEntry* LoadSectorActor(SectorRoster& roster, std::string_view name) {
    std::optional<std::string> path = CharacterFilePath(SectorActorFileName(name, IsTutorial()));
    if (!path) return nullptr;
    TextReader reader(GamePath(*path), true);
    DefineActorIniSymbols(reader);
    int sector = -1;
    if (reader.TestKeyword("Sector", false)) {
        reader.SkipWord();
        std::string sectorName = reader.ReadDelimited('"');
        StratWorld* world = StrategicWorld();
        const StratSector* found =
            world && !sectorName.empty() ? world->FindSectorByName(sectorName) : nullptr;
        if (found) sector = found->Id();
    }
    Monster* character = LoadActorFromIni(reader, NoSide, true);
    if (!character) return nullptr;
    character->SetIniName(name);
    SectorActorEntry entry;
    entry.Id = character->Id();
    entry.Sector = sector;
    entry.Owned = true;
    return &roster.Add(std::move(entry));
}

void WriteSectorTasks(TextStream& stream, const std::deque<RosterTask>& tasks) {
    for (const RosterTask& task : tasks) {
        stream.WriteKeyword(TaskKeyword);
        stream.WriteInt(task.Kind);
        stream.WriteInt(task.Value);
    }
}

std::deque<RosterTask> ReadSectorTasks(TextReader& reader) {
    std::deque<RosterTask> tasks;
    while (reader.TestKeyword(TaskKeyword)) {
        RosterTask task;
        task.Kind = reader.GetInt();
        task.Value = reader.GetInt();
        tasks.push_back(task);
    }
    return tasks;
}

void ReadStratSectorTasks(TextReader& reader, StratSector& sector) {
    for (const RosterTask& task : ReadSectorTasks(reader))
        sector.FindOrAddTask(task.Kind, task.Value);
}

void WalkSectorTasks(std::deque<RosterTask>& tasks,
                     const std::function<TaskOutcome(const RosterTask&)>& run) {
    bool anyRan = false;
    for (auto it = tasks.begin(); it != tasks.end();) {
        TaskOutcome outcome = run(*it);
        if (outcome == TaskOutcome::Waits && !anyRan) {
            ++it;
            continue;
        }
        it = tasks.erase(it);
        if (outcome == TaskOutcome::Waits) continue;
        anyRan = true;
        if (outcome == TaskOutcome::EndWalk) return;
    }
}

void RunSectorTasks(SectorActorEntry& entry) {
    // A task may queue tasks of its own: the walk runs on what was queued before it started.
    std::deque<RosterTask> tasks = std::move(entry.Tasks);
    entry.Tasks.clear();
    WalkSectorTasks(tasks, [&entry](const RosterTask& task) { return RunTask(entry, task); });
    tasks.insert(tasks.end(), entry.Tasks.begin(), entry.Tasks.end());
    entry.Tasks = std::move(tasks);
}

void DeadActorRecord::Save(TextStream& stream) const {
    stream.WriteKeyword("GUMID");
    stream.WriteInt(Id);
    stream.WriteKeyword("Name");
    stream.WriteQuoted(Name);
    stream.WriteKeyword("ININame");
    stream.WriteQuoted(IniName);
    stream.WriteKeyword("FaceMapName");
    stream.WriteQuoted(FaceMapName);
    stream.WriteKeyword("SectorID");
    stream.WriteInt(SectorId);
}

DeadActorRecord DeadActorRecord::Load(TextReader& reader) {
    DeadActorRecord record;
    reader.SkipKeyword("GUMID");
    record.Id = reader.GetInt();
    reader.SkipKeyword("Name");
    record.Name = reader.ReadDelimited('"');
    reader.SkipKeyword("ININame");
    record.IniName = reader.ReadDelimited('"');
    reader.SkipKeyword("FaceMapName");
    record.FaceMapName = reader.ReadDelimited('"');
    if (reader.TestKeyword("SectorID")) record.SectorId = reader.GetInt();
    return record;
}

std::vector<DeadActorRecord>& DeadActors() {
    static std::vector<DeadActorRecord> dead;
    return dead;
}

void RecordDeadActor(const Monster& character) {
    DeadActorRecord record;
    record.Id = character.Id().Value;
    record.Name = character.Name();
    record.IniName = character.IniName();
    record.FaceMapName = character.FaceMapName();
    record.SectorId = LoadedSector();
    DeadActors().insert(DeadActors().begin(), std::move(record));
}

}  // namespace w9
