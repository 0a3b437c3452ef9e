#include "ai/squad_ai_save.h"

#include "ai/ai_fixture.h"

namespace w9 {
namespace {

class SquadAiSaveTest : public AiTest {};

TEST_F(SquadAiSaveTest, TheSectionReadAndWrittenAgainIsTheSame) {
    Monster& dead = Make({4, 0, 5});
    m_Ai->Warnings.push_front(GlobalWarning{2, 1, {1, 0, 1}, {9, 0, 9}, {9, 0, -9}, 0.5f});
    m_Ai->Warnings.push_front(GlobalWarning{1, 3, {0, 0, 0}, {2, 0, 2}, {2, 0, 2}, 4});
    m_Ai->UnknownDeads.emplace_front(3, dead.Id()).Timer = 0.75f;
    std::string first = Written([](TextStream& s) { SaveSquadAi(s); });
    TextReader reader = TextReader::OverMemory(first);
    LoadSquadAi(reader, false);
    ASSERT_EQ(m_Ai->Warnings.size(), 2u);
    EXPECT_EQ(m_Ai->Warnings.front().Kind, 1);
    ASSERT_EQ(m_Ai->UnknownDeads.size(), 1u);
    EXPECT_EQ(m_Ai->UnknownDeads.front().Character, dead.Id());
    EXPECT_EQ(m_Ai->UnknownDeads.front().Role, 3);
    std::string second = Written([](TextStream& s) { SaveSquadAi(s); });
    EXPECT_EQ(second, first);
}

TEST_F(SquadAiSaveTest, AWarningWithoutItsSecondPointEndsAtItsPointAndAGoneDeadIsSkipped) {
    std::string text =
        "AISection ForceCheckPointAfterAttack Groups\n"
        "GlobalWarning 2 1 0 0 0 5 0 5 3\n"
        "UnknownDeads SL_MOD si 2 50 0 50 1\n";
    TextReader reader = TextReader::OverMemory(text);
    LoadSquadAi(reader, false);
    ASSERT_EQ(m_Ai->Warnings.size(), 1u);
    ExpectNear(m_Ai->Warnings.front().SecondPoint, {5, 0, 5});
    EXPECT_FLOAT_EQ(m_Ai->Warnings.front().Time, 3);
    EXPECT_TRUE(m_Ai->UnknownDeads.empty());
}

TEST_F(SquadAiSaveTest, TheGroupsOnlyLoadStopsAtTheEndWithoutAGroupsBlock) {
    m_Ai->Warnings.push_front(GlobalWarning{1, 0, {}, {}, {}, 2});
    TextReader reader = TextReader::OverMemory("AISection Side Side Nothing here");
    LoadSquadAi(reader, true);
    EXPECT_TRUE(m_Ai->Warnings.empty());
}

}  // namespace
}  // namespace w9
