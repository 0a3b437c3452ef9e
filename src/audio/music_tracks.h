// The music's track tables: eight weighted categories of track names (file names below "MP3\\"),
// read once from "INI\\MusicManager.ini", and the weighted choice of a track.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace w9 {

class TextReader;
enum class MusicState : int;

// Weights are normalised to sum to 1 when there are two or more.
struct MusicTrackList {
    std::vector<std::string> Names;
    std::vector<float> Weights;

    int PickIndex() const;
    // A remembered index is used as it is; -1 draws one and stores it. Null for an empty list
    // or an index outside it.
    const std::string* GetName(int& index) const;
};

enum class MusicCategoryKind : int {
    Credits = 0,
    Menu = 1,
    OnMarch = 2,
    EnemyPatrolOnMap = 3,
    GameOver = 4,
    Sector = 5,   // City, Nature
    Ambient = 6,  // Day, Night
    War = 7,      // Anxiety, Battle, KillEnemy
};
inline constexpr int MusicCategoryCount = 8;
inline constexpr int MaxMusicEntries = 8;

// One entry: a single list (kinds 0 to 4) or a set of named lists (kinds 5 to 7).
struct MusicEntry {
    std::array<MusicTrackList, 3> Lists;
};

struct MusicCategory {
    MusicCategoryKind Kind = MusicCategoryKind::Credits;
    std::vector<MusicEntry> Entries;
    std::vector<float> Weights;

    int PickEntry() const;
    // Indexes are in/out: -1 chooses and stores the choice. The hour decides between day and
    // night; the state between anxiety and battle. Null when there is no such track.
    const std::string* GetTrack(int& entry, int& track, MusicState state, int hour) const;
};

using MusicCategories = std::array<std::optional<MusicCategory>, MusicCategoryCount>;

// Reads categories until "END" or the end of the data; a kind or list word out of range ends
// the reading there. A category read twice keeps the last one.
MusicCategories ReadMusicTracks(TextReader& reader);

}  // namespace w9
