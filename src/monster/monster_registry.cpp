#include "monster/monster_registry.h"

#include <algorithm>

#include "core/base/installed.h"
#include "monster/monster.h"

namespace w9 {

MonsterRegistry::MonsterRegistry() = default;
MonsterRegistry::~MonsterRegistry() { Clear(); }

Monster& MonsterRegistry::Create(const Vector3& position, std::string_view modelName,
                                 bool nameOnly) {
    while (m_Characters.contains(m_NextId)) m_NextId = MonsterId{m_NextId.Value + 1};
    MonsterId id = m_NextId;
    m_NextId = MonsterId{id.Value + 1};
    auto character = std::make_unique<Monster>(id, position, modelName, nameOnly);
    Monster& made = *character;
    m_Characters.emplace(id, std::move(character));
    m_Order.push_back(id);
    m_Ordered.push_back(&made);
    SetInTable(id, &made);
    return made;
}

void MonsterRegistry::SetInTable(MonsterId id, Monster* character) {
    if (id.Value < 0 || id.Value >= TableLimit) return;
    std::size_t at = std::size_t(id.Value);
    if (at >= m_ById.size()) {
        if (!character) return;
        m_ById.resize(at + 1, nullptr);
    }
    m_ById[at] = character;
}

Monster* MonsterRegistry::Find(MonsterId id) const {
    if (!id) return nullptr;
    if (id.Value >= 0 && id.Value < TableLimit) {
        std::size_t at = std::size_t(id.Value);
        return at < m_ById.size() ? m_ById[at] : nullptr;
    }
    auto found = m_Characters.find(id);
    return found == m_Characters.end() ? nullptr : found->second.get();
}

std::vector<MonsterId> MonsterRegistry::Ids() const { return m_Order; }

void MonsterRegistry::RequestDelete(MonsterId id) {
    auto found = m_Characters.find(id);
    if (found == m_Characters.end()) return;
    std::erase(m_Ordered, found->second.get());
    SetInTable(id, nullptr);
    m_Deleted.push_back(std::move(found->second));
    m_Characters.erase(found);
    std::erase(m_Order, id);
    std::erase(m_Corpses, id);
}

bool MonsterRegistry::IsCorpse(MonsterId id) const {
    return std::find(m_Corpses.begin(), m_Corpses.end(), id) != m_Corpses.end();
}

void MonsterRegistry::AddCorpse(MonsterId id) {
    if (!IsCorpse(id)) m_Corpses.push_back(id);
}

void MonsterRegistry::RemoveCorpse(MonsterId id) { std::erase(m_Corpses, id); }

bool MonsterRegistry::IsDeletePending(MonsterId id) const {
    return std::any_of(m_Deleted.begin(), m_Deleted.end(),
                       [id](const std::unique_ptr<Monster>& m) { return m->Id() == id; });
}

void MonsterRegistry::DeleteRequested() {
    // A character freed here may ask for others to go (the ones it carried); they wait for the
    // next call.
    std::vector<std::unique_ptr<Monster>> deleted = std::move(m_Deleted);
    m_Deleted.clear();
    deleted.clear();
}

void MonsterRegistry::Clear() {
    for (MonsterId id : Ids()) RequestDelete(id);
    while (!m_Deleted.empty()) DeleteRequested();
}

bool MonsterRegistry::Renumber(Monster& character, MonsterId id) {
    if (character.Id() == id) return true;
    if (!id || id.Value >= MaxSavedId || m_Characters.contains(id)) return false;
    auto found = m_Characters.find(character.Id());
    if (found == m_Characters.end()) return false;
    std::unique_ptr<Monster> owned = std::move(found->second);
    m_Characters.erase(found);
    std::replace(m_Order.begin(), m_Order.end(), character.Id(), id);
    std::replace(m_Corpses.begin(), m_Corpses.end(), character.Id(), id);
    SetInTable(character.Id(), nullptr);
    character.m_Id = id;
    SetInTable(id, &character);
    m_Characters.emplace(id, std::move(owned));
    if (id.Value >= m_NextId.Value) m_NextId = MonsterId{id.Value + 1};
    return true;
}

std::vector<MonsterId> MembersOfSide(int side) {
    std::vector<MonsterId> members;
    MonsterRegistry* registry = Characters();
    if (!registry) return members;
    for (const Monster* character : registry->InOrder())
        if (character->SideIndex() == side && !registry->IsCorpse(character->Id()))
            members.push_back(character->Id());
    return members;
}

std::vector<Monster*> CharactersInSideOrder() {
    std::vector<Monster*> characters;
    MonsterRegistry* registry = Characters();
    if (!registry) return characters;
    characters = registry->InOrder();
    auto bySide = [](const Monster* a, const Monster* b) {
        return a->SideIndex() < b->SideIndex();
    };
    // Most often the characters were made side by side and are in order already.
    if (!std::is_sorted(characters.begin(), characters.end(), bySide))
        std::stable_sort(characters.begin(), characters.end(), bySide);
    return characters;
}

MonsterRegistry* Characters() { return Installed<MonsterRegistry>::Find(); }

Monster* FindMonsterByName(std::string_view name) {
    if (name.empty()) return nullptr;
    for (Monster* character : CharactersInSideOrder())
        if (character->Name() == name) return character;
    return nullptr;
}

Monster* FindMonsterById(MonsterId id, bool includeCorpses) {
    MonsterRegistry* registry = Characters();
    Monster* found = registry ? registry->Find(id) : nullptr;
    if (found && found->IsDead() && !includeCorpses) return nullptr;
    return found;
}

}  // namespace w9
