#include "gui/text_table.h"

#include <gtest/gtest.h>

#include "core/files/package.h"
#include "gui_fixture.h"
#include "platform/system/virtual_keys.h"

namespace w9 {
namespace {

constexpr Argb White = 0xFFFFFFFFu;

class TextTableTest : public test::GuiFixture {
protected:
    TextTableTest() {
        Table.Init({{.Width = 30}, {.Width = 30, .Align = ColumnAlign::Right}}, 100, 50, 10, 20);
    }

    int Add(std::string a, std::string b = "", Argb colour = White) {
        const TableCell cells[] = {std::move(a), std::move(b)};
        return Table.AddRow(cells, colour);
    }
    std::string Text(int column, int row) const {
        return std::get<std::string>(Table.Cell(column, row));
    }

    TextTable Table;
};

TEST_F(TextTableTest, RowsStopAtEightyAndTooLongTextsLoseTheirFarEnd) {
    ASSERT_FLOAT_EQ(Table.RowHeight, 12);  // the 10-pixel "l" times 1.2
    Add("abcdefghijkl", "abcdefghijkl");
    // 30 pixels hold "abcdefg" (29) from the start and "fghijkl" (29) from the end.
    EXPECT_EQ(Text(0, 0), "abcdefg");
    EXPECT_EQ(Text(1, 0), "fghijkl");
    EXPECT_FLOAT_EQ(Table.CellX(1, 0), 30 + 30 - 29);

    for (int i = 1; i < TextTable::MaxRows; ++i) Add("row");
    EXPECT_EQ(Add("one more"), TextTable::MaxRows);
    EXPECT_EQ(Table.RowCount(), TextTable::MaxRows);
    EXPECT_FLOAT_EQ(Table.RowTop(79), 79 * 12);
}

TEST_F(TextTableTest, TheKeyboardCursorSkipsGreyRowsAndStopsAtTheLastOpenRow) {
    Add("a");
    Add("b", "", Table.DisabledColour);
    Add("c");
    Add("d", "", Table.DisabledColour);
    Table.MarkMode = false;
    int cursor = 0;
    Table.MoveSelection(VirtualKey::Down, cursor);
    EXPECT_EQ(cursor, 2);
    EXPECT_EQ(Table.RowColour(2), Table.CursorColour);
    EXPECT_EQ(Table.RowColour(0), Table.DefaultColour);
    EXPECT_EQ(Table.RowColour(1), Table.DisabledColour);
    Table.MoveSelection(VirtualKey::Down, cursor);
    EXPECT_EQ(cursor, 2);
    Table.MoveSelection(VirtualKey::Up, cursor);
    Table.MoveSelection(VirtualKey::Up, cursor);
    EXPECT_EQ(cursor, 0);
}

TEST_F(TextTableTest, AClickMarksTheSelectedRowInMarkMode) {
    Add("a");
    Add("b");
    int cursor = -1;
    Table.SelectedRow = 1;
    Table.MoveSelection(1, cursor);
    EXPECT_EQ(Table.RowColour(1), Table.CursorColour);
    Table.MoveSelection(1, cursor);
    EXPECT_EQ(Table.RowColour(1), Table.DefaultColour);

    Table.MarkMode = false;
    Table.MoveSelection(1, cursor);
    EXPECT_EQ(cursor, 1);
}

TEST_F(TextTableTest, RowStatesGiveTheTextColours) {
    Add("normal");
    Add("grey", "", Table.DisabledColour);
    Add("cursor", "", Table.CursorColour);
    Table.SetCellColour(0, 1, 0xFF123456u);
    struct Case {
        int Selected, Row, Column;
        Argb Colour;
    };
    const Case cases[] = {
        {-1, 0, 0, White},
        {0, 0, 0, Table.SelectedColour},
        {0, 0, 1, 0xFF123456u},
        {1, 1, 0, Table.DisabledSelectedColour},
        {-1, 2, 0, Table.CursorColour},
        {2, 2, 0, Table.CursorSelectedColour},
    };
    for (const Case& c : cases) {
        Overlay->Clear();
        Table.SelectedRow = c.Selected;
        Table.Draw();
        auto texts = QueuedTexts();
        ASSERT_EQ(texts.size(), 6u);
        EXPECT_EQ(texts[std::size_t(c.Row * 2 + c.Column)].Colour, c.Colour) << c.Row;
    }
}

TEST_F(TextTableTest, PointsFindTheirRowsAndColumns) {
    for (const char* text : {"a", "b", "c"}) Add(text, "x");
    EXPECT_EQ(Table.RowAt(15, 20), 0);
    EXPECT_EQ(Table.RowAt(15, 40), 1);
    EXPECT_EQ(Table.RowAt(15, 69), 2);
    EXPECT_EQ(Table.RowAt(5, 40), -1);
    EXPECT_EQ(Table.ColumnAt(15, 30), 0);
    EXPECT_EQ(Table.ColumnAt(100, 30), 1);
    EXPECT_EQ(Table.ColumnAt(111, 30), -1);
}

TEST_F(TextTableTest, RemovingTheSelectedLastRowSelectsTheOneBefore) {
    for (const char* text : {"a", "b", "c"}) Add(text);
    Table.SelectedRow = 2;
    Table.RemoveRow(2);
    EXPECT_EQ(Table.SelectedRow, 1);
    Table.RemoveRow(0);
    EXPECT_EQ(Table.SelectedRow, 0);
    EXPECT_EQ(Text(0, 0), "b");
    EXPECT_EQ(Table.RowId(0), 1);  // ids move with their rows
}

TEST_F(TextTableTest, NotesBelongToSingleCells) {
    Add("a");
    Table.SetCellNote(0, 1, "first");
    Table.SetCellNote(0, 1, "second");
    ASSERT_NE(Table.FindCellNote(0, 1), nullptr);
    EXPECT_EQ(Table.FindCellNote(0, 1)->Text, "second");
    EXPECT_EQ(Table.FindCellNote(0, 0), nullptr);
}

TEST_F(TextTableTest, SaveDescriptionsFillRowsAndIncompleteOnesAreGrey) {
    Table.Init({{.Width = 300}, {.Width = 300}, {.Width = 300}}, 900, 100, 0, 0);
    auto writeSave = [&](const std::string& file, const std::string& description) {
        std::filesystem::create_directories(Folder.Path() / "Saves");
        Package package(Folder.Path() / "Saves" / file, true);
        std::string entry = "Saves\\" + file.substr(0, file.size() - 3) + "dsc";
        ASSERT_TRUE(package.AddEntry(
            entry, std::span(reinterpret_cast<const std::uint8_t*>(description.data()),
                             description.size())));
        ASSERT_TRUE(package.Commit());
    };
    writeSave("one.sav", "Save \"At the bridge\" Time \"12:30\" Money 1500 Shot \"one.jpg\"");
    writeSave("two.sav", "Save \"Lost\" Time \"08:00\"");

    std::string name, picture;
    Table.AddSaveGameRow("one.sav", name, picture, "Saves\\");
    EXPECT_EQ(name, "At the bridge");
    EXPECT_EQ(picture, "one.jpg");
    EXPECT_EQ(Text(2, 0), "1500$");
    EXPECT_EQ(Table.RowColour(0), 0xFF000000u);

    std::string otherName, otherPicture;
    Table.AddSaveGameRow("two.sav", otherName, otherPicture, "Saves\\");
    EXPECT_EQ(Text(0, 1), "two.sav");
    EXPECT_EQ(Table.RowColour(1), Table.DisabledColour);
    Table.AddSaveGameRow("none.sav", otherName, otherPicture, "Saves\\");
    EXPECT_EQ(Table.RowCount(), 3);
    EXPECT_EQ(Table.RowId(2), 2);
}

}  // namespace
}  // namespace w9
