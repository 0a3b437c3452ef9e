// The game's one effect world and the frame routines' entry points to it.
#include <memory>

#include "app/application.h"
#include "multiplayer/network_game.h"
#include "scene/effects/effect_world.h"
#include "scene/scene_frame.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

class GameEffectSurroundings final : public EffectSurroundings {
public:
    RunState Run() override { return CurrentGameMode().Run(); }
    bool InShop() override { return CurrentGameMode().Is(ScreenId::Shop); }
    bool GamePaused() override {
        Application* app = FindApp();
        return app && app->Pause().IsPaused();
    }
    bool ServerInPlay() override {
        Application* app = FindApp();
        return app && app->Running() && CurrentNetworkRole() == NetworkRole::Server &&
               CurrentNetworkGameState() == NetworkGameState::Playing;
    }
    void SendRemoval(std::int32_t id) override { SendEffectRemoval(id); }
};

GameEffectSurroundings g_Surroundings;
std::unique_ptr<EffectWorld> g_World;
std::int32_t g_NextSerial = 0;  // outlives the worlds, as saves keep it

}  // namespace

EffectWorld* CurrentEffectWorld() { return g_World.get(); }

void CreateEffectWorld() {
    g_World = std::make_unique<EffectWorld>(g_Surroundings);
    g_World->SetNextSerial(g_NextSerial);
}

void DeleteEffectWorld() {
    if (!g_World) return;
    g_World->DestroyAll();
    g_NextSerial = g_World->NextSerial();
    g_World.reset();
}

void StartEffectFrame() {
    if (g_World) g_World->StartFrame();
}

void StepWorldEffects(float gameFrameTime, float realFrameTime) {
    if (g_World) g_World->Update(gameFrameTime, realFrameTime);
}

void ClearEffects() {
    if (g_World) g_World->ResetForLevel();
}

}  // namespace w9
