// The old packages that the game keeps open while it runs and looks pictures, textures, sprite
// descriptions, frame lists and sounds up in: up to twenty media, twenty picture ("bmp") and
// twenty sound packages. Packages opened later take precedence over earlier ones. The
// application owns the one set (Installed<ResourcePackages>); tests install their own.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "core/base/installed.h"
#include "core/files/package_reader.h"

namespace w9 {

// Which packages a resource is looked up in, by the first folder of its path.
enum class ResourceKind {
    Media,
    Picture,
    Sound,
};

inline constexpr std::size_t MaxResourcePackages = 20;
// Packages of each family are numbered 0 to 9.
inline constexpr int ResourcePackageNumbers = 10;

class ResourcePackages {
public:
    // The media and picture packages: under the data root first, then the game's own
    // ("media0" to "media9", "bmp0" to "bmp9"); without high-resolution textures the
    // low-resolution "s_media" packages follow, as many as leave the media list at ten.
    void OpenResourcePackages(bool hiResTextures);
    void CloseResourcePackages();
    // "sound0" to "sound9", under the data root first, then the game's own.
    void OpenSoundPackages();
    void CloseSoundPackages();

    // Appends an open package to a kind's list; false (and the package dropped) when it is
    // closed or the list is full.
    bool Add(ResourceKind kind, PackageReader package);

    // A kind's packages in the order they were opened; look-ups go from the back.
    std::vector<PackageReader>& Packages(ResourceKind kind) {
        return m_Packages[static_cast<std::size_t>(kind)];
    }
    const std::vector<PackageReader>& Packages(ResourceKind kind) const {
        return m_Packages[static_cast<std::size_t>(kind)];
    }

    static ResourcePackages* Current() { return Installed<ResourcePackages>::Find(); }

private:
    // Opens "<family><i>" at the data root (when there is one) or in the game folder.
    bool OpenNumbered(ResourceKind kind, std::string_view family, int number, bool atDataRoot);

    std::array<std::vector<PackageReader>, 3> m_Packages;
};

}  // namespace w9
