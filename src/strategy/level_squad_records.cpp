#include "strategy/level_squad_records.h"

#include <algorithm>

#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "quest/quest_events.h"

namespace w9 {

LevelSquadRecord& LevelSquadRecords::FindOrCreate(int key, int object, int character) {
    auto found = std::find_if(m_Records.begin(), m_Records.end(),
                              [&](const auto& r) { return r.Object == object && r.Key == key; });
    if (found == m_Records.end()) {
        LevelSquadRecord record{key, object, -1, m_CurrentSector, {}};
        auto older = std::find_if(m_Records.begin(), m_Records.end(), [&](const auto& r) {
            return r.Key == key && r.Sector == m_CurrentSector;
        });
        record.QuestGroup = older != m_Records.end() ? older->QuestGroup : CreateQuestGroup();
        found = m_Records.insert(m_Records.begin(), std::move(record));
    }
    found->Members.push_back(character);
    AddToQuestGroup(found->QuestGroup, character);
    return *found;
}

void LevelSquadRecords::Save(TextStream& out) const {
    for (const LevelSquadRecord& record : m_Records) {
        out.WriteKeyword("SideID");
        out.WriteInt(record.Object);
        out.WriteKeyword("SquadID");
        out.WriteInt(record.Key);
        out.WriteKeyword("QuestGroupID");
        out.WriteInt(record.QuestGroup);
        out.WriteKeyword("SectorID");
        out.WriteInt(record.Sector);
        out.WriteKeyword("CombatMode");
        out.WriteByte(record.CombatMode ? 1 : 0);
        for (int member : record.Members) {
            out.WriteKeyword("GUMID");
            out.WriteInt(member);
        }
    }
}

void LevelSquadRecords::Load(TextReader& in) {
    m_Records.clear();
    while (in.TestKeyword("SideID")) {
        LevelSquadRecord record;
        record.Object = in.GetInt();
        in.SkipKeyword("SquadID");
        record.Key = in.GetInt();
        in.SkipKeyword("QuestGroupID");
        record.QuestGroup = in.GetInt();
        in.SkipKeyword("SectorID");
        record.Sector = in.GetInt();
        in.SkipKeyword("CombatMode");
        record.CombatMode = in.GetBool();
        while (in.TestKeyword("GUMID")) record.Members.insert(record.Members.begin(), in.GetInt());
        m_Records.insert(m_Records.begin(), std::move(record));
    }
}

LevelSquadRecords* SquadRecords() { return Installed<LevelSquadRecords>::Find(); }

}  // namespace w9
