// Small questions about files that several parts of the game ask.
#pragma once

#include <filesystem>
#include <string_view>

namespace w9 {

// Whether a resource is there: as a file of the game folder, or in one of the resource packages.
bool ResourceExists(std::string_view name);

// Makes a read-only file writable for its owner; true when it was not read-only or now is not.
bool ClearReadOnlyAttribute(const std::filesystem::path& file);

}  // namespace w9
