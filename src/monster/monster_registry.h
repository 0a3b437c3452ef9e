// The owner of every character by id. Sides, corpses and the roster only list ids; a character
// asked to be deleted stays until the frame is over, so that whoever walks the characters in the
// frame never meets a freed one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/math/random.h"
#include "core/math/vector.h"
#include "monster/perception/squad_member_table.h"
#include "world/monster_id.h"

namespace w9 {

class Monster;

class MonsterRegistry {
public:
    MonsterRegistry();
    ~MonsterRegistry();
    MonsterRegistry(const MonsterRegistry&) = delete;
    MonsterRegistry& operator=(const MonsterRegistry&) = delete;

    // A new character with the next free id.
    Monster& Create(const Vector3& position, std::string_view modelName, bool nameOnly = false);
    // The character, or null for none, an unknown id or one deleted.
    Monster* Find(MonsterId id) const;
    // The ids in the order the characters were made: a snapshot that stays valid while
    // characters are made and deleted.
    std::vector<MonsterId> Ids() const;
    std::size_t Count() const { return m_Order.size(); }
    // The characters in the order they were made, for a walk that makes and deletes none.
    const std::vector<Monster*>& InOrder() const { return m_Ordered; }

    // The character is deleted between frames; from now on it is not found.
    void RequestDelete(MonsterId id);
    bool IsDeletePending(MonsterId id) const;
    // Between frames: frees the characters asked to be deleted.
    void DeleteRequested();
    // Frees every character at once.
    void Clear();

    // Saved ids lie below this: the ids above it stay free for the characters made after the
    // one of the highest id, whatever a save says.
    static constexpr std::int32_t MaxSavedId = 1 << 30;
    // Gives the character the id it was saved with; false when another character has it or the
    // id is not below MaxSavedId.
    bool Renumber(Monster& character, MonsterId id);
    // The sight-line cache of the side members.
    SquadMemberTable& SightPairs() { return m_SightPairs; }

    // The dead whose bodies stay in the level, in the order they died.
    const std::vector<MonsterId>& Corpses() const { return m_Corpses; }
    bool IsCorpse(MonsterId id) const;
    void AddCorpse(MonsterId id);
    void RemoveCorpse(MonsterId id);

    // The id the next new character gets ("NextGUMID" in saves).
    MonsterId NextId() const { return m_NextId; }
    void SetNextId(MonsterId id) { m_NextId = id; }

    // What the characters share, which outlasts a clearing of the characters. The player's main
    // character is held by id, so that one that died or left the level resolves to none.
    MonsterId MainSelected;
    // Set when the player changes the main selection; the main portrait flashes while it is.
    bool PortraitFlash = false;
    // Enemy deaths still to come during which the player's side gets help with its shots.
    int BeginnerBonusKills = 0;
    // The feet alternate from one step heard to the next, whoever makes it.
    bool RightFoot = false;
    // Where a spent case falls changes nothing in the game, so its draws come from a generator
    // of its own: a fight with the same seed goes the same way whatever the cases do.
    Random CaseRandom{SpentCaseSeed};
    static constexpr std::uint32_t SpentCaseSeed = 0x5CA5E;

private:
    // Sets the character of a small id in the flat table (null takes it out).
    void SetInTable(MonsterId id, Monster* character);

    std::unordered_map<MonsterId, std::unique_ptr<Monster>> m_Characters;
    // The characters by id for the ids below TableLimit, so that the many look-ups of a frame
    // cost no hashing; larger ids are only in the map.
    static constexpr std::int32_t TableLimit = 1 << 16;
    std::vector<Monster*> m_ById;
    std::vector<MonsterId> m_Order;
    std::vector<Monster*> m_Ordered;  // the characters of m_Order, in the same order
    std::vector<MonsterId> m_Corpses;
    std::vector<std::unique_ptr<Monster>> m_Deleted;
    MonsterId m_NextId{0};
    SquadMemberTable m_SightPairs;
};

// The characters of the level in side order, and in the order they joined within a side; the
// characters without a side come last.
std::vector<Monster*> CharactersInSideOrder();

// The living characters of a side, in the order they were made.
std::vector<MonsterId> MembersOfSide(int side);

// The first character of that exact name, corpses included; none for an empty name.
Monster* FindMonsterByName(std::string_view name);

// The installed registry, or null between games and in tests that install none.
MonsterRegistry* Characters();
// The character of an id, or null. Corpses are found only when asked.
Monster* FindMonsterById(MonsterId id, bool includeCorpses = false);

}  // namespace w9
