// Pairwise attitudes between single characters, which win over the global sides' relations, and
// the relation batch that makes many attitude changes regroup the level's sides only once.
#pragma once

#include <cstdint>
#include <list>
#include <optional>

#include "quest/global_sides.h"

namespace w9 {

class TextReader;
class TextStream;

struct AttitudeRecord {
    std::int32_t Gumid1 = 0;
    std::int32_t Gumid2 = 0;
    Relation Att = Relation::None;
};

class AttitudeList {
public:
    // Applies to the pair in either order; nothing for one character with itself. An enemy makes
    // a peaceful character of the pair a fighting one.
    void SetAttitude(std::int32_t gumid1, std::int32_t gumid2, Relation relation);
    Relation GetAttitude(std::int32_t gumid1, std::int32_t gumid2) const;
    // The first record of the pair that holds a relation; none when no record decides.
    std::optional<Relation> DefinedAttitude(std::int32_t gumid1, std::int32_t gumid2) const;
    void RemoveMonster(std::int32_t gumid);
    // Gives the character every attitude that the character of unique id 0 has.
    void InheritFromGumidZero(std::int32_t gumid);
    void Clear() { m_Records.clear(); }
    const std::list<AttitudeRecord>& Records() const { return m_Records; }

    void BeginRelationBatch();
    // Runs one deferred team rebuild when the outermost batch closes.
    void EndRelationBatch();
    // Counts a rebuild into the open batch; true when a batch is open and the sides are few.
    bool DeferRebuild(int sideCount);
    void RebuildDone() { m_BatchDepth = m_PendingRebuilds = 0; }
    int PendingRebuilds() const { return m_PendingRebuilds; }

    void Write(TextStream& out) const;
    void Read(TextReader& in);

private:
    std::list<AttitudeRecord> m_Records;  // newest first
    int m_BatchDepth = 0;
    int m_PendingRebuilds = 0;
};

// The world's attitudes.
AttitudeList& Attitudes();

// Regroups the level's characters into sides by their relations, at once or, inside a relation
// batch, when the batch closes.
void RebuildTeams();
// The regrouping itself, over the sides of the level.
void RegroupLevelSides();
// The number of sides of the level.
int LevelSideCount();

}  // namespace w9
