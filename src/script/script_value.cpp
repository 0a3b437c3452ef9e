#include "script/script_value.h"

#include <fmt/format.h>

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"

namespace w9 {

std::int32_t ParseScriptInt(std::string_view text) {
    std::size_t at = 0;
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (at < text.size() && isSpace(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    std::uint32_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10u + static_cast<std::uint32_t>(text[at] - '0');
    }
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

std::int32_t ScriptValue::AsInt() {
    if (m_IsText) SetInt(ParseScriptInt(m_Text));
    return m_Int;
}

const std::string& ScriptValue::AsText() {
    if (!m_IsText) {
        m_Text = fmt::format("{}", m_Int);
        m_IsText = true;
    }
    return m_Text;
}

std::int32_t ScriptValue::PeekInt() const { return m_IsText ? ParseScriptInt(m_Text) : m_Int; }

std::string ScriptValue::PeekText() const { return m_IsText ? m_Text : fmt::format("{}", m_Int); }

std::size_t ScriptValue::Pack(ByteWriter& out) const {
    if (!m_IsText) {
        out.U8(0);
        out.I32(m_Int);
        return 5;
    }
    std::size_t length = std::min(m_Text.size(), MaxPackedText);
    out.U8(1);
    out.U8(static_cast<std::uint8_t>(length));
    out.Text(std::string_view(m_Text).substr(0, length));
    return length + 2;
}

bool ScriptValue::Unpack(ByteReader& in) {
    std::uint8_t isText = in.U8();
    if (!in.Ok() || isText > 1) return false;
    if (isText == 0) {
        std::int32_t value = in.I32();
        if (!in.Ok()) return false;
        SetInt(value);
        return true;
    }
    std::size_t length = in.U8();
    auto bytes = in.Bytes(length);
    if (!in.Ok()) return false;
    SetText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

bool ScriptValue::operator==(const ScriptValue& other) const {
    if (m_IsText != other.m_IsText) return false;
    return m_IsText ? m_Text == other.m_Text : m_Int == other.m_Int;
}

}  // namespace w9
