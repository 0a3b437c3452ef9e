#include "menus/load_counts.h"

#include <algorithm>

#include <fmt/format.h>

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

std::optional<std::string> LoadCountList::Read(TextReader& reader) {
    m_LastId = 0;
    m_Entries.clear();
    auto damaged = [this, &reader](std::string_view what) {
        m_LastId = 0;
        m_Entries.clear();
        return std::optional<std::string>(fmt::format("{} (line {})", what, reader.Line()));
    };
    if (reader.ScanWord().empty()) return std::nullopt;
    reader.Rewind();
    if (!reader.TestKeyword("LastID")) return damaged("no last number");
    m_LastId = reader.GetInt();
    if (m_LastId < 0) return damaged("a negative last number");
    if (!reader.TestKeyword("LoadsCount")) return damaged("no list of counts");
    while (!reader.TestKeyword("ENDLoadsCount", false)) {
        if (!reader.TestKeyword("Node") || !reader.TestKeyword("ID")) {
            return damaged("a count that is not a node");
        }
        if (m_Entries.size() >= MaxEntries) return damaged("more counts than campaigns");
        Entry entry;
        entry.Id = reader.GetInt();
        if (!reader.TestKeyword("LoadsCount")) return damaged("a node without its count");
        entry.LoadsCount = reader.GetInt();
        if (!reader.TestKeyword("ENDNode")) return damaged("a node without its end");
        m_Entries.insert(m_Entries.begin(), entry);
    }
    return std::nullopt;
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

void LoadCountList::CountLoad(int id) {
    auto entry = std::find_if(m_Entries.begin(), m_Entries.end(),
                              [id](const Entry& e) { return e.Id == id; });
    if (entry != m_Entries.end()) ++entry->LoadsCount;
}

void CountNewCampaign() {
    LoadCountList* list = FindLoadCounts();
    if (!list) return;
    if (GameStatistics* statistics = Installed<GameStatistics>::Find()) {
        statistics->GameId = list->NewGame();
    }
    WriteFile(*list);
}

void CountCampaignLoad(int id) {
    LoadCountList* list = FindLoadCounts();
    if (!list) return;
    list->CountLoad(id);
    WriteFile(*list);
}

LoadCountList ReadLoadCounts() {
    LoadCountList list;
    GameFolder* folder = GameFolder::Current();
    if (!folder || !folder->FindFile(GamePath(FileName))) return list;
    TextReader reader(GamePath(FileName), true);
    if (!reader.HasSource()) return list;
    if (std::optional<std::string> damage = list.Read(reader)) {
        LogMessage(LogLevel::Serious, "The load counts {} are damaged and were not read: {}",
                   FileName, *damage);
    }
    return list;
}

}  // namespace w9
