#include "save/game/old_saves.h"

#include <fmt/format.h>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/base/log.h"
#include "core/files/byte_reader.h"
#include "core/files/file_io.h"
#include "core/files/game_folder.h"
#include "core/files/package_archive.h"
#include "core/files/scrambler.h"
#include "platform/system/progress_window.h"
#include "save/game/save_names.h"
#include "save/game_entry.h"

namespace w9 {

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Most sets that one pass converts.
constexpr std::size_t MaxSets = 100000;

struct Pass {
    std::string_view Folder;
    std::string_view Backup;
    std::string_view Third;  // the extension of the third file
    bool ThirdRequired;
    std::string_view Package;  // the new package's extension
    std::string_view Caption;
};

constexpr Pass Passes[] = {
    {"Saves\\", "Saves\\Backup\\", "w9q", true, "nsv", "Processing saves..."},
    {"Saves\\GamePlay\\", "Saves\\Backup\\GamePlay\\", "rcm", false, "rsv",
     "Processing gameplay records..."},
};

struct OldFile {
    std::optional<Bytes> Contents;
    fs::file_time_type Time{};
};

std::optional<fs::path> Disk(const GamePath& path, bool createFolders = false) {
    GameFolder* folder = GameFolder::Current();
    return folder ? folder->WritePath(path, createFolders) : std::nullopt;
}

OldFile ReadOld(const fs::path& file) {
    OldFile old;
    old.Contents = ReadFileBytes(file);
    std::error_code error;
    old.Time = fs::last_write_time(file, error);
    return old;
}

void MoveToBackup(const fs::path& file, const fs::path& backup) {
    std::error_code error;
    if (!fs::exists(file, error)) return;
    fs::rename(file, backup / file.filename(), error);
    if (error)
        LogMessage(LogLevel::Important, "{} cannot be backed up: {}", file.string(),
                   error.message());
}

// The base names of the sets: every ".dsc" of the folder, in the order of their names.
std::vector<std::string> ListSets(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error)) continue;
        fs::path name = entry.path().filename();
        if (FoldCase(name.extension().string()) != ".DSC") continue;
        names.push_back(name.stem().string());
        if (names.size() >= MaxSets) break;
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The start save of a record: "<length> <scrambled text> <events>". Null when the length does
// not fit in the file.
std::optional<std::pair<Bytes, Bytes>> SplitRecord(const Bytes& sav) {
    ByteReader reader(sav, "record");
    std::uint32_t length = reader.U32();
    if (!reader.Ok() || length > reader.Remaining()) return std::nullopt;
    std::span<const std::uint8_t> text = reader.Bytes(length);
    Bytes start(text.begin(), text.end());
    Bytes events(sav.begin() + static_cast<std::ptrdiff_t>(reader.Offset()), sav.end());
    return std::pair{std::move(start), std::move(events)};
}

// The start save as a package of its own, whose one entry is named as the recorder reads it.
std::optional<Bytes> StartSavePackage(const Bytes& text, const fs::path& folder) {
    fs::path file = folder / "__tempA__.nsv";
    std::error_code ignored;
    fs::remove(file, ignored);
    std::optional<Bytes> bytes;
    {
        PackageArchive package(file, true);
        if (package.IsOpen() && package.AddEntry("Saves\\__temp__.nsv", text) && package.Commit()) {
            bytes = ReadFileBytes(file);
        }
    }
    fs::remove(file, ignored);
    return bytes;
}

bool ConvertSet(const Pass& pass, const fs::path& folder, const fs::path& backup,
                const std::string& base) {
    fs::path dsc = folder / (base + ".dsc");
    fs::path sav = folder / (base + ".sav");
    fs::path third = folder / (base + "." + std::string(pass.Third));
    OldFile description = ReadOld(dsc);
    OldFile save = ReadOld(sav);
    OldFile extra = ReadOld(third);
    MoveToBackup(dsc, backup);
    MoveToBackup(sav, backup);
    MoveToBackup(third, backup);
    if (!description.Contents || !save.Contents || (pass.ThirdRequired && !extra.Contents)) {
        LogMessage(LogLevel::Important, "The old save {} is incomplete and stays in {}", base,
                   backup.string());
        return false;
    }
    ScrambleBuffer(*description.Contents, DataFileKey);
    Bytes events;
    bool record = pass.Package == "rsv";
    if (record) {
        std::optional<std::pair<Bytes, Bytes>> parts = SplitRecord(*save.Contents);
        if (!parts) {
            LogMessage(LogLevel::Important,
                       "The old record {} is shorter than its start save; it stays in {}", base,
                       backup.string());
            return false;
        }
        *save.Contents = std::move(parts->first);
        events = std::move(parts->second);
    }
    ScrambleBuffer(*save.Contents, DataFileKey);

    std::string name = base;
    std::error_code error;
    if (fs::exists(folder / (base + "." + std::string(pass.Package)), error)) {
        std::string numbered = NextNumberedName(pass.Folder, pass.Package);
        name = numbered.substr(pass.Folder.size(), numbered.size() - pass.Folder.size() - 4);
    }
    std::string entry = std::string(pass.Folder) + name + ".";
    fs::path target = folder / (name + "." + std::string(pass.Package));
    bool written = false;
    {
        PackageArchive package(target, true);
        written = package.IsOpen() && package.AddEntry(entry + "dsc", *description.Contents);
        if (written && record) {
            std::optional<Bytes> start = StartSavePackage(*save.Contents, folder);
            written = start && package.AddEntry(entry + "nsv", *start) &&
                      package.AddEntry(entry + "evt", events);
        } else if (written) {
            written = package.AddEntry(entry + "nsv", *save.Contents);
        }
        if (written && extra.Contents && !extra.Contents->empty()) {
            written = package.AddEntry(entry + std::string(pass.Third), *extra.Contents);
        }
        written = written && package.Commit();
    }
    if (!written) {
        fs::remove(target, error);
        LogMessage(LogLevel::Important, "The old save {} cannot be packed; it stays in {}", base,
                   backup.string());
        return false;
    }
    // The converted save lists where the old one did.
    if (!SetFileTimes(target, description.Time))
        LogMessage(LogLevel::Important, "The times of {} cannot be set", target.string());
    return true;
}

}  // namespace

void ConvertOldSaves(const ConversionProgress& progress) {
    for (const Pass& pass : Passes) {
        std::optional<fs::path> folder = Disk(GamePath(pass.Folder));
        std::error_code error;
        if (!folder || !fs::is_directory(*folder, error)) continue;
        std::vector<std::string> sets = ListSets(*folder);
        if (sets.empty()) continue;
        std::optional<fs::path> backup = Disk(GamePath(std::string(pass.Backup) + "x"), true);
        if (!backup) continue;
        fs::path backupFolder = backup->parent_path();
        if (progress.Begin) progress.Begin(pass.Caption, static_cast<int>(sets.size()));
        for (const std::string& base : sets) {
            if (progress.File) progress.File(fmt::format("Processing file: {}", base));
            ConvertSet(pass, *folder, backupFolder, base);
            if (progress.Step) progress.Step();
        }
        if (progress.End) progress.End();
    }
}

void ConvertOldSaves() {
    // The start-up's bare window: the game's own does not exist yet.
    ProgressWindow window;
    ConversionProgress progress;
    progress.Begin = [&](std::string_view caption, int files) {
        LogMessage(LogLevel::Info, "{} ({} files)", caption, files);
        window.Show(std::string(caption), files);
    };
    progress.File = [&](std::string_view text) {
        LogMessage(LogLevel::Info, "{}", text);
        window.SetText(std::string(text));
    };
    progress.Step = [&] { window.Step(); };
    progress.End = [&] { window.Hide(); };
    ConvertOldSaves(progress);
}

}  // namespace w9
