// A player's modification: a folder under "MODs" with replacement data files and the library
// "info.w9mod", chosen by "StartupMOD.ini" (UseMOD "name"). Its folder becomes the data root, so
// its files are found before the game's own; its library gets the program's version, the screen
// size and two drawing services, and may hook the main menu.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/files/game_folder.h"
#include "platform/system/shared_library.h"

namespace w9 {

// The record handed to the library's MOD_Initialize, laid out as the library expects it.
struct ModStartRecord {
    const char* Version;
    std::int32_t ScreenWidth;
    std::int32_t ScreenHeight;
    void (*DrawText)(const char* text, int x, int y, std::uint32_t colour, int fontSlot);
    void (*DrawPicture)(const char* fileName, float x, float y, float scaleX, float scaleY);
    std::uint32_t Reserved;
};

// The library's two exports: non-zero answers mean success, and "keep showing".
using ModInitialize = unsigned char(const ModStartRecord* record);
using ModOnMainMenu = unsigned char(float secondsShown);

class ModLibrary {
public:
    // Reads "StartupMOD.ini" and loads the modification it names. A bad one is reported once
    // and the game runs on its own data.
    void Load(GameFolder& folder, int screenWidth, int screenHeight);
    void Unload();

    bool Loaded() const { return m_Library != nullptr; }
    const std::string& Name() const { return m_Name; }
    // The main menu's hook, called on every draw of the menu; false without one.
    bool OnMainMenu(float secondsShown) const;

private:
    std::string m_Name;
    std::unique_ptr<SharedLibrary> m_Library;
    ModOnMainMenu* m_OnMainMenu = nullptr;
};

// Whether a name from "StartupMOD.ini" can name a folder under "MODs": no separators, no "..".
bool IsModName(const std::string& name);

}  // namespace w9
