#include "core/base/installed.h"

#include <gtest/gtest.h>

namespace w9 {
namespace {

struct Counter {
    explicit Counter(int start) : Value(start) {}
    int Value;
};

TEST(Installed, InnerInstallHidesOuterUntilItEnds) {
    EXPECT_EQ(Installed<Counter>::Find(), nullptr);
    {
        Installed<Counter> outer(1);
        EXPECT_EQ(Installed<Counter>::Get().Value, 1);
        {
            Installed<Counter> inner(2);
            EXPECT_EQ(Installed<Counter>::Get().Value, 2);
        }
        EXPECT_EQ(Installed<Counter>::Get().Value, 1);
    }
    EXPECT_EQ(Installed<Counter>::Find(), nullptr);
}

struct AsksForItself {
    AsksForItself() : SeenWhileBuilding(Installed<AsksForItself>::Find() == this) {}
    bool SeenWhileBuilding;
};

TEST(Installed, ObjectCanBeReachedWhileItIsBuilt) {
    Installed<AsksForItself> object;
    EXPECT_TRUE(object->SeenWhileBuilding);
}

}  // namespace
}  // namespace w9
