#include "audio/music_tracks.h"

#include "audio/music_manager.h"
#include "core/files/text_reader.h"
#include "core/math/random.h"

namespace w9 {

namespace {

int PickWeighted(const std::vector<float>& weights) {
    if (weights.size() <= 1) return 0;
    float total = 0.0f;
    for (float w : weights) total += w;
    if (!(total > 0.0f)) return -1;  // nothing to choose
    float r = SoundRandom().Unit();
    float sum = 0.0f;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        sum += weights[i];
        if (sum >= r) return static_cast<int>(i);
    }
    return static_cast<int>(weights.size()) - 1;
}

void Normalise(std::vector<float>& weights) {
    if (weights.size() < 2) {
        weights.assign(weights.size(), 1.0f);
        return;
    }
    float sum = 0.0f;
    for (float w : weights) sum += w;
    // A zero sum leaves the weights as read, and nothing is chosen.
    if (sum != 0.0f) {
        for (float& w : weights) w /= sum;
    }
}

// The count behind "rnd", or 1; 0 when the count is out of range.
int ReadCount(TextReader& reader, int limit) {
    if (!reader.TestKeyword("rnd")) return 1;
    int count = reader.GetInt();
    return count >= 1 && count <= limit ? count : 0;
}

bool ReadList(TextReader& reader, MusicTrackList& list) {
    int count = ReadCount(reader, 1 << 16);
    if (count == 0) return false;
    list = {};
    for (int i = 0; i < count && reader.HasMoreData(); ++i) {
        list.Names.push_back(reader.ReadDelimited('"'));
        list.Weights.push_back(count >= 2 ? reader.GetFloat() : 1.0f);
    }
    Normalise(list.Weights);
    return !list.Names.empty();
}

int ListCount(MusicCategoryKind kind) {
    switch (kind) {
        case MusicCategoryKind::Sector:
        case MusicCategoryKind::Ambient: return 2;
        case MusicCategoryKind::War: return 3;
        default: return 0;
    }
}

bool ReadEntry(TextReader& reader, MusicCategoryKind kind, MusicEntry& entry) {
    int lists = ListCount(kind);
    if (lists == 0) return ReadList(reader, entry.Lists[0]);
    for (int i = 0; i < lists; ++i) {
        int word = reader.GetInt();
        if (word < 0 || word >= lists) return false;
        if (!ReadList(reader, entry.Lists[word])) return false;
    }
    return true;
}

}  // namespace

int MusicTrackList::PickIndex() const { return PickWeighted(Weights); }

const std::string* MusicTrackList::GetName(int& index) const {
    if (Names.empty()) return nullptr;
    if (index == -1) index = PickIndex();
    if (index == -1) return nullptr;
    if (index < 0 || index >= static_cast<int>(Names.size())) return nullptr;
    return &Names[index];
}

int MusicCategory::PickEntry() const { return PickWeighted(Weights); }

const std::string* MusicCategory::GetTrack(int& entry, int& track, MusicState state,
                                           int hour) const {
    if (Entries.empty()) return nullptr;
    if (entry == -1) entry = PickEntry();
    if (entry == -1) return nullptr;
    if (entry < 0 || entry >= static_cast<int>(Entries.size())) return nullptr;
    const MusicEntry& chosen = Entries[entry];
    int list = 0;
    if (Kind == MusicCategoryKind::Ambient) {
        list = hour >= 9 && hour <= 20 ? 0 : 1;
    } else if (Kind == MusicCategoryKind::War) {
        if (state == MusicState::AnxietySector) {
            list = 0;
        } else if (state == MusicState::War) {
            list = 1;
        } else {
            return nullptr;
        }
    }
    return chosen.Lists[list].GetName(track);
}

MusicCategories ReadMusicTracks(TextReader& reader) {
    static constexpr std::pair<const char*, int> Words[] = {
        {"Credits", 0},  {"Menu", 1},   {"OnMarch", 2},  {"EnemyPatrolOnMap", 3},
        {"GameOver", 4}, {"Sector", 5}, {"Ambient", 6},  {"War", 7},
        {"City", 0},     {"Nature", 1}, {"Day", 0},      {"Night", 1},
        {"Anxiety", 0},  {"Battle", 1}, {"KillEnemy", 2}};
    for (auto [word, value] : Words) reader.DefineInt(word, value);

    MusicCategories categories;
    while (reader.HasMoreData() && !reader.TestKeyword("END")) {
        // Blanks after the last category end the data.
        bool atEnd = reader.ScanWord().empty();
        reader.Rewind();
        if (atEnd) break;
        int kind = reader.GetInt();
        if (kind < 0 || kind >= MusicCategoryCount) break;
        MusicCategory category;
        category.Kind = static_cast<MusicCategoryKind>(kind);
        int count = ReadCount(reader, MaxMusicEntries);
        if (count == 0) break;
        bool good = true;
        for (int i = 0; i < count && good; ++i) {
            MusicEntry entry;
            good = ReadEntry(reader, category.Kind, entry);
            if (!good) break;
            category.Entries.push_back(std::move(entry));
            category.Weights.push_back(count >= 2 ? reader.GetFloat() : 1.0f);
        }
        if (!good) break;
        Normalise(category.Weights);
        categories[kind] = std::move(category);
    }
    return categories;
}

}  // namespace w9
