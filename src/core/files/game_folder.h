// The game folder on disk and the data root inside it (the active modification's folder, whose
// files take the place of the game's own). It turns a GamePath into a disk path, matching names
// whatever their letter case on a file system that tells cases apart. Each folder's listing is
// read once and kept until the folder changes, so a look-up does not list a folder every time.
// The game folder may lie over a read-only base folder that holds the game's data: a file that
// the game folder lacks is read from the base, and everything the game writes (settings, saves,
// logs, pictures) goes to the game folder, so that one base serves many game folders.
// The application installs the one game folder (Installed<GameFolder>); tests install their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/base/installed.h"
#include "core/files/game_path.h"

namespace w9 {

class GameFolder {
public:
    // Nothing is ever written, made or deleted under the base; none when empty.
    explicit GameFolder(std::filesystem::path root, std::filesystem::path base = {});

    const std::filesystem::path& Root() const { return m_Root; }
    const std::filesystem::path& Base() const { return m_Base; }

    // The folder searched first for every data file; the game folder itself when empty.
    void SetDataRoot(GamePath dataRoot);
    const GamePath& DataRoot() const { return m_DataRoot; }

    // The disk path of an existing file or folder: under the data root first, then under the
    // game folder; in each, the game folder's own file before the base's. Null when none holds it
    // or the path is invalid.
    std::optional<std::filesystem::path> Find(const GamePath& path) const;
    // The same, but only a regular file (or only a folder) counts.
    std::optional<std::filesystem::path> FindFile(const GamePath& path) const;
    std::optional<std::filesystem::path> FindFolder(const GamePath& path) const;
    // The same under the game folder alone, without the data root.
    std::optional<std::filesystem::path> FindOwn(const GamePath& path) const;
    // The same without the base either: a file that may be replaced or deleted.
    std::optional<std::filesystem::path> FindWritable(const GamePath& path) const;

    // Where a file of that path is to be written in the game folder: folders and the name that
    // exist in another letter case are used as they are, the rest as written. With
    // createFolders the missing folders are made. Null for an invalid path or when a folder
    // cannot be made.
    std::optional<std::filesystem::path> WritePath(const GamePath& path,
                                                   bool createFolders = false) const;

    static GameFolder* Current() { return Installed<GameFolder>::Find(); }

private:
    struct Listing {
        std::filesystem::file_time_type Changed;
        // Upper-cased name to the name on disk.
        std::unordered_map<std::string, std::string> Names;
    };

    std::optional<std::filesystem::path> FindWhere(
        const GamePath& path,
        const std::function<bool(const std::filesystem::path&)>& accept) const;
    std::optional<std::filesystem::path> Resolve(const GamePath& path) const;
    std::optional<std::filesystem::path> ResolveIn(const std::filesystem::path& root,
                                                   const GamePath& path) const;
    std::optional<std::filesystem::path> ResolveOnce(const std::filesystem::path& root,
                                                     const GamePath& path, bool refresh) const;
    const Listing& ListingOf(const std::filesystem::path& folder, bool refresh) const;

    std::filesystem::path m_Root;
    std::filesystem::path m_Base;
    GamePath m_DataRoot;
    mutable std::mutex m_Mutex;
    mutable std::unordered_map<std::string, Listing> m_Listings;
};

}  // namespace w9
