#include "gui/text_list.h"

#include <algorithm>

#include "core/base/installed.h"
#include "core/files/resource_file.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "gui/gui_context.h"
#include "gui/gui_control.h"
#include "gui/scroll_bar.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

// In a wrapped text one of these stands for the line's next picture.
constexpr char PictureMark = '\x01';
constexpr char RowBreak = '^';
constexpr Argb White = 0xFFFFFFFFu;
// Pixels a second of the smooth scroll, at 600 pixels of height.
constexpr float ScrollPixelsPerSecond = 50;
constexpr std::string_view PictureFolder = "bmp\\";
constexpr std::string_view SaveKeyword = "PhraseNum";

bool StartsWithNoCase(std::string_view text, std::string_view start) {
    if (text.size() < start.size()) return false;
    for (std::size_t i = 0; i < start.size(); ++i) {
        char a = text[i];
        char b = start[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
        if (a != b) return false;
    }
    return true;
}

// Only pictures of the picture folder may be named by a text, which may come from another player.
bool IsPictureName(std::string_view name) {
    return StartsWithNoCase(name, PictureFolder) && name.find("..") == std::string_view::npos &&
           name.find(':') == std::string_view::npos;
}

int AccentWidth(int slot) { return GetTextWidth("`", slot); }

// Pixels of a piece of wrapped text whose marks are the pictures from `picture` on.
int PieceWidth(std::string_view piece, int slot, const std::vector<TextPicture>& pictures,
               std::size_t picture) {
    int width = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= piece.size(); ++i) {
        if (i < piece.size() && piece[i] != PictureMark) continue;
        width += GetTextWidth(piece.substr(start, i - start), slot);
        if (i < piece.size()) {
            int accents = picture < pictures.size() ? pictures[picture].WidthInAccents : 0;
            width += accents * AccentWidth(slot);
            ++picture;
        }
        start = i + 1;
    }
    return width;
}

std::size_t CountMarks(std::string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), PictureMark));
}

}  // namespace

int TextList::LineHeightOf(int fontSlot) {
    return static_cast<int>(static_cast<float>(GetTextHeight("l", fontSlot)) * 1.05f);
}

void TextList::Init(int width, int height, int x, int y, int fontSlot) {
    FreeLines();
    Width = width;
    Height = height;
    X = x;
    Y = y;
    FontSlot = fontSlot;
    ScrollOffset = 0;
    ScrollSpeed = 0;
    SpeedMagnitude = ScreenScaleY() * ScrollPixelsPerSecond;
    AutoScroll = false;
}

void TextList::InitInControl(const GuiControl& control, int marginX, int marginY, int fontSlot) {
    Init(control.Width - 2 * marginX, control.Height - 2 * marginY, control.HomeX + marginX,
         control.HomeY + marginY, fontSlot);
}

int TextList::AddLine(std::string_view text, Argb colour, int fontSlot, int id) {
    if (std::size_t feed = text.find('\n'); feed != std::string_view::npos) {
        AddLine(text.substr(0, feed), colour, fontSlot, id);
        return AddLine(text.substr(feed + 1), colour, fontSlot, id);
    }
    if (LineCount() >= MaxLines) DropOldestLines(MaxLines);
    if (Width <= 0) return Width;

    Wrapped wrapped = WrapText(text, fontSlot);
    Line line;
    line.Text = std::move(wrapped.Text);
    line.Source = std::string(text);
    line.Id = id == IndexId ? LineCount() : id;
    line.Colour = colour;
    line.FontSlot = fontSlot;
    line.Top = TotalHeight();
    line.Bottom = line.Top + wrapped.Rows * LineHeightOf(fontSlot);
    line.Pictures = std::move(wrapped.Pictures);
    int bottom = line.Bottom;
    m_Lines.push_back(std::move(line));

    AutoScroll = false;
    if (bottom >= Height) ScrollSpeed = -SpeedMagnitude;
    HoveredLine = -1;
    return LineCount();
}

int TextList::AddPrefixedLine(std::string_view text, std::string_view prefix, Argb colour, int id) {
    return AddPrefixedLineInFont(text, prefix, colour, FontSlot, id);
}

int TextList::AddPrefixedLineInFont(std::string_view text, std::string_view prefix, Argb colour,
                                    int fontSlot, int id) {
    std::string joined(prefix);
    joined += text;
    return AddLine(joined, colour, fontSlot, id);
}

void TextList::FreeLines() {
    m_Lines.clear();
    HoveredLine = -1;
    SelectedLine = -1;
}

void TextList::DropOldestLines(int keep) {
    if (LineCount() < keep || keep < 1) return;
    int removed = LineCount() - (keep - 1);
    int height = m_Lines[static_cast<std::size_t>(removed)].Top;
    m_Lines.erase(m_Lines.begin(), m_Lines.begin() + removed);
    for (Line& line : m_Lines) {
        line.Top -= height;
        line.Bottom -= height;
    }
    auto shift = [removed](int& index) { index = index >= removed ? index - removed : -1; };
    shift(SelectedLine);
    shift(HoveredLine);
}

TextList::Wrapped TextList::WrapText(std::string_view text, int fontSlot) const {
    Wrapped out;
    int lineHeight = std::max(1, LineHeightOf(fontSlot));
    int accentWidth = std::max(1, AccentWidth(fontSlot));
    int picturesHeld = 0;
    for (const Line& line : m_Lines) picturesHeld += static_cast<int>(line.Pictures.size());

    // Picture tags become marks; control bytes become blanks so that no text forges a mark.
    std::string marked;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '<') {
            std::size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                std::string_view name = text.substr(i + 1, close - i - 1);
                if (picturesHeld < MaxPictures && IsPictureName(name) &&
                    ResourceFile(name).Found() && Installed<TextureCache>::Find()) {
                    TextureResource* picture = GetTexture(name, {}, true);
                    TextPicture entry;
                    entry.Picture = picture;
                    entry.WidthInAccents = static_cast<int>(picture->Width) / accentWidth + 1;
                    entry.HeightInLines = static_cast<int>(picture->Height) / lineHeight + 1;
                    out.Pictures.push_back(entry);
                    ++picturesHeld;
                    marked += PictureMark;
                    i = close;
                    continue;
                }
            }
        }
        marked += static_cast<unsigned char>(c) < 32 ? ' ' : c;
    }

    int blankWidth = GetTextWidth(" ", fontSlot);
    std::string indent(static_cast<std::size_t>(std::max(0, Indent)), ' ');
    struct Row {
        std::string Text;
        int Lines = 1;
    };
    std::vector<Row> rows(1);
    int rowWidth = 0;
    std::size_t picture = 0;  // the first picture of the piece being placed

    auto newRow = [&] {
        rows.push_back({indent, 1});
        rowWidth = Indent * blankWidth;
    };
    auto notePictures = [&](std::string_view piece) {
        for (char c : piece) {
            if (c != PictureMark) continue;
            if (picture < out.Pictures.size()) {
                rows.back().Lines =
                    std::max(rows.back().Lines, out.Pictures[picture].HeightInLines);
            }
            ++picture;
        }
    };
    // A word with the blank in front of it goes on the row when it fits, else starts the next.
    auto place = [&](std::string_view word, bool blankBefore) {
        std::string piece = blankBefore ? " " + std::string(word) : std::string(word);
        int width = PieceWidth(piece, fontSlot, out.Pictures, picture);
        if (rowWidth + width <= Width) {
            rows.back().Text += piece;
            rowWidth += width;
        } else {
            newRow();
            rows.back().Text += word;
            rowWidth += PieceWidth(word, fontSlot, out.Pictures, picture);
        }
        notePictures(word);
    };

    std::size_t at = 0;
    bool firstWord = true;
    while (at <= marked.size()) {
        std::size_t blank = marked.find(' ', at);
        std::size_t end = blank == std::string::npos ? marked.size() : blank;
        std::string_view word(marked.data() + at, end - at);
        bool blankBefore = !firstWord;
        // Each '^' ends the row after the piece in front of it; more of them add empty rows.
        while (true) {
            std::size_t caret = word.find(RowBreak);
            std::string_view piece = word.substr(0, caret);
            if (!piece.empty() || caret == std::string_view::npos) place(piece, blankBefore);
            if (caret == std::string_view::npos) break;
            newRow();
            blankBefore = false;
            word = word.substr(caret + 1);
            while (!word.empty() && word.front() == RowBreak) {
                newRow();
                word = word.substr(1);
            }
            if (word.empty()) break;
        }
        firstWord = false;
        if (blank == std::string::npos) break;
        at = blank + 1;
    }

    out.Rows = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        out.Text += rows[r].Text;
        bool last = r + 1 == rows.size();
        if (!last) out.Text.append(static_cast<std::size_t>(rows[r].Lines), '\n');
        out.Rows += rows[r].Lines;
    }
    return out;
}

int TextList::GetContentHeight() const { return TotalHeight(); }

int TextList::GetMaxLineWidth() const {
    int widest = 0;
    for (const Line& line : m_Lines) {
        std::size_t picture = 0;
        std::size_t start = 0;
        std::string_view text = line.Text;
        while (start <= text.size()) {
            std::size_t feed = text.find('\n', start);
            std::size_t end = feed == std::string_view::npos ? text.size() : feed;
            std::string_view row = text.substr(start, end - start);
            widest = std::max(widest, PieceWidth(row, line.FontSlot, line.Pictures, picture));
            picture += CountMarks(row);
            if (feed == std::string_view::npos) break;
            start = feed + 1;
        }
    }
    return widest;
}

int TextList::LineAt(int x, int y) const {
    if (m_Lines.empty() || x < X || x > X + Width || y < Y || y > Y + Height) return -1;
    float fy = static_cast<float>(y);
    auto screen = [this](int top) { return static_cast<float>(Y + top) + ScrollOffset; };
    if (FirstLineSelectable && fy <= screen(m_Lines.front().Top)) return 0;
    if (fy >= screen(m_Lines.back().Top)) {
        return FirstLineSelectable || LineCount() >= 2 ? LineCount() - 1 : -1;
    }
    for (int i = FirstLineSelectable ? 0 : 1; i < LineCount(); ++i) {
        const Line& line = m_Lines[static_cast<std::size_t>(i)];
        if (screen(line.Top) <= fy && screen(line.Bottom) >= fy) return i;
    }
    return -1;
}

void TextList::SelectLine(int index) {
    if (!MultiSelect) {
        SelectedLine = index;
    } else if (index >= 0 && index < LineCount()) {
        m_Lines[static_cast<std::size_t>(index)].Selected ^= true;
    }
}

void TextList::SelectLineAtCursor() {
    int line = LineAt(PointerX(), PointerY());
    if (!MultiSelect) {
        if (line != HoveredLine) SelectedLine = HoveredLine = line;
        return;
    }
    if (line >= 0) m_Lines[static_cast<std::size_t>(line)].Selected ^= true;
    HoveredLine = line;
}

void TextList::SelectNext() {
    if (SelectedLine >= LineCount() - 1) return;
    if (MultiSelect) {
        // Without a selected line there is no flag to flip.
        if (SelectedLine < 0) return;
        m_Lines[static_cast<std::size_t>(SelectedLine)].Selected ^= true;
    }
    ++SelectedLine;
}

void TextList::SelectPrevious() {
    int first = FirstLineSelectable ? 0 : 1;
    if (SelectedLine <= first) return;
    if (MultiSelect) m_Lines[static_cast<std::size_t>(SelectedLine)].Selected ^= true;
    --SelectedLine;
}

bool TextList::IsSelected(int index) const {
    if (index < 0 || index >= LineCount()) return false;
    return MultiSelect ? m_Lines[static_cast<std::size_t>(index)].Selected : index == SelectedLine;
}

void TextList::Draw(float frameTime) {
    if (AutoScroll) {
        if (ScrollSpeed < 0 && static_cast<float>(Height) >= TotalHeight() + ScrollOffset) {
            AutoScroll = false;
            ScrollSpeed = 0;
        } else if (ScrollSpeed > 0 && !m_Lines.empty() && m_Lines.front().Top + ScrollOffset >= 0) {
            AutoScroll = false;
            ScrollSpeed = 0;
        }
        ScrollOffset += frameTime * ScrollSpeed;
    }
    bool stop = false;
    for (std::size_t i = 0; i < m_Lines.size() && !stop; ++i) {
        DrawLine(m_Lines[i], static_cast<int>(i), stop, frameTime);
    }
    if (stop) return;
    if (static_cast<float>(Height) >= TotalHeight() + ScrollOffset) {
        ScrollSpeed = 0;
        AutoScroll = false;
    } else if (!AutoScroll) {
        ScrollOffset += frameTime * ScrollSpeed;
    }
}

void TextList::DrawLine(const Line& line, int index, bool& stop, float frameTime) {
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    int h = LineHeightOf(line.FontSlot);
    int accentWidth = AccentWidth(line.FontSlot);
    Argb colour = IsSelected(index) ? SelectionColour : line.Colour;
    float top = static_cast<float>(Y);
    float bottom = static_cast<float>(Y + Height);
    std::size_t picture = 0;

    std::string_view text = line.Text;
    std::size_t start = 0;
    int rowIndex = 0;
    while (start <= text.size()) {
        std::size_t feed = text.find('\n', start);
        std::size_t end = feed == std::string_view::npos ? text.size() : feed;
        std::string_view row = text.substr(start, end - start);
        float rowY = static_cast<float>(Y + line.Top + rowIndex * h) + ScrollOffset;
        if (rowY > static_cast<float>(Y + Height - h)) {
            if (!AutoScroll && Follow) ScrollOffset += frameTime * ScrollSpeed;
            stop = true;
            return;
        }

        // The text of a row with a picture stands beside the picture's middle.
        int tallest = 1;
        for (std::size_t p = picture, k = 0; k < CountMarks(row); ++k, ++p) {
            if (p < line.Pictures.size())
                tallest = std::max(tallest, line.Pictures[p].HeightInLines);
        }
        int textY = static_cast<int>(rowY) + (tallest - 1) * h / 2;
        bool rowShown = rowY >= top;

        int penX = X;
        std::size_t pieceStart = 0;
        for (std::size_t i = 0; i <= row.size(); ++i) {
            if (i < row.size() && row[i] != PictureMark) continue;
            std::string_view piece = row.substr(pieceStart, i - pieceStart);
            if (rowShown && !piece.empty()) {
                overlay.QueueText(penX, textY, piece, colour, line.FontSlot);
            }
            penX += GetTextWidth(piece, line.FontSlot);
            if (i < row.size()) {
                if (picture < line.Pictures.size()) {
                    const TextPicture& shown = line.Pictures[picture];
                    if (shown.Picture) {
                        // Only the rows of the picture inside the list are drawn.
                        SpriteRect rect{0, shown.Picture->Width, 0, shown.Picture->Height};
                        float pictureY = rowY;
                        if (pictureY < top) {
                            rect.Top = top - pictureY;
                            pictureY = top;
                        }
                        rect.Bottom = std::min(rect.Bottom, rect.Top + bottom - pictureY);
                        if (rect.Bottom > rect.Top && rect.Right > rect.Left) {
                            overlay.QueueSpriteRegion(shown.Picture, rect, static_cast<float>(penX),
                                                      pictureY);
                        }
                    }
                    penX += shown.WidthInAccents * accentWidth;
                }
                ++picture;
            }
            pieceStart = i + 1;
        }
        ++rowIndex;
        if (feed == std::string_view::npos) break;
        start = feed + 1;
    }
}

void TextList::AttachScrollBar(ScrollBar& bar) {
    bar.Vertical = true;
    bar.Hidden = true;
    bar.Minimum = 0;
    int content = GetContentHeight();
    if (content > Height) {
        bar.Maximum = static_cast<float>(content - Height);
        bar.Position = 0;
        bar.UpdateThumb(static_cast<float>(content), static_cast<float>(Height));
        bar.Hidden = false;
    }
}

void TextList::ScrollFromBar(const ScrollBar& bar) {
    ScrollOffset = bar.Position - bar.Maximum;
    ScrollSpeed = 0;
}

void TextList::SyncScrollBar(ScrollBar& bar) {
    bar.Position = bar.Maximum + ScrollOffset;
    if (bar.Position > bar.Maximum || bar.Position < bar.Minimum) {
        bar.Position = std::clamp(bar.Position, bar.Minimum, bar.Maximum);
        ScrollOffset = bar.Position - bar.Maximum;
        ScrollSpeed = 0;
        AutoScroll = false;
    }
}

void TextList::Save(TextStream& stream) const {
    stream.WriteKeyword(SaveKeyword);
    stream.WriteInt(LineCount());
    for (const Line& line : m_Lines) {
        std::string text = line.Source;
        std::replace(text.begin(), text.end(), '\n', ' ');
        stream.WriteQuoted(text);
    }
}

bool TextList::Load(TextReader& reader) {
    FreeLines();
    if (!reader.TestKeyword(SaveKeyword)) return false;
    int count = reader.GetInt();
    if (count < 0) return false;
    for (int i = 0; i < count && reader.HasMoreData(); ++i) {
        AddLine(reader.ReadDelimited(), White, FontSlot, IndexId);
    }
    return true;
}

void TextList::RenderToTexture(TextureResource* target, std::string_view text, int x, int y,
                               int fontSlot) const {
    TextureCache* cache = Installed<TextureCache>::Find();
    const FontTable* fonts = Installed<FontTable>::Find();
    if (!cache || !fonts || !target) return;
    Argb colour = m_Lines.empty() ? White : m_Lines.front().Colour;
    int h = LineHeightOf(fontSlot);
    int penX = x;
    int penY = y;
    for (char c : text) {
        if (c == '\n') {
            penX = x;
            penY += h;
            continue;
        }
        if (static_cast<float>(penY + h) > target->Height) break;  // no row below fits either
        std::string_view glyph(&c, 1);
        if (c != ' ')
            RenderTextToTexture(*cache, *fonts, penX, penY, glyph, colour, target, fontSlot);
        penX += fonts->TextWidth(glyph, fontSlot);
    }
}

}  // namespace w9
