// The table that gives each kind of ammunition its picture in the clip exchange window: a count,
// then pairs of quoted names, the ammunition type's and its picture's under
// "HUD\ClipBoxExchange\".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/file_error.h"

namespace w9 {

class TextReader;

inline constexpr std::string_view BulletMapFile = "INI\\BulletMaps.ini";
// The longest name either string of a pair may have, and the most pairs a table holds.
inline constexpr std::size_t MaxBulletMapName = 51;
inline constexpr int MaxBulletMaps = 1024;

struct BulletPicture {
    std::string Ammo;
    std::string Picture;
};

class BulletMap {
public:
    // A name given twice resolves to its last pair; names compare exactly.
    const std::string* PictureFor(std::string_view ammo) const;
    void Add(BulletPicture pair) { m_Pairs.insert(m_Pairs.begin(), std::move(pair)); }
    // Newest first.
    const std::vector<BulletPicture>& Pairs() const { return m_Pairs; }

private:
    std::vector<BulletPicture> m_Pairs;
};

// The table, or none with the error when the count is out of range, a pair is cut off or a
// name is too long.
std::optional<BulletMap> ReadBulletMap(TextReader& reader, FileError* error = nullptr);
// The game's table; empty when the file is missing, empty with a log line when it is damaged.
BulletMap LoadBulletMap();

}  // namespace w9
