#include "scene/materials/model_highlights.h"

#include <gtest/gtest.h>

namespace w9 {
namespace {

TEST(ModelHighlights, EquipmentPartsFollowWhatIsWorn) {
    WornEquipment bare;
    WornEquipment armoured;
    armoured.BodyArmour = 2;
    armoured.Vest = 1;
    armoured.HeadArmour = 1;
    armoured.BackPack = true;
    WornEquipment woman = armoured;
    woman.Female = true;
    struct Case {
        const WornEquipment& worn;
        int kind;
        int subKind;
        bool shown;
    } cases[] = {
        {bare, 0, 5, true},  // the body always shows
        {bare, 1, 0, true},  // the bare-chest part of an empty place
        {bare, 1, 2, false},     {armoured, 1, 2, true},  {armoured, 1, 0, false},
        {armoured, 3, 1, false},  // a vest under body armour is hidden
        {armoured, 3, 0, false}, {bare, 3, 0, true},      {armoured, 2, 1, true},
        {woman, 2, 1, false},                             // no helmet part on a woman's model
        {woman, 2, 0, false},    {armoured, 5, 1, true},  // any pack shows every pack part
        {armoured, 5, 3, true},  {armoured, 5, 0, false}, {bare, 5, 0, true},
        {bare, 5, 1, false},     {bare, 6, 0, true},      {bare, 4, -1, false},
        {bare, 7, 0, false},  // an unknown kind
        {bare, -1, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EquipmentShown(c.kind, c.subKind, c.worn), c.shown)
            << "kind " << c.kind << " sub-kind " << c.subKind;
    // Worn but not in the model list: neither the listed parts nor the empty-place part show.
    WornEquipment unlisted;
    unlisted.Belt = -1;
    EXPECT_FALSE(EquipmentShown(4, 0, unlisted));
    EXPECT_FALSE(EquipmentShown(4, 1, unlisted));
}

TEST(ModelHighlights, SilhouetteColourByRelation) {
    EXPECT_EQ(ChooseSilhouetteColour(true, false, true), SilhouetteColour::Red);
    EXPECT_EQ(ChooseSilhouetteColour(false, true, true), SilhouetteColour::Red);
    EXPECT_EQ(ChooseSilhouetteColour(false, false, true), SilhouetteColour::Yellow);
    EXPECT_EQ(ChooseSilhouetteColour(false, false, false), SilhouetteColour::Green);
}

TEST(ModelHighlights, GroundObjectsLightUpWhileItemsAreLookedFor) {
    using C = std::optional<SilhouetteColour>;
    EXPECT_EQ(GroundObjectHighlight(false, true, 5.0f), C{});
    EXPECT_EQ(GroundObjectHighlight(true, false, 0.0f), C{SilhouetteColour::Yellow});
    EXPECT_EQ(GroundObjectHighlight(true, true, 0.5f), C{SilhouetteColour::Red});
    // Still moving, but slower than flight: it shows as at rest.
    EXPECT_EQ(GroundObjectHighlight(true, true, 0.4f), C{SilhouetteColour::Yellow});
    // A fast body whose moving flag is already clear is at rest.
    EXPECT_EQ(GroundObjectHighlight(true, false, 9.0f), C{SilhouetteColour::Yellow});
}

}  // namespace
}  // namespace w9
