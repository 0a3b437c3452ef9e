#include "app/required_files.h"

#include <fmt/format.h>

namespace w9 {

namespace {

struct RequiredItem {
    RequiredKind Kind;
    const char* Name;
};

constexpr RequiredItem RequiredItems[] = {
    {RequiredKind::File, "autocamera.def"},
    {RequiredKind::File, "autocamera.cfg"},
    {RequiredKind::Folder, "Log"},
    {RequiredKind::Package, "Fonts"},
    {RequiredKind::File, "local.txt"},
    {RequiredKind::File, "tips.txt"},
    {RequiredKind::Package, "media1"},
    {RequiredKind::Package, "actors1"},
    {RequiredKind::Folder, "Actors\\Monsters"},
    {RequiredKind::Folder, "INI"},
    {RequiredKind::File, "INI\\ActorsBase.ini"},
    {RequiredKind::File, "INI\\Items\\AddonInfo"},
    {RequiredKind::File, "INI\\Items\\AmmoInfo"},
    {RequiredKind::File, "INI\\Items\\ArmourInfo"},
    {RequiredKind::File, "INI\\Items\\AttachTypes"},
    {RequiredKind::File, "INI\\bulletmaps.ini"},
    {RequiredKind::File, "INI\\Items\\CaliberInfo"},
    {RequiredKind::File, "INI\\Cars.ini"},
    {RequiredKind::File, "INI\\Test\\characters.ini"},
    {RequiredKind::File, "INI\\Items\\ClipInfo"},
    {RequiredKind::File, "INI\\Coefs.ini"},
    {RequiredKind::File, "INI\\Credits.ini"},
    {RequiredKind::File, "INI\\Economy.ini"},
    {RequiredKind::File, "INI\\fog.ini"},
    {RequiredKind::File, "INI\\Items\\GrenadeInfo"},
    {RequiredKind::File, "INI\\Items\\ItemBones.ini"},
    {RequiredKind::File, "INI\\Items\\ItemInfo"},
    {RequiredKind::File, "INI\\Items\\Items"},
    {RequiredKind::File, "INI\\Items\\ItemsRotation"},
    {RequiredKind::File, "INI\\Items\\KeyItems"},
    {RequiredKind::File, "INI\\matdesc"},
    {RequiredKind::File, "INI\\Materials"},
    {RequiredKind::File, "INI\\Items\\MineInfo"},
    {RequiredKind::File, "INI\\ModelMap"},
    {RequiredKind::File, "INI\\NickNames"},
    {RequiredKind::File, "INI\\Outro"},
    {RequiredKind::File, "INI\\Pockets.ini"},
    {RequiredKind::File, "INI\\Sounds"},
    {RequiredKind::File, "INI\\Items\\WeaponInfo"},
    {RequiredKind::File, "INI\\KeyPlaceBitmaps"},
    {RequiredKind::File, "INI\\SectorMapParams"},
    {RequiredKind::File, "INI\\Phrases"},
    {RequiredKind::File, "INI\\Test\\FastStart.ini"},
    {RequiredKind::File, "INI\\Items\\FlashParam.ini"},
    {RequiredKind::File, "INI\\Test\\MinMaxSkills.ini"},
    {RequiredKind::File, "INI\\Test\\Tables"},
    {RequiredKind::File, "INI\\Test\\Test"},
    {RequiredKind::File, "INI\\Test\\SelectCharHUD_Inv.ini"},
    {RequiredKind::File, "INI\\MusicManager.ini"},
    {RequiredKind::Folder, "Scenarios"},
    {RequiredKind::Folder, "Scenarios\\!Received!"},
    {RequiredKind::Folder, "Quests"},
    {RequiredKind::Folder, "Quests\\W9Q"},
    {RequiredKind::Folder, "Saves"},
    {RequiredKind::Folder, "Saves\\Shots"},
    {RequiredKind::Folder, "Saves\\GamePlay"},
    {RequiredKind::Folder, "Saves\\HallOfFame"},
    {RequiredKind::Folder, "Shots"},
    {RequiredKind::Folder, "Sounds"},
    {RequiredKind::Folder, "WorldINI"},
    {RequiredKind::File, "WorldINI\\AIMan.ini"},
    {RequiredKind::File, "WorldINI\\General.ini"},
    {RequiredKind::File, "WorldINI\\Militia.ini"},
    {RequiredKind::File, "WorldINI\\Player.ini"},
    {RequiredKind::File, "WorldINI\\OrderCoef.ini"},
    {RequiredKind::File, "WorldINI\\TerrainPaths.grf"},
    {RequiredKind::File, "WorldINI\\World.ini"},
    {RequiredKind::File, "WorldINI\\AttackDefendPlaces.ini"},
    {RequiredKind::Folder, "WorldINI\\Sectors"},
    {RequiredKind::File, "fastload.w9h"},
};

// An old package is a data file with its index beside it.
bool HasPackage(const GameFolder& folder, const std::string& name) {
    return folder.FindFile(GamePath(name + ".w9p")) && folder.FindFile(GamePath(name + ".w9i"));
}

bool Has(const GameFolder& folder, const RequiredItem& item) {
    switch (item.Kind) {
        case RequiredKind::File: return folder.FindFile(GamePath(item.Name)).has_value();
        case RequiredKind::Folder: return folder.FindFolder(GamePath(item.Name)).has_value();
        case RequiredKind::Package: return HasPackage(folder, item.Name);
    }
    return false;
}

}  // namespace

std::optional<MissingItem> FindMissingRequiredItem(const GameFolder& folder) {
    for (const RequiredItem& item : RequiredItems) {
        if (!Has(folder, item)) return MissingItem{item.Kind, item.Name};
    }
    return std::nullopt;
}

std::string DescribeMissing(const MissingItem& item, const GameFolder& folder) {
    const char* kind = item.Kind == RequiredKind::File     ? "file"
                       : item.Kind == RequiredKind::Folder ? "folder"
                                                           : "package";
    std::string where = folder.Root().string();
    if (!folder.DataRoot().IsEmpty()) {
        where = fmt::format("{} (and first in its folder \"{}\")", where, folder.DataRoot().Text());
    }
    std::string name = item.Name;
    if (item.Kind == RequiredKind::Package) name += ".w9p and " + item.Name + ".w9i";
    return fmt::format("The {} \"{}\" is missing from the game folder {}.", kind, name, where);
}

}  // namespace w9
