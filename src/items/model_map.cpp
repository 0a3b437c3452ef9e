// Reading the model map.
#include "items/model_map.h"

#include <string_view>

namespace w9 {

namespace {

constexpr std::array<std::string_view, 6> ListWords = {"BodyArmour", "HeadArmour", "Vest",
                                                       "Belt",       "BackPack",   "PNV"};

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

void ModelMap::Load(TextReader& reader) {
    for (auto& list : m_Lists) list.clear();
    std::vector<std::string>* current = nullptr;
    while (reader.HasMoreData()) {
        std::string word = reader.ScanWord();
        reader.Rewind();
        if (word.empty() || word == "END") break;
        if (word.front() == '"') {
            std::string name = reader.ReadDelimited('"');
            if (current && !name.empty()) current->push_back(std::move(name));
            continue;
        }
        reader.ReadWord();
        current = nullptr;
        for (std::size_t i = 0; i < ListWords.size(); ++i)
            if (word == ListWords[i]) current = &m_Lists[i];
    }
}

int ModelMap::EntryOf(ModelMapList list, const std::string* wornType) const {
    if (!wornType) return 0;
    const std::vector<std::string>& names = m_Lists[std::size_t(list)];
    for (std::size_t i = 0; i < names.size(); ++i)
        if (SameName(names[i], *wornType)) return int(i) + 1;
    return -1;
}

const ModelMap& GameModelMap() {
    static const ModelMap map = [] {
        ModelMap read;
        TextReader reader{GamePath("INI\\ModelMap")};
        if (reader.HasSource()) read.Load(reader);
        return read;
    }();
    return map;
}

}  // namespace w9
