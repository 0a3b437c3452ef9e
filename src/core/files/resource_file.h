// One looked-up resource (a picture, texture, sprite description, frame list or sound): either a
// file on disk that its user opens, or its bytes read from one of the resource packages into
// memory. A JPEG picture in a package is read into memory too and decoded from there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/game_folder.h"
#include "core/files/resource_packages.h"

namespace w9 {

class ResourceFile {
public:
    enum class Source {
        Nowhere,
        Disk,
        Package,
    };

    // Looks the path up. A path under a "media", "sound" or "bmp" folder is looked for on disk
    // and then in that kind's packages, the latest first; a JPEG picture is looked for in the
    // packages first. Any other path is a disk file.
    explicit ResourceFile(std::string_view path);
    ResourceFile(std::string_view path, ResourcePackages* packages, const GameFolder* folder);

    bool Found() const { return m_Source != Source::Nowhere; }
    Source From() const { return m_Source; }
    const std::string& Name() const { return m_Name; }
    // The kind of packages searched; null for a path of no kind.
    std::optional<ResourceKind> Kind() const { return m_Kind; }
    // The disk file, for a disk resource.
    const std::optional<std::filesystem::path>& DiskPath() const { return m_DiskPath; }
    // The bytes read from a package (empty for a disk resource).
    std::span<const std::uint8_t> Data() const { return m_Data; }
    // The package that held the resource, while the packages stay open; null for a disk
    // resource.
    const PackageReader* Holder() const { return m_Holder; }

    // The resource's bytes from either place; null when it was not found or cannot be read.
    std::optional<std::vector<std::uint8_t>> ReadBytes() const;

    // Frees the bytes read from a package. A disk file is left alone.
    void Release();

private:
    std::string m_Name;
    Source m_Source = Source::Nowhere;
    std::optional<ResourceKind> m_Kind;
    std::optional<std::filesystem::path> m_DiskPath;
    std::vector<std::uint8_t> m_Data;
    const PackageReader* m_Holder = nullptr;
};

// The kind of packages a path is looked up in: by the start of its first folder, in any case.
std::optional<ResourceKind> ResourceKindOf(std::string_view path);

// Looks the path up under the data root first, then as given. A resource found nowhere is
// logged and replaced by the stand-by resource of its kind (a missing texture or sound).
std::unique_ptr<ResourceFile> OpenResource(std::string_view path);

}  // namespace w9
