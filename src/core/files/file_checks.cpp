#include "core/files/file_checks.h"

#include "core/files/game_folder.h"
#include "core/files/game_path.h"
#include "core/files/resource_file.h"

namespace w9 {

namespace fs = std::filesystem;

bool ResourceExists(std::string_view name) {
    const GameFolder* folder = GameFolder::Current();
    if (folder && folder->FindOwn(GamePath(name))) return true;
    return ResourceFile(name).From() == ResourceFile::Source::Package;
}

bool ClearReadOnlyAttribute(const fs::path& file) {
    std::error_code error;
    fs::perms perms = fs::status(file, error).permissions();
    if (error || (perms & fs::perms::owner_write) != fs::perms::none) return true;
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, error);
    return !error;
}

}  // namespace w9
