#include "bake/bake.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <set>

#include "bake/manifest.h"
#include "bake/svg_picture.h"
#include "bake/work_pool.h"
#include "core/files/file_io.h"

namespace w9::bake {

namespace {

std::optional<std::uint64_t> HashOfFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(file);
    if (!bytes) return std::nullopt;
    return HashBytes(*bytes);
}

struct JobState {
    std::uint64_t SourceHash = 0;
    bool Needed = true;
    std::vector<BakeOutput> Outputs;
    std::optional<std::string> Error;
};

// The hash of the recipe and of every source; a SourceError when a source is missing.
std::uint64_t HashSources(const BakeJob& job, const BakeSources& sources) {
    Hash64 hash;
    hash.Add(job.Recipe);
    for (const std::string& source : job.Sources) {
        hash.Add(source);
        hash.Add(sources.Bytes(source));
    }
    return hash.Value();
}

// Whether a file of the job is in the state the last bake left it, for the same sources.
bool Settled(const std::string& path, Ownership owner, std::uint64_t sourceHash,
             const Manifest& manifest, const std::filesystem::path& game, bool replacePlayerFiles) {
    std::optional<std::uint64_t> onDisk = HashOfFile(game / path);
    const ManifestEntry* entry = manifest.Find(path);
    // A file the player owns stays as it is; its sources are still checked when they change.
    // Where such files are replaced, they are always baked again and compared.
    if (owner == Ownership::PlayerAfter) {
        if (replacePlayerFiles) return false;
        return onDisk && (!entry || entry->SourceHash == sourceHash);
    }
    return entry && onDisk && entry->SourceHash == sourceHash && entry->OutputHash == *onDisk;
}

}  // namespace

BakeReport Bake(const BakeOptions& options) {
    BakeSources sources(options.Assets);
    BakePlan plan;
    try {
        plan = PlanStarterData(sources);
    } catch (const SourceError& error) {
        BakeReport report;
        report.Errors.push_back(error.what());
        return report;
    }
    return Bake(options, std::move(plan));
}

BakeReport Bake(const BakeOptions& options, BakePlan plan) {
    BakeReport report;
    report.Jobs = plan.Jobs.size();
    BakeSources sources(options.Assets);
    const std::filesystem::path& game = options.Game;
    Manifest manifest = Manifest::Read(game);

    // Which jobs must run: their sources changed or a file of theirs is missing or other.
    std::vector<JobState> states(plan.Jobs.size());
    RunOnAllCores(
        plan.Jobs.size(),
        [&](std::size_t i) {
            const BakeJob& job = plan.Jobs[i];
            JobState& state = states[i];
            try {
                state.SourceHash = HashSources(job, sources);
            } catch (const SourceError& error) {
                state.Error = error.what();
                return;
            }
            state.Needed = std::any_of(job.Outputs.begin(), job.Outputs.end(), [&](auto& path) {
                return !Settled(path, job.Owner, state.SourceHash, manifest, game,
                                options.ReplacePlayerFiles);
            });
        },
        [](std::size_t) {}, options.Threads);

    std::vector<std::size_t> toRun;
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].Error) {
            report.Errors.push_back(*states[i].Error);
        } else if (states[i].Needed) {
            toRun.push_back(i);
        }
    }
    if (!report.Succeeded()) return report;

    if (!toRun.empty()) PrepareTextRendering();
    std::size_t done = 0;
    RunOnAllCores(
        toRun.size(),
        [&](std::size_t k) {
            const BakeJob& job = plan.Jobs[toRun[k]];
            JobState& state = states[toRun[k]];
            try {
                state.Outputs = job.Run(sources);
            } catch (const SourceError& error) {
                state.Error = error.what();
            } catch (const std::exception& error) {
                state.Error = job.Name + ": " + error.what();
            }
        },
        [&](std::size_t k) {
            ++done;
            if (options.Progress) options.Progress(plan.Jobs[toRun[k]].Name, done, toRun.size());
        },
        options.Threads);
    report.JobsRun = toRun.size();

    for (std::size_t i : toRun) {
        const BakeJob& job = plan.Jobs[i];
        JobState& state = states[i];
        if (state.Error) {
            report.Errors.push_back(*state.Error);
            continue;
        }
        std::set<std::string> declared(job.Outputs.begin(), job.Outputs.end());
        for (const BakeOutput& output : state.Outputs) {
            if (!declared.count(output.Path)) {
                report.Errors.push_back(
                    fmt::format("{}: made {}, which it does not declare", job.Name, output.Path));
            }
        }
    }
    if (!report.Succeeded()) return report;

    // Only now is the folder touched.
    std::error_code ignored;
    std::filesystem::create_directories(game, ignored);
    for (const std::string& folder : plan.Folders) {
        std::filesystem::create_directories(game / folder, ignored);
    }
    for (std::size_t i : toRun) {
        for (const BakeOutput& output : states[i].Outputs) {
            std::filesystem::path file = game / output.Path;
            std::optional<std::uint64_t> onDisk = HashOfFile(file);
            std::uint64_t baked = HashBytes(output.Bytes);
            ManifestEntry entry{states[i].SourceHash, baked};
            if (plan.Jobs[i].Owner == Ownership::PlayerAfter && !options.ReplacePlayerFiles) {
                if (onDisk) {
                    if (const ManifestEntry* before = manifest.Find(output.Path)) {
                        manifest.Set(output.Path, {entry.SourceHash, before->OutputHash});
                    }
                    continue;
                }
            } else if (onDisk) {
                if (*onDisk == baked) {
                    manifest.Set(output.Path, entry);
                    continue;
                }
                const ManifestEntry* before = manifest.Find(output.Path);
                if (!before || before->OutputHash != *onDisk) {
                    report.Kept.push_back(output.Path);
                    continue;
                }
            }
            std::filesystem::create_directories(file.parent_path(), ignored);
            if (std::optional<FileError> failed = WriteFileReplacing(file, output.Bytes)) {
                report.Errors.push_back(failed->Text());
                continue;
            }
            manifest.Set(output.Path, entry);
            report.Written.push_back(output.Path);
        }
    }

    // Files an earlier bake made that no job makes now go, unless someone changed them.
    std::set<std::string> made;
    for (const BakeJob& job : plan.Jobs) made.insert(job.Outputs.begin(), job.Outputs.end());
    for (const std::string& path : manifest.Paths()) {
        if (made.count(path)) continue;
        const ManifestEntry* entry = manifest.Find(path);
        std::optional<std::uint64_t> onDisk = HashOfFile(game / path);
        if (onDisk && *onDisk == entry->OutputHash) {
            std::filesystem::remove(game / path, ignored);
            report.Removed.push_back(path);
        }
        manifest.Erase(path);
    }
    if (!manifest.Write(game)) {
        report.Errors.push_back(fmt::format("{} cannot be written", Manifest::FileName));
    }
    return report;
}

}  // namespace w9::bake
