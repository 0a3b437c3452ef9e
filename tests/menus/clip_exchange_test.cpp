// Refilling a magazine by hand: which carried items give rounds, single rounds from a box or a
// round-by-round clip, the top stack taken out, a box poured in and the pattern repeated; the
// strip that shows them, and the table of the rounds' pictures.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/files/text_reader.h"
#include "items/container.h"
#include "items/item.h"
#include "menus/ingame/bullet_maps.h"
#include "menus/ingame/clip_exchange.h"
#include "menus/ingame/clip_exchange_panel.h"
#include "support/baked_game.h"

namespace w9 {
namespace {

ItemType Ammo(std::string name, std::string calibre, int capacity = 100) {
    ItemType type;
    type.Name = std::move(name);
    type.Kind = ItemKind::Ammunition;
    type.Calibre = std::move(calibre);
    type.Capacity = capacity;
    return type;
}

ItemType Clip(std::string name, int capacity, int clipKind = 0) {
    ItemType type;
    type.Name = std::move(name);
    type.Kind = ItemKind::Clip;
    type.Calibre = "5.6";
    type.Capacity = capacity;
    type.ClipKind = clipKind;
    return type;
}

class ClipExchangeTest : public ::testing::Test {
protected:
    ItemType m_Ball = Ammo("Ball", "5.6");
    ItemType m_Tracer = Ammo("Tracer", "5.6");
    ItemType m_Pistol = Ammo("Pistol", "9");
    ItemType m_Magazine = Clip("Magazine", 30);
    ItemType m_Stripper = Clip("Stripper", 10, 1);

    std::unique_ptr<Item> Box(const ItemType& type, int rounds) {
        auto box = std::make_unique<Item>(type);
        box->SetRounds(rounds);
        return box;
    }
    // A clip holding the stacks, top first.
    std::unique_ptr<Item> Loaded(const ItemType& type, std::vector<RoundStack> stacks) {
        auto clip = std::make_unique<Item>(type);
        clip->SetStacks(std::move(stacks));
        return clip;
    }
};

std::vector<std::pair<std::string, int>> StacksOf(const Item& clip) {
    std::vector<std::pair<std::string, int>> stacks;
    for (const RoundStack& stack : clip.Stacks())
        stacks.emplace_back(stack.Ammo->Name, stack.Count);
    return stacks;
}

TEST_F(ClipExchangeTest, OnlyBoxesAndRoundByRoundClipsOfTheCalibreGiveRounds) {
    auto clip = Loaded(m_Magazine, {});
    struct Case {
        std::unique_ptr<Item> Candidate;
        bool Source;
    };
    std::vector<Case> cases;
    cases.push_back({Box(m_Ball, 20), true});
    cases.push_back({Box(m_Ball, 0), false});
    cases.push_back({Box(m_Pistol, 20), false});
    cases.push_back({Loaded(m_Stripper, {{&m_Tracer, 5}}), true});
    cases.push_back({Loaded(m_Stripper, {}), false});
    cases.push_back({Loaded(m_Magazine, {{&m_Ball, 5}}), false});  // an ordinary magazine
    for (const Case& c : cases)
        EXPECT_EQ(IsExchangeSource(*c.Candidate, *clip), c.Source) << c.Candidate->Type().Name;

    // A round-by-round clip being filled is not its own source.
    auto stripper = Loaded(m_Stripper, {{&m_Ball, 5}});
    EXPECT_FALSE(IsExchangeSource(*stripper, *stripper));

    ItemContainer inventory;
    inventory.AddPocket({PocketKind::Bag, 8, 8, false, {}});
    std::unique_ptr<Item> first = Box(m_Ball, 10), second = Box(m_Pistol, 10),
                          third = Loaded(m_Stripper, {{&m_Ball, 3}});
    Item *firstAt = first.get(), *thirdAt = third.get();
    ASSERT_TRUE(inventory.Put(first));
    ASSERT_TRUE(inventory.Put(second));
    ASSERT_TRUE(inventory.Put(third));
    EXPECT_EQ(CollectExchangeSources(inventory, *clip), (std::vector<Item*>{thirdAt, firstAt}));
}

TEST_F(ClipExchangeTest, SingleRoundsJoinTheTopStackOfTheirKindAndAFullClipTakesNone) {
    auto clip = Loaded(m_Magazine, {{&m_Ball, 28}});
    auto tracers = Box(m_Tracer, 5);
    auto balls = Box(m_Ball, 5);
    auto stripper = Loaded(m_Stripper, {{&m_Tracer, 1}, {&m_Ball, 4}});

    EXPECT_EQ(MoveOneRound(*clip, *tracers), 1);   // a new stack on top
    EXPECT_EQ(MoveOneRound(*clip, *stripper), 1);  // the stripper's top round joins it
    using Stacks = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(StacksOf(*clip), (Stacks{{"Tracer", 2}, {"Ball", 28}}));
    EXPECT_EQ(StacksOf(*stripper), (Stacks{{"Ball", 4}}));
    EXPECT_EQ(tracers->GetRounds(), 4);

    EXPECT_EQ(MoveOneRound(*clip, *balls), 0);  // full
    EXPECT_EQ(balls->GetRounds(), 5);
    EXPECT_EQ(clip->GetRounds(), 30);
}

TEST_F(ClipExchangeTest, OnlyTheTopStackComesOutAndTheStacksBelowItMerge) {
    auto clip = Loaded(m_Magazine, {{&m_Tracer, 2}, {&m_Ball, 5}, {&m_Ball, 3}});
    std::unique_ptr<Item> box = TakeOutTopStack(*clip);
    ASSERT_TRUE(box);
    EXPECT_EQ(&box->Type(), &m_Tracer);
    EXPECT_EQ(box->GetRounds(), 2);
    using Stacks = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(StacksOf(*clip), (Stacks{{"Ball", 8}}));

    // A stack bigger than a box holds leaves the rest in the clip rather than losing it.
    ItemType small = Ammo("Small", "5.6", 4);
    auto crowded = Loaded(m_Magazine, {{&small, 10}});
    EXPECT_EQ(TakeOutTopStack(*crowded)->GetRounds(), 4);
    EXPECT_EQ(crowded->GetRounds(), 6);
    auto empty = Loaded(m_Magazine, {});
    EXPECT_FALSE(TakeOutTopStack(*empty));
}

TEST_F(ClipExchangeTest, APouredBoxGivesWhatFitsAndKeepsTheRest) {
    auto clip = Loaded(m_Magazine, {{&m_Ball, 20}});
    auto box = Box(m_Ball, 25);
    MoveRoundsIntoClip(*clip, *box, box->GetRounds());
    EXPECT_EQ(clip->GetRounds(), 30);
    EXPECT_EQ(box->GetRounds(), 15);
}

TEST_F(ClipExchangeTest, RepeatCopiesThePatternWhileEveryKindAndTheRoomSuffice) {
    using Stacks = std::vector<std::pair<std::string, int>>;
    struct Case {
        const char* Name;
        int Capacity;
        Stacks Clip;  // top first
        std::vector<std::pair<std::string, int>> Boxes;
        Stacks Want;
        std::vector<int> BoxesLeft;
        int Moved;
    };
    const std::vector<Case> cases = {
        // 10 rounds of pattern and 25 of room: two copies.
        {"room for two", 35, {{"Ball", 10}}, {{"Ball", 100}}, {{"Ball", 30}}, {80}, 20},
        // The copies keep the order: 5 tracers over 3 balls, again and again.
        {"order kept",
         30,
         {{"Tracer", 5}, {"Ball", 3}},
         {{"Tracer", 50}, {"Ball", 50}},
         {{"Tracer", 5}, {"Ball", 3}, {"Tracer", 5}, {"Ball", 3}, {"Tracer", 5}, {"Ball", 3}},
         {40, 44},
         16},
        // Only one more copy's worth of tracers.
        {"one kind short",
         60,
         {{"Tracer", 5}, {"Ball", 3}},
         {{"Tracer", 7}, {"Ball", 50}},
         {{"Tracer", 5}, {"Ball", 3}, {"Tracer", 5}, {"Ball", 3}},
         {2, 47},
         8},
        // The smallest partial box is emptied first.
        {"smallest first",
         30,
         {{"Ball", 10}},
         {{"Ball", 40}, {"Ball", 6}},
         {{"Ball", 30}},
         {26, 0},
         20},
        {"empty clip", 30, {}, {{"Ball", 40}}, {}, {40}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ItemType type = Clip("Magazine", c.Capacity);
        auto typeOf = [&](const std::string& name) { return name == "Ball" ? &m_Ball : &m_Tracer; };
        std::vector<RoundStack> stacks;
        for (const auto& [name, count] : c.Clip) stacks.push_back({typeOf(name), count});
        auto clip = Loaded(type, stacks);
        std::vector<std::unique_ptr<Item>> boxes;
        std::vector<Item*> sources;
        for (const auto& [name, rounds] : c.Boxes) {
            boxes.push_back(Box(*typeOf(name), rounds));
            sources.push_back(boxes.back().get());
        }
        sources.push_back(clip.get());  // never taken from
        EXPECT_EQ(RepeatClipPattern(*clip, sources), c.Moved);
        EXPECT_EQ(StacksOf(*clip), c.Want);
        for (std::size_t i = 0; i < boxes.size(); ++i)
            EXPECT_EQ(boxes[i]->GetRounds(), c.BoxesLeft[i]) << i;
    }
}

TEST_F(ClipExchangeTest, RepeatTakesFromEveryStackOfARoundByRoundClip) {
    auto clip = Loaded(m_Magazine, {{&m_Ball, 2}, {&m_Tracer, 1}});
    auto stripper = Loaded(m_Stripper, {{&m_Tracer, 2}, {&m_Ball, 5}});
    EXPECT_EQ(RepeatClipPattern(*clip, {stripper.get()}), 6);
    using Stacks = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(
        StacksOf(*clip),
        (Stacks{
            {"Ball", 2}, {"Tracer", 1}, {"Ball", 2}, {"Tracer", 1}, {"Ball", 2}, {"Tracer", 1}}));
    EXPECT_EQ(stripper->GetRounds(), 1);
}

TEST_F(ClipExchangeTest, ClipsOfATypeFoldIntoOnePictureCountingTheirRounds) {
    ItemType other = Clip("Other", 30);
    std::vector<ExchangeTile> tiles = {{&m_Magazine, 30, nullptr}, {&m_Ball, 50, nullptr},
                                       {&m_Magazine, 30, nullptr}, {&other, 0, nullptr},
                                       {&m_Magazine, 12, nullptr}, {&other, 5, nullptr}};
    auto width = [](const ItemType& type) { return type.Kind == ItemKind::Clip ? 20 : 40; };
    std::vector<ShownTile> shown = FoldTiles(tiles, width);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].Label, "3:72");
    EXPECT_EQ(shown[1].Label, "50");
    // An empty clip still counts, and so does what follows it.
    EXPECT_EQ(shown[2].Label, "2:5");
    EXPECT_EQ(shown[2].Tile, 3u);
    EXPECT_EQ(shown[1].Offset, 20);
    EXPECT_EQ(shown[2].Offset, 60);
    // The strip scrolls over the folded clips too.
    EXPECT_EQ(StripLength(tiles, width), 5 * 20 + 40);

    struct Case {
        int Along, Scroll, Tile;
    };
    for (const Case& c :
         {Case{0, 0, 0}, Case{20, 0, 0}, Case{21, 0, 1}, Case{60, 0, 1}, Case{80, 0, 2},
          Case{81, 0, -1}, Case{0, 20, 0}, Case{1, 20, 1}, Case{-1, 0, -1}})
        EXPECT_EQ(ShownTileAt(shown, c.Along, c.Scroll), c.Tile) << c.Along << "+" << c.Scroll;
}

TEST(BulletMaps, PairsAreReadAndTheLastOfANameCounts) {
    TextReader reader =
        TextReader::OverMemory("3 \"Ball\" \"b1.w9b\" \"Tracer\" \"t.w9b\"\n\"Ball\" \"b2.w9b\"");
    FileError error;
    std::optional<BulletMap> map = ReadBulletMap(reader, &error);
    ASSERT_TRUE(map) << error.Text();
    ASSERT_TRUE(map->PictureFor("Ball"));
    EXPECT_EQ(*map->PictureFor("Ball"), "b2.w9b");
    EXPECT_EQ(*map->PictureFor("Tracer"), "t.w9b");
    EXPECT_FALSE(map->PictureFor("ball"));  // names compare exactly
}

TEST(BulletMaps, ADamagedTableIsRefused) {
    const std::string longName(52, 'x');
    for (const std::string& text :
         {std::string("-1"), std::string("100000"), std::string("2 \"Ball\" \"b.w9b\" \"Tracer\""),
          "1 \"" + longName + "\" \"b.w9b\""}) {
        TextReader reader = TextReader::OverMemory(text);
        FileError error;
        EXPECT_FALSE(ReadBulletMap(reader, &error)) << text;
        EXPECT_FALSE(error.What.empty()) << text;
    }
    TextReader fits = TextReader::OverMemory("1 \"" + std::string(51, 'x') + "\" \"b.w9b\"");
    EXPECT_TRUE(ReadBulletMap(fits));
}

TEST(BulletMaps, TheStarterTableNamesEveryFirearmRound) {
    std::ifstream file(BakedStarterData() / "INI" / "BulletMaps.ini", std::ios::binary);
    ASSERT_TRUE(file);
    std::string bytes{std::istreambuf_iterator<char>(file), {}};
    TextReader reader = TextReader::OverScrambledMemory(bytes, "BulletMaps.ini");
    std::optional<BulletMap> map = ReadBulletMap(reader);
    ASSERT_TRUE(map);
    for (const char* ammo : {"5.6mm Rounds", "9mm Rounds", "7.8mm Rounds", "12ga Shells"})
        EXPECT_TRUE(map->PictureFor(ammo)) << ammo;
}

}  // namespace
}  // namespace w9
