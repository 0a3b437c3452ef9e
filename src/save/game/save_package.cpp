#include "save/game/save_package.h"

#include <filesystem>
#include <system_error>

#include "core/files/game_folder.h"
#include "core/files/package.h"
#include "core/files/package_archive.h"

namespace w9 {

namespace fs = std::filesystem;

namespace {

// Replaces the last "nsv" of the path by another extension, as the entry names are made.
std::string WithExtension(std::string_view savePath, std::string_view extension) {
    std::string path(savePath);
    std::string folded = FoldCase(path);
    std::size_t at = folded.rfind(FoldCase(SaveExtension));
    if (at == std::string::npos) return path + "." + std::string(extension);
    return path.replace(at, SaveExtension.size(), extension);
}

FileError ErrorOf(std::string_view file, std::string what) {
    return FileError{std::string(file), 0, std::move(what)};
}

std::span<const std::uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string TextOf(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

SaveEntryNames EntryNamesOf(std::string_view savePath) {
    return {std::string(savePath), WithExtension(savePath, DescriptionExtension),
            WithExtension(savePath, ScriptStateExtension)};
}

GamePath SaveTemporaryPath(std::string_view savePath) {
    return GamePath(std::string(savePath) + ".new");
}

std::optional<FileError> WriteSavePackage(std::string_view savePath, const SaveContents& contents) {
    GameFolder* folder = GameFolder::Current();
    if (!folder) return ErrorOf(savePath, "no game folder");
    std::optional<fs::path> target = folder->WritePath(GamePath(savePath), true);
    std::optional<fs::path> beside = folder->WritePath(SaveTemporaryPath(savePath), true);
    if (!target || !beside) return ErrorOf(savePath, "not a path inside the game folder");

    // A package left beside by an interrupted save is no part of this one.
    std::error_code ignored;
    fs::remove(*beside, ignored);
    bool written = false;
    {
        PackageArchive package(*beside, true);
        if (package.IsOpen()) {
            SaveEntryNames names = EntryNamesOf(savePath);
            written = package.AddEntry(names.Main, BytesOf(contents.Main)) &&
                      package.AddEntry(names.Description, BytesOf(contents.Description)) &&
                      (contents.ScriptState.empty() ||
                       package.AddEntry(names.ScriptState, contents.ScriptState)) &&
                      package.Commit();
        }
        if (!written) {
            std::string why = package.ErrorDetail() ? package.ErrorDetail()->Text()
                                                    : std::string("the package cannot be written");
            fs::remove(*beside, ignored);
            return ErrorOf(savePath, why);
        }
    }
    std::error_code error;
    fs::rename(*beside, *target, error);
    if (error) {
        fs::remove(*beside, ignored);
        return ErrorOf(savePath, "cannot replace the save: " + error.message());
    }
    return std::nullopt;
}

std::optional<SaveContents> ReadSavePackage(std::string_view savePath, FileError* error) {
    auto fail = [&](std::string what) -> std::optional<SaveContents> {
        if (error) *error = ErrorOf(savePath, std::move(what));
        return std::nullopt;
    };
    GameFolder* folder = GameFolder::Current();
    std::optional<fs::path> file = folder ? folder->FindFile(GamePath(savePath)) : std::nullopt;
    if (!file) return fail("no such save");
    PackageArchive package(*file);
    if (!package.IsOpen()) {
        return fail(package.ErrorDetail() ? package.ErrorDetail()->What : "not a save package");
    }
    SaveEntryNames names = EntryNamesOf(savePath);
    std::optional<std::vector<std::uint8_t>> main = package.ReadEntry(names.Main);
    if (!main || main->empty()) return fail("the save holds no game under its name");
    SaveContents contents;
    contents.Main = TextOf(*main);
    if (auto description = package.ReadEntry(names.Description)) {
        contents.Description = TextOf(*description);
    }
    if (auto state = package.ReadEntry(names.ScriptState)) contents.ScriptState = std::move(*state);
    return contents;
}

std::optional<std::string> ReadSaveDescription(std::string_view savePath) {
    GameFolder* folder = GameFolder::Current();
    std::optional<fs::path> file = folder ? folder->FindFile(GamePath(savePath)) : std::nullopt;
    if (!file) return std::nullopt;
    PackageArchive package(*file);
    if (!package.IsOpen()) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> bytes =
        package.ReadEntry(EntryNamesOf(savePath).Description);
    if (!bytes) return std::nullopt;
    return TextOf(*bytes);
}

}  // namespace w9
