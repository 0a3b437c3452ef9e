#include "gui/message_log.h"

#include <algorithm>
#include <cmath>

#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "gui/gui_context.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"

namespace w9 {

namespace {

constexpr float ScrollStepSeconds = 0.4f;
constexpr int StampFont = 0;
constexpr int TextFont = 8;
constexpr std::string_view SaveKeyword = "ConsoleInfo";

}  // namespace

std::string FormatLogStamp(const ClockReading& time) {
    return fmt::format("{:02}:{:02}:{:05.2f}", time.Hour, time.Minute, time.Seconds);
}

void ConsoleInfo::Reset() {
    m_Capacity = DefaultCapacity;
    X = static_cast<int>(ScreenScaleX() * 300);
    Y = static_cast<int>(ScreenScaleY() * 4);
    LineHeight = static_cast<int>(std::lround(ScreenScaleY() * (ScreenWidth() < 1024 ? 14 : 11)));
    m_Lines.clear();
    m_ScrollOffset = 0;
    m_ScrollTimer = ScrollStepSeconds * ScreenScaleY();
}

void ConsoleInfo::SetCapacity(int lines) {
    m_Capacity = std::clamp(lines, 1, MaxCapacity);
    while (static_cast<int>(m_Lines.size()) > m_Capacity) DropFirst();
}

void ConsoleInfo::DropFirst() {
    if (!m_Lines.empty()) m_Lines.erase(m_Lines.begin());
}

void ConsoleInfo::Push(std::string_view text, std::string stamp, Argb colour) {
    Line line;
    line.Text = std::string(text.substr(0, MaxLineLength));
    line.Stamp = std::move(stamp);
    line.Colour = colour;
    m_Lines.push_back(std::move(line));
}

void ConsoleInfo::AddLine(std::string_view text, Argb colour) {
    std::string stamp = FormatLogStamp(Clock ? Clock() : ClockReading{});
    bool first = true;
    while (true) {
        if (static_cast<int>(m_Lines.size()) >= m_Capacity) DropFirst();
        if (text.size() <= PieceLength) break;
        // The last blank up to the piece length, else the first one after it, else the end.
        std::size_t cut = std::string_view::npos;
        for (std::size_t i = PieceLength; i > 0; --i) {
            if (text[i] == ' ') {
                cut = i;
                break;
            }
        }
        if (cut == std::string_view::npos) cut = std::min(text.find(' ', PieceLength), text.size());
        Push(text.substr(0, cut), first ? std::move(stamp) : std::string(), colour);
        first = false;
        if (cut + 1 >= text.size()) return;
        text = text.substr(cut + 1);
    }
    Push(text, first ? std::move(stamp) : std::string(), colour);
}

void ConsoleInfo::Draw(float frameTime) {
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    const FontTable* fonts = Installed<FontTable>::Find();
    for (std::size_t i = 0; i < m_Lines.size(); ++i) {
        Line& line = m_Lines[i];
        int top = Y + m_ScrollOffset + static_cast<int>(i) * LineHeight;
        if (StampSeconds > 0) {
            line.Fade = std::max(0.0f, line.Fade - frameTime / StampSeconds);
            if (!line.Stamp.empty()) {
                int width = GetTextWidth(line.Stamp, StampFont);
                int height = GetTextHeight(line.Stamp, StampFont);
                int stampX = static_cast<int>(static_cast<float>(X) - ScreenScaleX() * 3) - width;
                int stampY = top + (LineHeight - height) / 2 + 2;
                auto alpha = static_cast<std::uint8_t>(line.Fade * 255);
                overlay.QueueText(stampX, stampY, line.Stamp, WithAlpha(0xFFFFFFFFu, alpha),
                                  StampFont);
            }
        }
        if (fonts) {
            QueueTextLines(overlay, *fonts, X, top, line.Text, line.Colour, TextFont);
        } else {
            overlay.QueueText(X, top, line.Text, line.Colour, TextFont);
        }
    }

    if (m_Lines.empty()) {
        m_ScrollOffset = 0;
        m_ScrollTimer = ScrollStepSeconds;
        return;
    }
    m_ScrollTimer -= frameTime;
    while (m_ScrollTimer <= 0) {
        --m_ScrollOffset;
        m_ScrollTimer += ScrollStepSeconds;
    }
    if (m_ScrollOffset < -Y - LineHeight) {
        DropFirst();
        m_ScrollOffset = -Y - 1;
    }
}

void ConsoleInfo::Write(TextStream& stream) const {
    stream.WriteKeyword(SaveKeyword);
    stream.WriteInt(static_cast<int>(m_Lines.size()));
    for (const Line& line : m_Lines) {
        stream.WriteQuoted(line.Text);
        stream.WriteQuoted(line.Stamp);
        stream.WriteFloat(line.Fade);
        stream.WriteInt(static_cast<int>(line.Colour));
    }
    stream.WriteFloat(m_ScrollTimer);
    stream.WriteInt(m_ScrollOffset);
}

bool ConsoleInfo::Read(TextReader& reader) {
    if (!reader.TestKeyword(SaveKeyword)) return false;
    int count = reader.GetInt();
    if (count < 0) return false;
    m_Lines.clear();
    for (int i = 0; i < count && reader.HasMoreData(); ++i) {
        Line line;
        line.Text = reader.ReadDelimited();
        line.Stamp = reader.ReadDelimited();
        line.Fade = std::clamp(reader.GetFloat(), 0.0f, 1.0f);
        line.Colour = static_cast<Argb>(reader.GetInt());
        if (line.Text.size() > MaxLineLength) line.Text.resize(MaxLineLength);
        if (line.Stamp.size() > MaxLineLength) line.Stamp.resize(MaxLineLength);
        m_Lines.push_back(std::move(line));
    }
    // A save may hold more lines than the log keeps: the newest stay.
    m_Capacity = std::clamp(m_Capacity, 1, MaxCapacity);
    while (static_cast<int>(m_Lines.size()) > MaxCapacity) DropFirst();
    m_ScrollTimer = reader.GetFloat();
    m_ScrollOffset = std::min(0, reader.GetInt());
    return true;
}

}  // namespace w9
