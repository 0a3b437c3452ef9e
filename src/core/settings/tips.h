// The hints shown on the loading screen, from the scrambled file "Tips.txt": pairs of a weight
// and a quoted text up to the word END. A tip is drawn at random in proportion to its weight.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/math/random.h"

namespace w9 {

class TextReader;

class TipList {
public:
    static constexpr std::size_t MaxTips = 1024;

    // Reads "Tips.txt" (the data root first); a missing file leaves no tips.
    void Load();
    // Reads the pairs from a reader; stops at END, at the end of the data or after MaxTips.
    void Read(TextReader& reader);
    void Clear() { m_Tips.clear(); }

    // A tip drawn with one unit draw, or null when there are none.
    const std::string* Pick(Random& random) const;

    std::size_t Count() const { return m_Tips.size(); }
    const std::string& Text(std::size_t index) const { return m_Tips[index].Text; }

private:
    struct Tip {
        float Weight;  // a share of 1 after reading
        std::string Text;
    };
    std::vector<Tip> m_Tips;
};

}  // namespace w9
