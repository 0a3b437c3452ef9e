// The multi-column list of the interface (save games, sessions, statistics): rows of cells in
// fixed columns, each column text (cut to its width and aligned) or pictures, at most 80 rows.
// A row's colour also tells its state: normal, disabled (the keyboard skips it) or the keyboard
// cursor (in mark mode: marked). One row can be selected; single cells can carry notes. It is a
// plain object of its screen and draws through the overlay queue.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/math/colour.h"
#include "gui/gui_control.h"

namespace w9 {

enum class ColumnAlign : int { Left = 0, Centre = 1, Right = 2 };

struct TableColumn {
    bool Picture = false;  // a column of pictures, else of texts
    float Width = 0;       // pixels
    ColumnAlign Align = ColumnAlign::Left;
    int FontSlot = 0;
    float OffsetY = 0;  // of the cell inside its row
    float PictureScaleX = 1;
    float PictureScaleY = 1;
};

// A text for a text column, a picture (not owned, may be null) for a picture column.
using TableCell = std::variant<std::string, TextureResource*>;

class TextTable {
public:
    static constexpr int MaxRows = 80;
    // An id that stands for the row's index.
    static constexpr int IndexId = -1;

    void Init(std::vector<TableColumn> columns, int width, int height, int x, int y);
    // Inside a control's rectangle: placed at its home plus the margins, which are taken once.
    void InitInControl(std::vector<TableColumn> columns, const GuiControl& control, int marginX,
                       int marginY);

    void SetRowHeight(float height) { RowHeight = height; }
    void SetSelectedRow(int index) { SelectedRow = index; }
    void SelectRowAtCursor();

    // Answers the new row count, or the count unchanged when the table is full.
    int AddRow(std::span<const TableCell> cells, Argb colour, int id = IndexId);
    // Rebuild a row in place; it keeps its id and takes the default colour.
    void SetRow(int index, std::span<const TableCell> cells);
    void SetCell(int column, int row, TableCell cell);
    // A cell drawn in its own colour, whatever its row's state.
    void SetCellColour(int row, int column, Argb colour);
    void RemoveRow(int index);
    void Clear();

    void SetCellNote(int row, int column, std::string_view text);
    const HintText* FindCellNote(int row, int column) const;

    // The row or column under a screen point, or -1.
    int RowAt(int x, int y) const;
    int ColumnAt(int x, int y) const;

    void Draw();
    // Up and Down move the keyboard cursor over the rows that are not disabled; a left click
    // (1) marks the selected row in mark mode, else makes it the cursor.
    void MoveSelection(int code, int& cursor);
    // Every row that is not disabled is repainted: the cursor's row in the cursor colour.
    void SetCursorRow(int index);

    // A row from a save game's description: its name, time and money, or the file name in grey
    // when the description is incomplete. The name and the screenshot's name come out.
    int AddSaveGameRow(std::string_view fileName, std::string& name, std::string& pictureName,
                       std::string_view folder);

    int RowCount() const { return static_cast<int>(m_Rows.size()); }
    int RowId(int row) const { return m_Rows[static_cast<std::size_t>(row)].Id; }
    Argb RowColour(int row) const { return m_Rows[static_cast<std::size_t>(row)].Colour; }
    const TableCell& Cell(int column, int row) const {
        return m_Rows[static_cast<std::size_t>(row)].Cells[static_cast<std::size_t>(column)];
    }
    // The cell's x relative to the table's left.
    float CellX(int column, int row) const {
        return m_Rows[static_cast<std::size_t>(row)].CellX[static_cast<std::size_t>(column)];
    }
    float RowTop(int row) const { return m_Tops[static_cast<std::size_t>(row)]; }

    float RowHeight = 0;
    int Width = 0;
    int Height = 0;
    float ScrollStep = 0;
    float TextOffsetX = 0;
    float TextOffsetY = 0;
    float CellOffsetY = 0;  // added to every cell
    int ColumnGap = 0;
    int X = 0;
    int Y = 0;
    float ScrollOffset = 0;  // 0 or negative
    float ScrollSpeed = 0;   // pixels a frame
    bool MarkMode = true;
    bool SmoothScrolling = false;
    int SelectedRow = -1;

    Argb DefaultColour = 0xFFFFFFFFu;
    Argb DisabledColour = 0xFF8C8C8Cu;
    Argb CursorColour = 0xFFAE00E0u;
    Argb SelectedColour = 0xFF00FF00u;
    Argb DisabledSelectedColour = 0xFF8C8C8Cu;
    Argb CursorSelectedColour = 0xFFFFFF00u;

private:
    struct Row {
        std::vector<TableCell> Cells;
        std::vector<float> CellX;
        std::vector<std::optional<Argb>> CellColours;
        Argb Colour = 0;
        int Id = 0;
    };
    struct CellNote {
        int Row = 0;
        int Column = 0;
        HintText Note;
    };

    Row BuildRow(std::span<const TableCell> cells) const;
    bool IsDisabled(int row) const;
    Argb TextColour(int row, int column) const;
    void Repaint(int cursor);

    std::vector<TableColumn> m_Columns;
    std::vector<Row> m_Rows;
    std::vector<float> m_Tops;  // by row index, relative to the table's top
    std::vector<CellNote> m_Notes;
};

}  // namespace w9
