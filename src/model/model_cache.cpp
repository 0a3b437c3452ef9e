#include "model/model_cache.h"
#include "model/model_names.h"

#include <fmt/format.h>

#include "core/base/installed.h"
#include "core/files/game_folder.h"
#include "core/files/game_path.h"
#include "core/files/text_reader.h"
#include "model/actor/actor_type.h"
#include "model/model_instance.h"

namespace w9 {

namespace {

constexpr std::string_view ReplacementFile = "INI\\Items\\ActorsReplacement.";
constexpr std::string_view ModelFolder = "Actors\\";

std::vector<ModelReplacement> ReadReplacements() {
    std::vector<ModelReplacement> pairs;
    TextReader reader{GamePath(ReplacementFile), true};
    if (!reader.HasSource()) return pairs;
    while (reader.HasMoreData() && !reader.TestKeyword("END")) {
        std::string from = reader.ReadWord(), to = reader.ReadWord();
        if (from.empty()) break;
        pairs.push_back({"ITEMS\\" + UpperCased(from), "ITEMS\\" + UpperCased(to)});
    }
    return pairs;
}

}  // namespace

ModelCache::ModelCache() {
    m_Replacements = ReadReplacements();
    std::reverse(m_Replacements.begin(), m_Replacements.end());
    for (int n = 0; n < ModelPackageCount; ++n) {
        PackageReader package = PackageReader::OpenGame(fmt::format("actors{}", n));
        if (package.IsOpen()) m_Packages[n].emplace(std::move(package));
    }
}

ModelCache::ModelCache(std::vector<std::optional<PackageReader>> packages,
                       std::vector<ModelReplacement> replacements)
    : m_Replacements(std::move(replacements)) {
    std::reverse(m_Replacements.begin(), m_Replacements.end());
    for (std::size_t n = 0; n < packages.size() && n < m_Packages.size(); ++n)
        if (packages[n] && packages[n]->IsOpen()) m_Packages[n] = std::move(packages[n]);
}

ModelCache::~ModelCache() {
    for (auto& [name, held] : m_Held) {
        for (std::unique_ptr<ModelInstance>& instance : held) {
            if (instance->Level) instance->Level->RemoveSceneNode(*instance);
            instance.reset();
        }
    }
}

void ModelCache::AddCachedModelsToLevel(ModelScene& level) {
    m_Level = &level;
    for (auto& [name, held] : m_Held) {
        for (std::unique_ptr<ModelInstance>& instance : held) {
            level.AddSceneNode(*instance);
            instance->Level = &level;
        }
    }
}

void ModelCache::RemoveCachedModelsFromLevel() {
    for (auto& [name, held] : m_Held) {
        for (std::unique_ptr<ModelInstance>& instance : held) {
            instance->Reset();
            instance->Level = nullptr;
        }
    }
    m_Level = nullptr;
}

std::string ModelCache::ReplacedName(std::string_view fileName) const {
    if (!Festive()) return std::string(fileName);
    std::string upper = UpperCased(fileName);
    for (const ModelReplacement& pair : m_Replacements)
        if (upper.find(pair.From) != std::string::npos) return pair.To;
    return std::string(fileName);
}

PackageReader* ModelCache::PackageFor(const std::string& path) { return PackageWithEntry(path); }

PackageReader* ModelCache::PackageWithEntry(std::string_view entry) {
    for (int n = ModelPackageCount - 1; n >= 0; --n)
        if (m_Packages[n] && m_Packages[n]->HasEntry(entry)) return &*m_Packages[n];
    return nullptr;
}

bool ModelCache::HasPackagedModel(std::string_view name) const {
    std::string path = std::string(ModelFolder) + ReplacedName(name);
    for (const std::optional<PackageReader>& package : m_Packages)
        if (package && package->HasEntry(path)) return true;
    return false;
}

std::unique_ptr<ModelInstance> ModelCache::TakeHeld(const std::string& name) {
    auto found = m_Held.find(name);
    if (found == m_Held.end() || found->second.empty()) return nullptr;
    std::unique_ptr<ModelInstance> instance = std::move(found->second.back());
    found->second.pop_back();
    if (found->second.empty()) m_Held.erase(found);
    return instance;
}

ModelInstance* ModelCache::FindHeld(const std::string& name) {
    auto found = m_Held.find(name);
    return found == m_Held.end() || found->second.empty() ? nullptr : found->second.back().get();
}

void ModelCache::Hold(const std::string& name, std::unique_ptr<ModelInstance> instance,
                      bool reset) {
    if (reset) instance->Reset();
    m_Held[name].push_back(std::move(instance));
}

std::size_t ModelCache::HeldCount(const std::string& name) const {
    auto found = m_Held.find(name);
    return found == m_Held.end() ? 0 : found->second.size();
}

ActorEntity::ActorEntity(std::string_view fileName, int drawFlags, int objectFlags, bool hidden,
                         bool shared)
    : m_Shared(shared) {
    ModelCache* cache = Installed<ModelCache>::Find();
    m_Name = cache ? cache->ReplacedName(fileName) : std::string(fileName);
    auto apply = [&](ModelInstance& instance) {
        instance.SetDrawFlags(drawFlags);
        instance.ObjectFlags = objectFlags;
        instance.Visible = !hidden;
    };

    if (cache) {
        if (ModelInstance* held = cache->FindHeld(m_Name)) {
            if (!held->Level) held->Level = cache->CurrentLevel();
            if (shared) {
                m_SharedModel = held;
            } else {
                m_Owned = cache->TakeHeld(m_Name);
            }
            apply(*Model());
            return;
        }
    }

    std::string path = std::string(ModelFolder) + m_Name;
    PackageReader* package = cache ? cache->PackageFor(path) : nullptr;
    ModelScene* level = cache ? cache->CurrentLevel() : nullptr;
    auto instance = std::make_unique<ModelInstance>(package, path, level);
    apply(*instance);
    if (!shared) {
        if (level) level->AddSceneNode(*instance);
        m_Owned = std::move(instance);
    } else if (cache) {
        // Held even with no level current, so that it is freed with the cache. With a level it
        // starts reset (hidden, off the grid) until the level takes the cache's models or the
        // handle shows it; without one it stays as made.
        m_SharedModel = instance.get();
        cache->Hold(m_Name, std::move(instance), level != nullptr);
    } else {
        m_Shared = false;  // nowhere to share it from: this handle owns it
        m_Owned = std::move(instance);
    }
}

ActorEntity::~ActorEntity() {
    if (!m_Owned) return;
    // The next owner starts without this one's clip variants and asks no character of the past.
    if (m_Owned->Actor) m_Owned->Actor->Reset();
    m_Owned->OwnerCharacter = 0;
    if (ModelCache* cache = Installed<ModelCache>::Find()) {
        cache->Hold(m_Name, std::move(m_Owned));
    } else {
        if (m_Owned->Level) m_Owned->Level->RemoveSceneNode(*m_Owned);
        m_Owned.reset();
    }
}

void ActorEntity::Show() {
    if (ModelInstance* model = Model()) {
        model->Visible = true;
        model->ExcludedFromTraces = false;
    }
}

ModelInstance* ActorEntity::Hide() {
    ModelInstance* model = Model();
    if (model) {
        model->Visible = false;
        model->ExcludedFromTraces = true;
    }
    return model;
}

bool ModelFileExists(std::string_view fileName) {
    ModelCache* cache = Installed<ModelCache>::Find();
    std::string name = cache ? cache->ReplacedName(fileName) : std::string(fileName);
    std::string path = std::string(ModelFolder) + name;
    if (cache && (cache->FindHeld(name) || cache->PackageFor(path))) return true;
    const GameFolder* folder = GameFolder::Current();
    // A model of its own is a package pair named after it.
    return folder && (folder->FindFile(GamePath(path)) ||
                      folder->FindFile(GamePath(path + std::string(OldPackageDataExtension))));
}

}  // namespace w9
