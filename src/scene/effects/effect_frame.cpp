// The game's one effect world and the frame routines' entry points to it.
#include <memory>
#include <set>

#include "audio/game_sounds.h"
#include "audio/sound_manager.h"
#include "audio/sound_tables.h"
#include "control/controller/player_controller.h"
#include "core/base/installed.h"
#include "core/settings/local_strings.h"
#include "gui/message_log.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/network_game.h"
#include "platform/gfx/device.h"
#include "render/textures/texture_cache.h"
#include "render/world/effect_quads.h"
#include "render/world/queued_primitives.h"
#include "render/world/world_batches.h"
#include "scene/effects/effect_world.h"
#include "scene/effects/floating_texts.h"
#include "scene/render/camera_view.h"
#include "scene/scene_frame.h"
#include "world/game_display.h"
#include "world/game_mode.h"
#include "world/game_timer.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

class GameEffectSurroundings final : public EffectSurroundings {
public:
    RunState Run() override { return FindGameMode()->Run(); }
    bool InShop() override { return FindGameMode()->Is(ScreenId::Shop); }
    bool GamePaused() override {
        PauseState* pause = FindPause();
        return pause && pause->IsPaused();
    }
    bool ServerInPlay() override {
        GameDisplay* display = FindDisplay();
        return display && display->Running() && CurrentNetworkRole() == NetworkRole::Server &&
               CurrentNetworkGameState() == NetworkGameState::Playing;
    }
    void SendRemoval(std::int32_t id) override { SendEffectRemoval(id); }
    bool PlayerUses(const EffectEntry& entry) override {
        PlayerController* controller = FindPlayerController();
        return controller && controller->IsObjectInUse(entry.Handle());
    }

    const LevelGeometry* Geometry() override {
        Level* level = CurrentLevel();
        return level ? &level->Geometry() : nullptr;
    }
    TextureCache* Textures() override { return Installed<TextureCache>::Find(); }
    WorldBatches* Batches() override { return Installed<WorldBatches>::Find(); }
    PrimitiveQueue* Primitives() override { return Installed<PrimitiveQueue>::Find(); }
    Vector3 CameraPosition() override { return CurrentCameraView().Eye; }
    Matrix4 CameraView() override { return CurrentCameraView().View; }
    float RealFrameTime() override {
        GameTimer* timer = FindGameTimer();
        return timer ? timer->RealFrameTime() : 0;
    }
    float GameFrameTime() override {
        GameTimer* timer = FindGameTimer();
        return timer ? timer->GameFrameTime() : 0;
    }
    bool OnMainScreen() override { return FindGameMode()->Is(ScreenId::MainHud); }
    bool DecidesOutcomes() override {
        return CurrentNetworkRole() != NetworkRole::Client && !IsReplayPlaying() &&
               !IsReplayPaused();
    }
    bool SharesOutcomes() override { return FindGameMode()->IsMultiplayer() || IsRecording(); }
    void PlaySoundAt(std::string_view name, const Vector3& point, float nearDistance,
                     float farDistance) override {
        if (SoundManager* sounds = CurrentSoundManager())
            sounds->PlaySoundAt(name, point, nearDistance, farDistance, 0, nullptr, true, true);
    }
    void ShowMessage(std::string_view text, Argb colour) override {
        if (ConsoleInfo* log = Installed<ConsoleInfo>::Find()) log->AddLine(text, colour);
    }
    std::int32_t AddFlashLight(const Vector3& position, const Vector4& colour,
                               float range) override {
        return w9::AddFlashLight(position, colour, range);
    }
    void SetFlashLight(std::int32_t light, const Vector3& position, float range) override {
        w9::SetFlashLight(light, position, range);
    }
    void ReleaseFlashLight(std::int32_t light) override { w9::ReleaseFlashLight(light); }
    void BreakLampsOnPath(const Vector3& start, const Vector3& end) override {
        w9::BreakLampsOnPath(start, end);
    }
    std::span<const std::string> ImpactTextures(int material) override {
        Level* level = CurrentLevel();
        if (!level || material < 0 || material >= SurfaceMaterialCount) return {};
        return level->MatDescs().Get(SurfaceMaterial(material)).ImpactTextures;
    }
    bool IsBreakableMaterial(int material) override {
        Level* level = CurrentLevel();
        return level && level->MatDescs().IsBreakable(material);
    }
    std::string LocalText(int id) override { return std::string(GetLocalString(id)); }
    std::string ImpactSound(int material, bool ricochet) override {
        return CurrentSoundTables().PickBulletSound(material, ricochet);
    }
    bool SwitchHintPending(const CollisionTriangle& triangle) override {
        const Level* level = CurrentLevel();
        int door = HintDoor(level, triangle);
        return door >= 0 && !level->Door(door).Locked && !m_HintShown.count(door);
    }
    void ClearSwitchHint(const CollisionTriangle& triangle) override {
        if (int door = HintDoor(CurrentLevel(), triangle); door >= 0) m_HintShown.insert(door);
    }
    // A new level shows its hints again.
    void ForgetSwitchHints() { m_HintShown.clear(); }

private:
    // The door whose piece the triangle belongs to when that piece has a second state and a
    // switch on the wall works the door; -1 otherwise.
    static int HintDoor(const Level* level, const CollisionTriangle& triangle) {
        int door = triangle.Switch;
        if (!level || door < 0 || door >= level->DoorCount()) return -1;
        const LevelDoor& state = level->Door(door);
        if (state.Piece < 0 || state.Piece >= int(level->Pieces().size()) ||
            level->Pieces()[state.Piece].CollisionPiece[1] < 0)
            return -1;
        for (const LevelSwitchRecord& wallSwitch : level->WallSwitches())
            if (wallSwitch.Door == door) return door;
        return -1;
    }

    std::set<int> m_HintShown;  // doors whose hint has been shown on this level
};

}  // namespace

std::unique_ptr<EffectSurroundings> MakeGameEffectSurroundings() {
    return std::make_unique<GameEffectSurroundings>();
}

GlassTextures LoadBrokenGlassTextures() {
    TextureCache* textures = Installed<TextureCache>::Find();
    return textures ? LoadGlassTextures(*textures) : GlassTextures{};
}

void LoadEffectPictures() {
    // The explosion sprites and the other effect pictures, now that the pictures can be had.
    EffectWorld* world = CurrentEffectWorld();
    if (world && Installed<TextureCache>::Find()) world->LoadPictures();
}

void StartEffectFrame() {
    if (EffectWorld* world = CurrentEffectWorld()) world->StartFrame();
}

void StepWorldEffects(float gameFrameTime, float realFrameTime) {
    if (EffectWorld* world = CurrentEffectWorld()) world->Update(gameFrameTime, realFrameTime);
}

void EndBoundEffects() {
    if (EffectWorld* world = CurrentEffectWorld()) world->FloatingTexts().RemoveAll(*world);
}

bool SettleEffects() {
    EffectWorld* world = CurrentEffectWorld();
    return world && world->Settle();
}

void ClearEffects() {
    EffectWorld* world = CurrentEffectWorld();
    if (!world) return;
    if (auto* game = dynamic_cast<GameEffectSurroundings*>(&world->Surroundings()))
        game->ForgetSwitchHints();
    world->ResetForLevel();
}

}  // namespace w9
