#include "core/files/game_path.h"

namespace w9 {

char FoldCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string FoldCase(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = FoldCase(c);
    return folded;
}

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

GamePath::GamePath(std::string_view text) {
    if (!text.empty() && IsSeparator(text.front())) m_Valid = false;
    std::size_t start = 0;
    while (m_Valid && start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && !IsSeparator(text[end])) ++end;
        std::string_view part = text.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part.find_first_of(std::string_view(":\0", 2)) != std::string_view::npos) {
            m_Valid = false;  // a drive, a stream name or a cut string
            break;
        }
        while (!part.empty() && part.back() == '.') part.remove_suffix(1);
        if (part.empty()) {
            m_Valid = false;  // ".." or a name of dots only
            break;
        }
        m_Parts.emplace_back(part);
    }
    if (!m_Valid) m_Parts.clear();
}

std::optional<GamePath> GamePath::Parse(std::string_view text) {
    GamePath path(text);
    if (!path.IsValid()) return std::nullopt;
    return path;
}

std::string GamePath::Text() const {
    std::string text;
    for (const std::string& part : m_Parts) {
        if (!text.empty()) text += '/';
        text += part;
    }
    return text;
}

std::string GamePath::Key() const { return FoldCase(Text()); }

std::string_view GamePath::Name() const {
    return m_Parts.empty() ? std::string_view() : std::string_view(m_Parts.back());
}

std::string GamePath::Extension() const {
    std::string_view name = Name();
    std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : FoldCase(name.substr(dot + 1));
}

GamePath GamePath::Parent() const {
    GamePath parent = *this;
    if (!parent.m_Parts.empty()) parent.m_Parts.pop_back();
    return parent;
}

GamePath GamePath::operator/(const GamePath& rest) const {
    GamePath joined = *this;
    if (!m_Valid || !rest.m_Valid) {
        joined.m_Parts.clear();
        joined.m_Valid = false;
        return joined;
    }
    joined.m_Parts.insert(joined.m_Parts.end(), rest.m_Parts.begin(), rest.m_Parts.end());
    return joined;
}

bool GamePath::operator==(const GamePath& other) const {
    return m_Valid == other.m_Valid && Key() == other.Key();
}

}  // namespace w9
