#include "menus/ingame/bullet_maps.h"

#include "core/base/log.h"
#include "core/files/text_reader.h"

namespace w9 {
namespace {

// The next quoted name; none when the data ends first or the name is too long.
std::optional<std::string> ReadName(TextReader& reader, FileError* error) {
    auto fail = [&](std::string_view what) -> std::optional<std::string> {
        if (error) *error = reader.ErrorHere(what);
        return std::nullopt;
    };
    if (reader.ScanWord().empty()) return fail("the table ends before its count of pairs");
    reader.Rewind();
    std::string name = reader.ReadDelimited('"');
    if (name.size() > MaxBulletMapName) return fail("a name is longer than 51 characters");
    return name;
}

}  // namespace

const std::string* BulletMap::PictureFor(std::string_view ammo) const {
    for (const BulletPicture& pair : m_Pairs)
        if (pair.Ammo == ammo) return &pair.Picture;
    return nullptr;
}

std::optional<BulletMap> ReadBulletMap(TextReader& reader, FileError* error) {
    int count = reader.GetInt();
    reader.Commit();
    if (count < 0 || count > MaxBulletMaps) {
        if (error) *error = reader.ErrorHere("the count of pairs is out of range");
        return std::nullopt;
    }
    BulletMap map;
    for (int i = 0; i < count; ++i) {
        std::optional<std::string> ammo = ReadName(reader, error);
        if (!ammo) return std::nullopt;
        std::optional<std::string> picture = ReadName(reader, error);
        if (!picture) return std::nullopt;
        map.Add({std::move(*ammo), std::move(*picture)});
    }
    return map;
}

BulletMap LoadBulletMap() {
    TextReader reader{GamePath(BulletMapFile), true};
    if (!reader.HasSource()) return {};
    FileError error;
    std::optional<BulletMap> map = ReadBulletMap(reader, &error);
    if (map) return std::move(*map);
    LogMessage(LogLevel::Important, "The bullet pictures are not used: {}", error.Text());
    return {};
}

}  // namespace w9
