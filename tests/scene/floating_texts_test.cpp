// The rising texts: which of the 32 pictures a new text takes, and how long a text lives.
#include <gtest/gtest.h>

#include "render/overlay/font_table.h"
#include "render/world/world_batches.h"
#include "scene/effect_test_world.h"
#include "scene/effects/floating_texts.h"

namespace w9 {
namespace {

using test::EffectTestWorld;

TEST(FloatingTexts, NewTextsTakeTheNextFreeSlotFromARotatingStart) {
    FloatingTextPool pool;
    EXPECT_EQ(pool.TakeSlot(), 0);
    EXPECT_EQ(pool.TakeSlot(), 1);
    // Slots 2 and 3 busy: from start 2 the first free one is 4; the start still moves by one.
    pool.Hold(2, {100});
    pool.Hold(3, {101});
    EXPECT_EQ(pool.TakeSlot(), 4);
    EXPECT_EQ(pool.StartIndex(), 3);
    EXPECT_EQ(pool.TakeSlot(), 4);  // 4 was never held here, so it is free again
    // Everything from the start on busy: the search goes round to the slots before it.
    for (int i = 4; i < FloatingTextPool::SlotCount; ++i) pool.Hold(i, {200 + i});
    EXPECT_EQ(pool.TakeSlot(), 0);
    // All busy: the slot at the start index, whose text makes way.
    for (int i = 0; i < 2; ++i) pool.Hold(i, {300 + i});
    int start = pool.StartIndex();
    EXPECT_EQ(pool.TakeSlot(), start);
    pool.Free(start, {999});  // another entry's end does not free it
    EXPECT_TRUE(pool.Busy(start));
}

TEST(FloatingTexts, ATextRisesForTwoAndAHalfSecondsOfGameTime) {
    EffectTestWorld scene;
    FontTable fonts;
    FloatingTextPool& pool = scene.world->FloatingTexts();
    pool.Spawn(*scene.world, fonts, "0", {1, 2, 3}, 0xFF00FF00u);
    EXPECT_EQ(scene.world->Count(), 1u);
    scene.Frame(0.1f, 0.1f);  // the first step comes a frame late
    scene.Frame(0.1f, 0.1f);
    const auto& groups = scene.surroundings.Batches_.Billboards();
    ASSERT_FALSE(groups.empty());
    ASSERT_FALSE(groups.front().Records.empty());
    EXPECT_NEAR(groups.front().Records.front().Centre.Y, 2.075f, 1e-3);  // 0.75 m/s for 0.1 s
    for (int i = 0; i < 20; ++i) scene.Frame(0, 0.1f);  // the clock stands: the text waits
    EXPECT_EQ(scene.world->Count(), 1u);
    scene.Frames(23, 0.1f);  // 2.4 s
    EXPECT_EQ(scene.world->Count(), 1u);
    scene.Frames(2, 0.1f);  // past 2.5 s
    EXPECT_EQ(scene.world->Count(), 0u);
    EXPECT_FALSE(pool.Busy(0));

    // A text in a slot that is taken again goes at once.
    for (int i = 0; i <= FloatingTextPool::SlotCount; ++i)
        pool.Spawn(*scene.world, fonts, "7", {0, 0, 0}, 0xFFFFFFFFu);
    EXPECT_EQ(scene.world->Count(), std::size_t(FloatingTextPool::SlotCount));

    // Settling the world ends every text at once and frees every slot.
    pool.RemoveAll(*scene.world);
    EXPECT_EQ(scene.world->Count(), 0u);
    for (int i = 0; i < FloatingTextPool::SlotCount; ++i) EXPECT_FALSE(pool.Busy(i));
}

}  // namespace
}  // namespace w9
