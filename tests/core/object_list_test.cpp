#include "core/base/object_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/base/pointer_list.h"

namespace w9 {
namespace {

struct Thing {
    int Id;
};

// A list of things 0 to count - 1, in order.
class ObjectListTest : public ::testing::Test {
protected:
    void Fill(int count) {
        for (int i = 0; i < count; ++i) m_Things.push_back(std::make_unique<Thing>(Thing{i}));
        for (auto& thing : m_Things) m_List.Append(thing.get());
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (Thing* thing : std::as_const(m_List)) ids.push_back(thing->Id);
        return ids;
    }
    Thing* At(int i) { return m_Things[i].get(); }

    std::vector<std::unique_ptr<Thing>> m_Things;
    ObjectList<Thing> m_List;
};

TEST_F(ObjectListTest, RemovalRelinksHeadMiddleAndTail) {
    Fill(4);
    m_List.Remove(At(3));
    EXPECT_EQ(m_List.Back(), At(2));
    m_List.Remove(At(0));
    EXPECT_EQ(m_List.Front(), At(1));
    m_List.Remove(At(0));  // absent: nothing happens
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
    m_List.Append(At(3));
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3}));
    m_List.Remove(At(1));
    m_List.Remove(At(2));
    m_List.Remove(At(3));
    EXPECT_EQ(m_List.Count(), 0);
    EXPECT_EQ(m_List.Front(), nullptr);
    EXPECT_EQ(m_List.Back(), nullptr);
    m_List.Append(At(0));
    EXPECT_EQ(Ids(), (std::vector<int>{0}));
}

TEST_F(ObjectListTest, IteratorOnARemovedNodeMovesToItsSuccessor) {
    Fill(3);
    ObjectList<Thing>::Iterator onFirst(m_List);
    ObjectList<Thing>::Iterator onSecond(m_List);
    onSecond.Next();
    m_List.Remove(At(0));
    EXPECT_EQ(onFirst.Get(), At(1));
    EXPECT_FALSE(onFirst.WasStepped());
    EXPECT_EQ(onSecond.Get(), At(1));
    EXPECT_TRUE(onSecond.WasStepped());
    // The moved iterator does not step again: it still has element 1 to visit.
    onFirst.Next();
    EXPECT_EQ(onFirst.Get(), At(1));
    onFirst.Next();
    EXPECT_EQ(onFirst.Get(), At(2));
}

// Every removal pattern, with many iterators walking at once (more than any fixed number of slots
// would hold): each walker must see every element that was still in the list when it got there,
// exactly once, and never a removed one.
TEST_F(ObjectListTest, EveryWalkerVisitsEachRemainingElementOnce) {
    constexpr int Count = 12;
    constexpr int Walkers = 20;
    Fill(Count);
    std::vector<std::optional<ObjectList<Thing>::Iterator>> walkers;
    std::vector<std::vector<int>> seen(Walkers);
    for (int w = 0; w < Walkers; ++w) walkers.emplace_back(m_List);
    std::set<int> removed;
    // Walker w removes the element it stands on whenever (step + w) % 3 == 0.
    for (int step = 0; step < 3 * Count; ++step) {
        for (int w = 0; w < Walkers; ++w) {
            auto& it = *walkers[w];
            if (it.AtEnd()) continue;
            Thing* thing = it.Get();
            ASSERT_EQ(removed.count(thing->Id), 0u);
            seen[w].push_back(thing->Id);
            if ((step + w) % 3 == 0) {
                m_List.Remove(thing);
                removed.insert(thing->Id);
            }
            it.Next();
        }
    }
    for (int w = 0; w < Walkers; ++w) {
        EXPECT_TRUE(walkers[w]->AtEnd());
        std::vector<int> ids = seen[w];
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end())) << w;
        EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size()) << w;
    }
    // An element that nobody removed was seen by every walker.
    for (int id = 0; id < Count; ++id) {
        if (removed.count(id)) continue;
        for (int w = 0; w < Walkers; ++w) {
            EXPECT_EQ(std::count(seen[w].begin(), seen[w].end(), id), 1) << id << " " << w;
        }
    }
    EXPECT_EQ(m_List.Count(), Count - static_cast<int>(removed.size()));
}

TEST_F(ObjectListTest, RemovingTheCurrentElementInTheLoopVisitsTheRest) {
    Fill(6);
    std::vector<int> visited;
    for (ObjectList<Thing>::Iterator it(m_List); !it.AtEnd(); it.Next()) {
        Thing* thing = it.Get();
        visited.push_back(thing->Id);
        if (thing->Id % 2 == 0) m_List.Remove(thing);
        if (thing->Id == 1) m_List.Remove(At(3));  // a later one, not under the iterator
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 4, 5}));
    EXPECT_EQ(Ids(), (std::vector<int>{1, 5}));
}

TEST_F(ObjectListTest, RangeForIsASafeWalk) {
    Fill(5);
    std::vector<int> visited;
    for (Thing* thing : m_List) {
        visited.push_back(thing->Id);
        m_List.Remove(thing);
        if (thing->Id == 2) m_List.Remove(At(3));
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 4}));
    EXPECT_TRUE(m_List.IsEmpty());
}

TEST_F(ObjectListTest, CopiesRegisterAndAssignmentMovesBetweenLists) {
    Fill(3);
    ObjectList<Thing> other;
    Thing extra{99};
    other.Append(&extra);
    ObjectList<Thing>::Iterator original(m_List);
    ObjectList<Thing>::Iterator copy(original);
    ObjectList<Thing>::Iterator elsewhere(other);
    elsewhere = original;
    m_List.Remove(At(0));
    EXPECT_EQ(copy.Get(), At(1));
    EXPECT_EQ(elsewhere.Get(), At(1));
    other.Remove(&extra);  // elsewhere left `other`: a removal there does not touch it
    EXPECT_EQ(elsewhere.Get(), At(1));
}

TEST_F(ObjectListTest, DeleteAllDetachesIterators) {
    Fill(2);
    ObjectList<Thing>::Iterator it(m_List);
    m_List.DeleteAll();
    EXPECT_TRUE(it.AtEnd());
    EXPECT_FALSE(it.IsAttached());
    EXPECT_EQ(m_List.Count(), 0);
}

TEST(ObjectList, IteratorOutlivingItsListIsDetached) {
    std::optional<ObjectList<Thing>::Iterator> it;
    Thing thing{1};
    {
        ObjectList<Thing> list;
        list.Append(&thing);
        it.emplace(list);
    }
    EXPECT_FALSE(it->IsAttached());
    EXPECT_TRUE(it->AtEnd());
}

TEST(ObjectList, RemoveHookRunsWhetherOrNotTheObjectWasThere) {
    ObjectList<Thing> list;
    Thing a{1}, b{2};
    list.Append(&a);
    int calls = 0;
    list.OnRemove([&] { ++calls; });
    list.Remove(&b);
    list.Remove(&a);
    EXPECT_EQ(calls, 2);
}

TEST(OwningObjectList, HandsBackRemovedObjectsAndDestroysTheRest) {
    struct Counted {
        explicit Counted(int& alive) : Alive(alive) { ++Alive; }
        ~Counted() { --Alive; }
        int& Alive;
    };
    int alive = 0;
    {
        OwningObjectList<Counted> list;
        for (int i = 0; i < 3; ++i) list.Append(std::make_unique<Counted>(alive));
        Counted* first = list.Front();
        std::unique_ptr<Counted> taken = list.Remove(first);
        EXPECT_EQ(taken.get(), first);
        EXPECT_EQ(alive, 3);
        taken.reset();
        EXPECT_EQ(alive, 2);
        EXPECT_EQ(list.Remove(first), nullptr);
    }
    EXPECT_EQ(alive, 0);
}

TEST(PointerList, AppendPrependRemove) {
    int a = 1, b = 2, c = 3;
    PointerList<int> list;
    list.Append(&b);
    list.Prepend(&a);
    list.Append(&c);
    EXPECT_TRUE(list.Remove(&c));
    EXPECT_FALSE(list.Remove(&c));
    list.Append(&c);
    std::vector<int> values;
    for (int* p : list) values.push_back(*p);
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(list.Contains(&b));
    PointerList<int> moved(std::move(list));
    EXPECT_EQ(moved.Count(), 3);
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace w9
