// The interface pictures. "interface/pictures.txt" lists each picture: its name in the game
// folder, its size in layout units (an 800 x 600 screen), the SVG template that draws it, its
// caption and the states it has (normal, pressed, disabled...). "interface/states.txt" gives
// each state its file-name suffix and colours. Every row becomes one sprite sheet (a TGA with the
// states one below the other, drawn at the size of a 1024-wide screen or the row's own width) and
// one sprite description ".w9b" per state, exact at that width and scaled to any other. The
// tables in "interface/screens/" add the rows of one screen each, in the same form.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "bake/bake_job.h"

namespace w9::bake {

struct PictureState {
    std::string Name;
    std::string Suffix;                         // "" for the plain name
    std::map<std::string, std::string> Values;  // template variables
    std::string Row;                            // its row of the table, as written
};

struct PictureRow {
    std::string Name;  // without extension, '/' between folders
    int Width = 0;     // layout units
    int Height = 0;
    std::string Template;
    std::string Caption;
    std::vector<std::string> States;
    int Resolution = 1024;  // the screen width the sheet is drawn for
    bool AlsoBmp = false;   // a BMP of the first state beside the sprites
    bool AlsoJpeg = false;  // and a JPEG
    std::map<std::string, std::string> Values;
    std::string Table;  // the table and line that give the row
    int Line = 0;
};

// Fills {NAME} variables of a template; an unknown variable is a SourceError at its line.
std::string FillTemplate(const std::string& text, const std::map<std::string, std::string>& values,
                         const std::string& sourceName);

// The sprite description of one state of a sheet: exact at the sheet's screen width, scaled
// for every other width.
std::string SpriteDescription(const std::string& masterName, int left, int top, int width,
                              int height, int resolution);

void AddInterfacePictures(const BakeSources& sources, std::vector<BakeJob>& jobs);

}  // namespace w9::bake
