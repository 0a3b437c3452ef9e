// vestrel-bake [--jobs N] [--replace-player-files] [--quiet] <assets> <game folder>: bakes the
// starter data into a game folder. With --replace-player-files the settings that a player may
// have changed are baked again too; --quiet prints no progress.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "bake/bake.h"

int main(int argc, char** argv) {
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
