// The message log at the top of the in-game screen: short coloured lines (wounds, deaths, item
// and network events), each stamped with the game-clock time at which it came. Long texts are
// split at blanks into pieces of about 40 characters. Lines creep upward and leave at the top;
// their stamps fade. The application owns the one log, clears it for a new game and saves it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/math/colour.h"

namespace w9 {

class TextReader;
class TextStream;

// The time of day on the game's clock.
struct ClockReading {
    int Hour = 0;
    int Minute = 0;
    float Seconds = 0;
};

// "hh:mm:ss.ss"
std::string FormatLogStamp(const ClockReading& time);

class ConsoleInfo {
public:
    static constexpr int MaxCapacity = 40;
    static constexpr int DefaultCapacity = 8;
    // A piece of a long text is cut at a blank near this many characters.
    static constexpr std::size_t PieceLength = 40;
    static constexpr std::size_t MaxLineLength = 127;
    static constexpr std::size_t MaxFormattedLength = 511;

    struct Line {
        std::string Text;
        std::string Stamp;  // empty for the later pieces of a split text
        Argb Colour = 0;
        float Fade = 1;  // of the stamp, 1 for a new line down to 0
    };

    // Set-up for a new world: capacity 8, placed for the screen, empty.
    void Reset();

    void AddLine(std::string_view text, Argb colour);
    template <class... Args>
    void AddFormattedLine(Argb colour, fmt::format_string<Args...> format, Args&&... args) {
        std::string text = fmt::format(format, std::forward<Args>(args)...);
        if (text.size() > MaxFormattedLength) text.resize(MaxFormattedLength);
        AddLine(text, colour);
    }
    // Removes the oldest line.
    void DropFirst();
    void Draw(float frameTime);

    // The "ConsoleInfo" save block.
    void Write(TextStream& stream) const;
    bool Read(TextReader& reader);

    // The console's "ConsLines": 1 to 40 lines.
    void SetCapacity(int lines);
    int Capacity() const { return m_Capacity; }
    const std::vector<Line>& Lines() const { return m_Lines; }
    float ScrollTimer() const { return m_ScrollTimer; }
    int ScrollOffset() const { return m_ScrollOffset; }

    // The game's clock for the stamps; without one they read 00:00:00.00.
    std::function<ClockReading()> Clock;
    // The console variable "ConsoleTime": seconds that a stamp takes to fade; 0 shows none.
    float StampSeconds = 0;

    int X = 0;  // the texts' left edge; stamps end left of it
    int Y = 0;
    int LineHeight = 14;

private:
    void Push(std::string_view text, std::string stamp, Argb colour);

    int m_Capacity = DefaultCapacity;
    std::vector<Line> m_Lines;
    float m_ScrollTimer = 0.4f;
    int m_ScrollOffset = 0;  // pixels, 0 or negative
};

}  // namespace w9
