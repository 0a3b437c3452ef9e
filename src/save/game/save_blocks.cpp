#include "save/game/save_blocks.h"

#include <fmt/format.h>

namespace w9 {

namespace {

// Where a marker stands at the start of a line outside quoted texts, from the position on; the
// marker's blank must not be followed by another, which a keyword of the same word would have.
std::size_t FindMarker(std::string_view text, std::string_view marker, std::size_t from) {
    bool quoted = false;
    for (std::size_t at = from; at < text.size(); ++at) {
        char c = text[at];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        bool lineStart = at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r';
        if (!lineStart || text.compare(at, marker.size(), marker) != 0) continue;
        std::size_t after = at + marker.size();
        if (after < text.size() && text[after] == ' ') continue;
        return at;
    }
    return std::string_view::npos;
}

}  // namespace

void SaveReadContext::Fail(std::string_view key, std::string_view what) {
    if (m_Error) return;
    m_Error = In.ErrorHere(fmt::format("\"{}\": {}", key, what));
    m_Error->File = m_File;
}

bool SaveReadContext::Require(std::string_view key) {
    if (Failed()) return false;
    if (In.TestKeyword(key)) return true;
    Fail(key, "missing");
    return false;
}

int SaveReadContext::ReadIndex(std::string_view key, int low, int high) {
    int value = In.GetInt();
    if (value >= low && value <= high) return value;
    Fail(key, fmt::format("{} is outside {} to {}", value, low, high));
    return low;
}

int SaveReadContext::ReadCount(std::string_view key, int max) { return ReadIndex(key, 0, max); }

SplitSaveText SplitMainText(std::string_view main) {
    SplitSaveText split{main, {}, {}};
    std::size_t worlds = FindMarker(main, OtherWorldsMarker, 0);
    std::size_t monsters =
        FindMarker(main, SavedMonstersMarker, worlds == std::string_view::npos ? 0 : worlds);
    std::size_t end = std::min(worlds, monsters);
    if (end != std::string_view::npos) split.Blocks = main.substr(0, end);
    if (worlds != std::string_view::npos) {
        std::size_t from = worlds + OtherWorldsMarker.size();
        std::size_t to = monsters == std::string_view::npos ? main.size() : monsters;
        // The line break that puts the next marker on a line of its own is the writer's.
        if (monsters != std::string_view::npos && to > from && main[to - 1] == '\n') --to;
        split.OtherWorlds = main.substr(from, to - from);
    }
    if (monsters != std::string_view::npos) {
        split.SavedMonsters = main.substr(monsters + SavedMonstersMarker.size());
    }
    return split;
}

}  // namespace w9
