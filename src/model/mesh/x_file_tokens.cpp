#include "model/mesh/x_file_tokens.h"

#include <charconv>
#include <string_view>

#include "core/files/byte_reader.h"

namespace w9::xfile {

namespace {

constexpr std::size_t HeaderSize = 16;

class TextTokens final : public TokenReader {
public:
    TextTokens(std::span<const std::uint8_t> bytes, std::string fileName)
        : m_Text(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
          m_Position(HeaderSize),
          m_Error{std::move(fileName), 0, {}} {}

    Token Next() override {
        if (m_Failed) return {};
        SkipSpace();
        if (m_Position >= m_Text.size()) return {};
        char c = m_Text[m_Position];
        if (c == '{') return ++m_Position, Token{TokenKind::OpenBrace, {}, 0};
        if (c == '}') return ++m_Position, Token{TokenKind::CloseBrace, {}, 0};
        if (c == '<') return Delimited('>', TokenKind::Guid);
        if (c == '"') return Delimited('"', TokenKind::String);
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') return Number();
        std::size_t start = m_Position;
        while (m_Position < m_Text.size() && IsNameChar(m_Text[m_Position])) ++m_Position;
        if (m_Position == start) return Fail("a character that starts no token");
        std::string_view name = m_Text.substr(start, m_Position - start);
        if (name == "template") return {TokenKind::Template, {}, 0};
        return {TokenKind::Name, std::string(name), 0};
    }

    bool Failed() const override { return m_Failed; }
    FileError Error() const override { return m_Error; }
    std::size_t Remaining() const override { return m_Text.size() - m_Position; }

private:
    static bool IsNameChar(char c) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= ' ') return false;
        return std::string_view(",;{}<>\"").find(c) == std::string_view::npos;
    }

    void SkipSpace() {
        while (m_Position < m_Text.size()) {
            char c = m_Text[m_Position];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';') {
                ++m_Position;
            } else if (c == '#' || m_Text.substr(m_Position, 2) == "//") {
                std::size_t end = m_Text.find('\n', m_Position);
                m_Position = end == std::string_view::npos ? m_Text.size() : end + 1;
            } else {
                return;
            }
        }
    }

    Token Delimited(char close, TokenKind kind) {
        std::size_t end = m_Text.find(close, m_Position + 1);
        if (end == std::string_view::npos) return Fail("a string or identifier that never ends");
        Token token{kind, std::string(m_Text.substr(m_Position + 1, end - m_Position - 1)), 0};
        m_Position = end + 1;
        return token;
    }

    Token Number() {
        std::size_t start = m_Position;
        if (m_Text[m_Position] == '+') ++m_Position;
        double value = 0;
        const char* first = m_Text.data() + m_Position;
        const char* last = m_Text.data() + m_Text.size();
        auto [end, error] = std::from_chars(first, last, value);
        if (error != std::errc() || end == first) {
            m_Position = start;
            return Fail("a number that cannot be read");
        }
        m_Position += std::size_t(end - first);
        return {TokenKind::Number, {}, value};
    }

    Token Fail(std::string_view what) {
        if (!m_Failed) {
            m_Failed = true;
            m_Error.Offset = m_Position;
            m_Error.What = std::string(what);
        }
        return {};
    }

    std::string_view m_Text;
    std::size_t m_Position;
    bool m_Failed = false;
    FileError m_Error;
};

// Stored values of the binary encoding's tokens.
enum class BinaryToken : std::uint16_t {
    Name = 1,
    String = 2,
    Integer = 3,
    Guid = 5,
    IntegerList = 6,
    FloatList = 7,
    OpenBrace = 0x0A,
    CloseBrace = 0x0B,
    Template = 0x1F,
};

class BinaryTokens final : public TokenReader {
public:
    BinaryTokens(std::span<const std::uint8_t> bytes, std::string fileName, bool doubles)
        : m_In(bytes, std::move(fileName)), m_Doubles(doubles) {
        m_In.Skip(HeaderSize);
    }

    Token Next() override {
        if (m_ListLeft > 0) {
            --m_ListLeft;
            double value = m_ListOfFloats ? (m_Doubles ? m_In.F64() : m_In.F32()) : m_In.U32();
            return m_In.Ok() ? Token{TokenKind::Number, {}, value} : Token{};
        }
        while (m_In.Ok() && !m_In.AtEnd()) {
            std::uint16_t code = m_In.U16();
            switch (BinaryToken(code)) {
                case BinaryToken::Name: return Text(TokenKind::Name, false);
                case BinaryToken::String: return Text(TokenKind::String, true);
                case BinaryToken::Integer: {
                    double value = m_In.U32();
                    return m_In.Ok() ? Token{TokenKind::Number, {}, value} : Token{};
                }
                case BinaryToken::Guid: m_In.Skip(16); return {TokenKind::Guid, {}, 0};
                case BinaryToken::IntegerList:
                case BinaryToken::FloatList: {
                    m_ListOfFloats = BinaryToken(code) == BinaryToken::FloatList;
                    std::uint32_t count = m_In.U32();
                    if (!m_In.Fits(count, m_ListOfFloats && m_Doubles ? 8 : 4)) return {};
                    m_ListLeft = count;
                    if (count > 0) return Next();
                    break;
                }
                case BinaryToken::OpenBrace: return {TokenKind::OpenBrace, {}, 0};
                case BinaryToken::CloseBrace: return {TokenKind::CloseBrace, {}, 0};
                case BinaryToken::Template: return {TokenKind::Template, {}, 0};
                default:
                    if (code == 0 || code > 0x34) {
                        m_In.Fail("a token this format does not have");
                        return {};
                    }
                    break;  // separators and the words of template definitions
            }
        }
        return {};
    }

    bool Failed() const override { return !m_In.Ok(); }
    FileError Error() const override { return m_In.Error(); }
    std::size_t Remaining() const override { return m_In.Remaining(); }

private:
    Token Text(TokenKind kind, bool terminated) {
        std::uint32_t length = m_In.U32();
        std::span<const std::uint8_t> bytes = m_In.Bytes(length);
        if (terminated) m_In.U16();  // the separator that ends a string
        if (!m_In.Ok()) return {};
        std::string text(bytes.begin(), bytes.end());
        if (std::size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
        return {kind, std::move(text), 0};
    }

    ByteReader m_In;
    bool m_Doubles;
    std::uint32_t m_ListLeft = 0;
    bool m_ListOfFloats = false;
};

}  // namespace

std::unique_ptr<TokenReader> OpenTokens(std::span<const std::uint8_t> bytes,
                                        const std::string& fileName, FileError& error) {
    error = {fileName, 0, {}};
    std::string_view header(reinterpret_cast<const char*>(bytes.data()),
                            std::min(bytes.size(), HeaderSize));
    if (header.size() < HeaderSize || header.substr(0, 4) != "xof ") {
        error.What = "not a model file of this format";
        return nullptr;
    }
    std::string_view encoding = header.substr(8, 4);
    std::string_view floatSize = header.substr(12, 4);
    if (floatSize != "0032" && floatSize != "0064") {
        error.Offset = 12;
        error.What = "floats of an unknown size";
        return nullptr;
    }
    if (encoding == "txt ") return std::make_unique<TextTokens>(bytes, fileName);
    if (encoding == "bin ")
        return std::make_unique<BinaryTokens>(bytes, fileName, floatSize == "0064");
    error.Offset = 8;
    error.What = "an encoding this reader does not read (compressed files are not read)";
    return nullptr;
}

}  // namespace w9::xfile
