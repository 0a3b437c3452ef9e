#include "bake/manifest.h"

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/files/file_io.h"

namespace w9::bake {

void Hash64::Add(std::span<const std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes) {
        m_Value ^= byte;
        m_Value *= 0x100000001b3ull;
    }
}

void Hash64::Add(std::string_view text) {
    Add(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    Add(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("\0"), 1));
}

std::uint64_t HashBytes(std::span<const std::uint8_t> bytes) {
    Hash64 hash;
    hash.Add(bytes);
    return hash.Value();
}

Manifest Manifest::Read(const std::filesystem::path& gameFolder) {
    Manifest manifest;
    std::ifstream in(gameFolder / FileName);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string source, output, path;
        if (!(fields >> source >> output) || !std::getline(fields >> std::ws, path)) continue;
        char* sourceEnd = nullptr;
        char* outputEnd = nullptr;
        ManifestEntry entry;
        entry.SourceHash = std::strtoull(source.c_str(), &sourceEnd, 16);
        entry.OutputHash = std::strtoull(output.c_str(), &outputEnd, 16);
        if (*sourceEnd || *outputEnd) continue;
        manifest.m_Entries[path] = entry;
    }
    return manifest;
}

bool Manifest::Write(const std::filesystem::path& gameFolder) const {
    std::string text = "# Written by vestrel-bake: source hash, hash of the file as baked, file.\n";
    for (const auto& [path, entry] : m_Entries) {
        text += fmt::format("{:016x} {:016x} {}\n", entry.SourceHash, entry.OutputHash, path);
    }
    return !WriteFileReplacing(gameFolder / FileName, text);
}

std::vector<std::string> Manifest::Paths() const {
    std::vector<std::string> paths;
    for (const auto& [path, entry] : m_Entries) paths.push_back(path);
    return paths;
}

const ManifestEntry* Manifest::Find(std::string_view path) const {
    auto found = m_Entries.find(path);
    return found == m_Entries.end() ? nullptr : &found->second;
}

}  // namespace w9::bake
