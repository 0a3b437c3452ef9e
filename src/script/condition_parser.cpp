#include "script/condition_parser.h"

#include <fmt/format.h>

#include "core/files/game_path.h"
#include "script/script_value.h"

namespace w9 {

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsOperand(ConditionToken token) {
    return token == ConditionToken::IntConstant || token == ConditionToken::TextConstant ||
           token == ConditionToken::Name;
}

class ConditionParser {
public:
    explicit ConditionParser(std::string_view text) : m_Text(text) {}

    std::optional<ScriptNode> Level(bool inParentheses) {
        std::optional<ScriptNode> operand;
        std::optional<NodeKind> pending;
        for (;;) {
            ConditionToken token = Next();
            if (m_Failed) return std::nullopt;
            if (token == ConditionToken::End) return operand;
            bool wantOperand = !operand || pending;
            if (wantOperand && IsOperand(token)) {
                std::optional<ScriptNode> comparison = Comparison(token);
                if (!comparison || !Combine(operand, pending, std::move(*comparison)))
                    return Fail();
            } else if (wantOperand &&
                       (token == ConditionToken::Not || token == ConditionToken::Open)) {
                std::optional<ScriptNode> nested =
                    Level(inParentheses || token == ConditionToken::Open);
                if (m_Failed || !nested) return Fail();
                if (token == ConditionToken::Not) nested = Wrap(NodeKind::Not, std::move(*nested));
                if (!Combine(operand, pending, std::move(*nested))) return Fail();
            } else if (wantOperand && token == ConditionToken::Has) {
                if (Next() != ConditionToken::Name) return Fail();
                ScriptNode has(NodeKind::HasAttribute, 0, FoldCase(m_Word));
                has.Add(ScriptNode(NodeKind::Object, 0));
                if (!Combine(operand, pending, std::move(has))) return Fail();
            } else if (!wantOperand &&
                       (token == ConditionToken::And || token == ConditionToken::Or)) {
                pending = static_cast<NodeKind>(token);
            } else if (token == ConditionToken::Close && inParentheses) {
                return operand;
            } else {
                return Fail();
            }
        }
    }

    bool Failed() const { return m_Failed; }
    std::string Error() const {
        return fmt::format("Error parsing expression: {}, pos {}", m_Text, m_End);
    }

private:
    static ScriptNode Wrap(NodeKind kind, ScriptNode child) {
        ScriptNode node(kind);
        node.Add(std::move(child));
        return node;
    }

    static bool Combine(std::optional<ScriptNode>& operand, std::optional<NodeKind>& pending,
                        ScriptNode right) {
        if (!pending) {
            if (operand) return false;
            operand = std::move(right);
            return true;
        }
        ScriptNode joined(*pending);
        joined.Add(std::move(*operand));
        joined.Add(std::move(right));
        operand = std::move(joined);
        pending.reset();
        return true;
    }

    std::optional<ScriptNode> Fail() {
        m_Failed = true;
        return std::nullopt;
    }

    ConditionToken Next() {
        std::size_t begin = m_Start;
        while (begin < m_Text.size() && m_Text[begin] == ' ') ++begin;
        std::size_t end = 0;
        ConditionToken token = NextConditionToken(m_Text, m_Start, end);
        m_Word = token == ConditionToken::End ? std::string()
                                              : std::string(m_Text.substr(begin, end - begin + 1));
        m_End = end;
        m_Start = end + 1;
        return token;
    }

    ScriptNode Leaf(ConditionToken token) const {
        if (token == ConditionToken::IntConstant) {
            return ScriptNode(NodeKind::IntConstant, ParseScriptInt(m_Word));
        }
        if (token == ConditionToken::TextConstant) {
            return ScriptNode(NodeKind::TextConstant, 0, m_Word.substr(1, m_Word.size() - 2));
        }
        ScriptNode read(NodeKind::ReadAttribute, 0, FoldCase(m_Word));
        read.Add(ScriptNode(NodeKind::Object, 0));
        return read;
    }

    std::optional<ScriptNode> Comparison(ConditionToken first) {
        ScriptNode left = Leaf(first);
        ConditionToken op = Next();
        NodeKind kind = NodeKind::Equal;
        bool negate = false;
        switch (op) {
            case ConditionToken::Equal:
            case ConditionToken::Greater:
            case ConditionToken::Less: kind = static_cast<NodeKind>(op); break;
            case ConditionToken::NotEqual: kind = NodeKind::Equal, negate = true; break;
            case ConditionToken::NotGreater: kind = NodeKind::Greater, negate = true; break;
            case ConditionToken::NotLess: kind = NodeKind::Less, negate = true; break;
            default: return std::nullopt;
        }
        ConditionToken second = Next();
        if (!IsOperand(second)) return std::nullopt;
        ScriptNode comparison(kind);
        comparison.Add(std::move(left));
        comparison.Add(Leaf(second));
        return negate ? Wrap(NodeKind::Not, std::move(comparison)) : comparison;
    }

    std::string_view m_Text;
    std::size_t m_Start = 0;
    std::size_t m_End = 0;
    std::string m_Word;  // the text of the last token
    bool m_Failed = false;
};

}  // namespace

ConditionToken NextConditionToken(std::string_view text, std::size_t start, std::size_t& end) {
    std::size_t at = start;
    while (at < text.size() && text[at] == ' ') ++at;
    end = at;
    if (at >= text.size()) return ConditionToken::End;
    char c = text[at];
    char next = at + 1 < text.size() ? text[at + 1] : '\0';
    if (IsLetter(c)) {
        while (end + 1 < text.size() && (IsLetter(text[end + 1]) || IsDigit(text[end + 1]))) ++end;
        return text.substr(at, end - at + 1) == "has" ? ConditionToken::Has : ConditionToken::Name;
    }
    if (IsDigit(c)) {
        while (end + 1 < text.size() && IsDigit(text[end + 1])) ++end;
        return ConditionToken::IntConstant;
    }
    switch (c) {
        case '"': {
            std::size_t close = text.find('"', at + 1);
            if (close == std::string_view::npos) {
                end = text.size() - 1;
                return ConditionToken::Bad;
            }
            end = close;
            return ConditionToken::TextConstant;
        }
        case '(': return ConditionToken::Open;
        case ')': return ConditionToken::Close;
        case '&':
        case '|':
            if (next != c) return ConditionToken::Bad;
            end = at + 1;
            return c == '&' ? ConditionToken::And : ConditionToken::Or;
        case '!':
            if (next != '=') return ConditionToken::Not;
            end = at + 1;
            return ConditionToken::NotEqual;
        case '<':
        case '>':
            if (next != '=') return c == '<' ? ConditionToken::Less : ConditionToken::Greater;
            end = at + 1;
            return c == '<' ? ConditionToken::NotGreater : ConditionToken::NotLess;
        case '=':
            end = at + 1;
            if (next == '=') return ConditionToken::Equal;
            if (next == '<') return ConditionToken::NotGreater;
            if (next == '>') return ConditionToken::NotLess;
            return ConditionToken::Bad;
        default: return ConditionToken::Bad;
    }
}

std::optional<ScriptNode> ParseCondition(std::string_view text, std::string* error) {
    ConditionParser parser(text);
    std::optional<ScriptNode> tree = parser.Level(false);
    if (parser.Failed()) {
        if (error) *error = parser.Error();
        return std::nullopt;
    }
    return tree;
}

std::string ParseConditionTest() {
    constexpr std::string_view sample =
        "X!=1 && X > 5 && (A == \"ttt\" || !(11==Y)) || Y <= \"3434\"";
    std::string error;
    std::optional<ScriptNode> tree = ParseCondition(sample, &error);
    return tree ? DumpTree(*tree) : error;
}

}  // namespace w9
