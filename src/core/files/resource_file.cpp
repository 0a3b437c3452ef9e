#include "core/files/resource_file.h"

#include <utility>

#include "core/base/assert.h"
#include "core/base/log.h"
#include "core/files/file_io.h"

namespace w9 {

namespace {

struct StandBy {
    std::string_view Extension;  // upper-case, without the dot
    std::string_view Path;
};

constexpr StandBy StandBys[] = {
    {"IFL", "bmp\\MissingTexture.ifl"},
    {"W9B", "bmp\\MissingTexture.w9b"},
    {"JPG", "bmp\\MissingTexture.jpg"},
    {"WAV", "sounds\\MissingSound.wav"},
};
constexpr std::string_view StandByTexture = "bmp\\MissingTexture.bmp";

std::string_view StandByFor(std::string_view path) {
    std::string extension = GamePath(path).Extension();
    for (const StandBy& standBy : StandBys) {
        if (extension == standBy.Extension) return standBy.Path;
    }
    return StandByTexture;
}

bool IsJpeg(std::string_view path) {
    return path.size() >= 3 && FoldCase(path.substr(path.size() - 3)) == "JPG";
}

}  // namespace

std::optional<ResourceKind> ResourceKindOf(std::string_view path) {
    std::string folded = FoldCase(path);
    if (folded.starts_with("MEDIA")) return ResourceKind::Media;
    if (folded.starts_with("SOUND")) return ResourceKind::Sound;
    if (folded.starts_with("BMP")) return ResourceKind::Picture;
    return std::nullopt;
}

ResourceFile::ResourceFile(std::string_view path)
    : ResourceFile(path, ResourcePackages::Current(), GameFolder::Current()) {}

ResourceFile::ResourceFile(std::string_view path, ResourcePackages* packages,
                           const GameFolder* folder)
    : m_Name(path), m_Kind(ResourceKindOf(path)) {
    auto onDisk = [&]() -> std::optional<std::filesystem::path> {
        if (!folder) return std::nullopt;
        return folder->FindOwn(GamePath(path));
    };
    auto fromPackages = [&](bool anySize) {
        if (!packages || !m_Kind) return false;
        std::vector<PackageReader>& list = packages->Packages(*m_Kind);
        for (auto package = list.rbegin(); package != list.rend(); ++package) {
            const OldPackageEntry* entry = package->FindEntry(path);
            if (!entry) continue;
            auto bytes = package->ReadEntry(*entry);
            if (!bytes || (bytes->empty() && !anySize)) continue;
            m_Data = std::move(*bytes);
            m_Holder = &*package;
            m_Source = Source::Package;
            return true;
        }
        return false;
    };

    if (!m_Kind) {
        m_DiskPath = onDisk();
        if (m_DiskPath) m_Source = Source::Disk;
        return;
    }
    if (IsJpeg(path) && fromPackages(true)) return;
    m_DiskPath = onDisk();
    if (m_DiskPath) {
        m_Source = Source::Disk;
        return;
    }
    fromPackages(false);
}

std::optional<std::vector<std::uint8_t>> ResourceFile::ReadBytes() const {
    if (m_Source == Source::Package) return m_Data;
    if (m_Source == Source::Disk && m_DiskPath) return ReadFileBytes(*m_DiskPath);
    return std::nullopt;
}

void ResourceFile::Release() {
    m_Data.clear();
    m_Data.shrink_to_fit();
}

std::unique_ptr<ResourceFile> OpenResource(std::string_view path) {
    const GameFolder* folder = GameFolder::Current();
    std::string name(path);
    if (folder && !folder->DataRoot().IsEmpty()) {
        GamePath underRoot = folder->DataRoot() / GamePath(path);
        if (folder->FindOwn(underRoot)) name = underRoot.Text();
    }
    auto resource = std::make_unique<ResourceFile>(name);
    if (resource->Found()) return resource;

    LogMessage(LogLevel::Serious, "Resource is missing: \"{}\"", name);
    std::string_view standBy = StandByFor(name);
    if (!folder || !folder->FindFile(GamePath(standBy))) {
        AssertFailed("Can't find missing resource!", WithCallStack::Yes);
    }
    return std::make_unique<ResourceFile>(standBy);
}

}  // namespace w9
