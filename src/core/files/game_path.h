// A path inside the game folder, as data files and code write it: backslashes or slashes, any
// letter case, a trailing dot on a name meaning "no extension". A path that would leave the game
// folder (absolute, with a drive, or climbing with "..") is invalid and names no file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace w9 {

class GamePath {
public:
    // The game folder itself.
    GamePath() = default;
    // An invalid path when the text would leave the game folder; see IsValid.
    explicit GamePath(std::string_view text);
    GamePath(const char* text) : GamePath(std::string_view(text)) {}
    GamePath(const std::string& text) : GamePath(std::string_view(text)) {}

    // Null when the text would leave the game folder.
    static std::optional<GamePath> Parse(std::string_view text);

    bool IsValid() const { return m_Valid; }
    // True for the game folder itself.
    bool IsEmpty() const { return m_Parts.empty(); }

    // The names from the game folder down, in their written case, without trailing dots.
    const std::vector<std::string>& Parts() const { return m_Parts; }
    // The parts joined with '/', as written.
    std::string Text() const;
    // The parts upper-cased and joined with '/': equal for paths that name the same file.
    std::string Key() const;
    // The last name; empty for the game folder.
    std::string_view Name() const;
    // The last name's extension after its last dot, upper-cased, without the dot.
    std::string Extension() const;

    GamePath Parent() const;
    // This path followed by a relative one; invalid when either is.
    GamePath operator/(const GamePath& rest) const;

    bool operator==(const GamePath& other) const;

private:
    std::vector<std::string> m_Parts;
    bool m_Valid = true;
};

// ASCII letters upper-cased, every other byte kept: how names are compared.
std::string FoldCase(std::string_view text);
char FoldCase(char c);

}  // namespace w9
