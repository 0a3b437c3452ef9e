// The weighted sound lists and the reading of "INI\\Sounds".
#include <gtest/gtest.h>

#include <map>

#include "audio/sound_tables.h"
#include "core/files/text_reader.h"
#include "core/math/random.h"

namespace w9 {
namespace {

int M(std::string_view name) { return static_cast<int>(*SurfaceMaterialByName(name)); }

std::map<std::string, double> Shares(const WeightedNameList& list, int draws = 20000) {
    Random random(7);
    std::map<std::string, double> shares;
    for (int i = 0; i < draws; ++i) shares[PickWeightedName(list, random)] += 1.0 / draws;
    return shares;
}

TEST(SoundTables, WeightedListsKeepTheirOrderAndDrawByWeight) {
    WeightedNameList list;
    InsertWeightedName(list, "a", 0.3f);
    InsertWeightedName(list, "b", 0.5f);
    InsertWeightedName(list, "c", 0.2f);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Name, "a");
    EXPECT_EQ(list[1].Name, "c");
    EXPECT_EQ(list[2].Name, "b");
    std::map<std::string, double> shares = Shares(list);
    EXPECT_NEAR(shares["a"], 0.3, 0.02);
    EXPECT_NEAR(shares["b"], 0.5, 0.02);
    EXPECT_NEAR(shares["c"], 0.2, 0.02);

    // Weights summing above 1: z goes before y (equal weights), and y, last, never comes up.
    WeightedNameList over;
    for (const char* name : {"x", "y", "z"}) InsertWeightedName(over, name, 0.5f);
    shares = Shares(over);
    EXPECT_NEAR(shares["x"], 0.5, 0.02);
    EXPECT_NEAR(shares["z"], 0.5, 0.02);
    EXPECT_EQ(shares.count("y"), 0u);

    WeightedNameList one;
    InsertWeightedName(one, "only", 0.01f);
    Random random;
    EXPECT_EQ(PickWeightedName(one, random), "only");
    EXPECT_EQ(PickWeightedName({}, random), "");
}

TEST(SoundTables, ReadsEveryTable) {
    TextReader reader = TextReader::OverMemory(R"(
        // line comment
        SOUND_EVENTS
            DOOR_OPEN "Doors\door1.wav" 1.0
            NOT_AN_EVENT "skipped.wav" 1
            DOOR_CLOSE "Doors\close.wav" 1.0 /* loaded, never drawn */
        END_SOUND_EVENTS
        COLLIDE_SOUNDS
            Metal "Collide\tin.wav" 1
        SHIVER Glass "Collide\shiver.wav" 1
        GRENADE Stone "Collide\grenade.wav" 1
        LIGHT_WEIGHT MID_WEIGHT HEAVY Ground "Collide\thud.wav" 1
        END_COLLIDE_SOUNDS
        FALL_BODY Grass "Body\grass.wav" 1 END_FALL_BODY
        STEP_SOUNDS
        Walk
            item "Concrete" 2 Stone Asphalt
            item "Grass" 3 Grass Leaves junk
        end_type
        Lay item "Body" 1 end_type
        BULLET_RICOCHET Metal "bullets\ping.wav" 1 END_BULLET_RICOCHET
        BULLET_IMPACT Metal "bullets\clang.wav" 1 Wood "bullets\thock.wav" 1 END_BULLET_IMPACT
    )");
    SoundTables tables = ReadSoundTables(reader);
    // Which sound plays is the listener's business: the game's numbers stay where they were.
    const std::uint32_t gameState = GameRandom().State();
    EXPECT_EQ(tables.PickEvent(SoundEvent::DoorOpen), "Doors\\door1.wav");
    EXPECT_EQ(tables.PickEvent(SoundEvent::DoorClose), "Doors\\close.wav");
    EXPECT_EQ(tables.PickCollideSound(2, M("Metal")), "Collide\\tin.wav");
    EXPECT_EQ(tables.PickCollideSound(1, M("Glass")), "Collide\\shiver.wav");
    EXPECT_EQ(tables.PickCollideSound(3, M("Stone")), "Collide\\grenade.wav");
    EXPECT_EQ(tables.PickCollideSound(6, M("Ground")), "Collide\\thud.wav");
    EXPECT_EQ(tables.PickCollideSound(0, 0), "");
    EXPECT_EQ(tables.PickCollideSound(9, 0), "");
    EXPECT_EQ(PickWeightedName(tables.FallBody[M("Grass")], SoundRandom()), "Body\\grass.wav");
    EXPECT_EQ(tables.PickBulletSound(M("Metal"), true), "bullets\\ping.wav");
    EXPECT_EQ(tables.PickBulletSound(M("Metal"), false), "bullets\\clang.wav");
    EXPECT_EQ(tables.PickBulletSound(M("Wood"), false), "bullets\\thock.wav");
    EXPECT_EQ(tables.PickBulletSound(M("Wood"), true), "");
    EXPECT_EQ(tables.PickBulletSound(-1, false), "");
    EXPECT_EQ(tables.PickBulletSound(SurfaceMaterialCount, false), "");
    EXPECT_EQ(GameRandom().State(), gameState);

    const StepSoundRow& walk = tables.Steps[1];
    ASSERT_EQ(walk.Items.size(), 2u);
    EXPECT_EQ(walk.Items[1].Folder, "Grass");
    EXPECT_EQ(walk.Items[1].FileCount, 3);
    EXPECT_EQ(walk.ItemOfMaterial[M("Leaves")], 1);
    EXPECT_EQ(walk.ItemOfMaterial[M("Asphalt")], 0);
    EXPECT_EQ(walk.ItemOfMaterial[M("Metal")], 0);
    EXPECT_EQ(tables.Steps[3].Items.size(), 1u);
    EXPECT_TRUE(tables.Steps[0].Items.empty());
}

TEST(SoundTables, CutOffDataEndsEachSection) {
    std::string full = R"(SOUND_EVENTS RPG "r.wav" 1 END_SOUND_EVENTS COLLIDE_SOUNDS Wood "w.wav" 1
        SHIVER GRENADE LIGHT_WEIGHT MID_WEIGHT HEAVY END_COLLIDE_SOUNDS FALL_BODY Sand "s.wav" 1
        END_FALL_BODY STEP_SOUNDS Run item "Dirt" 2 Sand end_type)";
    for (std::size_t length = 0; length <= full.size(); ++length) {
        TextReader reader = TextReader::OverMemory(full.substr(0, length));
        ReadSoundTables(reader);  // must end
    }
}

}  // namespace
}  // namespace w9
