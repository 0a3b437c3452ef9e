// The one value type of the quest language: an integer or a text. Every expression leaves its
// result in one, game functions take their arguments and give their result as them, and network
// and replay messages carry them in a packed wire form. Reading a value as the other type
// converts it in place, so a caller that reads the same value as a text and then as an integer
// sees the converted value the second time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace w9 {

class ByteReader;
class ByteWriter;

class ScriptValue {
public:
    // The wire form gives a text one length byte; a longer text is cut to this.
    static constexpr std::size_t MaxPackedText = 255;

    ScriptValue() = default;
    explicit ScriptValue(std::int32_t value) : m_Int(value) {}
    explicit ScriptValue(std::string_view text) : m_Text(text), m_IsText(true) {}

    bool IsText() const { return m_IsText; }

    void SetInt(std::int32_t value) {
        m_IsText = false;
        m_Int = value;
    }
    // The integer sign-extended from its low 8 or 16 bits.
    void SetChar(int value) { SetInt(static_cast<std::int8_t>(value)); }
    void SetShort(int value) { SetInt(static_cast<std::int16_t>(value)); }
    void SetText(std::string_view text) {
        m_IsText = true;
        m_Text.assign(text.data(), text.size());
    }
    void Assign(const ScriptValue& other) { *this = other; }

    // A text becomes the integer its beginning spells (see ParseScriptInt).
    std::int32_t AsInt();
    // An integer becomes its decimal text.
    const std::string& AsText();

    // The same reads without converting.
    std::int32_t PeekInt() const;
    std::string PeekText() const;

    // Writes the wire form; returns the number of bytes written.
    std::size_t Pack(ByteWriter& out) const;
    // Reads the wire form; false (and the value unchanged) when the bytes are not one.
    bool Unpack(ByteReader& in);

    bool operator==(const ScriptValue& other) const;

private:
    std::string m_Text;
    std::int32_t m_Int = 0;
    bool m_IsText = false;
};

// The integer that a text begins with: white space skipped, an optional sign, decimal digits;
// 0 when there are none. Too many digits wrap around instead of overflowing.
std::int32_t ParseScriptInt(std::string_view text);

}  // namespace w9
