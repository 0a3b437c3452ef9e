#include "quest/quest_groups.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "ai/ai_group.h"
#include "ai/squad_ai_state.h"
#include "core/base/log.h"
#include "core/files/game_path.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/angles.h"
#include "core/math/random.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "monster/files/character_file.h"
#include "monster/files/character_loading.h"
#include "monster/files/placed_groups.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/placement.h"
#include "multiplayer/side_manager.h"
#include "quest/attitude_list.h"
#include "quest/global_sides.h"
#include "quest/quest_events.h"
#include "strategy/sector.h"
#include "strategy/strategic_world.h"

namespace w9 {

namespace {

bool IsRelation(int relation) { return relation >= 0 && relation <= 3; }

}  // namespace

QuestGroup& QuestGroupList::NewGroup() {
    QuestGroup& group = m_Groups.emplace_front();
    group.Id = m_NextId++;
    return group;
}

QuestGroup* QuestGroupList::Find(int id) {
    auto found = std::find_if(m_Groups.begin(), m_Groups.end(),
                              [&](const QuestGroup& group) { return group.Id == id; });
    return found == m_Groups.end() ? nullptr : &*found;
}

QuestGroup* QuestGroupList::FindGroupOf(std::int32_t member) {
    auto found = std::find_if(m_Groups.begin(), m_Groups.end(), [&](const QuestGroup& group) {
        return std::find(group.Members.begin(), group.Members.end(), member) != group.Members.end();
    });
    return found == m_Groups.end() ? nullptr : &*found;
}

void QuestGroupList::Add(int id, std::int32_t member) {
    QuestGroup* target = Find(id);
    if (!target) return;
    for (QuestGroup& group : m_Groups) std::erase(group.Members, member);
    target->Members.insert(target->Members.begin(), member);
}

bool QuestGroupList::Remove(int id, std::int32_t member) {
    QuestGroup* group = Find(id);
    if (!group) return false;
    auto found = std::find(group->Members.begin(), group->Members.end(), member);
    if (found == group->Members.end()) return false;
    group->Members.erase(found);
    return true;
}

void QuestGroupList::Delete(int id) {
    m_Groups.remove_if([&](const QuestGroup& group) { return group.Id == id; });
}

void QuestGroupList::OnMemberDeath(std::int32_t member,
                                   const std::function<void(const std::string&)>& post) {
    std::string text;
    for (auto it = m_Groups.begin(); it != m_Groups.end();) {
        auto found = std::find(it->Members.begin(), it->Members.end(), member);
        if (found == it->Members.end()) {
            ++it;
            continue;
        }
        it->Members.erase(found);
        if (it->Members.empty() && it->CurrentState != QuestGroup::TakenOut) {
            text = fmt::format("Quest group killed {}", it->Id);
            it = m_Groups.erase(it);
        } else {
            ++it;
        }
    }
    if (!text.empty() && post) post(text);
}

void QuestGroupList::Free() { m_Groups.clear(); }

void QuestGroupList::Save(TextStream& out) const {
    out.WriteKeyword("QuestGroups");
    out.WriteKeyword("Count", false);
    out.WriteInt(static_cast<int>(m_Groups.size()));
    out.WriteNewLine();
    for (const QuestGroup& group : m_Groups) {
        out.WriteKeyword("UID", false);
        out.WriteInt(group.Id);
        out.WriteNewLine();
        for (std::int32_t member : group.Members) {
            out.WriteKeyword("IdList", false);
            out.WriteInt(member);
            out.WriteNewLine();
        }
        out.WriteKeyword("CurrentState", false);
        out.WriteInt(group.CurrentState);
        out.WriteNewLine();
    }
    out.WriteKeyword("NextQGUID", false);
    out.WriteInt(m_NextId);
    out.WriteNewLine();
}

void QuestGroupList::Load(TextReader& in) {
    Free();
    in.ReadWord();
    in.ReadWord();
    in.Commit();
    int count = in.GetInt();
    for (int i = 0; i < count && !in.IsAtEnd(); ++i) {
        QuestGroup& group = NewGroup();
        in.SkipKeyword("UID");
        group.Id = in.GetInt();
        if (in.TestKeyword("SectorID")) in.GetInt();
        while (in.TestKeyword("IdList")) group.Members.push_back(in.GetInt());
        if (in.TestKeyword("CurrentState")) group.CurrentState = in.GetInt();
    }
    if (in.TestKeyword("NextQGUID")) m_NextId = in.GetInt();
}

void OnQuestGroupMemberDeath(std::int32_t gumid) {
    QuestGroups().OnMemberDeath(gumid, [](const std::string& text) { PostQuestEvent(text); });
}

void SetQuestGroupsAttitude(int first, int second, int relation) {
    QuestGroup* a = QuestGroups().Find(first);
    QuestGroup* b = QuestGroups().Find(second);
    if (!a || !b || !IsRelation(relation)) return;
    for (std::int32_t x : a->Members) {
        for (std::int32_t y : b->Members) {
            Attitudes().SetAttitude(x, y, static_cast<Relation>(relation));
        }
    }
    RebuildTeams();
}

void SetMonsterQuestGroupAttitude(std::int32_t gumid, int group, int relation) {
    QuestGroup* found = QuestGroups().Find(group);
    if (!found || !IsRelation(relation)) return;
    for (std::int32_t member : found->Members) {
        Attitudes().SetAttitude(gumid, member, static_cast<Relation>(relation));
    }
    RebuildTeams();
}

namespace {

// A group file named by a script: refused when it would leave the game folder.
std::optional<GamePath> GroupFilePath(std::string_view fileName) {
    GamePath path(fileName);
    if (path.IsValid() && !path.IsEmpty()) return path;
    LogMessage(LogLevel::Serious, "The group file \"{}\" lies outside the game folder", fileName);
    return std::nullopt;
}

// Reads one group block of the file into the side and the quest group; the members made.
std::vector<Monster*> SpawnFromFile(const GamePath& path, int side, int group) {
    TextReader reader(path, true);
    DefineActorIniSymbols(reader);
    std::optional<LoadedGroup> loaded = LoadSquadGroup(side, reader, group);
    std::vector<Monster*> members;
    if (!loaded) return members;
    for (MonsterId id : loaded->Members) {
        if (Monster* member = FindMonsterById(id, true)) members.push_back(member);
    }
    return members;
}

bool IsSideType(int type) { return type >= FightingSideType && type <= ThirdSideType; }

}  // namespace

int SpawnQuestGroupFromFile(std::string_view fileName, int sideCode, int relationToPlayer,
                            int sideType) {
    if (!IsLevelLoaded()) return -1;
    QuestGroup& group = QuestGroups().NewGroup();
    int id = group.Id;
    if (fileName.empty()) return id;
    std::optional<GamePath> path = GroupFilePath(fileName);
    SideManager* sides = Sides();
    int side = path && sides && !sides->IsFull() ? sides->AddSide(true) : -1;
    if (side < 0) {
        QuestGroups().Delete(id);
        return -1;
    }
    for (Monster* member : SpawnFromFile(*path, side, id)) {
        if (IsGlobalSideCode(sideCode)) member->SetQuestSide(GlobalSide(sideCode));
        if (IsRelation(relationToPlayer)) {
            member->SetAttitudeToSide(GlobalSide::Player, Relation(relationToPlayer));
        }
        if (IsSideType(sideType)) {
            member->SetSideType(sideType);
            member->SetInitialSideType(sideType);
        }
    }
    RebuildTeams();
    return id;
}

int SpawnIntoQuestGroup(std::string_view fileName, int groupId) {
    QuestGroup* group = QuestGroups().Find(groupId);
    Monster* model = nullptr;
    if (group) {
        for (std::int32_t member : group->Members) {
            if ((model = FindMonsterById(MonsterId{member}, true))) break;
        }
    }
    std::optional<GamePath> path = GroupFilePath(fileName);
    SideManager* sides = Sides();
    if (!model || !path || !sides || !IsLevelLoaded()) return -1;
    int side = sides->IsFull() ? -1 : sides->AddSide(true);
    if (side < 0) return -1;
    GlobalSide questSide = model->QuestSide();
    auto attitudes = model->SideAttitudes();
    int sideType = model->SideType();
    int initialType = model->InitialSideType();
    for (Monster* member : SpawnFromFile(*path, side, groupId)) {
        member->SetQuestSide(questSide);
        member->SetSideAttitudes(attitudes);
        member->SetSideType(sideType);
        member->SetInitialSideType(initialType);
    }
    RebuildTeams();
    return groupId;
}

namespace {

// The character that a guard place names for the side code, standing on the place and facing
// its target; null when the place names none for the code or its file cannot be read.
Monster* SpawnAtGuardPlace(const GuardPlace& place, GlobalSide code, int side) {
    const std::string& file = place.Files[static_cast<int>(code) - FirstGlobalSideCode];
    if (file.empty() || file == GuardPlaceholder) return nullptr;
    std::optional<std::string> path = CharacterFilePath(file);
    if (!path) {
        LogMessage(LogLevel::Serious, "The guard file \"{}\" lies outside the game folder", file);
        return nullptr;
    }
    TextReader reader(GamePath(*path), true);
    DefineActorIniSymbols(reader);
    Monster* character = LoadActorFromIni(reader, side, false);
    if (!character) return nullptr;
    PlaceMonsterAt(*character, place.Position, true);
    character->SetOrientation({0, HeadingTo(place.Position, place.Target), 0});
    return character;
}

}  // namespace

int SpawnQuestGroupAtSectorPoints(int sideCode, int percentage) {
    Level* level = CurrentLevel();
    SideManager* sides = Sides();
    if (!IsLevelLoaded() || !level || !sides || !IsGlobalSideCode(sideCode)) return -1;
    if (sides->IsFull()) return -1;
    int side = sides->AddSide(true);
    if (side < 0) return -1;
    int id = QuestGroups().NewGroup().Id;

    StratWorld* world = StrategicWorld();
    const StratSector* sector = world ? world->Sector(level->SectorIndex()) : nullptr;
    const std::vector<GuardPlace> none;
    const std::vector<GuardPlace>& places = sector ? sector->GuardPlaces : none;
    int n = static_cast<int>(places.size());
    // Wide enough that a large per cent of many places cannot overflow.
    std::int64_t share = static_cast<std::int64_t>(n) * percentage / 100;
    int k = n == 0 ? 0 : static_cast<int>(std::clamp<std::int64_t>(share, 1, n));
    std::vector<bool> chosen(static_cast<std::size_t>(n), false);
    for (int picked = 0; picked < k;) {
        int index = RandomInt(n);
        if (chosen[static_cast<std::size_t>(index)]) continue;
        chosen[static_cast<std::size_t>(index)] = true;
        ++picked;
    }

    GlobalSide code = GlobalSide(sideCode);
    std::vector<Monster*> spawned;
    for (int i = 0; i < n; ++i) {
        if (!chosen[static_cast<std::size_t>(i)]) continue;
        Monster* character = SpawnAtGuardPlace(places[static_cast<std::size_t>(i)], code, side);
        if (!character) continue;
        character->SetQuestSide(code);
        AddToQuestGroup(id, character->Id().Value);
        spawned.push_back(character);
    }
    std::vector<MonsterId> members;
    for (Monster* character : spawned) members.push_back(character->Id());
    // A guard put on a place takes it over from a character of the level standing there.
    RemovePlacedDuplicates(members);
    if (!spawned.empty() && SquadAi()) {
        NormalizeTeamRatings(spawned);
        CreateAiGroup(side, members, GroupBehaviour::Defend, AiLevel::Smart);
    }
    RebuildTeams();
    return id;
}

int CreateQuestGroup() { return QuestGroups().NewGroup().Id; }
void AddToQuestGroup(int group, int character) { QuestGroups().Add(group, character); }

}  // namespace w9
