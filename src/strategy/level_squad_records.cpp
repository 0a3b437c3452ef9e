#include "strategy/level_squad_records.h"

#include <algorithm>

#include "core/base/installed.h"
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

LevelSquadRecords* SquadRecords() { return Installed<LevelSquadRecords>::Find(); }

}  // namespace w9
