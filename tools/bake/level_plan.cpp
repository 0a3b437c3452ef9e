#include "bake/level_plan.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "bake/interface_pictures.h"
#include "bake/svg_picture.h"

namespace w9::bake {

namespace {

constexpr std::string_view LevelFolder = "levels";
constexpr std::string_view LevelExtension = ".level";
constexpr std::string_view PlanFolder = "bmp/HUD/LevelPics/";
// The map area of the sector panel is 480 layout units square; the sheet is drawn for a
// 1024-wide screen.
constexpr int PlanUnits = 480;
constexpr int SheetPixels = PlanUnits * 1024 / 800;
constexpr int SheetResolution = 1024;

std::string Hex(std::uint32_t argb) { return fmt::format("#{:06x}", argb & 0xFFFFFFu); }

// Places on the plan: the level's x mirrored, z downwards, half extent h at the edges.
struct PlanScale {
    float HalfExtent = 100;
    float U(float x) const { return (HalfExtent - x) / (2 * HalfExtent) * PlanUnits; }
    float V(float z) const { return (z + HalfExtent) / (2 * HalfExtent) * PlanUnits; }
    float Length(float metres) const { return metres / (2 * HalfExtent) * PlanUnits; }
};

// A rectangle of width along x and depth along z, centred on a point and turned by degrees
// as the level turns it (the mirrored x and the y-down plan turn the same way).
std::string TurnedRect(const PlanScale& plan, const Vector3& at, float width, float depth,
                       float turn, std::string_view fill, std::string_view extra = "") {
    return fmt::format(
        "<rect x=\"{:.2f}\" y=\"{:.2f}\" width=\"{:.2f}\" height=\"{:.2f}\" fill=\"{}\" "
        "transform=\"rotate({:.2f} {:.2f} {:.2f})\" {}/>\n",
        plan.U(at.X) - plan.Length(width) / 2, plan.V(at.Z) - plan.Length(depth) / 2,
        plan.Length(width), plan.Length(depth), fill, turn, plan.U(at.X), plan.V(at.Z), extra);
}

std::string Line(const PlanScale& plan, const LevelStatement& s, float width,
                 std::string_view colour, std::string_view extra = "") {
    Vector3 from = s.Point2("from");
    Vector3 to = s.Point2("to");
    return fmt::format(
        "<path d=\"M{:.2f} {:.2f} L{:.2f} {:.2f}\" stroke=\"{}\" stroke-width=\"{:.2f}\" "
        "stroke-linecap=\"round\" fill=\"none\" {}/>\n",
        plan.U(from.X), plan.V(from.Z), plan.U(to.X), plan.V(to.Z), colour,
        std::max(plan.Length(width), 0.8f), extra);
}

}  // namespace

std::string LevelPlanSvg(const std::vector<LevelStatement>& statements) {
    PlanScale plan;
    std::uint32_t ground = 0xFF7A7648u;
    for (const LevelStatement& s : statements) {
        if (s.Keyword == "level") plan.HalfExtent = s.Number("extent", plan.HalfExtent);
        if (s.Keyword == "ground") ground = s.Colour("colour", ground);
    }
    // Drawn in layers, so that roofs lie over paths and crowns over both.
    std::string hills, paths, low, houses, trees;
    for (const LevelStatement& s : statements) {
        const std::string& k = s.Keyword;
        if (k == "hill") {
            Vector3 at = s.Point2("at");
            hills += fmt::format(
                "<circle cx=\"{:.2f}\" cy=\"{:.2f}\" r=\"{:.2f}\" fill=\"#000000\" "
                "opacity=\"0.07\"/>\n<circle cx=\"{:.2f}\" cy=\"{:.2f}\" r=\"{:.2f}\" "
                "fill=\"#000000\" opacity=\"0.06\"/>\n",
                plan.U(at.X), plan.V(at.Z), plan.Length(s.Number("radius", 10)), plan.U(at.X),
                plan.V(at.Z), plan.Length(s.Number("radius", 10) * 0.55f));
        } else if (k == "path") {
            paths += Line(plan, s, s.Number("width", 3), Hex(s.Colour("colour", 0xFFA48D62u)));
        } else if (k == "fence") {
            low += Line(plan, s, 0.3f, "#4a3a22", "stroke-dasharray=\"2 1.2\"");
        } else if (k == "sandbags") {
            low += Line(plan, s, 1.0f, "#8a7a55");
        } else if (k == "box") {
            std::vector<float> size = s.Numbers("size", {1, 1, 1}, 3);
            low += TurnedRect(plan, s.Point2("at"), size[0], size[2], s.Number("turn", 0),
                              Hex(s.Colour("colour", 0xFF8F8A7Eu)));
        } else if (k == "crate" || k == "object" || k == "target") {
            float size = s.Number("size", 1);
            low += TurnedRect(plan, s.Point2("at"), size, size, s.Number("turn", 0), "#6a5434");
        } else if (k == "lamp") {
            Vector3 at = s.Point2("at");
            low += fmt::format(
                "<circle cx=\"{:.2f}\" cy=\"{:.2f}\" r=\"1.6\" fill=\"#ffd27a\" "
                "stroke=\"#3a2a12\" stroke-width=\"0.5\"/>\n",
                plan.U(at.X), plan.V(at.Z));
        } else if (k == "house") {
            std::vector<float> size = s.Numbers("size", {6, 6}, 2);
            Vector3 at = s.Point2("at");
            float turn = s.Number("turn", 0);
            houses += TurnedRect(plan, at + Vector3{0.6f, 0, 0.6f}, size[0] + 0.6f, size[1] + 0.6f,
                                 turn, "#000000", "opacity=\"0.3\"");
            houses += TurnedRect(plan, at, size[0] + 0.6f, size[1] + 0.6f, turn,
                                 Hex(s.Colour("roof", 0xFF7A3B2Au)),
                                 "stroke=\"#2a1a10\" stroke-width=\"0.6\"");
            // The ridge along the longer side.
            bool alongX = size[0] >= size[1];
            houses += TurnedRect(plan, at, alongX ? size[0] : 0.35f, alongX ? 0.35f : size[1], turn,
                                 "#ffffff", "opacity=\"0.25\"");
        } else if (k == "tree") {
            Vector3 at = s.Point2("at");
            float radius = plan.Length(s.Number("height", 5) * 0.38f);
            trees += fmt::format(
                "<circle cx=\"{:.2f}\" cy=\"{:.2f}\" r=\"{:.2f}\" fill=\"#4a5a2a\" "
                "stroke=\"#2a3418\" stroke-width=\"0.6\"/>\n",
                plan.U(at.X), plan.V(at.Z), radius);
        }
    }
    return fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 {0} {0}\" width=\"{0}\" "
        "height=\"{0}\">\n<rect width=\"{0}\" height=\"{0}\" fill=\"{1}\"/>\n{2}{3}{4}{5}{6}"
        "<rect x=\"0.5\" y=\"0.5\" width=\"{7}\" height=\"{7}\" fill=\"none\" "
        "stroke=\"#2b2f1c\" stroke-width=\"1.5\"/>\n</svg>\n",
        PlanUnits, Hex(ground), hills, paths, low, houses, trees, PlanUnits - 1);
}

void AddLevelPlans(const BakeSources& sources, std::vector<BakeJob>& jobs) {
    for (const std::string& source : sources.FilesUnder(LevelFolder)) {
        if (!source.ends_with(LevelExtension)) continue;
        std::string name = source.substr(LevelFolder.size() + 1);
        name.resize(name.size() - LevelExtension.size());
        std::string base = std::string(PlanFolder) + name;
        BakeJob job;
        job.Name = base;
        job.Recipe = "level-plan/1";
        job.Sources = {source};
        job.Outputs = {base + ".tga", base + ".w9b"};
        job.Run = [source, base, name](const BakeSources& sources) {
            std::string svg = LevelPlanSvg(ParseLevelSource(sources.Text(source), source));
            Pixels sheet = RenderSvg(svg, SheetPixels, SheetPixels, source, false);
            std::string sprite =
                SpriteDescription(name + ".tga", 0, 0, SheetPixels, SheetPixels, SheetResolution);
            return std::vector<BakeOutput>{{base + ".tga", EncodeTga(sheet)},
                                           {base + ".w9b", {sprite.begin(), sprite.end()}}};
        };
        jobs.push_back(std::move(job));
    }
}

}  // namespace w9::bake
