#include "ai/orders/character_order.h"

#include <vector>

#include "ai/ai_fixture.h"

namespace w9 {
namespace {

// The updates that the tests give orders: a log of what ran, busy or done.
std::vector<int> g_Ran;
bool Busy(Monster&, CharacterOrder& order, int, Random&) {
    g_Ran.push_back(int(order.Type));
    return true;
}
bool Done(Monster&, CharacterOrder& order, int, Random&) {
    g_Ran.push_back(int(order.Type));
    return false;
}

class OrderTest : public AiTest {
protected:
    void SetUp() override { g_Ran.clear(); }
    static CharacterOrder& Push(OrderList& list, int type,
                                bool (*update)(Monster&, CharacterOrder&, int, Random&),
                                OrderData data = {}) {
        CharacterOrder& order = PushOrder(list, CharacterOrderType(type), {}, std::move(data));
        order.Callbacks.Update = update;
        return order;
    }
};

TEST_F(OrderTest, FinishedOrdersEndAndTheNextStartsInTheSameFrame) {
    Monster& character = Make();
    OrderList list;
    Push(list, 3, Busy);
    Push(list, 2, Done);
    Push(list, 1, Done);
    AiOf(character).OrderTimer = 5;
    EXPECT_TRUE(RunOrders(character, list, 0));
    EXPECT_EQ(g_Ran, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(int(list.front().Type), 3);
}

TEST_F(OrderTest, AListWaitsWhileTheCharacterActsUnlessATimeLimitWithItsFlagLeads) {
    Monster& character = Make();
    character.EnqueueActions(List({Move({}, {0, 0, 4}, 2)}));
    AiOf(character).OrderTimer = 5;
    struct Case {
        int head;
        int flag;
        bool runs;
    };
    for (Case c : {Case{27, 1, true}, Case{27, 0, false}, Case{1, 1, false}}) {
        g_Ran.clear();
        OrderList list;
        Push(list, c.head, Busy, std::int32_t(c.flag));
        EXPECT_EQ(RunOrders(character, list, 0), c.runs) << c.head << " " << c.flag;
        EXPECT_EQ(g_Ran.size(), c.runs ? 1u : 0u);
    }
    OrderList empty;
    EXPECT_FALSE(RunOrders(character, empty, 0));
}

TEST_F(OrderTest, AnIdleCharacterReviewsItsWeaponsWhenTheOrderTimerRunsOut) {
    Monster& character = Make();
    OrderList list;
    Push(list, 1, Busy);
    AiOf(character).OrderTimer = 0;
    // The review takes the frame: no order runs in it, and the next review is 3 to 11 s away.
    EXPECT_TRUE(RunOrders(character, list, 0));
    EXPECT_TRUE(g_Ran.empty());
    EXPECT_GE(AiOf(character).OrderTimer, 3);
    EXPECT_LE(AiOf(character).OrderTimer, 11);
    OrderList empty;
    EXPECT_FALSE(RunOrders(character, empty, 0));
    AiOf(character).OrderTimer = 0;
    EXPECT_TRUE(RunOrders(character, empty, 0));
}

TEST_F(OrderTest, AnOrderWithoutUpdateEndsOnItsFirstRun) {
    Monster& character = Make();
    AiOf(character).OrderTimer = 5;
    OrderList list;
    PushOrder(list, CharacterOrderType::Unused10);
    EXPECT_FALSE(RunOrders(character, list, 0));
    EXPECT_TRUE(list.empty());
}

TEST_F(OrderTest, ListsSurviveTheSaveInOrderAndTheReaderStopsAtTheNextKeyword) {
    Monster& target = Make({1, 0, 1});
    OrderList list;
    PushOrder(list, CharacterOrderType::ChangePose, {}, std::int32_t(2));
    PushOrder(list, CharacterOrderType::GoToPoint, {4, 0, -2.5f}, std::int32_t(7));
    PushOrder(list, CharacterOrderType::CautiousAlias26, {1, 2, 3}, std::int32_t(1));
    std::string text = Written([&](TextStream& s) {
        SaveOrderList(s, list);
        s.WriteKeyword("Next");
    });
    TextReader reader = TextReader::OverMemory(text);
    OrderList loaded = LoadOrderList(reader);
    ASSERT_EQ(loaded.size(), 3u);
    auto order = loaded.begin();
    for (const CharacterOrder& original : list) {
        EXPECT_EQ(order->Type, original.Type);
        ExpectNear(order->Position, original.Position);
        EXPECT_EQ(order->Number(), original.Number());
        ++order;
    }
    EXPECT_EQ(reader.ReadWord(), "Next");
    (void)target;
}

TEST_F(OrderTest, CharacterDataIsAnIdAndAGoneCharacterLoadsAsNone) {
    Monster& target = Make();
    Monster& gone = Make();
    OrderData data = target.Id();
    OrderData other = gone.Id();
    std::string text = Written([&](TextStream& s) {
        SaveCharacterData(s, data);
        SaveCharacterData(s, other);
    });
    m_Registry->RequestDelete(gone.Id());
    TextReader reader = TextReader::OverMemory(text);
    EXPECT_EQ(std::get<MonsterId>(LoadCharacterData(reader)), target.Id());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(LoadCharacterData(reader)));
}

}  // namespace
}  // namespace w9
