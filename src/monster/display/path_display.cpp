#include "monster/display/path_display.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "core/base/installed.h"
#include "core/math/angles.h"
#include "core/settings/config.h"
#include "model/model_instance.h"
#include "monster/monster.h"
#include "monster/world_facts.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/network_game.h"
#include "platform/gfx/device.h"
#include "render/textures/texture_cache.h"
#include "render/textures/texture_resource.h"
#include "render/world/world_batches.h"
#include "scene/render/camera_view.h"
#include "world/game_display.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

// A picture of the path display with the size factor it is drawn at.
struct PathPicture {
    std::string_view File;
    float Factor;
};

constexpr PathPicture PathMark{"bmp\\NewController\\Path.w9b", 0.3f};
constexpr PathPicture EndMark{"bmp\\NewController\\EndPath2.w9b", 0.3f};
constexpr PathPicture TurnArrow{"bmp\\NewController\\YellowArrow.w9b", 0.15f};
constexpr PathPicture AlertIcon{"bmp\\NewController\\Shock.w9b", 0.3f};
constexpr PathPicture TargetIcon{"bmp\\NewController\\TaskSignes\\Target.w9b", 0.6f};
constexpr PathPicture WaitIcon{"bmp\\NewController\\TaskSignes\\Wait.w9b", 0.6f};
constexpr PathPicture SnapAimIcon{"bmp\\NewController\\SnapAim0017.w9b", 0.6f};
constexpr PathPicture RoughAimIcon{"bmp\\NewController\\RoughAim0017.w9b", 0.6f};
constexpr PathPicture AimIcon{"bmp\\NewController\\Aim0017.w9b", 0.46f};
constexpr PathPicture AimOptIcon{"bmp\\NewController\\AimOpt0017.w9b", 0.46f};
constexpr PathPicture FiresIcon{"bmp\\NewController\\TaskSignes\\Fires.w9b", 0.6f};
constexpr PathPicture StandIcon{"bmp\\NewController\\TaskSignes\\Stand.w9b", 0.6f};
constexpr PathPicture SitIcon{"bmp\\NewController\\TaskSignes\\Sit.w9b", 0.6f};
constexpr PathPicture ReloadIcon{"bmp\\NewController\\TaskSignes\\Reload.w9b", 0.6f};
constexpr PathPicture PickupIcon{"bmp\\NewController\\TaskSignes\\Pickup.w9b", 0.6f};

// Picture sizes are in pixels; this turns them into metres.
constexpr float PixelSize = 0.0375f;
constexpr float PickupPixelSize = 0.02625f;
constexpr float MarkLift = 0.05f;
constexpr float MarkSpacing = 0.5f;  // seconds of travel
constexpr float ShortestMarkGap = 0.3f;
constexpr float LongestMarkGap = 2.5f;
constexpr float ShortestMarkedMove = 0.15f;
constexpr float LabelScale = 0.01f;
constexpr float HighestLabel = 100.0f;
// Marks on the ground are pulled further toward the viewer than the arrows and icons.
constexpr int MarkDepthBias = 5;
constexpr int IconDepthBias = 3;
constexpr int LabelDepthBias = 0;

bool ReplayShown() { return IsReplayPlaying() || IsReplayPaused(); }

bool DrawActionIcons() {
    Config* config = Installed<Config>::Find();
    return config && config->DrawActionIcons;
}

Vector3 CameraPosition() { return FindDisplay() ? CurrentCameraView().Eye : Vector3{}; }

// Drawing of one pass, with nothing queued when there is no batch list or picture.
class PathPainter {
public:
    PathPainter() : m_Batches(Installed<WorldBatches>::Find()) {}

    void Mark(const PathPicture& picture, const Vector3& centre, const Vector3& side,
              const Vector3& along, float sizeFactor) {
        TextureResource* texture = Texture(picture);
        if (!texture) return;
        float scale = sizeFactor * PixelSize;
        m_Batches->QueueOrientedQuadEx(texture, centre, side, along, texture->Width * scale,
                                       texture->Height * scale, Look(MarkDepthBias), false);
    }
    void Arrow(const Vector3& centre, float heading) {
        TextureResource* texture = Texture(TurnArrow);
        if (!texture) return;
        float scale = TurnArrow.Factor * PixelSize;
        m_Batches->QueueRotatedQuadEx(texture, centre, {Pi / 2, heading + Pi, 0},
                                      texture->Width * scale, texture->Height * scale,
                                      Look(IconDepthBias), false);
    }
    void Billboard(TextureResource* texture, const Vector3& centre, float scale, int depthBias) {
        if (!m_Batches || !texture) return;
        m_Batches->QueueBillboardEx(texture, centre, texture->Width * scale,
                                    texture->Height * scale, Look(depthBias), false);
    }
    TextureResource* Texture(const PathPicture& picture) {
        if (!m_Batches || !Installed<TextureCache>::Find()) return nullptr;
        return GetTexture(picture.File);
    }

private:
    static BatchLook Look(int depthBias) {
        BatchLook look;
        look.DepthBias = depthBias;
        return look;
    }

    WorldBatches* m_Batches;
};

bool IsMovement(const ActionNode& node) {
    return node.Is(ActionKind::Move) || node.Is(ActionKind::PlayMotion);
}

// The time between marks: half a second of travel, kept between 0.3 m and 2.5 m apart.
float MarkStep(float speed) {
    if (MarkSpacing * speed > LongestMarkGap) return LongestMarkGap / speed;
    if (MarkSpacing * speed < ShortestMarkGap) return ShortestMarkGap / speed;
    return MarkSpacing;
}

void CarryOver(float& carried, float time) {
    carried += time;
    if (carried > 0) carried = 0;
}

void DrawMarks(const Monster& character, PathPainter& painter) {
    const ActionList& queue = character.Actions();
    float carried = -0.5f;
    Vector3 last = character.Position();
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        const ActionNode& node = *it;
        auto later = [&](auto test) {
            for (auto next = std::next(it); next != queue.end(); ++next)
                if (test(*next)) return true;
            return false;
        };
        if (IsMovement(node)) {
            Vector3 span = node.Destination - node.Origin;
            float length = Length(span);
            if (length < ShortestMarkedMove) continue;
            Vector3 u = span * (1 / length);
            Vector3 side = Normalize(Vector3{u.Z, 0, -u.X});
            // Without a positive duration there is no speed to space marks by.
            if (node.Total > 0 && std::isfinite(node.Total)) {
                float step = MarkStep(length / node.Total);
                float t = carried + node.Total;
                while (t > step) {
                    if (t <= node.Remaining) {
                        Vector3 at = node.Origin + u * ((1 - t / node.Total) * length);
                        painter.Mark(PathMark, at + Vector3{0, MarkLift, 0}, side, u,
                                     PathMark.Factor);
                    }
                    t -= step;
                }
                carried = t;
            }
            if (!later(IsMovement)) {
                painter.Mark(EndMark, node.Destination + Vector3{0, MarkLift, 0}, side, u,
                             PathMark.Factor);
                carried = 0;
            }
            last = node.Destination;
        } else if (node.Is(ActionKind::Turn)) {
            if (ReplayShown()) continue;
            bool moreToShow = later([](const ActionNode& next) {
                return IsMovement(next) || next.Is(ActionKind::FireAtCharacter);
            });
            if (node.As<action::Turn>()->Group != -1 && !moreToShow)
                painter.Arrow(last + Vector3{0, MarkLift, 0}, node.Destination.Y);
            CarryOver(carried, node.Total);
        } else if (node.Is(ActionKind::FireAtCharacter)) {
            if (ReplayShown()) continue;
            CarryOver(carried, node.Total);
        } else {
            CarryOver(carried, node.Total);
        }
    }
}

std::optional<PathPicture> AimPicture(FireMode aimMode) {
    switch (aimMode) {
        case FireMode::SnapFire: return SnapAimIcon;
        case FireMode::RoughFire: return RoughAimIcon;
        case FireMode::AimFire: return AimIcon;
        case FireMode::AimOptFire: return AimOptIcon;
        default: return std::nullopt;
    }
}

// The icon above the head for the queue, or none.
std::optional<PathPicture> ChooseIcon(const Monster& character) {
    bool icons = DrawActionIcons();
    FireMode aim = character.GetEffectiveAimMode(true);
    bool watches = aim >= FireMode::SnapFire && aim <= FireMode::AimOptFire;
    const ActionList& queue = character.Actions();
    if (queue.empty()) {
        if (icons && watches) return TargetIcon;
        return std::nullopt;
    }
    if (ReplayShown()) return std::nullopt;
    for (const ActionNode& node : queue) {
        if (node.Is(ActionKind::HitReaction)) return AlertIcon;
        if (!icons) continue;
        switch (node.Kind()) {
            case ActionKind::Move:
            case ActionKind::LadderUp: return std::nullopt;
            case ActionKind::SetPose: {
                // A pose change always carries its pose: there is no empty record to pass over.
                const auto& change = *node.As<action::SetPose>();
                return int(change.Wanted) > int(character.CurrentPose()) ? StandIcon : SitIcon;
            }
            case ActionKind::Wait:
                if (aim == FireMode::None) return WaitIcon;
                if (watches) return TargetIcon;
                return std::nullopt;
            case ActionKind::FireAt:
            case ActionKind::Aim: return AimPicture(aim);
            case ActionKind::FireAtCharacter: return FiresIcon;
            case ActionKind::Reload: return ReloadIcon;
            case ActionKind::PickUp: return PickupIcon;
            default: break;
        }
    }
    return std::nullopt;
}

void DrawIcon(const Monster& character, PathPainter& painter) {
    std::optional<PathPicture> icon = ChooseIcon(character);
    if (!icon) return;
    TextureResource* texture = painter.Texture(*icon);
    if (!texture) return;
    bool selected = character.Selected();
    Vector3 base = character.Position();
    base.Y = character.HeadHeight() + (selected ? 0.5625f : 1.0f);
    OverheadScale scale = OverheadScaleForDistance(VectorDistance(CameraPosition(), base));
    base.Y += scale.Lift * (selected ? 2 : 1);
    float pixel = icon->File == PickupIcon.File ? PickupPixelSize : PixelSize;
    painter.Billboard(texture, base, scale.Factor * icon->Factor * pixel, IconDepthBias);
}

}  // namespace

OverheadScale OverheadScaleForDistance(float distance) {
    constexpr float Far = 13.0f;
    constexpr float Near = 2.0f;
    constexpr float FullLift = 0.6f;
    if (distance > Far) return {1.0f, FullLift};
    if (distance >= Near) {
        float f = distance * 0.07692308f;
        return {f, FullLift * f};
    }
    return {0.15384616f, 0};
}

void DrawQueuedPath(const Monster& character) {
    PathPainter painter;
    DrawMarks(character, painter);
    DrawIcon(character, painter);
}

void DrawNameLabel(const Monster& character) {
    const TextureResource* label = character.NameLabel();
    if (!label || !FindGameMode()->IsMultiplayer() ||
        CurrentNetworkGameState() != NetworkGameState::Playing)
        return;
    bool shown = character.IsLocalSide() ? character.Selected()
                                         : character.Model() && character.Model()->Visible;
    if (!shown) return;
    Vector3 base = character.Position();
    base.Y = character.HeadHeight() + 0.375f;
    OverheadScale scale = OverheadScaleForDistance(VectorDistance(CameraPosition(), base));
    base.Y += scale.Lift;
    if (base.Y > HighestLabel) return;
    PathPainter painter;
    painter.Billboard(const_cast<TextureResource*>(label), base, scale.Factor * LabelScale,
                      LabelDepthBias);
}

}  // namespace w9
