#include "core/files/game_folder.h"

#include <system_error>

namespace w9 {

namespace fs = std::filesystem;

GameFolder::GameFolder(fs::path root, fs::path base)
    : m_Root(std::move(root)), m_Base(std::move(base)) {}

void GameFolder::SetDataRoot(GamePath dataRoot) {
    std::lock_guard lock(m_Mutex);
    m_DataRoot = std::move(dataRoot);
}

std::optional<fs::path> GameFolder::Find(const GamePath& path) const {
    return FindWhere(path, [](const fs::path&) { return true; });
}

std::optional<fs::path> GameFolder::FindFile(const GamePath& path) const {
    return FindWhere(path, [](const fs::path& found) {
        std::error_code error;
        return fs::is_regular_file(found, error);
    });
}

std::optional<fs::path> GameFolder::FindFolder(const GamePath& path) const {
    return FindWhere(path, [](const fs::path& found) {
        std::error_code error;
        return fs::is_directory(found, error);
    });
}

std::optional<fs::path> GameFolder::FindWhere(
    const GamePath& path, const std::function<bool(const fs::path&)>& accept) const {
    if (!path.IsValid()) return std::nullopt;
    GamePath dataRoot;
    {
        std::lock_guard lock(m_Mutex);
        dataRoot = m_DataRoot;
    }
    if (!dataRoot.IsEmpty()) {
        auto found = Resolve(dataRoot / path);
        if (found && accept(*found)) return found;
    }
    auto found = Resolve(path);
    if (found && accept(*found)) return found;
    return std::nullopt;
}

std::optional<fs::path> GameFolder::FindOwn(const GamePath& path) const { return Resolve(path); }

std::optional<fs::path> GameFolder::FindWritable(const GamePath& path) const {
    return ResolveIn(m_Root, path);
}

std::optional<fs::path> GameFolder::Resolve(const GamePath& path) const {
    if (auto found = ResolveIn(m_Root, path)) return found;
    if (m_Base.empty()) return std::nullopt;
    return ResolveIn(m_Base, path);
}

std::optional<fs::path> GameFolder::ResolveIn(const fs::path& root, const GamePath& path) const {
    if (!path.IsValid()) return std::nullopt;
    std::error_code error;
    fs::path exact = root;
    for (const std::string& part : path.Parts()) exact /= part;
    if (fs::exists(exact, error)) return exact;  // written in the case it has on disk

    std::lock_guard lock(m_Mutex);
    if (auto found = ResolveOnce(root, path, false)) return found;
    return ResolveOnce(root, path, true);  // a listing may be older than its folder
}

std::optional<fs::path> GameFolder::ResolveOnce(const fs::path& root, const GamePath& path,
                                                bool refresh) const {
    fs::path folder = root;
    for (const std::string& part : path.Parts()) {
        const Listing& listing = ListingOf(folder, refresh);
        auto name = listing.Names.find(FoldCase(part));
        if (name == listing.Names.end()) return std::nullopt;
        folder /= name->second;
    }
    std::error_code error;
    if (!fs::exists(folder, error)) return std::nullopt;
    return folder;
}

// Lists a folder once; with refresh it is listed again when it changed since.
const GameFolder::Listing& GameFolder::ListingOf(const fs::path& folder, bool refresh) const {
    std::error_code error;
    auto cached = m_Listings.find(folder.native());
    if (cached != m_Listings.end() && !refresh) return cached->second;
    fs::file_time_type changed = fs::last_write_time(folder, error);
    if (error) changed = fs::file_time_type::min();
    if (cached != m_Listings.end() && cached->second.Changed == changed) return cached->second;

    Listing listing;
    listing.Changed = changed;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string name = entry->path().filename().string();
        auto [slot, added] = listing.Names.try_emplace(FoldCase(name), name);
        // Two names that differ only in case: the smaller one, whatever the listing order.
        if (!added && name < slot->second) slot->second = name;
    }
    return m_Listings[folder.native()] = std::move(listing);
}

std::optional<fs::path> GameFolder::WritePath(const GamePath& path, bool createFolders) const {
    if (!path.IsValid() || path.IsEmpty()) return std::nullopt;
    std::error_code error;
    std::lock_guard lock(m_Mutex);
    fs::path target = m_Root;
    const auto& parts = path.Parts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        const Listing* listing = &ListingOf(target, false);
        auto name = listing->Names.find(FoldCase(parts[i]));
        if (name == listing->Names.end()) {
            listing = &ListingOf(target, true);
            name = listing->Names.find(FoldCase(parts[i]));
        }
        bool exists = name != listing->Names.end() && fs::exists(target / name->second, error);
        target /= exists ? name->second : parts[i];
        if (last || exists) continue;
        if (!createFolders) return std::nullopt;
        fs::create_directory(target, error);
        if (error) return std::nullopt;
    }
    return target;
}

}  // namespace w9
