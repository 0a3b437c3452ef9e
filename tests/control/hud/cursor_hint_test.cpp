#include <gtest/gtest.h>

#include "control/hud/cursor_hint.h"

namespace w9 {
namespace {

using M = ControllerMode;
constexpr int Move = 0, Wait = 4, FireAt = 6, TalkTo = 31;

struct HintCase {
    const char* Name;
    PreviewFacts Preview;
    M Current;
    int X, Y;
    HintSource Expected;
};

TEST(CursorHint, TellsOnlyAnOrderTheClickWouldGive) {
    const HintCase cases[] = {
        {"walk preview in move mode",
         {M::Move, Move, 100, 80},
         M::Move,
         100,
         80,
         HintSource::Preview},
        {"right click raised the weapon: no walk",
         {M::Move, Move, 100, 80},
         M::AimAtPoint,
         100,
         80,
         HintSource::Aim},
        {"aiming, pointer moved on",
         {M::Move, Move, 100, 80},
         M::AimAtPoint,
         140,
         60,
         HintSource::Aim},
        {"over an enemy where the preview was made",
         {M::Move, FireAt, 100, 80},
         M::Attack,
         100,
         80,
         HintSource::Preview},
        {"over an enemy, pointer moved",
         {M::Move, FireAt, 100, 80},
         M::Attack,
         104,
         80,
         HintSource::Aim},
        {"over an enemy, the preview was a walk",
         {M::Move, Move, 100, 80},
         M::Attack,
         100,
         80,
         HintSource::Aim},
        {"talking, pointer moved over the person",
         {M::Move, TalkTo, 100, 80},
         M::Talk,
         103,
         77,
         HintSource::Preview},
        {"throwing a grenade", {M::Move, Move, 100, 80}, M::GrenadeAim, 100, 80, HintSource::None},
        {"off the level", {M::Move, Move, 100, 80}, M::OffLevel, 100, 80, HintSource::None},
        {"no preview while the camera moves",
         {M::None, Wait, -1, -1},
         M::Move,
         100,
         80,
         HintSource::None},
        {"no preview, aiming", {M::None, Wait, -1, -1}, M::FireLine, 100, 80, HintSource::Aim},
        {"choosing a teammate",
         {M::ChooseCharacter, Move, 5, 5},
         M::ChooseCharacter,
         9,
         9,
         HintSource::Preview},
    };
    for (const HintCase& c : cases) {
        EXPECT_EQ(CursorHintSource(c.Preview, c.Current, c.X, c.Y), c.Expected) << c.Name;
    }
}

// The hint stands right of the pointer while it fits in the window, and flips to its left where
// it would be cut at the right edge ("Aim: the b..."), without leaving the window on the left.
TEST(CursorHint, StaysInsideTheWindowByFlippingLeftOfThePointer) {
    struct Case {
        int PointerX, Width, Left;
    };
    for (Case c : {Case{100, 150, 122}, Case{1100, 158, 1122}, Case{1100, 159, 919},
                   Case{1270, 300, 948}, Case{150, 1200, 0}}) {
        EXPECT_EQ(CursorHintLeft(c.PointerX, 22, c.Width, 1280), c.Left) << c.PointerX;
    }
}

}  // namespace
}  // namespace w9
