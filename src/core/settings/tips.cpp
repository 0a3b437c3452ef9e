#include "core/settings/tips.h"

#include "core/files/text_reader.h"

namespace w9 {

void TipList::Load() {
    Clear();
    TextReader reader("Tips.txt", true);
    if (reader.HasSource()) Read(reader);
}

void TipList::Read(TextReader& reader) {
    Clear();
    while (m_Tips.size() < MaxTips && reader.HasMoreData() && !reader.TestKeyword("END")) {
        if (reader.ScanWord().empty()) break;  // only blanks or comments were left
        reader.Rewind();
        float weight = reader.GetFloat();
        m_Tips.push_back({weight, reader.ReadDelimited('"')});
    }
    float sum = 0;
    for (const Tip& tip : m_Tips) sum += tip.Weight;
    if (!(sum > 0)) {  // no share can be given: a tip could never be drawn fairly
        m_Tips.clear();
        return;
    }
    for (Tip& tip : m_Tips) tip.Weight /= sum;
}

const std::string* TipList::Pick(Random& random) const {
    if (m_Tips.empty()) return nullptr;
    float draw = random.Unit();
    float running = 0;
    for (const Tip& tip : m_Tips) {
        running += tip.Weight;
        if (running >= draw) return &tip.Text;
    }
    return nullptr;
}

}  // namespace w9
