#include "level/zone_markers.h"

#include <algorithm>
#include <cmath>

#include "core/base/installed.h"
#include "level/geometry/level_geometry.h"
#include "level/level.h"
#include "multiplayer/gameplay_recorder.h"
#include "render/textures/texture_cache.h"
#include "render/world/world_batches.h"
#include "strategy/sector.h"
#include "strategy/strategic_world.h"
#include "world/game_mode.h"
#include "world/game_timer.h"

namespace w9 {
namespace {

constexpr const char* MarkerPicture = "bmp\\NewController\\ZoneMarker.w9b";
// A stake with a pennant, its foot on the ground: a row of them reads as a border, where
// floating discs looked like points of some overlay.
constexpr float MarkerWidth = 0.25f;  // metres
constexpr float MarkerHeight = 0.5f;
constexpr float LowestLift = MarkerHeight / 2;  // of the centre: the foot rests on the ground
constexpr float LiftRange = 0.05f;
constexpr float WaveSpeed = 2.0f;  // radians a second
constexpr float WaveStep = 0.6f;   // radians from one sign to the next
// The corners of a zone lie on the ground or near it: the probe starts above them.
constexpr float ProbeHeadroom = 2.0f;

}  // namespace

std::vector<Vector3> ZoneBorderPoints(const std::array<Vector3, 4>& corners, float spacing) {
    std::vector<Vector3> points;
    if (!(spacing > 0)) return points;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vector3& from = corners[i];
        const Vector3& to = corners[(i + 1) % corners.size()];
        float length = Length(to - from);
        if (length <= 0) continue;
        int steps = std::max(1, static_cast<int>(std::ceil(length / spacing)));
        for (int k = 0; k < steps; ++k) points.push_back(from + (to - from) * (float(k) / steps));
    }
    if (points.empty()) points.push_back(corners[0]);
    return points;
}

float ZoneMarkerLift(float seconds, int index) {
    float wave = std::sin(seconds * WaveSpeed + float(index) * WaveStep);
    return LowestLift + LiftRange * (0.5f + 0.5f * wave);
}

void Level::QueueZoneMarkers() {
    // The tutorial shows its own way out; a replay shows what was recorded. A network game's
    // scenario brings no zones of its own to show.
    GameMode* mode = FindGameMode();
    if (!mode || mode->Type() == GameType::Tutorial || mode->IsMultiplayer() || IsReplayPlaying())
        return;
    WorldBatches* batches = Installed<WorldBatches>::Find();
    StratWorld* world = StrategicWorld();
    const StratSector* sector = world ? world->Sector(m_Sector) : nullptr;
    if (!batches || !sector || !Installed<TextureCache>::Find()) return;
    if (m_ZoneMarkerSector != m_Sector) {
        // Zones do not move while the level is loaded: their ground is found once.
        m_ZoneMarkerSector = m_Sector;
        m_ZoneMarkerPoints.clear();
        for (const ExitPoint& exit : sector->ExitPoints) {
            for (Vector3 point : ZoneBorderPoints(exit.Corners, ZoneMarkerSpacing)) {
                point.Y += ProbeHeadroom;
                m_ZoneMarkerPoints.push_back(ProjectPointToGround(m_Geometry, point));
            }
        }
    }
    if (m_ZoneMarkerPoints.empty()) return;
    TextureResource* picture = GetTexture(MarkerPicture);
    if (!picture) return;
    if (const GameTimer* timer = FindGameTimer())
        m_ZoneMarkerClock = std::fmod(m_ZoneMarkerClock + timer->RealFrameTime(), 3600.0f);
    for (std::size_t i = 0; i < m_ZoneMarkerPoints.size(); ++i) {
        Vector3 at = m_ZoneMarkerPoints[i];
        at.Y += ZoneMarkerLift(m_ZoneMarkerClock, static_cast<int>(i));
        batches->QueueBillboard(picture, at, MarkerWidth, MarkerHeight, false);
    }
}

}  // namespace w9
