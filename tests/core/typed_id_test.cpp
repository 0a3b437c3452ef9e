#include "core/base/typed_id.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <unordered_set>

namespace w9 {
namespace {

struct Light {
    int Power;
};
struct MonsterTag;
struct SideTag;

TEST(TypedId, KindsDoNotMix) {
    static_assert(!std::is_convertible_v<TypedId<MonsterTag>, TypedId<SideTag>>);
    static_assert(!std::is_convertible_v<int, TypedId<MonsterTag>>);
    TypedId<MonsterTag> none;
    EXPECT_FALSE(none);
    EXPECT_TRUE(TypedId<MonsterTag>(0));
    EXPECT_LT(TypedId<MonsterTag>(2), TypedId<MonsterTag>(5));
    std::unordered_set<TypedId<MonsterTag>> ids{TypedId<MonsterTag>(3), TypedId<MonsterTag>(3)};
    EXPECT_EQ(ids.size(), 1u);
}

TEST(HandleTable, StaleHandlesResolveToNullAfterTheSlotIsReused) {
    HandleTable<Light> table;
    Light a{1}, b{2}, c{3};
    Handle<Light> ha = table.Register(a);
    Handle<Light> hb = table.Register(b);
    EXPECT_EQ(table.Resolve(ha), &a);
    table.Unregister(ha);
    EXPECT_EQ(table.Resolve(ha), nullptr);
    Handle<Light> hc = table.Register(c);
    EXPECT_EQ(hc.Index, ha.Index);          // the freed slot is reused...
    EXPECT_EQ(table.Resolve(ha), nullptr);  // ...but the old handle stays dead
    EXPECT_EQ(table.Resolve(hc), &c);
    EXPECT_EQ(table.Resolve(hb), &b);
    table.Unregister(ha);  // stale: ignored
    EXPECT_EQ(table.Resolve(hc), &c);
    EXPECT_EQ(table.Count(), 2u);
}

TEST(HandleTable, NullOutOfRangeAndClearedHandles) {
    HandleTable<Light> table;
    Light a{1};
    EXPECT_EQ(table.Resolve({}), nullptr);
    EXPECT_EQ(table.Resolve({7, 1}), nullptr);
    Handle<Light> h = table.Register(a);
    EXPECT_FALSE(h.IsNull());
    table.Clear();
    EXPECT_EQ(table.Resolve(h), nullptr);
    EXPECT_EQ(table.Count(), 0u);
    Handle<Light> again = table.Register(a);
    EXPECT_NE(again, h);
    EXPECT_EQ(table.Resolve(again), &a);
}

}  // namespace
}  // namespace w9
