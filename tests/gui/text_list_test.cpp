#include "gui/text_list.h"

#include <gtest/gtest.h>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "gui/scroll_bar.h"
#include "gui_fixture.h"

namespace w9 {
namespace {

constexpr Argb Red = 0xFFFF0000u;
constexpr int Font = 3;
constexpr int RowHeight = 10;  // the test font's 10-pixel glyphs, times 1.05, truncated

class TextListTest : public test::GuiFixture {
protected:
    TextListTest() { List.Init(200, 40, 10, 20, Font); }

    std::vector<std::string> QueuedStrings() {
        std::vector<std::string> strings;
        for (const OverlayQueue::Text& text : QueuedTexts()) strings.push_back(*text.Copy);
        return strings;
    }

    TextList List;
};

TEST_F(TextListTest, WordsWrapAtTheWidthAndCaretsBreakRows) {
    ASSERT_EQ(TextList::LineHeightOf(Font), RowHeight);
    struct Case {
        const char* Text;
        int Width;
        int Indent;
        const char* Wrapped;
        int Rows;
    };
    int twoWords = test::TestTextWidth("ab cd");
    const Case cases[] = {
        {"ab cd ef", twoWords, 0, "ab cd\nef", 2},
        {"ab cd ef", twoWords + 10, 2, "ab cd\n  ef", 2},
        // A first word wider than the list leaves the first row empty and overflows the second.
        {"abcdefgh", 5, 0, "\nabcdefgh", 2},
        {"ab^cd", 200, 0, "ab\ncd", 2},
        {"ab^^cd", 200, 0, "ab\n\ncd", 3},
        {"ab cd^", 200, 0, "ab cd\n", 2},
    };
    for (const Case& c : cases) {
        List.Init(c.Width, 100, 0, 0, Font);
        List.Indent = c.Indent;
        List.AddLine(c.Text, Red, Font);
        ASSERT_EQ(List.LineCount(), 1);
        EXPECT_EQ(List.Lines()[0].Text, c.Wrapped) << c.Text;
        EXPECT_EQ(List.Lines()[0].Bottom, c.Rows * RowHeight) << c.Text;
    }
}

TEST_F(TextListTest, TheEightyFirstLineDropsTheFirst) {
    for (int i = 0; i < 81; ++i) List.AddLine("line " + std::to_string(i), Red, Font);
    ASSERT_EQ(List.LineCount(), TextList::MaxLines);
    EXPECT_EQ(List.Lines().front().Text, "line 1");
    EXPECT_EQ(List.Lines().front().Top, 0);
    EXPECT_EQ(List.Lines().back().Top, 79 * RowHeight);
    // Ids given as the index were the index when the line was added.
    EXPECT_EQ(List.Lines().back().Id, 79);
}

TEST_F(TextListTest, APictureTagTakesRowsByItsHeightAndOnlyPicturesOfThePictureFolderCount) {
    Folder.Write("bmp/Icons/Tall.tga", test::MakeTga(8, 40, 0xFF00FF00u));
    Folder.Write("Saves/Secret.tga", test::MakeTga(8, 8, 0xFF00FF00u));
    List.AddLine("see <bmp\\Icons\\Tall.tga> here", Red, Font);
    List.AddLine("then", Red, Font);
    ASSERT_EQ(List.Lines()[0].Pictures.size(), 1u);
    EXPECT_EQ(List.Lines()[0].Pictures[0].HeightInLines, 5);  // 40 / 10 + 1
    EXPECT_EQ(List.Lines()[1].Top, 5 * RowHeight);

    for (const char* text :
         {"<Saves\\Secret.tga>", "<bmp\\..\\Saves\\Secret.tga>", "<bmp\\Missing.tga>"}) {
        List.FreeLines();
        List.AddLine(text, Red, Font);
        EXPECT_TRUE(List.Lines()[0].Pictures.empty()) << text;
        EXPECT_EQ(List.Lines()[0].Text, text);
    }
}

TEST_F(TextListTest, PicturesStayWithTheirLinesAndOtherAccentsAreText) {
    Folder.Write("bmp/A.tga", test::MakeTga(4, 4, 0xFF00FF00u));
    Folder.Write("bmp/B.tga", test::MakeTga(4, 4, 0xFF0000FFu));
    List.Height = 1000;
    List.AddLine("first <bmp\\A.tga>", Red, Font);
    List.AddLine("second <bmp\\B.tga>", Red, Font);
    List.AddLine("third", Red, Font);
    List.DropOldestLines(3);  // two remain
    ASSERT_EQ(List.LineCount(), 2);
    List.AddLine("a `quoted` word", Red, Font);

    List.Draw(0);
    auto pictures = QueuedPictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].Resource, GetTexture("bmp\\B.tga", {}, true));
    EXPECT_EQ(pictures[0].X, 10 + test::TestTextWidth("second "));
    auto strings = QueuedStrings();
    EXPECT_EQ(strings.back(), "a `quoted` word");
}

TEST_F(TextListTest, LinesUnderAPointAndAHeaderThatIsNeverChosen) {
    for (const char* text : {"zero", "one", "two"}) List.AddLine(text, Red, Font);
    // Screen rows: 20..30 line 0, 30..40 line 1, 40..50 line 2 (below the list's 60 bottom).
    EXPECT_EQ(List.LineAt(15, 20), 0);
    EXPECT_EQ(List.LineAt(15, 35), 1);
    EXPECT_EQ(List.LineAt(15, 55), 2);
    EXPECT_EQ(List.LineAt(5, 35), -1);   // left of the list
    EXPECT_EQ(List.LineAt(15, 61), -1);  // below it

    List.FirstLineSelectable = false;
    EXPECT_EQ(List.LineAt(15, 20), -1);
    EXPECT_EQ(List.LineAt(15, 25), -1);
    EXPECT_EQ(List.LineAt(15, 35), 1);
    List.FreeLines();
    List.AddLine("header", Red, Font);
    EXPECT_EQ(List.LineAt(15, 25), -1);
}

TEST_F(TextListTest, TheKeyboardMovesTheSelectionWithinTheLines) {
    for (const char* text : {"header", "one", "two"}) List.AddLine(text, Red, Font);
    List.FirstLineSelectable = false;
    List.SelectLine(2);
    List.SelectNext();
    EXPECT_EQ(List.SelectedLine, 2);
    List.SelectPrevious();
    List.SelectPrevious();
    EXPECT_EQ(List.SelectedLine, 1);

    List.MultiSelect = true;
    List.SelectedLine = -1;
    List.SelectNext();  // no selected line: no flag to flip
    EXPECT_EQ(List.SelectedLine, -1);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(List.IsSelected(i));
    List.SelectLine(1);
    EXPECT_TRUE(List.IsSelected(1));

    Context->PointerX = 15;
    Context->PointerY = 45;
    List.SelectLineAtCursor();
    EXPECT_TRUE(List.IsSelected(2));
    EXPECT_EQ(List.HoveredLine, 2);
}

TEST_F(TextListTest, SelectedLinesAreDrawnInTheSelectionColourAndRowsOutsideAreNot) {
    for (const char* text : {"zero", "one", "two", "three", "four", "five"}) {
        List.AddLine(text, Red, Font);
    }
    List.SelectLine(1);
    List.ScrollOffset = -10;  // line 0 above the top
    List.Draw(0);
    auto texts = QueuedTexts();
    ASSERT_EQ(texts.size(), 4u);  // a row starting below 20 + 40 - 10 ends the drawing
    EXPECT_EQ(*texts[3].Copy, "four");
    EXPECT_EQ(*texts[0].Copy, "one");
    EXPECT_EQ(texts[0].Colour, List.SelectionColour);
    EXPECT_EQ(texts[0].Y, 20);
    EXPECT_EQ(texts[1].Colour, Red);
}

TEST_F(TextListTest, AClickStartedScrollRunsUntilTheLastLineShowsAndTheBarFollows) {
    for (int i = 0; i < 5; ++i) List.AddLine("row", Red, Font);  // 50 pixels in 40
    List.AutoScroll = true;
    List.ScrollSpeed = -List.SpeedMagnitude;  // 50 pixels a second
    for (int frame = 0; frame < 10; ++frame) List.Draw(0.1f);
    EXPECT_FLOAT_EQ(List.ScrollOffset, -10);
    EXPECT_FALSE(List.AutoScroll);

    ScrollBar bar(0, 0, "", "");
    bar.SetPicture(Paint(10, 40, 0xFFFFFFFFu));
    List.AttachScrollBar(bar);
    EXPECT_FALSE(bar.Hidden);
    EXPECT_FLOAT_EQ(bar.Maximum, 10);
    List.SyncScrollBar(bar);
    EXPECT_FLOAT_EQ(bar.Position, 0);
    bar.Position = 10;
    List.ScrollFromBar(bar);
    EXPECT_FLOAT_EQ(List.ScrollOffset, 0);
    List.ScrollOffset = 30;  // beyond the top: moved back
    List.SyncScrollBar(bar);
    EXPECT_FLOAT_EQ(List.ScrollOffset, 0);
}

TEST_F(TextListTest, SavedTextsComeBackWhiteInTheDefaultFont) {
    List.AddLine("first words", Red, 5, 7);
    List.AddLine("second", Red, Font);
    TextStream stream = TextStream::Deferred();
    List.Save(stream);

    TextList loaded;
    loaded.Init(200, 40, 0, 0, Font);
    TextReader reader = TextReader::OverMemory(stream.Text());
    ASSERT_TRUE(loaded.Load(reader));
    ASSERT_EQ(loaded.LineCount(), 2);
    EXPECT_EQ(loaded.Lines()[0].Text, "first words");
    EXPECT_EQ(loaded.Lines()[0].Colour, 0xFFFFFFFFu);
    EXPECT_EQ(loaded.Lines()[0].FontSlot, Font);
    EXPECT_EQ(loaded.Lines()[1].Id, 1);

    TextReader wrong = TextReader::OverMemory("Other 2");
    EXPECT_FALSE(loaded.Load(wrong));
}

TEST_F(TextListTest, TextWrittenIntoATextureSkipsRowsThatDoNotFit) {
    List.AddLine("first", Red, Font);
    Pictures.push_back((*Cache)->CreateBlank(40, 15));
    TextureResource* target = Pictures.back().get();
    (*Cache)->ClearPixels(target);
    List.RenderToTexture(target, "a b\ncd", 2, 0, Font);
    auto pixels = Device->Pixels((*Cache)->TextureOf(target));
    EXPECT_EQ(pixels.At(2, 0), Red);  // "a" at the pen, in the first line's colour
    EXPECT_EQ(pixels.At(2 + test::TestGlyphWidth('a'), 0), 0u);  // the blank is skipped
    EXPECT_EQ(pixels.At(2 + test::TestTextWidth("a "), 0), Red);
    EXPECT_EQ(pixels.At(2, 12), 0u);  // the second row would end below the texture
}

}  // namespace
}  // namespace w9
