// The credits' mark-up, their file and the slide show's cross-fade.
#include "menus/endgame/rich_text.h"

#include <gtest/gtest.h>

#include "core/files/text_reader.h"
#include "menus/endgame/credits_screen.h"

namespace w9 {
namespace {

std::vector<RichTextItem> Read(std::string_view text) {
    TextReader reader = TextReader::OverMemory(text, "Credits.ini");
    DefineRichTextNames(reader);
    return ReadRichText(reader);
}

const RichTextLine& LineAt(const std::vector<RichTextItem>& items, std::size_t index) {
    return std::get<RichTextLine>(items.at(index));
}

TEST(RichText, AStyleAppliesToTheBreaksThatFollowButNotToLinesWithTheirOwn) {
    std::vector<RichTextItem> items = Read(
        "<br> \"plain\"\n"
        "<style> fsLargeFont tcYellow\n"
        "<br> \"styled\"\n"
        "<line> fsSmallBold RGB 255 0 0 \"own\"\n"
        "7 // an unknown tag is passed over\n"
        "<br> \"still styled\" // a comment at the end\n");
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(LineAt(items, 0).FontSlot, 0);
    EXPECT_EQ(LineAt(items, 0).Colour, 0u);
    EXPECT_EQ(LineAt(items, 1).Text, "styled");
    EXPECT_EQ(LineAt(items, 1).FontSlot, 3);
    EXPECT_EQ(LineAt(items, 1).Colour, 0xFFFFFF00u);
    EXPECT_EQ(LineAt(items, 2).FontSlot, 6);
    EXPECT_EQ(LineAt(items, 2).Colour, 0xFFFF0000u);
    EXPECT_EQ(LineAt(items, 3).Text, "still styled");
    EXPECT_EQ(LineAt(items, 3).FontSlot, 3);
}

TEST(RichText, ColoursAreNamesOrThreeBytes) {
    struct Case {
        const char* Text;
        Argb Colour;
    };
    for (const Case& c : {Case{"RGB 255 0 0", 0xFFFF0000u}, Case{"tcRed", 0xFFFF0000u},
                          Case{"RGB 256 1 511", 0xFF0001FFu}, Case{"tcDarkOlive", 0xFF55643Cu},
                          Case{"tcWhite", 0xFFFFFFFFu}}) {
        TextReader reader = TextReader::OverMemory(c.Text);
        DefineRichTextNames(reader);
        EXPECT_EQ(ReadRichTextColour(reader), c.Colour) << c.Text;
    }
}

TEST(Credits, TheFileGivesTheSlidesAndTheColumn) {
    TextReader reader = TextReader::OverMemory(
        "ShotPause 6 Speed 40 Shots 2 \"Credits\\A.jpg\" \"Credits\\B.jpg\"\n"
        "Code <line> fsHugeFont tcWhite \"Title\" <image> \"Missing.w9b\"\n");
    CreditsContent content;
    content.Read(reader);
    EXPECT_EQ(content.ShotPause, 6);
    EXPECT_EQ(content.Speed, 40);
    EXPECT_EQ(content.Shots, (std::vector<std::string>{"Credits\\A.jpg", "Credits\\B.jpg"}));
    ASSERT_EQ(content.Items.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<RichTextImage>(content.Items[1]));

    // A count beyond the names there are reads the names there are.
    TextReader overlong = TextReader::OverMemory("ShotPause 1 Speed 1 Shots 2000000000 \"x\"");
    content.Read(overlong);
    EXPECT_EQ(content.Shots.size(), 1u);
}

TEST(Credits, TheNextSlideFadesInOverTheLastSecondOfEach) {
    SlideShow slides{5, 0, 0, 3};
    EXPECT_FLOAT_EQ(slides.Advance(3.5f), 0);
    EXPECT_FLOAT_EQ(slides.Advance(0.75f), 0.25f);
    EXPECT_FLOAT_EQ(slides.Advance(0.5f), 0.75f);
    EXPECT_EQ(slides.Index, 0);
    EXPECT_FLOAT_EQ(slides.Advance(0.25f), 0);
    EXPECT_EQ(slides.Index, 1);
    EXPECT_FLOAT_EQ(slides.Time, 0);
    for (int i = 0; i < 2; ++i) slides.Advance(5);
    EXPECT_EQ(slides.Index, 0);

    // Without pictures the show stands still.
    SlideShow none{5, 0, 0, 0};
    none.Advance(5);
    EXPECT_EQ(none.Index, 0);
}

}  // namespace
}  // namespace w9
