#include "bake/actor_recipe.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <ranges>
#include <sstream>

#include "bake/actor_source.h"
#include "core/files/package_writer.h"

namespace w9::bake {

namespace {

constexpr std::string_view ActorTable = "actors/actors.txt";

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::string PointTableText(const ShapeModel& model) {
    std::string out = fmt::format("TotalSceneBones {}\n", model.Points.size());
    for (const auto& [name, at] : model.Points)
        out +=
            fmt::format("\"{}\" 1 0 0 0  0 1 0 0  0 0 1 0  {} {} {} 1\n", name, at.X, at.Y, at.Z);
    return out;
}

// An uncompressed 24-bit TGA of the palette's swatches, rows from the top.
std::vector<std::uint8_t> PaletteTga(const std::vector<gfx::ColorF>& colours) {
    std::vector<std::uint8_t> out(18, 0);
    out[2] = 2;  // true colour, uncompressed
    out[12] = PaletteSize;
    out[14] = PaletteSize;
    out[16] = 24;
    out[17] = 0x20;  // top-left origin
    auto channel = [](float v) {
        return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    for (int y = 0; y < PaletteSize; ++y)
        for (int x = 0; x < PaletteSize; ++x) {
            std::size_t swatch = std::size_t((y / 4) * 4 + x / 4);
            gfx::ColorF c = swatch < colours.size() ? colours[swatch] : gfx::ColorF{1, 0, 1, 1};
            out.push_back(channel(c.B));
            out.push_back(channel(c.G));
            out.push_back(channel(c.R));
        }
    return out;
}

// The folder's shape description, its palette and colours replaced by those of the colours file
// when one is named (a figure of the same cut in other clothes), and the parts that the file
// leaves out ("without" and the part's entry) blanked. Lines keep their numbers.
std::string ShapeText(const BakeSources& sources, const std::string& folder,
                      const std::string& coloursFile) {
    std::string shapes = sources.Text(folder + "/shape.txt");
    if (coloursFile.empty()) return shapes;
    std::map<std::string, std::string> replacements;  // "palette" or a colour's name: its line
    std::map<std::string, int> leftOut;               // a part's entry: the line that names it
    for (const Line& line : Lines(sources.Text(coloursFile), coloursFile)) {
        Words words(line, coloursFile);
        const std::string& keyword = words.Next();
        if (keyword == "without") {
            leftOut[words.Next()] = line.Number;
            words.End();
            continue;
        }
        if (keyword != "palette" && keyword != "colour")
            words.Fail("a colours file holds a palette, colours and parts left out");
        std::string key = keyword == "palette" ? keyword : words.Next();
        std::string text = keyword;
        for (const std::string& word : line.Words | std::views::drop(1))
            text += keyword == "palette" ? " \"" + word + "\"" : " " + word;
        replacements[key] = text;
    }
    std::string out, raw;
    std::istringstream in{shapes};
    bool leaving = false;  // within a part that is left out
    while (std::getline(in, raw)) {
        std::istringstream first{raw};
        std::string keyword, name;
        first >> keyword >> name;
        if (keyword == "part") {
            std::string entry = name.size() >= 2 && name.front() == '"' ? name.substr(1) : name;
            if (!entry.empty() && entry.back() == '"') entry.pop_back();
            leaving = leftOut.erase(entry) > 0;
        }
        if (leaving) {
            out += "\n";
            continue;
        }
        std::string key = keyword == "palette" ? keyword : keyword == "colour" ? name : "";
        auto at = replacements.find(key);
        out += (at != replacements.end() ? at->second : raw) + "\n";
    }
    if (!leftOut.empty()) {
        const auto& [entry, line] = *leftOut.begin();
        throw SourceError(coloursFile, line, fmt::format("the figure has no part \"{}\"", entry));
    }
    return out;
}

std::vector<BakeOutput> BakeActor(const BakeSources& sources, const std::string& folder,
                                  const std::string& coloursFile, const std::string& output) {
    std::string skeletonFile = folder + "/skeleton.txt";
    std::string shapeFile = folder + "/shape.txt";
    std::string clipFile = folder + "/clips.txt";
    ActorSource actor;
    actor.Bones = ParseSkeletonSource(sources.Text(skeletonFile), skeletonFile);
    ShapeModel shapes =
        BuildShapes(ShapeText(sources, folder, coloursFile), shapeFile, actor.Bones);
    actor.Parts = std::move(shapes.Parts);
    actor.Clips = ParseClipSource(sources.Text(clipFile), clipFile, actor.Bones);
    for (const char* text : {"Attach", "Speed", "AnimInfo"}) {
        std::string path = folder + "/" + text;
        if (!sources.Exists(path)) continue;
        std::string value = sources.Text(path);
        if (std::string_view(text) == "Attach") actor.Attach = value;
        if (std::string_view(text) == "Speed") actor.Speed = value;
        if (std::string_view(text) == "AnimInfo") actor.AnimationSets = value;
    }
    std::optional<FileError> error;
    ActorPackageEntries entries = WriteActorPackage(actor, error);
    if (error) throw SourceError(folder, 0, error->What);
    PackageWriter writer;
    for (const auto& [name, bytes] : entries)
        if (!writer.Add(name, bytes)) throw SourceError(folder, 0, "cannot pack " + name);
    std::vector<BakeOutput> outputs{{output + ".w9p", writer.DataBytes()},
                                    {output + ".w9i", writer.IndexBytes()}};
    if (!shapes.PaletteTexture.empty())
        outputs.push_back({"MEDIA/Actors/" + shapes.PaletteTexture, PaletteTga(shapes.Palette)});
    return outputs;
}

// Each shape file of the folder is one model "Actors\<FOLDER>\<NAME>.ACT" (in the ".x" format)
// with its point table ("<NAME>.ACT.inf") and hold offset ("<NAME>.att"): the hand-held items
// of the folder "items", the glass shards of "shivers", the levels' scene objects of "objects".
std::vector<BakeOutput> BakeItems(const BakeSources& sources, const std::string& folder,
                                  const std::string& output) {
    PackageWriter writer;
    std::string modelFolder = folder.substr(folder.find_last_of('/') + 1);
    std::transform(modelFolder.begin(), modelFolder.end(), modelFolder.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
    for (const std::string& file : sources.FilesUnder(folder)) {
        if (!file.ends_with(".txt")) continue;
        std::string name = file.substr(folder.size() + 1);
        name.resize(name.size() - 4);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
        ShapeModel model = BuildShapes(sources.Text(file), file, {});
        // An item is one mesh: its parts are merged.
        XMesh merged = std::move(model.Parts.front().Mesh);
        std::string base = "Actors\\" + modelFolder + "\\" + name;
        writer.Add(base + ".ACT", Bytes(WriteXFileText(merged)));
        writer.Add(base + ".ACT.inf", Bytes(PointTableText(model)));
        Vector3 turn = model.HoldAngles * Degrees;
        writer.Add(base + ".att",
                   Bytes(fmt::format("{} {} {}\n{} {} {}\n", turn.X, turn.Y, turn.Z,
                                     model.HoldOffset.X, model.HoldOffset.Y, model.HoldOffset.Z)));
    }
    return {{output + ".w9p", writer.DataBytes()}, {output + ".w9i", writer.IndexBytes()}};
}

// One rigid model as a plain file: its parts merged into one mesh.
std::vector<BakeOutput> BakeModel(const BakeSources& sources, const std::string& shapeFile,
                                  const std::string& output) {
    ShapeModel model = BuildShapes(sources.Text(shapeFile), shapeFile, {});
    XMesh merged = std::move(model.Parts.front().Mesh);
    std::string text = WriteXFileText(merged);
    return {{output, {text.begin(), text.end()}}};
}
}  // namespace

void AddActorJobs(const BakeSources& sources, std::vector<BakeJob>& jobs) {
    if (!sources.Exists(ActorTable)) return;
    std::string table(ActorTable);
    for (const Line& line : Lines(sources.Text(ActorTable), table)) {
        Words words(line, table);
        std::string kind = words.Next();
        std::string output = words.Next();
        std::string folder = "actors/" + words.Next();
        // An actor may wear other clothes: "colours" and a file of its palette and colours.
        std::string coloursFile = words.Take("colours") ? "actors/" + words.Next() : "";
        words.End();
        if (kind == "model") {
            BakeJob job;
            job.Name = output;
            job.Recipe = "model/1";
            job.Sources = {folder, table};
            job.Outputs = {output};
            job.Run = [folder, output](const BakeSources& sources) {
                return BakeModel(sources, folder, output);
            };
            jobs.push_back(std::move(job));
            continue;
        }
        if (kind != "actor" && kind != "items")
            words.Fail("a row is: actor, items or model, output, folder");
        BakeJob job;
        job.Name = output + ".w9p";
        job.Recipe = kind + "/5";
        job.Sources = sources.FilesUnder(folder);
        job.Sources.push_back(table);
        if (!coloursFile.empty()) job.Sources.push_back(coloursFile);
        job.Outputs = {output + ".w9p", output + ".w9i"};
        if (kind == "actor") {
            std::string shapes = ShapeText(sources, folder, coloursFile);
            for (const Line& l : Lines(shapes, folder + "/shape.txt"))
                if (l.Words.size() == 2 && l.Words[0] == "palette")
                    job.Outputs.push_back("MEDIA/Actors/" + l.Words[1]);
        }
        job.Run = [kind, folder, coloursFile, output](const BakeSources& sources) {
            return kind == "actor" ? BakeActor(sources, folder, coloursFile, output)
                                   : BakeItems(sources, folder, output);
        };
        jobs.push_back(std::move(job));
    }
}

}  // namespace w9::bake
