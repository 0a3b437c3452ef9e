#include "core/files/resource_packages.h"

#include <string>
#include <utility>

#include "core/base/log.h"
#include "core/files/game_folder.h"

namespace w9 {

namespace {

// A package that exists but cannot be read is worth a line; a missing one is not.
void ReportUnreadable(const PackageReader& package) {
    if (package.IsOpen() || !package.Error()) return;
    LogMessage(LogLevel::Serious, "Package cannot be read: {}", package.Error()->Text());
}

}  // namespace

bool ResourcePackages::Add(ResourceKind kind, PackageReader package) {
    std::vector<PackageReader>& list = Packages(kind);
    if (!package.IsOpen() || list.size() >= MaxResourcePackages) return false;
    list.push_back(std::move(package));
    return true;
}

bool ResourcePackages::OpenNumbered(ResourceKind kind, std::string_view family, int number,
                                    bool atDataRoot) {
    GameFolder* folder = GameFolder::Current();
    if (!folder) return false;
    GamePath name(std::string(family) + std::to_string(number));
    GamePath path = atDataRoot ? folder->DataRoot() / name : name;
    PackageReader package = PackageReader::OpenOwn(path);
    ReportUnreadable(package);
    return Add(kind, std::move(package));
}

void ResourcePackages::OpenResourcePackages(bool hiResTextures) {
    GameFolder* folder = GameFolder::Current();
    bool hasDataRoot = folder && !folder->DataRoot().IsEmpty();
    for (bool atDataRoot : {true, false}) {
        if (atDataRoot && !hasDataRoot) continue;
        for (int i = 0; i < ResourcePackageNumbers; ++i) {
            OpenNumbered(ResourceKind::Media, "media", i, atDataRoot);
            OpenNumbered(ResourceKind::Picture, "bmp", i, atDataRoot);
        }
    }
    if (hiResTextures) return;
    for (bool atDataRoot : {true, false}) {
        if (atDataRoot && !hasDataRoot) continue;
        int room = ResourcePackageNumbers - static_cast<int>(Packages(ResourceKind::Media).size());
        for (int i = 0; i < room; ++i) OpenNumbered(ResourceKind::Media, "s_media", i, atDataRoot);
    }
}

void ResourcePackages::CloseResourcePackages() {
    Packages(ResourceKind::Media).clear();
    Packages(ResourceKind::Picture).clear();
}

void ResourcePackages::OpenSoundPackages() {
    GameFolder* folder = GameFolder::Current();
    bool hasDataRoot = folder && !folder->DataRoot().IsEmpty();
    for (bool atDataRoot : {true, false}) {
        if (atDataRoot && !hasDataRoot) continue;
        for (int i = 0; i < ResourcePackageNumbers; ++i) {
            OpenNumbered(ResourceKind::Sound, "sound", i, atDataRoot);
        }
    }
}

void ResourcePackages::CloseSoundPackages() { Packages(ResourceKind::Sound).clear(); }

}  // namespace w9
