// The combat statistics of a character as a facet of the character: its commentator record, its
// remark marks, the kills, deaths, shots, hits, throws and wounds told to it, and its remarks on
// sighting enemies. Every change recomputes its nickname; a member of the local side also counts
// into the campaign's statistics.
#pragma once

#include "monster/stats/commentator.h"
#include "monster/stats/sighting_remarks.h"

namespace w9 {

class Monster;

class CombatStatistics {
public:
    MonsterCommentator& Stats() { return m_Stats; }
    const MonsterCommentator& Stats() const { return m_Stats; }
    RemarkState& Remarks() { return m_Remarks; }
    const RemarkState& Remarks() const { return m_Remarks; }

    // On the killer: the victim died by a kill kind 0..12.
    void RecordKill(const Monster& victim, int kind);
    // On the victim.
    void RecordDeath();
    // Once per trigger pull.
    void RecordShot();
    // For each projectile that reaches a character; one hit per shot is counted.
    void RecordHit(const Monster& victim);
    void RecordThrow();
    // On the victim, after a wound: its newest wound is classed by severity.
    void RecordWound();
    // The character's luck grows by how unlikely an outcome was.
    void AddLuck(float surprise);

    // A member of a side newly sees an enemy.
    void RemarkEnemySighted();

    // Reads the record of a save and recomputes the nickname.
    void LoadStatistics(TextReader& reader);

private:
    void Changed();

    MonsterCommentator m_Stats;
    RemarkState m_Remarks;
};

// The remark timer of the character of that id; nothing once it is gone.
void SightingRemarkTimer(int characterId);

}  // namespace w9
