#include "monster/monster_registry.h"

#include "character_fixture.h"
#include "monster/character_passes.h"

namespace w9 {
namespace {

class RegistryTest : public CharacterTest {};

TEST_F(RegistryTest, CharactersGetRunningIdsAndTheirModelFolder) {
    Monster& first = Make();
    Monster& second = m_Registry->Create({}, "MONSTERS\\Soldier.ACT", true);
    EXPECT_EQ(second.Id().Value, first.Id().Value + 1);
    EXPECT_EQ(first.ModelName(), "monsters\\soldier.act");
    EXPECT_EQ(second.ModelName(), "monsters\\soldier.act");
    EXPECT_EQ(m_Registry->Find(first.Id()), &first);
    EXPECT_EQ(m_Registry->Find(MonsterId{}), nullptr);
}

TEST_F(RegistryTest, ADeletedCharacterIsGoneAtOnceAndFreedBetweenFrames) {
    Monster& walker = Make();
    MonsterId id = walker.Id();
    walker.EnqueueActions(List({Move({}, {0, 0, 4}, 2)}));
    UpdateCharacters(0.5f, 0.5f);
    ExpectNear(walker.Position(), {0, 0, 1});

    m_Registry->RequestDelete(id);
    EXPECT_EQ(m_Registry->Find(id), nullptr);
    EXPECT_TRUE(m_Registry->IsDeletePending(id));
    EXPECT_EQ(walker.Actions().size(), 1u);  // still whole until the frame is over
    UpdateCharacters(0.5f, 0.5f);
    EXPECT_FALSE(m_Registry->IsDeletePending(id));
    EXPECT_EQ(m_Registry->Count(), 0u);
}

TEST_F(RegistryTest, ASavedIdIsTakenBackAndNewIdsFollowIt) {
    Monster& loaded = Make();
    Monster& other = Make();
    EXPECT_FALSE(m_Registry->Renumber(loaded, other.Id()));
    EXPECT_TRUE(m_Registry->Renumber(loaded, MonsterId{40}));
    EXPECT_EQ(m_Registry->Find(MonsterId{40}), &loaded);
    EXPECT_EQ(Make().Id().Value, 41);

    // A save's id near the integer limit would leave no id for the characters made later.
    for (std::int32_t id : {2147483647, 1 << 30}) {
        EXPECT_FALSE(m_Registry->Renumber(loaded, MonsterId{id}));
        EXPECT_EQ(m_Registry->Find(MonsterId{40}), &loaded);
    }
    EXPECT_TRUE(m_Registry->Renumber(loaded, MonsterId{(1 << 30) - 1}));
    EXPECT_EQ(Make().Id().Value, 1 << 30);
}

}  // namespace
}  // namespace w9
