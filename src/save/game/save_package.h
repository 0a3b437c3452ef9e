// A save on disk is one package, "Saves\<name>.nsv", with three entries named by the save's own
// path: the main text, the description that the save windows list, and the script state.
// Entry names are compared without case, so a save renamed on disk no longer finds its entries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/file_error.h"
#include "core/files/game_path.h"

namespace w9 {

inline constexpr std::string_view SaveFolder = "Saves\\";
inline constexpr std::string_view SaveShotFolder = "Saves\\Shots\\";
inline constexpr std::string_view SaveExtension = "nsv";
inline constexpr std::string_view DescriptionExtension = "dsc";
inline constexpr std::string_view ScriptStateExtension = "w9q";

// The entry names of the save at that path ("Saves\Name.nsv").
struct SaveEntryNames {
    std::string Main;         // the path itself
    std::string Description;  // "nsv" replaced by "dsc"
    std::string ScriptState;  // "nsv" replaced by "w9q"
};
SaveEntryNames EntryNamesOf(std::string_view savePath);

struct SaveContents {
    std::string Main;
    std::string Description;
    std::vector<std::uint8_t> ScriptState;  // no entry when empty
};

// Writes the package beside the save and renames it over the old one, so that the old save stays
// whole until the new one is complete. Null on success.
[[nodiscard]] std::optional<FileError> WriteSavePackage(std::string_view savePath,
                                                        const SaveContents& contents);
// The save's entries; null (and the reason in error) when the package cannot be opened or its
// main entry is missing or empty. A missing description or script state reads as empty.
std::optional<SaveContents> ReadSavePackage(std::string_view savePath, FileError* error = nullptr);
// The description entry alone, for the save lists; null when the package or the entry is missing.
std::optional<std::string> ReadSaveDescription(std::string_view savePath);

// The name of the file of the package being written beside a save: it never ends in ".nsv", so
// that no list shows it.
GamePath SaveTemporaryPath(std::string_view savePath);

}  // namespace w9
