#include "menus/load_counts.h"

#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/files/game_folder.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "menus/console.h"
#include "menus/game_statistics.h"

namespace w9 {

namespace {

constexpr std::string_view FileName = "fastload.w9h";

// The file is rewritten only where it already is: a game folder without it keeps no counts.
void WriteFile(const LoadCountList& list) {
    GameFolder* folder = GameFolder::Current();
    if (!folder || !folder->FindFile(GamePath(FileName))) return;
    TextStream out(GamePath(FileName), true);
    list.Write(out);
    if (std::optional<FileError> error = out.Close()) {
        LogMessage(LogLevel::Serious, "The load counts were not written: {}", error->Text());
    }
}

}  // namespace

void LoadCountList::Read(TextReader& reader) {
    m_LastId = 0;
    m_Entries.clear();
    if (!reader.HasMoreData()) return;
    reader.SkipWord();
    m_LastId = reader.GetInt();
    reader.SkipWord();
    while (reader.HasMoreData() && !reader.TestKeyword("ENDLoadsCount", false)) {
        reader.SkipWord();
        reader.SkipWord();
        Entry entry;
        entry.Id = reader.GetInt();
        reader.SkipWord();
        entry.LoadsCount = reader.GetInt();
        reader.SkipWord();
        m_Entries.insert(m_Entries.begin(), entry);
    }
}

void LoadCountList::Write(TextStream& out) const {
    out.WriteKeyword("LastID");
    out.WriteInt(m_LastId);
    out.WriteKeyword("LoadsCount");
    for (const Entry& entry : m_Entries) {
        out.WriteKeyword("Node");
        out.WriteKeyword("ID");
        out.WriteInt(entry.Id);
        out.WriteKeyword("LoadsCount");
        out.WriteInt(entry.LoadsCount);
        out.WriteKeyword("ENDNode");
    }
    out.WriteKeyword("ENDLoadsCount");
}

int LoadCountList::NewGame() {
    ++m_LastId;
    m_Entries.insert(m_Entries.begin(), Entry{m_LastId, 0});
    return m_LastId;
}

void CountNewCampaign() {
    LoadCountList* list = FindLoadCounts();
    if (!list) return;
    if (GameStatistics* statistics = Installed<GameStatistics>::Find()) {
        statistics->GameId = list->NewGame();
    }
    WriteFile(*list);
}

LoadCountList ReadLoadCounts() {
    LoadCountList list;
    GameFolder* folder = GameFolder::Current();
    if (!folder || !folder->FindFile(GamePath(FileName))) return list;
    TextReader reader(GamePath(FileName), true);
    if (reader.HasSource()) list.Read(reader);
    return list;
}

}  // namespace w9
