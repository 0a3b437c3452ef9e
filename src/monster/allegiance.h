// Whom a character belongs to: its side in the game, its quest side and its own attitudes to the
// quest sides, and whether this machine runs it.
#pragma once

#include <array>
#include <cstdint>

namespace w9 {

class Monster;

// The quest sides (stored codes).
enum class GlobalSide : int {
    Player = 1001,
    Civilian = 1002,
    Merc = 1003,
    Side4 = 1004,
    Side5 = 1005,
    Side6 = 1006,
    Side7 = 1007,
};
inline constexpr int GlobalSideCount = 7;

// Stored values of a relation; None only in the attitudes of a fresh character.
enum class Relation : std::uint8_t { Friend = 0, Enemy = 1, Neutral = 2, None = 3 };

// How the regrouping of the level's sides treats a character: grouped by its relations, one
// shared side for all peaceful characters, one for the third kind.
inline constexpr int FightingSideType = 1;
inline constexpr int PeacefulSideType = 2;
inline constexpr int ThirdSideType = 3;

// A side index that names no side.
inline constexpr int NoSide = 64;
inline constexpr int MaxSides = 16;

// The relation of one side toward another; a side is its own friend.
Relation RelationBetweenSides(int from, int toward);

class MonsterAllegiance {
public:
    MonsterAllegiance();

    int SideIndex() const { return m_SideIndex; }
    void SetSideIndex(int side) { m_SideIndex = side; }
    bool HasSide() const { return m_SideIndex != NoSide; }
    // Whether this machine simulates the character: no network game or a local one, the local
    // side, or on the server a computer side.
    bool IsRunHere() const;
    // The character's side is run by the computer.
    bool IsComputerSide() const;
    bool IsLocalSide() const;
    // In a network game: the local side regards this character's side as a friend.
    bool IsFriendOfLocalSide() const;
    // The relation of this character's side toward the other's.
    Relation RelationToward(const Monster& other) const;
    bool SeesAsEnemy(const Monster& other) const {
        return RelationToward(other) == Relation::Enemy;
    }
    // A neutral character that was attacked or warned turns against the attacker's side.
    void ProvokeNeutral(const Monster& attacker);
    // Leaves the side: the queue and weapon go down, the selection passes on, and the quests
    // hear when no enemy is left.
    void DetachFromSide(bool notifyStrategy = true);
    // The side last left, NoSide while the character never left one: a fallen mercenary keeps
    // his place in the squad's numbering by it.
    int FormerSideIndex() const { return m_FormerSideIndex; }
    void SetFormerSideIndex(int side) { m_FormerSideIndex = side; }

    GlobalSide QuestSide() const { return m_QuestSide; }
    GlobalSide SetQuestSide(GlobalSide side);
    Relation AttitudeTo(GlobalSide side) const;
    void SetAttitudeToSide(GlobalSide side, Relation relation);
    // Attacked by the player's side: a roster character of the mercenaries' quest side, or one
    // flagged as a character with a side, remembers for an hour of game time how it saw the
    // player's side, and then goes back to that.
    void StartTemporaryPlayerAttitude();
    // Nothing while no attitude is kept.
    void RestorePlayerAttitude();
    bool HasTemporaryPlayerAttitude() const { return m_TempPlayerAttitude != Relation::None; }
    // Counts down the pending and the temporary attitude; run first in a frame.
    void UpdatePendingAttitude(float step);

    int SideType() const { return m_SideType; }
    void SetSideType(int type) { m_SideType = type; }
    int InitialSideType() const { return m_InitialSideType; }
    void SetInitialSideType(int type) { m_InitialSideType = type; }
    const std::array<Relation, GlobalSideCount>& SideAttitudes() const { return m_Attitudes; }
    void SetSideAttitudes(const std::array<Relation, GlobalSideCount>& attitudes) {
        m_Attitudes = attitudes;
    }
    int AssignedToGroup() const { return m_AssignedToGroup; }
    void SetAssignedToGroup(int group) { m_AssignedToGroup = group; }
    bool TempNpc = false;
    bool IsNpcWithSide = false;
    bool ReactsToAttack = true;
    // 2 while a character that watches the player's side has not yet turned hostile.
    int AttitudeState = 0;

private:
    std::array<Relation, GlobalSideCount> m_Attitudes;
    GlobalSide m_QuestSide = GlobalSide::Civilian;
    int m_SideIndex = NoSide;
    int m_FormerSideIndex = NoSide;
    int m_SideType = 1;
    int m_InitialSideType = 1;
    int m_AssignedToGroup = -1;
    float m_TempPlayerAttitudeTime = -1.0f;
    Relation m_TempPlayerAttitude = Relation::None;
    float m_PendingAttitudeDelay = -1.0f;
    Relation m_PendingAttitude = Relation::None;
};

}  // namespace w9
