#include "level/loaded_levels.h"

#include <algorithm>
#include <cctype>

#include "core/base/installed.h"
#include "level/level_frame.h"
#include "model/model_cache.h"

namespace w9 {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

Level* LoadedLevels::Find(std::string_view fullName) const {
    for (const auto& level : m_Levels)
        if (SameName(level->Name(), fullName)) return level.get();
    return nullptr;
}

Level& LoadedLevels::Adopt(std::unique_ptr<Level> level) {
    m_Levels.push_back(std::move(level));
    m_Current = m_Levels.back().get();
    return *m_Current;
}

void LoadedLevels::Reactivate(Level& level) { m_Current = &level; }

void LoadedLevels::DestroyAll() {
    m_Current = nullptr;
    m_Levels.clear();
}

Level* LoadedLevels::Enter(std::string_view name, std::int32_t sector,
                           const Level::Progress& progress, std::optional<FileError>* error) {
    std::string fullName = std::string(LevelPackageFolder) + std::string(name);
    if (Level* kept = Find(fullName)) {
        kept->SetSectorIndex(sector);
        Reactivate(*kept);
        return kept;
    }
    std::unique_ptr<Level> level = Level::Load(name, sector, progress, error);
    if (!level) return nullptr;
    return &Adopt(std::move(level));
}

Level* CurrentLevel() {
    LoadedLevels* levels = Installed<LoadedLevels>::Find();
    return levels ? levels->Current() : nullptr;
}

SurfaceMaterial SurfaceMaterialOf(std::string_view textureName) {
    Level* level = CurrentLevel();
    return level ? level->SurfaceMaterialOf(textureName) : SurfaceMaterial::Unknown;
}

bool IsLevelLoaded() { return CurrentLevel() != nullptr; }

void TellLevelDayPeriod(int period) {
    if (Level* level = CurrentLevel()) level->SetDayPeriod(period);
}

void ForgetCurrentLevel() {
    if (LoadedLevels* levels = Installed<LoadedLevels>::Find()) levels->ForgetCurrent();
}

namespace {

// The model cache puts its held instances into the level and sends new ones there.
void GiveModelsTo(Level& level) {
    ModelCache* cache = Installed<ModelCache>::Find();
    if (!cache) return;
    cache->SetCurrentLevel(&level.Models());
    cache->AddCachedModelsToLevel(level.Models());
}

}  // namespace

void ActivateLevel(const std::string& packPath, int sector,
                   const std::function<void(float)>& progress) {
    LoadedLevels* levels = Installed<LoadedLevels>::Find();
    if (!levels) return;
    if (Level* kept = levels->Find(packPath)) {
        kept->SetSectorIndex(sector);
        levels->Reactivate(*kept);
        GiveModelsTo(*kept);
        CreateSceneObjects(*kept);
        return;
    }
    ReleaseLevelModels();
    levels->DestroyAll();
    std::string_view name = packPath;
    if (name.size() >= LevelPackageFolder.size() &&
        SameName(name.substr(0, LevelPackageFolder.size()), LevelPackageFolder))
        name.remove_prefix(LevelPackageFolder.size());
    if (Level* level = levels->Enter(name, sector, progress)) {
        GiveModelsTo(*level);
        CreateSceneObjects(*level);
    }
}

void ReleaseLevelModels() {
    if (Level* level = CurrentLevel()) level->Models().Clear();
    ModelCache* cache = Installed<ModelCache>::Find();
    if (!cache) return;
    cache->RemoveCachedModelsFromLevel();
    cache->SetCurrentLevel(nullptr);
}

void DestroyLoadedLevels() {
    ReleaseLevelModels();
    if (LoadedLevels* levels = Installed<LoadedLevels>::Find()) levels->DestroyAll();
}

}  // namespace w9
