// How a texture of a level piece is made see-through, as the piece's "Transparent" section lists
// it: by a second picture that gives the alpha, or by a fixed opacity ("OP"). The model loader
// matches a piece's textures against these entries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace w9 {

struct TransparencyEntry {
    std::string Name;                       // the texture name, upper-cased by the loader
    std::optional<std::string> SecondName;  // the picture that gives the alpha
    std::uint32_t Value = 255;              // the opacity given with "OP"; 255 with a second name

    static TransparencyEntry WithSecondName(std::string name, std::string secondName) {
        return {std::move(name), std::move(secondName), 255};
    }
    static TransparencyEntry WithOpacity(std::string name, std::uint32_t value) {
        return {std::move(name), std::nullopt, value};
    }
};

// The entries of one piece, the last read first (each new entry goes in front).
class TransparencyList {
public:
    void Add(TransparencyEntry entry) { m_Entries.insert(m_Entries.begin(), std::move(entry)); }
    // The first entry whose name equals the texture name exactly, or null.
    const TransparencyEntry* Find(std::string_view textureName) const {
        for (const TransparencyEntry& entry : m_Entries)
            if (entry.Name == textureName) return &entry;
        return nullptr;
    }
    const std::vector<TransparencyEntry>& Entries() const { return m_Entries; }
    bool Empty() const { return m_Entries.empty(); }

private:
    std::vector<TransparencyEntry> m_Entries;
};

}  // namespace w9
