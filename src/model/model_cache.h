// Every model the game shows is had through an ActorEntity handle. Making one gives a ready
// instance for a model file name; dropping it gives the instance back to the model cache, which
// keeps released instances by name and hands them out again instead of loading anew. Instances
// that several owners share stay in the cache while in use. The cache also owns the ten numbered
// model packages and the list of item models swapped while the festive mode is on.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/files/package_reader.h"

namespace w9 {

class ModelInstance;
class ModelScene;

inline constexpr int ModelPackageCount = 10;

// A pair of the festive replacement list: a model name containing From loads To.
struct ModelReplacement {
    std::string From;
    std::string To;
};

class ModelCache {
public:
    // Reads the replacement list ("INI\Items\ActorsReplacement.", scrambled) and opens the
    // packages "actors0" to "actors9" that exist.
    ModelCache();
    // With the packages and replacement pairs (in file order) given.
    ModelCache(std::vector<std::optional<PackageReader>> packages,
               std::vector<ModelReplacement> replacements);
    ~ModelCache();
    ModelCache(const ModelCache&) = delete;
    ModelCache& operator=(const ModelCache&) = delete;

    // The level whose scene list takes new instances; none between levels.
    ModelScene* CurrentLevel() const { return m_Level; }
    void SetCurrentLevel(ModelScene* level) { m_Level = level; }
    // The festive switch of the console: item models are replaced (and actors take their
    // festive meshes) while it is on. The game installs the switch; FestiveMode forces it.
    bool FestiveMode = false;
    std::function<bool()> FestiveSwitch;
    bool Festive() const { return FestiveMode || (FestiveSwitch && FestiveSwitch()); }

    // Puts every held instance on the level's scene list and makes it their level.
    void AddCachedModelsToLevel(ModelScene& level);
    // Resets every held instance and forgets its level. The item types drop their handles
    // first, so that their instances are held here too.
    void RemoveCachedModelsFromLevel();

    // The name a request loads: replaced while the festive mode is on (the pair that stands
    // latest in the file first), else as given.
    std::string ReplacedName(std::string_view fileName) const;
    // The package holding "Actors\" + name, the highest-numbered first; null for the disk.
    PackageReader* PackageFor(const std::string& path);
    // Whether a package holds the model a request for the name would load.
    bool HasPackagedModel(std::string_view name) const;
    // The highest-numbered package that holds the entry; null when none does.
    PackageReader* PackageWithEntry(std::string_view entry);

    // Held instances: the one released last comes out first.
    std::unique_ptr<ModelInstance> TakeHeld(const std::string& name);
    ModelInstance* FindHeld(const std::string& name);
    // Held instances are reset (detached, hidden, no owners) unless asked otherwise.
    void Hold(const std::string& name, std::unique_ptr<ModelInstance> instance, bool reset = true);
    std::size_t HeldCount(const std::string& name) const;

private:
    std::array<std::optional<PackageReader>, ModelPackageCount> m_Packages;
    std::vector<ModelReplacement> m_Replacements;  // the last in the file first
    std::unordered_map<std::string, std::vector<std::unique_ptr<ModelInstance>>> m_Held;
    ModelScene* m_Level = nullptr;
};

// The handle. Released, a non-shared instance goes back to the installed cache (or is destroyed
// when there is none any more); a shared one stays there.
class ActorEntity {
public:
    // drawFlags as ModelInstance::SetDrawFlags takes them; objectFlags become the instance's.
    ActorEntity(std::string_view fileName, int drawFlags, int objectFlags, bool hidden,
                bool shared);
    ~ActorEntity();
    ActorEntity(const ActorEntity&) = delete;
    ActorEntity& operator=(const ActorEntity&) = delete;

    ModelInstance* Model() const { return m_Shared ? m_SharedModel : m_Owned.get(); }
    const std::string& Name() const { return m_Name; }
    bool Shared() const { return m_Shared; }
    // Visible and traced again.
    void Show();
    // Invisible and left out of traces.
    ModelInstance* Hide();

private:
    std::string m_Name;
    bool m_Shared = false;
    std::unique_ptr<ModelInstance> m_Owned;
    ModelInstance* m_SharedModel = nullptr;  // held by the cache
};

// Whether a model of that file name can be had: held by the cache, in a model package or in the
// game folder.
bool ModelFileExists(std::string_view fileName);

}  // namespace w9
