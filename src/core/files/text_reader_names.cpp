// The preset sets of named constants that loaders define on a text reader before reading.
#include <array>

#include "core/files/doll_places.h"
#include "core/files/text_reader.h"

namespace w9 {

namespace {

void DefineNumbered(TextReader& reader, std::span<const std::string_view> names) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        reader.DefineInt(names[i], static_cast<int>(i));
    }
}

constexpr std::array<std::string_view, 15> BodySlotNames = {
    "None",
    "Monster",
    "Vest",
    "Vest2",
    "Belt",
    "Belt2",
    "CartoucheLeft",
    "CartoucheRight",
    "CartoucheVertLeft",
    "CartoucheVertRight",
    "CartoucheSmallLeft",
    "CartoucheSmallRight",
    "Bag",
    "Bag2",
    "InfoScreen",
};

constexpr std::array<std::string_view, 75> DollPlaceNames = {
    "None",
    "NameFrame",
    "BodyPic",
    "Head",
    "Face",
    "Hands",
    "Neck",
    "ShoulderLeft",
    "ShoulderRight",
    "Back",
    "LegLeft",
    "LegRight",
    "Waist",
    "BagPin",
    "VestPin",
    "BeltPinL",
    "BeltPinR",
    "Belt2PinR",
    "VestPocketMain",
    "VestPocketLU1x1",
    "VestPocketLD1x1",
    "VestPocketRU1x1",
    "VestPocketRD1x1",
    "VestPocket2x1_1",
    "VestPocket2x1_2",
    "VestPocket2x1_3",
    "VestPocket2x1_4",
    "Vest2PocketMain",
    "Vest2PocketLU1x1",
    "Vest2PocketLD1x1",
    "Vest2PocketMU1x1",
    "Vest2PocketMD1x1",
    "Vest2PocketRU1x1",
    "Vest2PocketRD1x1",
    "Vest2Pocket2x1_U",
    "Vest2Pocket2x1_D",
    "BeltPocketL",
    "BeltPocketM",
    "BeltPocketR",
    "Holster",
    "ClipPocket",
    "CartridgeLeft",
    "CartridgeRight",
    "CartridgeVertLeft1",
    "CartridgeVertLeft2",
    "CartridgeVertLeft3",
    "CartridgeVertRight1",
    "CartridgeVertRight2",
    "CartridgeVertRight3",
    "CartridgeSmallLeftLU",
    "CartridgeSmallLeftLD",
    "CartridgeSmallLeftMU",
    "CartridgeSmallLeftMD",
    "CartridgeSmallLeftRU",
    "CartridgeSmallLeftRD",
    "CartridgeSmallRightLU",
    "CartridgeSmallRightLD",
    "CartridgeSmallRightMU",
    "CartridgeSmallRightMD",
    "CartridgeSmallRightRU",
    "CartridgeSmallRightRD",
    "Bag2PocketMain",
    "BagPocketMain",
    "BagPocketLT",
    "BagPocketLM",
    "BagPocketLB",
    "BagPocketRT",
    "BagPocketRM",
    "BagPocketRB",
    "BagPocketM1",
    "BagPocketM2",
    "BagPocketM3",
    "BagPocketM4",
    "PlugPlace",
    "AmmoPlace",
};

}  // namespace

void TextReader::DefineBoolWords() {
    for (std::string_view word : {"Yes", "YES", "yes", "true", "True", "TRUE"}) DefineInt(word, 1);
    for (std::string_view word : {"No", "NO", "no", "false", "False", "FALSE"}) DefineInt(word, 0);
}

void TextReader::DefineBodySlotNames() { DefineNumbered(*this, BodySlotNames); }

void TextReader::DefineDollPlaceNames() { DefineNumbered(*this, DollPlaceNames); }

std::string_view DollPlaceName(int place) {
    if (place < 0 || place >= int(DollPlaceNames.size())) return {};
    return DollPlaceNames[std::size_t(place)];
}

void TextReader::DefineItemClassNames() {
    static constexpr std::pair<std::string_view, int> Kinds[] = {
        {"Weapon", 0},     {"BodyArmour", 1}, {"HeadArmour", 2}, {"FaceArmour", 3},
        {"SlotArmour", 4}, {"Field", 5},      {"Ammo", 6},       {"Clip", 7},
        {"Addon", 8},      {"Mine", 9},       {"Other", 10},     {"Key", 12},
    };
    for (auto [name, value] : Kinds) DefineInt(name, value);
}

}  // namespace w9
