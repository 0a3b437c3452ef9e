// The baker: turns the readable sources of assets/ into a game folder. Every job whose sources
// changed is run on all cores; only when all of them succeeded are the new files written, each
// beside the old one and renamed over it, so a fault in any source leaves the old folder as it
// was. Files that the game or the player changed after a bake are never replaced.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bake/bake_job.h"

namespace w9::bake {

struct BakePlan {
    std::vector<std::string> Folders;  // made when missing, never emptied
    std::vector<BakeJob> Jobs;
};

// Every job of the starter data; a SourceError when a table that lists jobs is broken.
BakePlan PlanStarterData(const BakeSources& sources);

struct BakeOptions {
    std::filesystem::path Assets;
    std::filesystem::path Game;
    unsigned Threads = 0;  // 0: one per core
    // Files the player owns once they exist (settings, the created hero) are replaced like the
    // baker's own when their sources change, unless someone changed them since: for test folders.
    bool ReplacePlayerFiles = false;
    // Called on the baking thread after each job that ran: its name, jobs done, jobs to run.
    std::function<void(const std::string& name, std::size_t done, std::size_t total)> Progress;
};

struct BakeReport {
    std::size_t Jobs = 0;
    std::size_t JobsRun = 0;
    std::vector<std::string> Written;  // game-folder paths replaced or made
    std::vector<std::string> Removed;  // baked earlier, no longer made
    std::vector<std::string> Kept;     // changed outside the baker, so left alone
    std::vector<std::string> Errors;   // "file:line: what"; nothing was written when any
    bool Succeeded() const { return Errors.empty(); }
};

BakeReport Bake(const BakeOptions& options);
// The same with a plan of the caller's.
BakeReport Bake(const BakeOptions& options, BakePlan plan);

}  // namespace w9::bake
