// The plan of the starter data: which sources make which files of the game folder.
#include <fmt/format.h>

#include <sstream>

#include "bake/actor_recipe.h"
#include "bake/bake.h"
#include "bake/effect_pictures.h"
#include "bake/flash_recipe.h"
#include "bake/font_recipe.h"
#include "bake/interface_pictures.h"
#include "bake/level_plan.h"
#include "bake/level_recipe.h"
#include "bake/music_recipe.h"
#include "bake/people_recipe.h"
#include "bake/quest_compiler.h"
#include "bake/sound_recipe.h"
#include "bake/text_recipes.h"
#include "bake/video_recipe.h"
#include "core/files/package_writer.h"

namespace w9::bake {

namespace {

constexpr std::string_view FoldersTable = "folders.txt";
constexpr std::string_view FilesTable = "files.txt";
constexpr std::string_view PackagesFolder = "packages";
constexpr std::string_view QuestFolder = "quests";
constexpr std::string_view QuestExtension = ".quest";
constexpr std::string_view CompiledQuestFolder = "Quests/W9Q/";

std::vector<std::string> TableLines(const BakeSources& sources, std::string_view table,
                                    std::vector<int>& lineNumbers) {
    std::istringstream in(sources.Text(table));
    std::vector<std::string> lines;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (std::size_t comment = line.find('#'); comment != std::string::npos) {
            line.erase(comment);
        }
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        lines.push_back(line);
        lineNumbers.push_back(number);
    }
    return lines;
}

// A job with one source and one output made from the source's text.
BakeJob TextJob(std::string output, std::string source, std::string recipe,
                std::vector<std::uint8_t> (*bake)(std::string_view, const std::string&),
                Ownership owner = Ownership::Baker) {
    BakeJob job;
    job.Name = output;
    job.Recipe = std::move(recipe);
    job.Sources = {source};
    job.Outputs = {output};
    job.Owner = owner;
    job.Run = [output, source, bake](const BakeSources& sources) {
        return std::vector<BakeOutput>{{output, bake(sources.Text(source), source)}};
    };
    return job;
}

// Rows of "files.txt": a game-folder path, its source (or - for an empty file), "plain" or
// "scrambled", and "baked" or "once" (written only when absent).
void AddFileTable(const BakeSources& sources, BakePlan& plan) {
    std::vector<int> numbers;
    std::vector<std::string> lines = TableLines(sources, FilesTable, numbers);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::istringstream fields(lines[i]);
        std::string path, source, form, owner, extra;
        fields >> path >> source >> form >> owner;
        if (owner.empty() || (fields >> extra)) {
            throw SourceError(std::string(FilesTable), numbers[i],
                              "a row is: path, source or -, plain or scrambled, baked or once");
        }
        if (form != "plain" && form != "scrambled") {
            throw SourceError(std::string(FilesTable), numbers[i],
                              fmt::format("\"{}\" is neither plain nor scrambled", form));
        }
        if (owner != "baked" && owner != "once") {
            throw SourceError(std::string(FilesTable), numbers[i],
                              fmt::format("\"{}\" is neither baked nor once", owner));
        }
        BakeJob job;
        job.Name = path;
        job.Recipe = "file/1 " + form;
        if (source != "-") job.Sources = {source};
        job.Outputs = {path};
        job.Owner = owner == "once" ? Ownership::PlayerAfter : Ownership::Baker;
        bool scramble = form == "scrambled";
        // Frame lists are lines of picture names, not the text dialect.
        bool dialect = source != "-" && !source.ends_with(".ifl");
        job.Run = [path, source, scramble, dialect](const BakeSources& sources) {
            std::string text = source == "-" ? std::string() : sources.Text(source);
            if (dialect) CheckTextsClose(text, source);
            std::vector<std::uint8_t> bytes =
                scramble ? Scrambled(text) : std::vector<std::uint8_t>(text.begin(), text.end());
            return std::vector<BakeOutput>{{path, std::move(bytes)}};
        };
        plan.Jobs.push_back(std::move(job));
    }
}

// Each folder of packages/ becomes the package pair of its name, holding its files.
void AddPackages(const BakeSources& sources, BakePlan& plan) {
    std::error_code error;
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(sources.Root() / PackagesFolder, error)) {
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string folder = fmt::format("{}/{}", PackagesFolder, name);
        BakeJob job;
        job.Name = name + ".w9p";
        job.Recipe = "package/1";
        job.Sources = sources.FilesUnder(folder);
        job.Outputs = {name + ".w9p", name + ".w9i"};
        job.Run = [name, folder, files = job.Sources](const BakeSources& sources) {
            PackageWriter writer;
            for (const std::string& file : files) {
                std::string entry = file.substr(folder.size() + 1);
                std::replace(entry.begin(), entry.end(), '/', '\\');
                if (!writer.Add(entry, sources.Bytes(file))) {
                    throw SourceError(file, 0, "cannot be packed (name or size too large)");
                }
            }
            return std::vector<BakeOutput>{{name + ".w9p", writer.DataBytes()},
                                           {name + ".w9i", writer.IndexBytes()}};
        };
        plan.Jobs.push_back(std::move(job));
    }
}

// Each quest source "quests/<name>.quest" becomes the five files of the program
// "Quests/W9Q/<name>".
void AddQuests(const BakeSources& sources, BakePlan& plan) {
    for (const std::string& source : sources.FilesUnder(QuestFolder)) {
        if (!source.ends_with(QuestExtension)) continue;
        std::string name = source.substr(QuestFolder.size() + 1);
        name.resize(name.size() - QuestExtension.size());
        std::string base = std::string(CompiledQuestFolder) + name;
        BakeJob job;
        job.Name = base;
        job.Recipe = "quest/1";
        job.Sources = {source};
        for (const char* extension : {".gen", ".pht", ".txt", ".cht", ".rht"}) {
            job.Outputs.push_back(base + extension);
        }
        job.Run = [source, base](const BakeSources& sources) {
            std::string text = sources.Text(source);
            std::lock_guard reading(GameReaderLock());
            return QuestProgramOutputs(CompileQuestSource(text, source), base);
        };
        plan.Jobs.push_back(std::move(job));
    }
}

}  // namespace

BakePlan PlanStarterData(const BakeSources& sources) {
    BakePlan plan;
    std::vector<int> numbers;
    for (std::string& line : TableLines(sources, FoldersTable, numbers)) {
        std::istringstream fields(line);
        std::string folder;
        fields >> folder;
        plan.Folders.push_back(folder);
    }
    plan.Jobs.push_back(TextJob("Config.w9c", "settings/Config.w9c", "config/1", BakeConfig,
                                Ownership::PlayerAfter));
    plan.Jobs.push_back(TextJob("GameComplexity.w9c", "settings/GameComplexity.txt", "complexity/1",
                                BakeGameComplexity, Ownership::PlayerAfter));
    plan.Jobs.push_back(TextJob("local.txt", "text/local.txt", "local/1", BakeLocalTexts));
    plan.Jobs.push_back(TextJob("Tips.txt", "text/tips.txt", "tips/1", BakeTips));
    AddFileTable(sources, plan);
    AddPackages(sources, plan);
    AddFontJobs(sources, plan.Jobs);
    AddInterfacePictures(sources, plan.Jobs);
    AddEffectPictures(sources, plan.Jobs);
    AddSoundJobs(sources, plan.Jobs);
    AddMusicJobs(sources, plan.Jobs);
    AddFlashJobs(sources, plan.Jobs);
    AddQuests(sources, plan);
    AddLevelJobs(sources, plan.Jobs);
    AddLevelPlans(sources, plan.Jobs);
    AddActorJobs(sources, plan.Jobs);
    AddPeopleJobs(sources, plan.Jobs);
    AddVideoJobs(sources, plan.Jobs);
    return plan;
}

}  // namespace w9::bake
