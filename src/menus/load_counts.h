// The numbers of the campaigns and how often each was loaded, kept in "fastload.w9h", so that a
// finished campaign shows its true number of loads. The list is a member of the world's contents,
// from set-up to shutdown, and rewrites its file after every change, but only when the file
// exists.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/files/file_error.h"

namespace w9 {

class TextReader;
class TextStream;

class LoadCountList {
public:
    struct Entry {
        int Id = 0;
        int LoadsCount = 0;
        bool operator==(const Entry&) const = default;
    };

    static constexpr int MaxEntries = 100000;

    // Each node read goes to the front. A damaged file is refused: the list is left empty and
    // the answer says where the damage lies. An empty file is an empty list.
    std::optional<std::string> Read(TextReader& reader);
    void Write(TextStream& out) const;
    // A new campaign: the next number, with no loads yet, at the front. Answers the number.
    int NewGame();
    // One more load of the campaign of that number; none when the list does not have it.
    void CountLoad(int id);

    int LastId() const { return m_LastId; }
    // Newest first.
    const std::vector<Entry>& Entries() const { return m_Entries; }

private:
    int m_LastId = 0;
    std::vector<Entry> m_Entries;
};

// The list of the game folder's file; empty without one.
LoadCountList ReadLoadCounts();
// The game's list, or null outside world set-up and shutdown.
LoadCountList* FindLoadCounts();
// A campaign starts: it takes the next number into its statistics, and the file is rewritten.
void CountNewCampaign();
// A campaign was loaded from a save: its count rises, and the file is rewritten.
void CountCampaignLoad(int id);

}  // namespace w9
