#include "quest/attitude_list.h"

#include <algorithm>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {
namespace {

// With this many sides a rebuild runs at once even inside a batch.
constexpr int DeferredSideLimit = 15;

bool Names(const AttitudeRecord& record, std::int32_t a, std::int32_t b) {
    return (record.Gumid1 == a && record.Gumid2 == b) || (record.Gumid1 == b && record.Gumid2 == a);
}

}  // namespace

void AttitudeList::SetAttitude(std::int32_t gumid1, std::int32_t gumid2, Relation relation) {
    if (gumid1 == gumid2) return;
    if (relation == Relation::Enemy) {
        for (std::int32_t gumid : {gumid1, gumid2}) {
            Monster* character = FindMonsterById(MonsterId{gumid}, true);
            if (character && character->SideType() == PeacefulSideType) {
                character->SetSideType(FightingSideType);
            }
        }
    }
    auto found = std::find_if(m_Records.begin(), m_Records.end(),
                              [&](const AttitudeRecord& r) { return Names(r, gumid1, gumid2); });
    if (found != m_Records.end()) {
        found->Att = relation;
    } else {
        m_Records.push_front({gumid1, gumid2, relation});
    }
}

Relation AttitudeList::GetAttitude(std::int32_t gumid1, std::int32_t gumid2) const {
    if (gumid1 == gumid2) return Relation::Friend;
    auto found = std::find_if(m_Records.begin(), m_Records.end(),
                              [&](const AttitudeRecord& r) { return Names(r, gumid1, gumid2); });
    return found != m_Records.end() ? found->Att : Relation::None;
}

std::optional<Relation> AttitudeList::DefinedAttitude(std::int32_t gumid1,
                                                      std::int32_t gumid2) const {
    for (const AttitudeRecord& r : m_Records) {
        if (Names(r, gumid1, gumid2) && r.Att != Relation::None) return r.Att;
    }
    return std::nullopt;
}

void AttitudeList::RemoveMonster(std::int32_t gumid) {
    m_Records.remove_if(
        [&](const AttitudeRecord& r) { return r.Gumid1 == gumid || r.Gumid2 == gumid; });
}

void AttitudeList::InheritFromGumidZero(std::int32_t gumid) {
    std::list<AttitudeRecord> inherited;
    for (const AttitudeRecord& r : m_Records) {
        if (r.Gumid1 == 0) inherited.push_front({gumid, r.Gumid2, r.Att});
        if (r.Gumid2 == 0) inherited.push_front({gumid, r.Gumid1, r.Att});
    }
    m_Records.splice(m_Records.begin(), inherited);
}

void AttitudeList::BeginRelationBatch() {
    if (++m_BatchDepth == 1) m_PendingRebuilds = 0;
}

void AttitudeList::EndRelationBatch() {
    int depth = m_BatchDepth--;
    if (depth > 1 && m_BatchDepth >= 0) return;
    m_BatchDepth = 0;
    if (m_PendingRebuilds > 0) RebuildTeams();
}

bool AttitudeList::DeferRebuild(int sideCount) {
    if (m_BatchDepth <= 0 || sideCount >= DeferredSideLimit) return false;
    ++m_PendingRebuilds;
    return true;
}

void AttitudeList::Write(TextStream& out) const {
    out.WriteKeyword("Count", false);
    out.WriteInt(static_cast<int>(m_Records.size()));
    out.WriteNewLine();
    for (const AttitudeRecord& r : m_Records) {
        out.WriteKeyword("GUMID1", false);
        out.WriteInt(r.Gumid1);
        out.WriteKeyword("GUMID2", false);
        out.WriteInt(r.Gumid2);
        out.WriteKeyword("Att", false);
        out.WriteInt(static_cast<int>(r.Att));
        out.WriteNewLine();
    }
}

void AttitudeList::Read(TextReader& in) {
    Clear();
    in.SkipKeyword("Count");
    int count = in.GetInt();
    for (int i = 0; i < count && !in.IsAtEnd(); ++i) {
        AttitudeRecord r;
        in.SkipKeyword("GUMID1");
        r.Gumid1 = in.GetInt();
        in.SkipKeyword("GUMID2");
        r.Gumid2 = in.GetInt();
        in.SkipKeyword("Att");
        r.Att = static_cast<Relation>(std::clamp(in.GetInt(), 0, 3));
        if (in.IsAtEnd()) break;
        m_Records.push_front(r);
    }
}

void RebuildTeams() {
    AttitudeList& list = Attitudes();
    if (list.DeferRebuild(LevelSideCount())) return;
    list.RebuildDone();
    RegroupLevelSides();
}

}  // namespace w9
