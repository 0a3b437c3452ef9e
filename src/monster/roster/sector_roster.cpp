#include "monster/roster/sector_roster.h"

#include <algorithm>

#include "ai/ai_group.h"
#include "ai/orders/personal_order.h"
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
#include "monster/selection.h"
#include "monster/world_facts.h"
#include "multiplayer/side_manager.h"
#include "quest/attitude_list.h"
#include "quest/global_sides.h"
#include "quest/key_places.h"
#include "quest/quest_events.h"
#include "quest/quest_groups.h"
#include "quest/quest_state.h"
#include "save/game_entry.h"
#include "strategy/sector.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_world.h"
#include "world/game_mode.h"
#include "world/game_requests.h"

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
    GameMode* mode = FindGameMode();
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

std::string SectorName(int sector) {
    StratWorld* world = StrategicWorld();
    const StratSector* found = world ? world->Sector(sector) : nullptr;
    return found ? found->Name : std::string();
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
            entry.GoToPlace(*place, task.Kind == int(RosterTaskKind::PutAtPlace));
            return TaskOutcome::Ran;
        }
        case RosterTaskKind::WalkToCharacter:
        case RosterTaskKind::PutNearCharacter: {
            SectorActorEntry* other = SectorActors().Find(MonsterId(task.Value));
            if (!other || !other->Character()) {
                PostQuestEvent(WithName(CannotGoEvent, character->Name()));
                return TaskOutcome::Ran;
            }
            if (other->Sector != loaded || loaded < 0) return TaskOutcome::Waits;
            entry.GoToCharacter(*other, task.Kind == int(RosterTaskKind::PutNearCharacter));
            return TaskOutcome::Ran;
        }
        case RosterTaskKind::Die:
            if (entry.Sector < 0 || entry.Sector != loaded ||
                !IsPlayerInLoadedSector(entry.Sector)) {
                return TaskOutcome::Waits;
            }
            entry.Kill();
            return TaskOutcome::EndWalk;
        case RosterTaskKind::LeavePlayer:
            if (entry.Sector < 0 || entry.Sector != loaded) return TaskOutcome::Waits;
            entry.LeaveTeam();
            return TaskOutcome::Ran;
        case RosterTaskKind::Nothing: return TaskOutcome::Ran;
        case RosterTaskKind::KillQuestGroup:
            KillQuestGroup(task.Value, true);
            return TaskOutcome::Ran;
        case RosterTaskKind::RemoveQuestGroup:
            RemoveQuestGroup(task.Value, true);
            return TaskOutcome::Ran;
    }
    return TaskOutcome::Waits;
}

// Every strategic sector runs the task when a level of it is entered.
void TellEverySector(RosterTaskKind kind, int value) {
    StratWorld* world = StrategicWorld();
    if (!world) return;
    for (int id = 0; id < MaxSectors; ++id)
        if (StratSector* sector = world->Sector(id)) sector->FindOrAddTask(int(kind), value);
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

void SectorActorEntry::SetSector(int sector, const std::array<Vector3, 4>* place) {
    if (sector == Sector) return;
    Sector = sector;
    if (Monster* character = Character(); character && IsPlayerInLoadedSector(sector)) {
        character->EnterSector(place);
        return;
    }
    PendingPlace.reset();
    if (place) PendingPlace = *place;
}

void SectorActorEntry::GoToPlace(const KeyPlace& place, bool atOnce) {
    Monster* character = Character();
    if (!character) return;
    if (IsPlayerInLoadedSector(place.Sector)) {
        if (Sector != place.Sector) {
            RemoveFromSector(*this, true);
            SetSector(place.Sector);
        }
        if (!atOnce && !IsTutorial()) {
            GivePersonalGoToPoint(*character, place.Centre);
        } else {
            PlaceMonsterAt(*character, place.Centre, atOnce);
        }
        return;
    }
    if (IsPlayerInLoadedSector(Sector)) FollowSectorRoute();
    Tasks.clear();
    Tasks.push_back(
        {int(atOnce ? RosterTaskKind::PutAtPlace : RosterTaskKind::WalkToPlace), place.Id});
}

bool SectorActorEntry::IsReachable() const {
    if (Sector < 0) return true;
    StratWorld* world = StrategicWorld();
    StratSector* sector = world ? world->Sector(Sector) : nullptr;
    if (!sector || sector->IsFreeOfEnemies()) return true;
    const Monster* character = Character();
    return character && LoadedSector() == Sector &&
           FindExitArea(*sector, character->Position()) != nullptr;
}

void SectorActorEntry::SetModelFile(const std::string& file) {
    Monster* character = Character();
    if (!character) return;
    if (!character->ModelName().empty()) {
        character->SetModelName(file);
    } else {
        character->ReplaceModel(file);
    }
}

void SectorActorEntry::FollowSectorRoute() {
    if (Monster* character = Character()) AssignSectorRouteOrder(*character);
}

void SectorActorEntry::GoToCharacter(SectorActorEntry& other, bool atOnce) {
    Monster* character = Character();
    Monster* target = other.Character();
    if (!character || !target) return;
    if (IsPlayerInLoadedSector(other.Sector)) {
        if (Sector != other.Sector) {
            RemoveFromSector(*this, true);
            SetSector(other.Sector);
        }
        if (!atOnce && !IsTutorial()) {
            GivePersonalApproach(*character, *target);
        } else {
            MoveNearTarget(*character, *target, NearCharacterDistance, atOnce, true);
        }
        return;
    }
    if (IsPlayerInLoadedSector(Sector)) FollowSectorRoute();
    Tasks.clear();
    Tasks.push_back(
        {int(atOnce ? RosterTaskKind::PutNearCharacter : RosterTaskKind::WalkToCharacter),
         other.Id.Value});
}

void SectorActorEntry::JoinPlayer() {
    Monster* character = Character();
    if (!character) return;
    // What it can learn with the player is counted from the skills it is hired with.
    character->Skills().InitialValues = character->Skills().Values;
    character->TempNpc = character->QuestSide() == GlobalSide::Merc;
    character->SetQuestSide(GlobalSide::Player);
    character->UpdateNameLabel();
    character->CancelActions(CancelScope::All);
    if (const SectorActorEntry* hero = SectorActors().Find(MonsterId(0)))
        if (const Monster* main = hero->Character(); main && main != character)
            character->SetSideAttitudes(main->SideAttitudes());
    Attitudes().RemoveMonster(Id.Value);
    Attitudes().InheritFromGumidZero(Id.Value);
    if (SideManager* sides = Sides()) {
        character->SetSideIndex(NoSide);
        sides->AddMonster(*character);
    }
    RebuildTeams();
}

void SectorActorEntry::Kill() {
    Monster* character = Character();
    if (!character) return;
    RemoveFromStratSquads(Id.Value);
    if (IsPlayerInLoadedSector(Sector)) {
        character->RequestDeath();
        return;
    }
    Tasks.clear();
    Tasks.push_back({int(RosterTaskKind::Die), 0});
}

void SectorActorEntry::LeaveTeam() {
    Monster* character = Character();
    if (!character) return;
    const int dismissed = Quests().Party().ReturnSide;
    auto takeDismissedSide = [&] {
        if (IsGlobalSideCode(dismissed)) character->SetQuestSide(GlobalSide(dismissed));
    };
    if (!IsPlayerInLoadedSector(Sector)) {
        if (Sector >= 0) Tasks.push_back({int(RosterTaskKind::LeavePlayer), 0});
        takeDismissedSide();
        WriteActorSnapshot(*character);
        return;
    }
    takeDismissedSide();
    character->DetachFromSide();
    SideManager* sides = Sides();
    int side = sides && !sides->IsFull() ? sides->AddSide(true) : -1;
    if (side >= 0) {
        character->SetSideIndex(side);
        std::vector<MonsterId> members{Id};
        CreateAiGroup(side, members, GroupBehaviour::Stand, -1);
    }
    if (GameRequests* requests = FindGameRequests(); requests && !LocalSideHasMembers()) {
        requests->PostLeaveLevel();
    }
}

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

void FreeSectorActorList() {
    SectorActors().Free();
    SectorActors().Dead().clear();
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

void RemoveFromSector(SectorActorEntry& entry, bool save) {
    if (entry.Sector < 0) return;
    Monster* character = entry.Character();
    const int sector = entry.Sector;
    if (character) PostQuestEvent("Character " + character->Name() + " left sector");
    PostQuestEvent("Sector " + SectorName(sector) + " left by character");
    entry.PendingPlace.reset();
    bool slotKept = false;
    if (character && IsPlayerInLoadedSector(sector)) {
        character->LeaveSector(false, save);
    } else if (character && character->HasSide()) {
        SavedSideSlot slot{sector, character->AssignedToGroup(), character->SideIndex()};
        entry.SideSlots.insert(entry.SideSlots.begin(), slot);
        slotKept = true;
    }
    entry.Sector = -1;
    if (!character) return;
    character->SetAssignedToGroup(-1);
    character->SetSideIndex(NoSide);
    if (slotKept) WriteActorSnapshot(*character);
}

void KillQuestGroup(int id, bool localOnly) {
    QuestGroup* group = QuestGroups().Find(id);
    if (!group) return;
    group->CurrentState = QuestGroup::Killed;
    if (group->Members.empty()) return QuestGroups().Delete(id);
    for (std::int32_t member : std::vector<std::int32_t>(group->Members)) {
        Monster* character = FindMonsterById(MonsterId{member});
        if (character && character->HasSide() && !character->IsDead()) character->RequestDeath();
    }
    if (!localOnly) TellEverySector(RosterTaskKind::KillQuestGroup, id);
}

void RemoveQuestGroup(int id, bool localOnly) {
    QuestGroup* group = QuestGroups().Find(id);
    if (!group) return;
    group->CurrentState = QuestGroup::TakenOut;
    MonsterRegistry* registry = Characters();
    // Leaving drops a member: the walk goes over a copy.
    for (std::int32_t member : std::vector<std::int32_t>(group->Members)) {
        Monster* character = FindMonsterById(MonsterId{member});
        if (!character || !character->HasSide()) continue;
        if (SectorActorEntry* entry = SectorActors().Find(character->Id())) {
            // One in the level without a sector of its own leaves the level all the same.
            if (entry->Sector >= 0) {
                RemoveFromSector(*entry, true);
            } else {
                character->LeaveSector(false, true);
            }
            QuestGroups().Remove(id, member);
            continue;
        }
        character->DetachFromSide();
        OnQuestGroupMemberDeath(member);
        Attitudes().RemoveMonster(member);
        if (registry) registry->RequestDelete(character->Id());
    }
    group = QuestGroups().Find(id);
    if (group && group->Members.empty()) return QuestGroups().Delete(id);
    if (!localOnly) TellEverySector(RosterTaskKind::RemoveQuestGroup, id);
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

void RecordDeadActor(const Monster& character) {
    DeadActorRecord record;
    record.Id = character.Id().Value;
    record.Name = character.Name();
    record.IniName = character.IniName();
    record.FaceMapName = character.FaceMapName();
    record.SectorId = LoadedSector();
    std::vector<DeadActorRecord>& dead = SectorActors().Dead();
    dead.insert(dead.begin(), std::move(record));
}

}  // namespace w9
