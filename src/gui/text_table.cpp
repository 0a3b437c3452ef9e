#include "gui/text_table.h"

#include <algorithm>

#include "core/base/installed.h"
#include "core/files/game_folder.h"
#include "core/files/package.h"
#include "core/files/text_reader.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "gui/gui_window.h"
#include "platform/system/virtual_keys.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"

namespace w9 {

namespace {

constexpr float RowHeightPerLetter = 1.2f;
// Pixels of one scroll step, at 600 pixels of height.
constexpr float ScrollStepPixels = 30;
constexpr Argb SaveRowColour = 0xFF000000u;
// "No data" in the local texts.
constexpr int MissingSaveText = 404;

}  // namespace

void TextTable::Init(std::vector<TableColumn> columns, int width, int height, int x, int y) {
    Clear();
    m_Columns = std::move(columns);
    Width = width;
    Height = height;
    X = x;
    Y = y;
    ScrollStep = ScreenScaleY() * ScrollStepPixels;
    ScrollOffset = 0;
    ScrollSpeed = 0;
    RowHeight = 0;
    for (const TableColumn& column : m_Columns) {
        if (column.Picture) continue;
        RowHeight = std::max(RowHeight, static_cast<float>(GetTextHeight("l", column.FontSlot)) *
                                            RowHeightPerLetter);
    }
}

void TextTable::InitInControl(std::vector<TableColumn> columns, const GuiControl& control,
                              int marginX, int marginY) {
    Init(std::move(columns), control.Width - marginX, control.Height - marginY,
         control.HomeX + marginX, control.HomeY + marginY);
}

void TextTable::SelectRowAtCursor() { SelectedRow = RowAt(PointerX(), PointerY()); }

TextTable::Row TextTable::BuildRow(std::span<const TableCell> cells) const {
    Row row;
    float pen = 0;
    for (std::size_t c = 0; c < m_Columns.size(); ++c) {
        const TableColumn& column = m_Columns[c];
        TableCell given = c < cells.size() ? cells[c] : TableCell{};
        if (column.Picture) {
            TextureResource* const* picture = std::get_if<TextureResource*>(&given);
            row.Cells.emplace_back(picture ? *picture : nullptr);
            row.CellX.push_back(pen);
        } else {
            const std::string* source = std::get_if<std::string>(&given);
            std::string text = source ? *source : std::string();
            int width = GetTextWidth(text, column.FontSlot);
            // Too long: cut at the end, or at the start of a right-aligned text.
            while (!text.empty() && static_cast<float>(width) > column.Width) {
                if (column.Align == ColumnAlign::Right) {
                    text.erase(text.begin());
                } else {
                    text.pop_back();
                }
                width = GetTextWidth(text, column.FontSlot);
            }
            float x = pen;
            if (column.Align == ColumnAlign::Centre)
                x += (column.Width - static_cast<float>(width)) / 2;
            if (column.Align == ColumnAlign::Right) x += column.Width - static_cast<float>(width);
            row.Cells.emplace_back(std::move(text));
            row.CellX.push_back(x);
        }
        pen += column.Width + static_cast<float>(ColumnGap);
    }
    row.CellColours.resize(m_Columns.size());
    return row;
}

int TextTable::AddRow(std::span<const TableCell> cells, Argb colour, int id) {
    if (RowCount() >= MaxRows) return RowCount();
    Row row = BuildRow(cells);
    row.Colour = colour;
    row.Id = id == IndexId ? RowCount() : id;
    if (m_Tops.empty()) m_Tops.push_back(0);
    float top = m_Tops[static_cast<std::size_t>(RowCount())];
    m_Rows.push_back(std::move(row));
    if (m_Tops.size() <= m_Rows.size()) m_Tops.push_back(top + RowHeight);
    return RowCount();
}

void TextTable::SetRow(int index, std::span<const TableCell> cells) {
    if (index < 0 || index >= RowCount()) return;
    Row& row = m_Rows[static_cast<std::size_t>(index)];
    Row rebuilt = BuildRow(cells);
    rebuilt.Id = row.Id;
    rebuilt.Colour = DefaultColour;
    row = std::move(rebuilt);
}

void TextTable::SetCell(int column, int row, TableCell cell) {
    if (row < 0 || row >= RowCount() || column < 0 ||
        column >= static_cast<int>(m_Columns.size())) {
        return;
    }
    std::vector<TableCell> cells = m_Rows[static_cast<std::size_t>(row)].Cells;
    cells[static_cast<std::size_t>(column)] = std::move(cell);
    SetRow(row, cells);
}

void TextTable::SetCellColour(int row, int column, Argb colour) {
    if (row < 0 || row >= RowCount() || column < 0 ||
        column >= static_cast<int>(m_Columns.size())) {
        return;
    }
    m_Rows[static_cast<std::size_t>(row)].CellColours[static_cast<std::size_t>(column)] = colour;
}

void TextTable::RemoveRow(int index) {
    if (index < 0 || index >= RowCount()) return;
    bool wasLastSelected = index == RowCount() - 1 && index == SelectedRow;
    // The rows after it move up with their ids; the row tops stay where they are.
    m_Rows.erase(m_Rows.begin() + index);
    if (wasLastSelected) {
        SelectedRow = RowCount() - 1;
    } else if (SelectedRow > index) {
        --SelectedRow;
    }
}

void TextTable::Clear() {
    m_Rows.clear();
    m_Tops.assign(1, 0);
    m_Notes.clear();
    SelectedRow = -1;
}

void TextTable::SetCellNote(int row, int column, std::string_view text) {
    for (CellNote& note : m_Notes) {
        if (note.Row == row && note.Column == column) {
            note.Note = HintText{0, std::string(text)};
            return;
        }
    }
    m_Notes.insert(m_Notes.begin(), CellNote{row, column, HintText{0, std::string(text)}});
}

const HintText* TextTable::FindCellNote(int row, int column) const {
    for (const CellNote& note : m_Notes) {
        if (note.Row == row && note.Column == column) return &note.Note;
    }
    return nullptr;
}

int TextTable::RowAt(int x, int y) const {
    if (m_Rows.empty() || x < X || x > X + Width || y < Y || y > Y + Height) return -1;
    float fy = static_cast<float>(y);
    auto top = [this](int row) {
        return static_cast<float>(Y) + ScrollOffset + m_Tops[static_cast<std::size_t>(row)];
    };
    if (fy <= top(0)) return 0;
    int last = RowCount() - 1;
    if (fy >= top(last)) return last;
    for (int row = 0; row < last; ++row) {
        if (top(row) <= fy && top(row + 1) >= fy) return row;
    }
    return -1;
}

int TextTable::ColumnAt(int x, int y) const {
    if (m_Columns.empty() || x < X || x > X + Width || y < Y || y > Y + Height) return -1;
    std::vector<float> lefts;
    float pen = 0;
    for (std::size_t c = 0; c < m_Columns.size(); ++c) {
        lefts.push_back(static_cast<float>(X) + (m_Rows.empty() ? pen : m_Rows[0].CellX[c]));
        pen += m_Columns[c].Width + static_cast<float>(ColumnGap);
    }
    float fx = static_cast<float>(x);
    if (fx <= lefts.front()) return 0;
    if (fx >= lefts.back()) return static_cast<int>(lefts.size()) - 1;
    for (std::size_t c = 0; c + 1 < lefts.size(); ++c) {
        if (lefts[c] <= fx && lefts[c + 1] >= fx) return static_cast<int>(c);
    }
    return -1;
}

bool TextTable::IsDisabled(int row) const {
    Argb colour = m_Rows[static_cast<std::size_t>(row)].Colour;
    return colour == DisabledColour || colour == DisabledSelectedColour;
}

Argb TextTable::TextColour(int row, int column) const {
    const Row& r = m_Rows[static_cast<std::size_t>(row)];
    if (const std::optional<Argb>& own = r.CellColours[static_cast<std::size_t>(column)])
        return *own;
    bool selected = row == SelectedRow;
    if (r.Colour == DisabledColour || (selected && r.Colour == DisabledSelectedColour)) {
        return selected ? DisabledSelectedColour : DisabledColour;
    }
    if (r.Colour == CursorColour || (selected && r.Colour == CursorSelectedColour)) {
        return selected ? CursorSelectedColour : CursorColour;
    }
    return selected ? SelectedColour : r.Colour;
}

void TextTable::Draw() {
    if (SmoothScrolling && !m_Rows.empty()) {
        float last = m_Tops[static_cast<std::size_t>(RowCount() - 1)];
        if (ScrollSpeed < 0 && static_cast<float>(Height) >= last + ScrollOffset - RowHeight) {
            ScrollSpeed = 0;
        } else if (ScrollSpeed > 0 && m_Tops[0] + ScrollOffset >= 0) {
            ScrollSpeed = 0;
        }
        ScrollOffset += ScrollSpeed;
    }
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    for (int row = 0; row < RowCount(); ++row) {
        float c = static_cast<float>(Y) + m_Tops[static_cast<std::size_t>(row)] + ScrollOffset;
        if (c > static_cast<float>(Y + Height)) break;
        if (c < static_cast<float>(Y)) continue;
        const Row& r = m_Rows[static_cast<std::size_t>(row)];
        for (std::size_t column = 0; column < m_Columns.size(); ++column) {
            const TableColumn& kind = m_Columns[column];
            float x = static_cast<float>(X) + r.CellX[column] + TextOffsetX;
            float y = TextOffsetY + kind.OffsetY + c + CellOffsetY;
            if (TextureResource* const* picture = std::get_if<TextureResource*>(&r.Cells[column])) {
                if (*picture) {
                    overlay.QueueSpriteScaled(*picture, x, y, kind.PictureScaleX,
                                              kind.PictureScaleY);
                }
            } else if (const std::string* text = std::get_if<std::string>(&r.Cells[column])) {
                overlay.QueueText(static_cast<int>(x), static_cast<int>(y), *text,
                                  TextColour(row, static_cast<int>(column)), kind.FontSlot);
            }
        }
    }
    if (!SmoothScrolling) ScrollOffset += ScrollSpeed;
}

void TextTable::Repaint(int cursor) {
    for (int row = 0; row < RowCount(); ++row) {
        if (IsDisabled(row)) continue;
        m_Rows[static_cast<std::size_t>(row)].Colour = row == cursor ? CursorColour : DefaultColour;
    }
}

void TextTable::SetCursorRow(int index) { Repaint(index); }

void TextTable::MoveSelection(int code, int& cursor) {
    if (code == VirtualKey::Up || code == VirtualKey::Down) {
        int step = code == VirtualKey::Up ? -1 : 1;
        int row = cursor + step;
        while (row >= 0 && row < RowCount() && IsDisabled(row)) row += step;
        if (row < 0 || row >= RowCount()) return;
        cursor = row;
        if (!MarkMode) Repaint(cursor);
        float top = m_Tops[static_cast<std::size_t>(cursor)] + ScrollOffset;
        if (step < 0 && top < 0) {
            ScrollOffset = std::min(ScrollOffset + RowHeight, -m_Tops[0]);
        } else if (step > 0 && top >= static_cast<float>(Height)) {
            ScrollOffset -= RowHeight;
        }
        return;
    }
    if (code != WindowInput::LeftClick) return;
    if (SelectedRow < 0 || SelectedRow >= RowCount() || IsDisabled(SelectedRow)) return;
    if (MarkMode) {
        Argb& colour = m_Rows[static_cast<std::size_t>(SelectedRow)].Colour;
        colour =
            colour == CursorColour || colour == CursorSelectedColour ? DefaultColour : CursorColour;
    } else {
        Repaint(SelectedRow);
        cursor = SelectedRow;
    }
}

int TextTable::AddSaveGameRow(std::string_view fileName, std::string& name,
                              std::string& pictureName, std::string_view folder) {
    std::string path = std::string(folder) + std::string(fileName);
    std::string entry = path.size() >= 3 ? path.substr(0, path.size() - 3) + "dsc" : path;
    std::optional<std::vector<std::uint8_t>> description;
    GameFolder* games = GameFolder::Current();
    if (std::optional<std::filesystem::path> disk =
            games ? games->FindFile(GamePath(path)) : std::nullopt) {
        Package package(*disk);
        if (package.IsOpen()) description = package.ReadEntryData(entry);
    }

    std::string saveName, time, money;
    bool complete = false;
    if (description) {
        std::string_view text(reinterpret_cast<const char*>(description->data()),
                              description->size());
        TextReader reader = TextReader::OverMemory(text, entry);
        if (reader.TestKeyword("Save")) {
            saveName = reader.ReadDelimited();
            if (reader.TestKeyword("Time")) {
                time = reader.ReadDelimited();
                if (reader.TestKeyword("Money")) {
                    money = std::to_string(reader.GetInt()) + "$";
                    complete = true;
                }
            }
        }
        if (complete) name = saveName;
        if (complete && reader.TestKeyword("Shot")) pictureName = reader.ReadDelimited();
    }
    if (complete) {
        const TableCell cells[] = {saveName, time, money};
        return AddRow(cells, SaveRowColour, RowCount());
    }
    std::string missing(GetLocalString(MissingSaveText));
    const TableCell cells[] = {std::string(fileName), missing, missing};
    return AddRow(cells, DisabledColour, RowCount());
}

}  // namespace w9
