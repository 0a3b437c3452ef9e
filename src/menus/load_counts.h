// The numbers of the campaigns and how often each was loaded, kept in "fastload.w9h", so that a
// finished campaign shows its true number of loads. The list is a member of the world's contents,
// from set-up to shutdown, and rewrites its file after every change, but only when the file
// exists.
#pragma once

#include <optional>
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

    // The file's keywords are passed over unchecked; each node read goes to the front.
    void Read(TextReader& reader);
    void Write(TextStream& out) const;
    // A new campaign: the next number, with no loads yet, at the front. Answers the number.
    int NewGame();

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

}  // namespace w9
