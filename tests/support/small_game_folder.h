// A small game folder that holds every file, folder and package that start-up looks for (empty
// ones where the content does not matter yet), the local texts that start-up and the clock use,
// and the settings of a small window without videos. Tests and benchmarks start the game on it.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/files/package_writer.h"
#include "core/files/scrambler.h"

namespace w9 {

namespace small_game {

constexpr const char* SmallFolderFiles[] = {
    "autocamera.def",
    "autocamera.cfg",
    "tips.txt",
    "fastload.w9h",
    "INI/ActorsBase.ini",
    "INI/Items/AddonInfo",
    "INI/Items/AmmoInfo",
    "INI/Items/ArmourInfo",
    "INI/Items/AttachTypes",
    "INI/bulletmaps.ini",
    "INI/Items/CaliberInfo",
    "INI/Cars.ini",
    "INI/Test/characters.ini",
    "INI/Items/ClipInfo",
    "INI/Coefs.ini",
    "INI/Credits.ini",
    "INI/Economy.ini",
    "INI/fog.ini",
    "INI/Items/GrenadeInfo",
    "INI/Items/ItemBones.ini",
    "INI/Items/ItemInfo",
    "INI/Items/Items",
    "INI/Items/ItemsRotation",
    "INI/Items/KeyItems",
    "INI/matdesc",
    "INI/Materials",
    "INI/Items/MineInfo",
    "INI/ModelMap",
    "INI/NickNames",
    "INI/Outro",
    "INI/Pockets.ini",
    "INI/Sounds",
    "INI/Items/WeaponInfo",
    "INI/KeyPlaceBitmaps",
    "INI/SectorMapParams",
    "INI/Phrases",
    "INI/Test/FastStart.ini",
    "INI/Items/FlashParam.ini",
    "INI/Test/MinMaxSkills.ini",
    "INI/Test/Tables",
    "INI/Test/Test",
    "INI/Test/SelectCharHUD_Inv.ini",
    "INI/MusicManager.ini",
    "WorldINI/AIMan.ini",
    "WorldINI/General.ini",
    "WorldINI/Militia.ini",
    "WorldINI/Player.ini",
    "WorldINI/OrderCoef.ini",
    "WorldINI/TerrainPaths.grf",
    "WorldINI/World.ini",
    "WorldINI/AttackDefendPlaces.ini",
};

constexpr const char* SmallFolderFolders[] = {
    "Log",         "Actors/Monsters",  "Scenarios/!Received!", "Quests/W9Q",
    "Saves/Shots", "Saves/GamePlay",   "Saves/HallOfFame",     "Shots",
    "Sounds",      "WorldINI/Sectors",
};

constexpr const char* SmallFolderPackages[] = {"Fonts", "media1", "actors1"};

// The models the world loads as it is set up, each a single quad.
constexpr const char* SmallFolderModels[] = {"Actors/flash_min.act", "Actors/flash_max.act",
                                             "Actors/flash2_min.act", "Actors/flash2_max.act"};
constexpr const char* SmallQuadModel =
    "xof 0303txt 0032\nMesh { 4; 0;0.1;0;, 1;0.1;0;, 1;-0.1;0;, 0;-0.1;0;; "
    "2; 3;0,1,2;, 3;0,2,3;; MeshTextureCoords { 4; 0;0;, 1;0;, 1;1;, 0;1;; } }\n";

// The local texts that start-up, the clock and the menus use (the character selection's too).
constexpr const char* SmallLocalTexts =
    "English\n"
    "677 \"Start the game all the same?\"\n"
    "678 \"The folder %s is missing.\"\n"
    "679 \"The file %s is missing.\"\n"
    "680 \"The package %s is missing.\"\n"
    "681 \"The game folder could not be checked.\"\n"
    "682 \"January\" 683 \"February\" 684 \"March\" 685 \"April\" 686 \"May\" 687 \"June\"\n"
    "688 \"July\" 689 \"August\" 690 \"September\" 691 \"October\" 692 \"November\"\n"
    "693 \"December\"\n"
    "89 \"A game is in progress. Leave it and start a new one?\"\n"
    "694 \"Quit?\"\n"
    "925 \"Everything in this game is invented\"\n"
    "930 \"Vestrel W9\"\n"
    "901 \"Preparing \" 902 \"Nickname\" 974 \"Skills\" 976 \"Test\" 977 \"Start\"\n"
    "1016 \"A\" 1017 \"B\" 1018 \"C\" 1019 \"D\" 1020 \"E\" 1057 \"Attributes\"\n";

// The settings a test game starts with: a small window, no videos.
constexpr const char* SmallSettings =
    "\nScreenSizeX  800 \nScreenSizeY  600 \nFullScreen  0 \nShowVideo  0 \n";

}  // namespace small_game

// Answers whether every file was written; with withSettings the settings file too.
inline bool WriteSmallGameFolder(const std::filesystem::path& folder, bool withSettings = true) {
    bool written = true;
    for (const char* name : small_game::SmallFolderFolders)
        std::filesystem::create_directories(folder / name);
    for (const char* name : small_game::SmallFolderFiles) {
        std::filesystem::path file = folder / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file).flush();
    }
    for (const char* package : small_game::SmallFolderPackages) {
        PackageWriter writer;
        writer.Add("readme.txt", std::string_view("A package of the test game."));
        written = !writer.Write(folder / (std::string(package) + ".w9p")) && written;
    }
    for (const char* name : small_game::SmallFolderModels)
        std::ofstream(folder / name) << small_game::SmallQuadModel;
    std::ofstream(folder / "local.txt") << small_game::SmallLocalTexts;
    written = !ScrambleFile(folder / "local.txt") && written;
    if (withSettings) std::ofstream(folder / "Config.w9c") << small_game::SmallSettings;
    return written;
}

}  // namespace w9
