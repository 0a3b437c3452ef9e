// The baker's record in the game folder ("Bake.manifest"): for every file it wrote, the hash of
// the sources it came from and the hash of the bytes written. A rebake skips a job whose sources
// are unchanged and whose files are still as written, and never replaces a file whose bytes
// differ from what it wrote: someone else (the game, the player) has changed it since.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace w9::bake {

// FNV-1a, 64 bits: stable across runs and machines.
class Hash64 {
public:
    void Add(std::span<const std::uint8_t> bytes);
    void Add(std::string_view text);
    std::uint64_t Value() const { return m_Value; }

private:
    std::uint64_t m_Value = 0xcbf29ce484222325ull;
};

std::uint64_t HashBytes(std::span<const std::uint8_t> bytes);

struct ManifestEntry {
    std::uint64_t SourceHash = 0;
    std::uint64_t OutputHash = 0;
};

class Manifest {
public:
    static constexpr std::string_view FileName = "Bake.manifest";

    // An empty manifest when the file is missing or unreadable lines are met.
    static Manifest Read(const std::filesystem::path& gameFolder);
    // Replaces the file; false when it could not be written.
    bool Write(const std::filesystem::path& gameFolder) const;

    const ManifestEntry* Find(std::string_view path) const;
    void Set(std::string_view path, ManifestEntry entry) { m_Entries[std::string(path)] = entry; }
    void Erase(std::string_view path) { m_Entries.erase(std::string(path)); }
    std::vector<std::string> Paths() const;

private:
    std::map<std::string, ManifestEntry, std::less<>> m_Entries;
};

}  // namespace w9::bake
