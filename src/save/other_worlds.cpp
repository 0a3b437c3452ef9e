#include "save/other_worlds.h"

#include "core/base/log.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "save/game/temporary_files.h"
#include "save/records/level_block.h"
#include "strategy/sector.h"
#include "strategy/strategic_time.h"
#include "strategy/strategic_world.h"

namespace w9 {

namespace {

constexpr std::string_view BlockStart = "WorldName";
constexpr std::string_view BlockEnd = "EndOfLevel";

// The quoted key behind the keyword at the position.
std::string KeyAt(std::string_view text, std::size_t at) {
    std::size_t line = EndOfLine(text, at);
    TextReader reader = TextReader::OverMemory(text.substr(at, line - at));
    reader.SkipWord();
    return reader.ReadDelimited();
}

}  // namespace

std::string LevelBlockKey(int sector) { return SectorPackPath(sector) + std::to_string(sector); }

std::optional<TextRange> FindLevelBlock(std::string_view text, std::string_view key) {
    for (std::size_t at = FindLineKeyword(text, BlockStart); at != std::string_view::npos;
         at = FindLineKeyword(text, BlockStart, EndOfLine(text, at))) {
        if (KeyAt(text, at) != key) continue;
        std::size_t end = FindLineKeyword(text, BlockEnd, at);
        std::size_t next = FindLineKeyword(text, BlockStart, EndOfLine(text, at));
        // A block without its end reaches to the next block.
        if (end == std::string_view::npos || (next != std::string_view::npos && next < end))
            return TextRange{at, next == std::string_view::npos ? text.size() : next};
        return TextRange{at, EndOfLine(text, end)};
    }
    return std::nullopt;
}

std::optional<std::string> OtherWorldsBlock(int sector) {
    std::string text = ReadOtherWorldsText();
    std::optional<TextRange> block = FindLevelBlock(text, LevelBlockKey(sector));
    if (!block) return std::nullopt;
    return text.substr(block->Begin, block->End - block->Begin);
}

bool RemoveLevelFromOtherWorlds(int sector) {
    std::string text = ReadOtherWorldsText();
    std::optional<TextRange> block = FindLevelBlock(text, LevelBlockKey(sector));
    if (!block) return true;
    // The line break in front of the block goes with it.
    std::size_t begin = block->Begin;
    if (begin > 0 && text[begin - 1] == '\n') --begin;
    text.erase(begin, block->End - begin);
    return WriteOtherWorldsText(text);
}

bool LeaveSectorLevel(int sector) {
    StratWorld* world = StrategicWorld();
    StratSector* record = world ? world->Sector(sector) : nullptr;
    if (record && record->RandomLocation) return true;
    if (record) record->UpdateLeavable();
    if (!RemoveLevelFromOtherWorlds(sector)) return false;
    TextStream out = TextStream::Deferred();
    WriteLevelBlock(out, LevelBlockUse::LevelLeft);
    std::string text = ReadOtherWorldsText();
    text += out.Text();
    text += '\n';
    if (WriteOtherWorldsText(text)) return true;
    LogMessage(LogLevel::Important, "The sector {} left is not kept: its file cannot be written",
               sector);
    return false;
}

bool EnterStoredLevel(int sector, bool fight) {
    std::optional<std::string> block = OtherWorldsBlock(sector);
    if (!block) return false;
    // A block is read once: a damaged one would fail again.
    RemoveLevelFromOtherWorlds(sector);
    StratWorld* world = StrategicWorld();
    if (StratSector* record = world ? world->Sector(sector) : nullptr) record->Visited = true;
    TextReader reader = TextReader::OverMemory(*block, std::string(OtherWorldsFile));
    return ReadLevelBlock(reader, nullptr, fight);
}

}  // namespace w9
