#include "bake/effect_pictures.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "bake/interface_pictures.h"
#include "bake/svg_picture.h"

namespace w9::bake {

namespace {

constexpr const char* Table = "effects/pictures.txt";
constexpr const char* Templates = "effects/templates/";

struct EffectPictureRow {
    std::string Name;
    int Width = 0, Height = 0;
    std::string Template;
    int Frames = 1;
    std::map<std::string, std::string> Values;
    std::string Line;
};

EffectPictureRow ReadRow(const std::string& line, int number) {
    std::istringstream words(line);
    EffectPictureRow row;
    row.Line = line;
    std::string size;
    if (!(words >> row.Name >> size >> row.Template))
        throw SourceError(Table, number, "a row is: name, WIDTHxHEIGHT, template, values");
    if (std::sscanf(size.c_str(), "%dx%d", &row.Width, &row.Height) != 2 || row.Width <= 0 ||
        row.Height <= 0 || row.Width > 1024 || row.Height > 1024)
        throw SourceError(Table, number, "the size \"" + size + "\" is not WIDTHxHEIGHT");
    for (std::string word; words >> word;) {
        std::size_t equals = word.find('=');
        if (equals == std::string::npos)
            throw SourceError(Table, number, "\"" + word + "\" is no name=value");
        row.Values[word.substr(0, equals)] = word.substr(equals + 1);
    }
    if (auto frames = row.Values.find("FRAMES"); frames != row.Values.end()) {
        row.Frames = std::atoi(frames->second.c_str());
        if (row.Frames < 1 || row.Frames > 100)
            throw SourceError(Table, number, "FRAMES must be 1 to 100");
    }
    bool sequence = row.Name.find('#') != std::string::npos;
    if (sequence != (row.Frames > 1) && row.Frames > 1)
        throw SourceError(Table, number, "a sequence names its frame number with '#'");
    std::string extension = row.Name.substr(row.Name.rfind('.') + 1);
    if (extension != "tga" && extension != "bmp")
        throw SourceError(Table, number, "a picture is a .tga or a .bmp");
    return row;
}

// The name of frame f: the run of '#' becomes the number, padded to the run's length.
std::string FrameName(const std::string& name, int frame) {
    std::size_t first = name.find('#');
    if (first == std::string::npos) return name;
    std::size_t last = name.find_first_not_of('#', first);
    std::size_t width = last - first;
    return name.substr(0, first) + fmt::format("{:0{}}", frame, width) + name.substr(last);
}

std::vector<BakeOutput> BakeRow(const BakeSources& sources, const EffectPictureRow& row) {
    std::string templateName = Templates + row.Template + ".svg";
    std::string svg = sources.Text(templateName);
    std::vector<BakeOutput> outputs;
    for (int frame = 0; frame < row.Frames; ++frame) {
        std::map<std::string, std::string> values = row.Values;
        values["W"] = std::to_string(row.Width);
        values["H"] = std::to_string(row.Height);
        values["F"] = std::to_string(frame);
        values["N"] = std::to_string(row.Frames);
        Pixels picture =
            RenderSvg(FillTemplate(svg, values, templateName), row.Width, row.Height, templateName);
        std::string name = FrameName(row.Name, frame);
        bool bmp = name.ends_with(".bmp");
        outputs.push_back({name, bmp ? EncodeBmp(picture) : EncodeTga(picture)});
    }
    return outputs;
}

}  // namespace

void AddEffectPictures(const BakeSources& sources, std::vector<BakeJob>& jobs) {
    std::istringstream in(sources.Text(Table));
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        auto row = std::make_shared<const EffectPictureRow>(ReadRow(line, number));
        BakeJob job;
        job.Name = row->Name;
        job.Recipe = "effect-picture/1 " + row->Line;
        job.Sources = {Templates + row->Template + ".svg"};
        for (int frame = 0; frame < row->Frames; ++frame)
            job.Outputs.push_back(FrameName(row->Name, frame));
        job.Run = [row](const BakeSources& sources) { return BakeRow(sources, *row); };
        jobs.push_back(std::move(job));
    }
}

}  // namespace w9::bake
