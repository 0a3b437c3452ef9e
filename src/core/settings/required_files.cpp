#include "core/settings/required_files.h"

#include <fmt/format.h>

#include <string_view>

#include "core/base/data_format.h"
#include "core/files/file_io.h"
#include "core/files/game_folder.h"
#include "core/files/package_reader.h"
#include "core/settings/local_strings.h"

namespace w9 {

namespace {

enum class Kind { File, Folder, Package };

struct Required {
    Kind What;
    std::string_view Name;
};

constexpr Required RequiredItems[] = {
    {Kind::File, "autocamera.def"},
    {Kind::File, "autocamera.cfg"},
    {Kind::Folder, "Log"},
    {Kind::Package, "Fonts"},
    {Kind::File, "local.txt"},
    {Kind::File, "tips.txt"},
    {Kind::Package, "media1"},
    {Kind::Package, "actors1"},
    {Kind::Folder, "Actors\\Monsters"},
    {Kind::Folder, "INI"},
    {Kind::File, "INI\\ActorsBase.ini"},
    {Kind::File, "INI\\Items\\AddonInfo"},
    {Kind::File, "INI\\Items\\AmmoInfo"},
    {Kind::File, "INI\\Items\\ArmourInfo"},
    {Kind::File, "INI\\Items\\AttachTypes"},
    {Kind::File, "INI\\bulletmaps.ini"},
    {Kind::File, "INI\\Items\\CaliberInfo"},
    {Kind::File, "INI\\Cars.ini"},
    {Kind::File, "INI\\Test\\characters.ini"},
    {Kind::File, "INI\\Items\\ClipInfo"},
    {Kind::File, "INI\\Coefs.ini"},
    {Kind::File, "INI\\Credits.ini"},
    {Kind::File, "INI\\Economy.ini"},
    {Kind::File, "INI\\fog.ini"},
    {Kind::File, "INI\\Items\\GrenadeInfo"},
    {Kind::File, "INI\\Items\\ItemBones.ini"},
    {Kind::File, "INI\\Items\\ItemInfo"},
    {Kind::File, "INI\\Items\\Items"},
    {Kind::File, "INI\\Items\\ItemsRotation"},
    {Kind::File, "INI\\Items\\KeyItems"},
    {Kind::File, "INI\\matdesc"},
    {Kind::File, "INI\\Materials"},
    {Kind::File, "INI\\Items\\MineInfo"},
    {Kind::File, "INI\\ModelMap"},
    {Kind::File, "INI\\NickNames"},
    {Kind::File, "INI\\Outro"},
    {Kind::File, "INI\\Pockets.ini"},
    {Kind::File, "INI\\Sounds"},
    {Kind::File, "INI\\Items\\WeaponInfo"},
    {Kind::File, "INI\\KeyPlaceBitmaps"},
    {Kind::File, "INI\\SectorMapParams"},
    {Kind::File, "INI\\Phrases"},
    {Kind::File, "INI\\Test\\FastStart.ini"},
    {Kind::File, "INI\\Items\\FlashParam.ini"},
    {Kind::File, "INI\\Test\\MinMaxSkills.ini"},
    {Kind::File, "INI\\Test\\Tables"},
    {Kind::File, "INI\\Test\\Test"},
    {Kind::File, "INI\\Test\\SelectCharHUD_Inv.ini"},
    {Kind::File, "INI\\MusicManager.ini"},
    {Kind::Folder, "Scenarios"},
    {Kind::Folder, "Scenarios\\!Received!"},
    {Kind::Folder, "Quests"},
    {Kind::Folder, "Quests\\W9Q"},
    {Kind::Folder, "Saves"},
    {Kind::Folder, "Saves\\Shots"},
    {Kind::Folder, "Saves\\GamePlay"},
    {Kind::Folder, "Saves\\HallOfFame"},
    {Kind::Folder, "Shots"},
    {Kind::Folder, "Sounds"},
    {Kind::Folder, "WorldINI"},
    {Kind::File, "WorldINI\\AIMan.ini"},
    {Kind::File, "WorldINI\\General.ini"},
    {Kind::File, "WorldINI\\Militia.ini"},
    {Kind::File, "WorldINI\\Player.ini"},
    {Kind::File, "WorldINI\\OrderCoef.ini"},
    {Kind::File, "WorldINI\\TerrainPaths.grf"},
    {Kind::File, "WorldINI\\World.ini"},
    {Kind::File, "WorldINI\\AttackDefendPlaces.ini"},
    {Kind::Folder, "WorldINI\\Sectors"},
    {Kind::File, "fastload.w9h"},
};

bool IsPresent(const GameFolder& folder, const Required& item) {
    switch (item.What) {
        case Kind::File: return folder.FindFile(GamePath(item.Name)).has_value();
        case Kind::Folder: return folder.FindFolder(GamePath(item.Name)).has_value();
        case Kind::Package: return PackageReader::OpenGame(item.Name).IsOpen();
    }
    return false;
}

// The localized text about the item, with its name put in for its placeholder; a missing text,
// or one whose placeholders do not take a name, gives way to the built-in one.
std::string MissingMessage(const Required& item) {
    LocalText id = item.What == Kind::File     ? LocalText::MissingFile
                   : item.What == Kind::Folder ? LocalText::MissingFolder
                                               : LocalText::MissingPackage;
    DataFormatResult local = FormatDataText(GetLocalString(id), item.Name);
    if (local.Ok() && !local.Text.empty()) return local.Text;
    switch (item.What) {
        case Kind::File: return fmt::format("The file \"{}\" is missing.", item.Name);
        case Kind::Folder: return fmt::format("The folder \"{}\" is missing.", item.Name);
        case Kind::Package: return fmt::format("The package \"{}\" is missing.", item.Name);
    }
    return {};
}

}  // namespace

std::optional<std::string> CheckRequiredFiles() {
    const GameFolder* folder = GameFolder::Current();
    if (!folder) return std::string(GetLocalString(LocalText::CheckFailed, "No game folder."));
    for (const Required& item : RequiredItems) {
        if (!IsPresent(*folder, item)) return MissingMessage(item);
    }
    return std::nullopt;
}

// Summed as a loop that adds its word after every read until the end of the file: a file whose
// length is a multiple of 4 counts its last word twice, and a shorter tail replaces only the low
// bytes of the word before. Saves and peers hold sums made this way.
std::uint32_t ChecksumWords(std::span<const std::uint8_t> bytes) {
    std::uint32_t sum = 0;
    std::uint32_t word = 0;
    std::size_t at = 0;
    while (true) {
        std::size_t take = std::min<std::size_t>(4, bytes.size() - at);
        for (std::size_t i = 0; i < take; ++i) {
            word &= ~(std::uint32_t{0xFF} << (8 * i));
            word |= std::uint32_t{bytes[at + i]} << (8 * i);
        }
        at += take;
        sum += word;
        if (take < 4) return sum;
    }
}

std::uint32_t ChecksumItemInfoFiles() {
    std::uint32_t sum = 0;
    for (const char* name : {"INI\\Items\\WeaponInfo.", "INI\\Items\\AmmoInfo.",
                             "INI\\Items\\GrenadeInfo.", "INI\\Items\\ClipInfo."}) {
        if (auto bytes = ReadGameFile(name)) sum += ChecksumWords(*bytes);  // missing adds 0
    }
    return sum;
}

}  // namespace w9
