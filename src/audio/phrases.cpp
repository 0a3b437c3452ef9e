#include "audio/phrases.h"

#include <limits>

#include "core/files/game_path.h"
#include "core/files/text_reader.h"

namespace w9 {

namespace {

constexpr double Never = -std::numeric_limits<double>::max();

}  // namespace

int PhraseTable::Find(std::string_view name) const {
    std::string wanted = FoldCase(name);
    for (std::size_t i = 0; i < Phrases.size(); ++i) {
        if (!Phrases[i].Name.empty() && FoldCase(Phrases[i].Name) == wanted) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

PhraseTable ReadPhrases(TextReader& reader) {
    PhraseTable table;
    if (!reader.FindKeyword("PhraseInfo")) return table;
    reader.SkipWord();  // NumberOfPhrases
    int count = reader.GetInt();
    reader.SkipWord();  // NumberOfLevels
    int levels = reader.GetInt();
    // A count beyond any real file is refused rather than allocated.
    if (count < 0 || count > 100000 || levels < 0) return table;
    table.Levels = levels;
    table.Phrases.resize(count);
    for (PhraseInfo& info : table.Phrases) info.Related.assign(count, false);

    while (reader.HasMoreData() && reader.TestKeyword("Phrase")) {
        int index = reader.GetInt();
        std::string name = reader.ReadDelimited('"');
        PhraseInfo read;
        reader.SkipWord();  // Level
        reader.SkipWord();  // =
        read.Level = reader.GetInt();
        for (float* time : {&read.ValidTime, &read.MinTime, &read.MinRelax}) {
            reader.SkipWord();
            reader.SkipWord();
            *time = static_cast<float>(reader.GetInt());
        }
        reader.SkipWord();  // DepPhrases
        std::vector<int> related;
        while (reader.HasMoreData() && !reader.TestKeyword("Phrase", false) &&
               !reader.TestKeyword("end_PhraseInfo", false)) {
            bool atEnd = reader.ScanWord().empty();
            reader.Rewind();
            if (atEnd) break;
            related.push_back(reader.GetInt());
        }
        // A phrase index outside the table is passed over, and so are related indexes.
        if (index < 0 || index >= count) continue;
        PhraseInfo& info = table.Phrases[index];
        info.Name = std::move(name);
        info.Level = read.Level;
        info.ValidTime = read.ValidTime;
        info.MinTime = read.MinTime;
        info.MinRelax = read.MinRelax;
        info.Related.assign(count, false);
        for (int j : related) {
            if (j >= 0 && j < count) info.Related[j] = true;
        }
    }
    return table;
}

PhraseManager::PhraseManager(PhraseTable table, PhraseSurroundings surroundings)
    : m_Table(std::move(table)), m_World(std::move(surroundings)) {
    m_Queues.resize(std::max(m_Table.Levels, 0));
    ResetTimes();
}

void PhraseManager::ResetTimes() {
    m_LastSaid.assign(m_Table.Phrases.size(), Never);
    m_LastPhrase = 0;
    m_LastTime = Never;
}

void PhraseManager::Enqueue(int phrase, int speaker) {
    if (phrase < 0 || phrase >= static_cast<int>(m_Table.Phrases.size())) return;
    int level = m_Table.Phrases[phrase].Level;
    if (level < 0 || level >= m_Table.Levels) return;
    m_Queues[level].push_back({m_World.Now(), phrase, speaker});
}

void PhraseManager::Say(std::string_view name, int speaker) {
    Enqueue(m_Table.Find(name), speaker);
}

std::size_t PhraseManager::Pending() const {
    std::size_t count = 0;
    for (const auto& queue : m_Queues) count += queue.size();
    return count;
}

void PhraseManager::ClearQueues() {
    for (auto& queue : m_Queues) queue.clear();
}

void PhraseManager::Update() {
    if (Pending() == 0) return;
    double now = m_World.Now();
    if (m_LastPhrase < static_cast<int>(m_Table.Phrases.size()) &&
        now - m_LastTime < m_Table.Phrases[m_LastPhrase].MinTime) {
        return;
    }
    std::optional<Request> candidate;
    for (auto& queue : m_Queues) {
        while (!queue.empty() && !candidate) {
            Request request = queue.front();
            queue.pop_front();
            if (now - request.Time < m_Table.Phrases[request.Phrase].ValidTime) candidate = request;
        }
        if (candidate) break;
    }
    if (!candidate) return;
    const PhraseInfo& info = m_Table.Phrases[candidate->Phrase];
    float common = m_World.CommonMinRelax ? m_World.CommonMinRelax() : 0.0f;
    for (std::size_t j = 0; j < m_LastSaid.size(); ++j) {
        double since = now - m_LastSaid[j];
        if (since < common || (info.Related[j] && since < info.MinRelax)) return;
    }
    if (info.Name.empty()) return;
    std::optional<std::string> speaker = m_World.SpeakerName(candidate->Speaker);
    if (!speaker) return;
    if (m_World.Say) m_World.Say(info.Name, *speaker);
    m_LastPhrase = candidate->Phrase;
    m_LastTime = now;
    m_LastSaid[candidate->Phrase] = now;
}

}  // namespace w9
