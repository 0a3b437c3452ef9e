#include "scene/effects/mines.h"

#include <algorithm>
#include <cmath>

#include "level/geometry/level_geometry.h"
#include "level/geometry/trace.h"
#include "render/textures/texture_cache.h"
#include "render/world/queued_primitives.h"
#include "render/world/world_batches.h"
#include "scene/effects/effect_world.h"

namespace w9 {

namespace {

// The localized texts of planting and arming.
constexpr int ArmingText = 943;
constexpr int ArmedText = 942;
constexpr int RingPoints = 500;
constexpr std::int32_t SightMode = 5375;
constexpr float DiscoveryReach = 7.0f;
constexpr float ForgetAfter = 3.0f;
constexpr float Never = 1e6f;

constexpr float RangeFactor[4] = {1, 2, 1, 2};
constexpr float TimeFactor[4] = {7, 1, 7, 7};

}  // namespace

Vector3 ClosestOnLine(const Vector3& a, const Vector3& b, const Vector3& p) {
    Vector3 w = b - a;
    float length = Dot(w, w);
    if (length <= 0) return a;
    return a + w * (Dot(w, p - a) / length);
}

std::string FormatOneInteger(std::string_view text, int value) {
    std::string out;
    bool done = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!done && text[i] == '%' && i + 1 < text.size() &&
            (text[i + 1] == 'd' || text[i + 1] == 'i')) {
            out += std::to_string(value);
            done = true;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

float MineDetectionTime(const MineSightInput& in) {
    float e = in.EyeSight * 0.01f;
    float cone, inner, range;
    switch (in.AimMode) {
        case 2: cone = 1.1005574f, inner = 0.31415927f, range = e * 15 + 10; break;
        case 3: cone = 0.7863982f, inner = 0.23561946f, range = (e + 1) * 20; break;
        case 4: {
            float g;
            if (in.Collimator) {
                cone = 0.7863982f, inner = 0.23561946f, g = 0;
            } else if (in.Scope) {
                cone = inner = in.ScopeViewAngle * 0.00872664619f + 0.001f;
                g = in.ScopeShadowImpact;
            } else {
                cone = inner = 0.0533598773f;
                g = 0.9f;
            }
            range = (1 - g * (1 - in.Daylight)) * 10 + 30;
            break;
        }
        default: cone = 1.4147167f, inner = 0.47123891f, range = (e + 1) * 10; break;
    }
    int type = std::clamp(int(in.Type), 0, 3);
    range *= RangeFactor[type] * in.SightValue;
    if (in.HeadingDeviation > cone) return Never;
    float v = in.Exposure;
    if (in.NightVision) {
        if (v >= 0.8f) return Never;  // the device is dazzled
        v = v < 0.5f ? (v - 0.2f) * 0.6666666f + 0.8f : 1 - std::sqrt((v - 0.5f) * 5) * 0.8f;
    }
    float o = (2 - v) * (2 - v) * in.Distance;
    if (o >= range) return Never;
    float f = TimeFactor[type];
    float t = std::pow(o / (range * 0.25f), 1.5f) * f;
    if (t < f) t = (t + f) / 2;
    float off = (std::max(in.HeadingDeviation, inner) - inner) / (cone - inner + 0.0001f);
    off = std::clamp(off, 0.01f, 1.0f);
    return 0.5f * (2 - in.SkillSapper * 0.01f) * (1 + off) * (1 + off) * t;
}

void MineState::Plant(const Vector3& position, float sapperSkill, bool silent) {
    Stage = MineStage::Arming;
    Pos = position;
    SkillSapper = sapperSkill;
    if (!silent) {
        ActivationTimeLeft = m_Data.ActivationTime;
        m_Site.ShowMessage(FormatOneInteger(m_Site.LocalText(ArmingText), int(ActivationTimeLeft)));
        if (m_Data.Type == MineType::RemoteActing) BuildArmRing();
    }
}

bool MineState::HasLineOfSight(Vector3& point) const {
    const LevelGeometry* geometry = m_Site.Geometry();
    if (!geometry) return false;
    Vector3 ground = geometry->GroundBelow(point).value_or(point) + Vector3{0, 0.1f, 0};
    TraceResult hit;
    if (!geometry->TraceSegment(ground, Pos, trace_mask::Ground, SightMode, hit)) {
        point = ground;
        return true;
    }
    Vector3 raised = ground + Vector3{0, 1.7f, 0};
    if (!geometry->TraceSegment(raised, Pos, trace_mask::Ground, SightMode, hit)) {
        point = raised;
        return true;
    }
    return false;
}

void MineState::BuildArmRing() {
    m_Ring.clear();
    const LevelGeometry* geometry = m_Site.Geometry();
    for (int k = 0; k < RingPoints; ++k) {
        float a = float(k) * 0.012566371f;
        Vector3 point =
            Pos + Vector3{m_Data.ArmRadius * std::cos(a), 0, -m_Data.ArmRadius * std::sin(a)};
        if (!HasLineOfSight(point)) continue;
        Vector3 ground = geometry ? geometry->GroundBelow(point).value_or(point) : point;
        m_Ring.insert(m_Ring.begin(), ground + Vector3{0, 0.1f, 0});
    }
}

bool MineState::SideHasFound(int side) const {
    return std::any_of(m_Watchers.begin(), m_Watchers.end(),
                       [&](const MineWatcher& w) { return w.Side == side && w.Encountered; });
}

void MineState::MarkSideFound(const MineCharacter& who) {
    std::erase_if(m_Watchers, [&](const MineWatcher& w) {
        return w.Side == who.Side && w.Character != who.Id;
    });
    for (MineWatcher& w : m_Watchers)
        if (w.Character == who.Id) w.Encountered = true;
}

void MineState::AddWatcher(const MineCharacter& who) {
    m_Watchers.insert(m_Watchers.begin(), {who.Id, who.Side, false, m_Site.DetectionTime(who), 0});
}

void MineState::ForgetCharacter(std::int32_t character) {
    std::erase_if(m_Watchers, [&](const MineWatcher& w) { return w.Character == character; });
    std::erase_if(m_Crossers, [&](const MineCrosser& c) { return c.Character == character; });
}

MineWatcher* MineState::WatcherOf(std::int32_t character) {
    for (MineWatcher& w : m_Watchers)
        if (w.Character == character) return &w;
    return nullptr;
}

void MineState::GoOff() {
    Exploded = true;
    m_Site.Explode();
}

void MineState::Update(float dt, EffectWorld* world) {
    if (Stage == MineStage::Unplanted || Stage == MineStage::Cleared || Exploded) return;
    if (Stage == MineStage::Arming) {
        ActivationTimeLeft -= dt;
        TextTime += dt;
        if (ActivationTimeLeft < 0) {
            ActivationTimeLeft = 0;
            Stage = MineStage::Armed;
            m_Site.ShowMessage(m_Site.LocalText(ArmedText));
        } else if (TextTime > 1) {
            TextTime = 0;
            if (ActivationTimeLeft >= 1)
                m_Site.ShowCountdown(int(ActivationTimeLeft), Pos + Vector3{0, 0.5f, 0});
        }
    }
    int side = m_Site.SelectedSide();
    if (side < 0) return;
    bool shown = !m_Data.Hidden || SideHasFound(side);
    m_Site.SetObjectVisible(shown && m_Data.Type != MineType::String);
    if (m_Data.Type == MineType::String) m_Site.ShowWireTrap(shown, Stage == MineStage::Armed);
    if (!shown || !world) return;
    EffectSurroundings& surroundings = world->Surroundings();
    TextureResource* marker = world->Pictures().MineMarker;
    WorldBatches* batches = surroundings.Batches();
    switch (m_Data.Type) {
        case MineType::Land:
            if (batches)
                batches->QueueBillboardScaled(marker, Pos + Vector3{0, 0.3f, 0}, 0.006f, false);
            break;
        case MineType::String:
            if (batches)
                batches->QueueBillboardScaled(marker, (Pos + EndPos) * 0.5f + Vector3{0, 0.3f, 0},
                                              0.006f, false);
            break;
        case MineType::RemoteActing: {
            PrimitiveQueue* primitives = surroundings.Primitives();
            TextureCache* textures = surroundings.Textures();
            if (!primitives || !textures || m_Ring.size() < 2) break;
            std::vector<TexturedVertex> strip;
            strip.reserve(m_Ring.size() * 2);
            for (std::size_t i = 0; i + 1 < m_Ring.size(); ++i) {
                const Vector3& a = m_Ring[i];
                const Vector3& b = m_Ring[i + 1];
                Vector3 side = Normalize({b.Z - a.Z, 0, -(b.X - a.X)}) * 0.02f;
                if (i == 0) {
                    strip.push_back({a - side, 0, 0});
                    strip.push_back({a + side, 0, 1});
                }
                strip.push_back({b - side, 1, 0});
                strip.push_back({b + side, 1, 1});
            }
            primitives->QueueTextured(strip, gfx::Primitive::TriangleStrip, *textures, marker,
                                      false, false);
            break;
        }
        case MineType::Controlled: break;
    }
}

bool MineState::CrossedWire(const MineCharacter& who) {
    for (auto it = m_Crossers.begin(); it != m_Crossers.end();) {
        if (it->Character != who.Id) {
            ++it;
            continue;
        }
        Vector3 p = who.Position;
        Vector3 c = ClosestOnLine(Pos, EndPos, p);
        if (VectorDistance(c, p) > m_Data.ArmRadius) {
            it = m_Crossers.erase(it);
            continue;
        }
        Vector3 m = (it->Seen + p) * 0.5f;
        Vector3 d = it->Seen - p;
        Vector3 n{-d.Z, 0, d.X};
        if (Dot(n, EndPos - m) * Dot(n, Pos - m) < 0) return true;
        ++it;
    }
    return false;
}

void MineState::Discover(const MineCharacter& who, float dt, bool& ended) {
    MineWatcher* own = WatcherOf(who.Id);
    Vector3 offset = who.Position - Pos;
    bool seen = false;
    if (std::fabs(offset.X) < DiscoveryReach && std::fabs(offset.Y) < DiscoveryReach &&
        std::fabs(offset.Z) < DiscoveryReach && who.FacesMine) {
        const LevelGeometry* geometry = m_Site.Geometry();
        Vector3 from = m_Data.Type == MineType::String ? EndPos : Pos;
        TraceResult hit;
        seen = !geometry || !geometry->TraceSegment(from, who.Eye, trace_mask::GroundProbe,
                                                    trace_mode::All, hit);
    }
    if (seen) {
        if (own) {
            own->TimeToDiscover -= dt;
            own->UnseenTime = 0;
        } else {
            AddWatcher(who);
            own = &m_Watchers.front();
        }
        if (own->TimeToDiscover <= 0) {
            m_Site.SpotMine(who);
            ended = true;
        }
        return;
    }
    if (own) {
        own->UnseenTime += dt;
        if (own->UnseenTime > ForgetAfter)
            std::erase_if(m_Watchers, [&](const MineWatcher& w) { return w.Character == who.Id; });
    }
}

void MineState::Step(float dt) {
    if (Exploded || Stage == MineStage::Unplanted || Stage == MineStage::Cleared) return;
    std::vector<MineCharacter> characters = m_Site.Characters();
    // Crossers whose character has left play are forgotten.
    std::erase_if(m_Crossers, [&](const MineCrosser& c) {
        return std::none_of(characters.begin(), characters.end(),
                            [&](const MineCharacter& who) { return who.Id == c.Character; });
    });
    if (m_Data.Type == MineType::String) {
        for (const MineCharacter& who : characters) {
            if (CrossedWire(who)) return GoOff();
        }
    }
    for (const MineCharacter& who : characters) {
        bool found = SideHasFound(who.Side);
        float distance = VectorDistance(who.Position, Pos);
        if (Stage == MineStage::Armed) {
            switch (m_Data.Type) {
                case MineType::Land:
                    if (!(found && who.Pose != 0) && distance < m_Data.ArmRadius) return GoOff();
                    break;
                case MineType::RemoteActing: {
                    Vector3 point = who.Position;
                    if (distance < m_Data.ArmRadius && HasLineOfSight(point)) return GoOff();
                    break;
                }
                case MineType::String: {
                    Vector3 c = ClosestOnLine(Pos, EndPos, who.Position);
                    bool known =
                        std::any_of(m_Crossers.begin(), m_Crossers.end(),
                                    [&](const MineCrosser& x) { return x.Character == who.Id; });
                    if (VectorDistance(c, who.Position) < m_Data.ArmRadius && !known &&
                        !(found && who.Pose != 0))
                        m_Crossers.insert(m_Crossers.begin(), {who.Id, who.Position});
                    break;
                }
                case MineType::Controlled: break;
            }
        }
        if (!found) {
            bool ended = false;
            Discover(who, dt, ended);
            if (ended) return;
        }
    }
}

}  // namespace w9
