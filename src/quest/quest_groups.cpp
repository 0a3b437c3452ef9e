#include "quest/quest_groups.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "quest/attitude_list.h"
#include "quest/quest_events.h"

namespace w9 {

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

void QuestGroupList::Add(int id, std::int32_t member) {
    QuestGroup* target = Find(id);
    if (!target) return;
    for (QuestGroup& group : m_Groups) std::erase(group.Members, member);
    target->Members.push_back(member);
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

QuestGroupList& QuestGroups() {
    static QuestGroupList groups;
    return groups;
}

void OnQuestGroupMemberDeath(std::int32_t gumid) {
    QuestGroups().OnMemberDeath(gumid, [](const std::string& text) { PostQuestEvent(text); });
}

namespace {

bool IsRelation(int relation) { return relation >= 0 && relation <= 3; }

}  // namespace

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

int CreateQuestGroup() { return QuestGroups().NewGroup().Id; }
void AddToQuestGroup(int group, int character) { QuestGroups().Add(group, character); }

}  // namespace w9
