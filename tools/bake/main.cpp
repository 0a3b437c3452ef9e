// vestrel-bake [--jobs N] [--replace-player-files] [--quiet] <assets> <game folder>: bakes the
// starter data into a game folder. With --replace-player-files the settings that a player may
// have changed are baked again too; --quiet prints no progress.
// vestrel-bake convert-level NAME [game folder]: extracts the level package Media.pack/NAME of
// the game folder (the current one by default) into the folder NAME here, with its entries in
// their compact forms and a log of what did not fit in "convert.log".
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "bake/bake.h"
#include "bake/level_converter.h"

namespace {

int ConvertLevel(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fputs("usage: vestrel-bake convert-level <level name> [game folder]\n", stderr);
        return 2;
    }
    std::string name = argv[2];
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." ||
        name == "..") {
        fmt::print(stderr, "vestrel-bake: \"{}\" is not the name of a level\n", name);
        return 2;
    }
    std::filesystem::path game = argc == 4 ? std::filesystem::path(argv[3]) : ".";
    std::filesystem::path package = game / "Media.pack" / (name + ".w9p");
    w9::bake::LevelConversionResult result = w9::bake::ConvertLevelPackage(package, name);
    if (result.Error) {
        fmt::print(stderr, "vestrel-bake: {}\n", *result.Error);
        return 1;
    }
    fmt::print(
        "vestrel-bake: {} entries of {} extracted into {}, {} light-map planes written ({} "
        "of them kept unpacked), {} blend files removed; see {}\n",
        result.Extracted, package.string(), result.Folder.string(), result.Planes,
        result.PlanesKeptUnpacked, result.BlendsRemoved, (result.Folder / "convert.log").string());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "convert-level") return ConvertLevel(argc, argv);
    w9::bake::BakeOptions options;
    int positional = 0;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--jobs" && i + 1 < argc) {
            options.Threads = unsigned(std::atoi(argv[++i]));
        } else if (argument == "--replace-player-files") {
            options.ReplacePlayerFiles = true;
        } else if (argument == "--quiet") {
            quiet = true;
        } else if (positional == 0) {
            options.Assets = argument;
            ++positional;
        } else if (positional == 1) {
            options.Game = argument;
            ++positional;
        } else {
            positional = 3;
        }
    }
    if (positional != 2) {
        std::fputs(
            "usage: vestrel-bake [--jobs N] [--replace-player-files] [--quiet] <assets folder> "
            "<game folder>\n",
            stderr);
        return 2;
    }

    bool terminal = isatty(STDOUT_FILENO);
    if (!quiet) {
        options.Progress = [terminal](const std::string& name, std::size_t done,
                                      std::size_t total) {
            if (terminal) {
                fmt::print("\r\033[K[{}/{}] {}", done, total, name);
                if (done == total) fmt::print("\r\033[K");
            } else {
                fmt::print("[{}/{}] {}\n", done, total, name);
            }
            std::fflush(stdout);
        };
    }

    auto start = std::chrono::steady_clock::now();
    w9::bake::BakeReport report = w9::bake::Bake(options);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    for (const std::string& path : report.Kept) {
        fmt::print(stderr,
                   "vestrel-bake: {} was changed after the last bake and is kept; delete it to "
                   "have it baked again\n",
                   path);
    }
    if (!report.Succeeded()) {
        for (const std::string& error : report.Errors) {
            fmt::print(stderr, "vestrel-bake: {}\n", error);
        }
        fmt::print(stderr, "vestrel-bake: nothing in {} was changed\n", options.Game.string());
        return 1;
    }
    fmt::print("vestrel-bake: {} of {} jobs run, {} files written, {} removed, in {:.1f} s\n",
               report.JobsRun, report.Jobs, report.Written.size(), report.Removed.size(), seconds);
    return 0;
}
