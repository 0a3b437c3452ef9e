#include "app/unpacker_cleanup.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "core/base/log.h"
#include "core/files/game_path.h"
#include "platform/system/dialogs.h"
#include "platform/system/process.h"

namespace w9 {

namespace {

constexpr std::size_t LongestLine = 255;

void DeleteWritable(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove(path, ignored);
}

bool IsEndOfList(const std::string& line) { return line.empty() || FoldCase(line) == "END"; }

}  // namespace

bool CleanUpUnpacker(const GameFolder& folder) {
    for (int pass = 0; folder.FindWritable(GamePath("ODLock.txt")); ++pass) {
        if (pass > 0) return false;
        ShowMessage("W9",
                    "The game's data were not unpacked completely. They are unpacked again now.",
                    DialogIcon::Warning);
        std::string program = (folder.Root() / "ResUnpack2").string();
        std::string arguments[] = {program, "-s"};
        RunProgram(arguments);
    }

    std::optional<std::filesystem::path> list = folder.FindWritable(GamePath("ResUnpackFiles"));
    if (!list) return true;
    {
        std::ifstream in(*list, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (line.size() > LongestLine) line.resize(LongestLine);
            if (!line.empty() && static_cast<unsigned char>(line.back()) < 0x20) line.pop_back();
            if (IsEndOfList(line)) break;
            std::optional<GamePath> name = GamePath::Parse(line);
            if (!name || name->IsEmpty()) {
                LogMessage(LogLevel::Important, "ResUnpackFiles: \"{}\" is not in the game folder",
                           line);
                continue;
            }
            if (auto path = folder.FindWritable(*name)) DeleteWritable(*path);
        }
    }
    DeleteWritable(*list);
    return true;
}

}  // namespace w9
