// One step of a bake: the sources it reads, the files of the game folder it makes and the
// recipe that turns one into the other. Jobs know nothing of each other, so the baker runs them
// on all cores and redoes only those whose sources changed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace w9::bake {

// Who may change a baked file afterwards.
enum class Ownership {
    Baker,        // the baker replaces it when its sources change
    PlayerAfter,  // written only when absent: the game and the player own it from then on
};

struct BakeOutput {
    std::string Path;  // in the game folder, '/' between names
    std::vector<std::uint8_t> Bytes;
};

// A fault in a source, naming its file (relative to the assets) and line (0 when none applies).
class SourceError : public std::runtime_error {
public:
    SourceError(std::string file, int line, const std::string& what);
    const std::string& File() const { return m_File; }
    int Line() const { return m_Line; }

private:
    std::string m_File;
    int m_Line;
};

// What a recipe may read: the assets folder, through paths relative to it.
class BakeSources {
public:
    explicit BakeSources(std::filesystem::path root) : m_Root(std::move(root)) {}
    const std::filesystem::path& Root() const { return m_Root; }
    // The file's bytes; a SourceError when it cannot be read.
    std::vector<std::uint8_t> Bytes(std::string_view relative) const;
    std::string Text(std::string_view relative) const;
    bool Exists(std::string_view relative) const;
    // Files below a folder, relative to the assets, in name order; empty when it is missing.
    std::vector<std::string> FilesUnder(std::string_view folder) const;

private:
    std::filesystem::path m_Root;
};

struct BakeJob {
    std::string Name;  // shown as progress
    // Changes whenever the recipe makes other bytes from the same sources.
    std::string Recipe;
    std::vector<std::string> Sources;  // relative to the assets
    std::vector<std::string> Outputs;  // every path that Run gives back
    Ownership Owner = Ownership::Baker;
    std::function<std::vector<BakeOutput>(const BakeSources&)> Run;
};

// Held while a recipe uses the game's text reader: the small-block allocator behind its tables
// serves one thread at a time.
std::mutex& GameReaderLock();

// The line (from 1) that holds a byte offset of a text.
int LineAt(std::string_view text, std::size_t offset);

}  // namespace w9::bake
