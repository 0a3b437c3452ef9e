// Values kept for the player across runs and game folders (the user id of the update check):
// a small "key=value" text file in the player's configuration folder, replaced by writing beside
// it and renaming, so that a crash never leaves half a file.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace w9 {

class UserValues {
public:
    // "$XDG_CONFIG_HOME/vestrel-w9/values.txt", or "~/.config/vestrel-w9/values.txt".
    static std::filesystem::path DefaultFile();

    explicit UserValues(std::filesystem::path file) : m_File(std::move(file)) {}

    // Reads the file; a missing file is an empty store. False when it exists but cannot be read.
    bool Load();
    // Writes the whole store (creating the folder); false when that failed.
    bool Save() const;
    bool FileExists() const;

    std::optional<std::string> Get(std::string_view key) const;
    // Keys hold no '=' and no line break; values may hold anything.
    void Set(std::string_view key, std::string_view value);
    void Erase(std::string_view key);

    const std::filesystem::path& File() const { return m_File; }

private:
    std::filesystem::path m_File;
    std::map<std::string, std::string, std::less<>> m_Values;
};

}  // namespace w9
