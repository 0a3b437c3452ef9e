// Quest groups: numbered sets of characters (by their unique ids) that a quest handles as one.
// The program hears when the last member of a group dies.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace w9 {

class TextReader;
class TextStream;

struct QuestGroup {
    static constexpr int Killed = 7;
    static constexpr int TakenOut = 8;

    int Id = 0;
    std::vector<std::int32_t> Members;  // unique character ids
    int CurrentState = -1;
};

class QuestGroupList {
public:
    // A new empty group at the head of the list; its id counts every group ever created.
    QuestGroup& NewGroup();
    QuestGroup* Find(int id);
    // The first group in list order that holds the character.
    QuestGroup* FindGroupOf(std::int32_t member);
    // Puts the character at the head of the group's members, taking it out of any other group
    // first, so that a character is in one group at most.
    void Add(int id, std::int32_t member);
    // Whether the character was a member.
    bool Remove(int id, std::int32_t member);
    void Delete(int id);
    // Takes the first occurrence out; posts "Quest group killed %d" when that empties a group
    // not taken out of the world, and deletes the group.
    void OnMemberDeath(std::int32_t member, const std::function<void(const std::string&)>& post);
    void Free();
    const std::list<QuestGroup>& Groups() const { return m_Groups; }
    int NextId() const { return m_NextId; }

    void Save(TextStream& out) const;
    void Load(TextReader& in);

private:
    std::list<QuestGroup> m_Groups;  // newest first
    int m_NextId = 0;
};

// The world's quest groups.
QuestGroupList& QuestGroups();

// A member died or left its sector; the quest program hears of a group that is gone.
void OnQuestGroupMemberDeath(std::int32_t gumid);
// Pairwise attitudes between every member of the two groups (both must exist), then the sides
// are regrouped.
void SetQuestGroupsAttitude(int first, int second, int relation);
// The same between one character and every member of a group.
void SetMonsterQuestGroupAttitude(std::int32_t gumid, int group, int relation);

// A new group made from a group file on a new computer side: its members take the quest side,
// the relation towards the player's side and the side type; then the sides are regrouped. An
// empty file name makes an empty group. The group's id, or -1 without a level, for a path that
// leaves the game folder and when no side is left.
int SpawnQuestGroupFromFile(std::string_view fileName, int sideCode, int relationToPlayer,
                            int sideType);
// More characters from a group file for an existing group, on a new computer side: they take
// the quest side, attitudes and side types of the group's first member. The group's id, or -1
// when the group or its first member is missing, for a bad path and when no side is left.
int SpawnIntoQuestGroup(std::string_view fileName, int group);
// A new group on a new computer side from the guard places of the loaded sector: the per cent
// of them (at least one), chosen at random, each makes the character it names for the side
// code, standing on it and facing its target. They take the side code as quest side and become
// one AI group; then the sides are regrouped. The group's id, or -1 without a level or when no
// side is left.
int SpawnQuestGroupAtSectorPoints(int sideCode, int percentage);

}  // namespace w9
