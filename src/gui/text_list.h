// The scrolling multi-line text of the interface: the message box text, briefings, quest texts,
// chat and network logs, the selectable lists of the menus. Each line has its colour, font and
// id, is wrapped to the list's width when added ('^' breaks a row), may show pictures named by
// tags "<bmp\name>", and can be selected with the mouse or the keyboard. It is a plain object of
// its screen, drawn through the overlay queue, and can drive a scroll bar.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/colour.h"

namespace w9 {

class GuiControl;
class ScrollBar;
class TextReader;
class TextStream;
class TextureResource;

// A picture in a line's text: it stands for a run of grave accents.
struct TextPicture {
    TextureResource* Picture = nullptr;
    int WidthInAccents = 0;  // widths of the grave accent character
    int HeightInLines = 0;   // text lines of the line's font
};

class TextList {
public:
    static constexpr int MaxLines = 80;
    static constexpr int MaxPictures = 255;
    // An id that stands for the line's index.
    static constexpr int IndexId = 0xFFFF;

    void Init(int width, int height, int x, int y, int fontSlot);
    // Inside a control's rectangle, the margins taken at both sides.
    void InitInControl(const GuiControl& control, int marginX, int marginY, int fontSlot);

    // Adds a text (a line feed splits it into lines); drops the oldest of 80 lines. Answers the
    // new line count, or the width when the list has none (nothing added).
    int AddLine(std::string_view text, Argb colour, int fontSlot, int id = IndexId);
    int AddPrefixedLine(std::string_view text, std::string_view prefix, Argb colour,
                        int id = IndexId);
    int AddPrefixedLineInFont(std::string_view text, std::string_view prefix, Argb colour,
                              int fontSlot, int id = IndexId);
    // Frees all lines and pictures; no selection.
    void FreeLines();
    // With keep lines or more, removes the oldest so that keep - 1 remain.
    void DropOldestLines(int keep);

    int GetContentHeight() const;
    int GetMaxLineWidth() const;
    // The line under a screen point, or -1.
    int LineAt(int x, int y) const;

    void SelectLineAtCursor();
    void SelectLine(int index);
    void SelectNext();
    void SelectPrevious();
    bool IsSelected(int index) const;

    void Draw(float frameTime);

    // Makes the bar vertical over the text's overflow; shown only when the text is taller.
    void AttachScrollBar(ScrollBar& bar);
    void ScrollFromBar(const ScrollBar& bar);
    void SyncScrollBar(ScrollBar& bar);

    // The "PhraseNum" block: the texts only, with their line feeds as blanks.
    void Save(TextStream& stream) const;
    bool Load(TextReader& reader);

    // Writes a text into a texture in the first line's colour, a row per line feed.
    void RenderToTexture(TextureResource* target, std::string_view text, int x, int y,
                         int fontSlot) const;

    // Pixels of one text line in a font slot.
    static int LineHeightOf(int fontSlot);

    struct Line {
        std::string Text;    // wrapped: rows end with line feeds
        std::string Source;  // as added
        int Id = 0;
        Argb Colour = 0;
        int FontSlot = 0;
        int Top = 0;                        // pixels below the list's top
        int Bottom = 0;                     // the next line's top
        bool Selected = false;              // multi-select
        std::vector<TextPicture> Pictures;  // in order of their accent runs
    };
    const std::vector<Line>& Lines() const { return m_Lines; }
    int LineCount() const { return static_cast<int>(m_Lines.size()); }

    int FontSlot = 0;
    int Width = 0;
    int Height = 0;
    int Indent = 0;  // blanks before every row after a line's first
    Argb SelectionColour = 0xFF00FF00u;
    int X = 0;
    int Y = 0;
    float ScrollOffset = 0;  // 0 or negative when scrolled down
    float ScrollSpeed = 0;   // pixels a second
    float SpeedMagnitude = 0;
    bool AutoScroll = false;  // a scroll started by a click runs
    bool Follow = false;      // the scroll started by AddLine runs while rows lie below
    bool FirstLineSelectable = true;
    int HoveredLine = -1;
    int SelectedLine = -1;
    bool MultiSelect = false;

private:
    struct Wrapped {
        std::string Text;
        int Rows = 1;
        std::vector<TextPicture> Pictures;
    };
    Wrapped WrapText(std::string_view text, int fontSlot) const;
    int TotalHeight() const { return m_Lines.empty() ? 0 : m_Lines.back().Bottom; }
    void DrawLine(const Line& line, int index, bool& stop, float frameTime);

    std::vector<Line> m_Lines;
};

}  // namespace w9
