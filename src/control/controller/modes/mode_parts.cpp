#include "control/controller/modes/mode_parts.h"

#include "control/controller/trajectory.h"
#include "core/base/installed.h"
#include "level/geometry/trace.h"
#include "render/textures/texture_cache.h"

namespace w9 {
namespace {

using namespace mode_marks;

constexpr std::uint32_t BallisticMask =
    trace_mask::Ground | trace_mask::Models | trace_mask::Unread16;

}  // namespace

TextureResource* MarkerPicture(const char* name, bool colourKey) {
    if (!Installed<TextureCache>::Find()) return nullptr;
    return colourKey ? GetTexture(name, {}, true) : GetTexture(name);
}

EffectHandle IconMarker(const Vector3& at, int icon, float size) {
    return MakeTextureMarker(at, GetCommandIcon(icon).Picture, size, FlatMarkerOrientation);
}

EffectHandle ScaledIconMarker(const Vector3& at, int icon, float factor) {
    return IconMarker(at, icon, GetCommandIcon(icon).Scale * factor);
}

void SaveTarget(const ModeParams& params, ModeParams& out) {
    out.Target.Character = params.Target.Character;
    out.Target.GroundObject = params.Target.GroundObject;
    out.Target.SecondShown = params.Target.SecondShown;
    out.Target.CtrlAtEntry = params.Target.CtrlAtEntry;
    out.Target.Extra = params.Target.Extra;
}

void RestoreTarget(const ModeParams& saved, ModeParams& params) { SaveTarget(saved, params); }

void RemoveTargetMarkers(ModeParams& params) {
    RemoveMarker(params.Target.Marker);
    RemoveMarker(params.Target.SecondMarker);
}

void SaveAim(const ModeParams& params, float aimOffset, ModeParams& out) {
    out.Aim.AimHeight = params.Aim.AimHeight;
    out.Aim.SavedAimOffset = aimOffset;
}

void RemoveAimMarkers(ModeParams& params) {
    ModeAim& a = params.Aim;
    RemoveMarker(a.AimMarker);
    RemoveMarker(a.SpotMarker);
    RemoveMarker(a.NoAmmoMarker);
    RemoveMarker(a.DisabledMarker);
    RemoveMarker(a.ExtraMarker);
    RemoveMarker(a.ExtraMarker2);
    a.TrajectoryPoints.clear();
}

void ShowAimMarkers(const ModeParams& params, bool shown) {
    const ModeAim& a = params.Aim;
    ShowMarker(a.AimMarker, shown);
    ShowMarker(a.SpotMarker, shown);
    ShowMarker(a.DisabledMarker, shown);
    ShowMarker(a.NoAmmoMarker, shown);
}

bool IsAimMarker(const ModeAim& a, EffectHandle marker, bool withExtras) {
    if (a.AimMarker == marker || a.SpotMarker == marker || a.NoAmmoMarker == marker ||
        a.DisabledMarker == marker)
        return true;
    return withExtras && (a.ExtraMarker == marker || a.ExtraMarker2 == marker);
}

void StartLine(PlayerController& c, const ModeParams* restored, float raise) {
    c.Host().HideSystemPointer();
    c.SetCursorHidden(true);
    ModeLine& line = c.Params().Line;
    line.LineStart = c.GetCursorWorldPoint(raise);
    line.LineGround = c.GetGroundPointBelow(*line.LineStart, GroundLift);
    line.LineTarget = {};
    if (restored) line = restored->Line;
}

void SaveLine(const ModeParams& params, ModeParams& out) { out.Line = params.Line; }

void ForgetLine(ModeParams& params) {
    params.Line.LineGround.reset();
    params.Line.LineStart.reset();
}

void SetUpDestinationMarkers(PlayerController& c, const ModeParams* restored, float raise,
                             bool chooser) {
    c.Host().HideSystemPointer();
    c.SetCursorHidden(true);
    Vector3 point = c.GetCursorWorldPoint(raise);
    ModeTarget& t = c.Params().Target;
    if (chooser) {
        t.Marker = MakeOrientedSpriteMarker(point, "bmp\\Controller\\G", ".w9b", 12, IconSizeFactor,
                                            0.1f, FlatMarkerOrientation);
    } else {
        t.Marker = MakeOrientedSpriteMarker(point, "bmp\\NewController\\EndPath1", ".w9b", 1,
                                            SpotSize, 0.1f, FlatMarkerOrientation);
        SetMarkerStyle(t.Marker, StyleEight);
    }
    t.SecondMarker = ScaledIconMarker(point, IconDisabled, IconSizeFactor);
    if (!chooser) SetMarkerStyle(t.SecondMarker, StyleFive);
    t.SecondShown = false;
    ShowMarker(t.SecondMarker, false);
    if (restored) RestoreTarget(*restored, c.Params());
    if (!c.MouseLook()) ShowMarker(t.SecondShown ? t.SecondMarker : t.Marker, true);
}

void RecheckCleanLeaves(PlayerController& c) {
    bool clean = c.ClickClean();
    if (c.EnterInterfaceIfOver()) return;
    if (clean) {
        c.PopMode();
        c.TakeCleanClick();
    }
}

void DrawDefaultCursor(PlayerController& c) {
    c.SetCurrentCursor(c.DefaultCursor());
    c.DrawPicture(c.CurrentCursor(), c.CursorX(), c.CursorY());
}

void HidePointerInMouseLook(PlayerController& c) {
    if (c.MouseLook()) c.Host().HideSystemPointer();
}

void TraceBallisticPath(PlayerController& c, std::vector<Vector3>& points, const Vector3& launch,
                        const Vector3& velocity, const std::optional<Vector3>& target,
                        float gravity) {
    ControllerHost& host = c.Host();
    BuildTrajectory(
        points, launch, velocity, target, gravity, [&host](const Vector3& from, const Vector3& to) {
            TraceResult hit;
            return host.TraceSegment(from, to, BallisticMask, trace_mode::SceneObjects, hit)
                       ? std::optional<Vector3>(hit.Point)
                       : std::nullopt;
        });
}

ModeTable::ModeTable() {
    AddPointerModes(*this);
    AddSelectModes(*this);
    AddMoveMode(*this);
    AddFireModes(*this);
    AddExplosiveModes(*this);
    AddThrowModes(*this);
    AddStrikeModes(*this);
    AddInterfaceModes(*this);
    AddDragModes(*this);
    AddInteractModes(*this);
    AddHealModes(*this);
}

void ModeTable::Add(ControllerMode mode, std::unique_ptr<ModeHandler> handler) {
    m_Handlers[static_cast<std::size_t>(mode)] = std::move(handler);
}

ModeHandler& ModeTable::operator[](ControllerMode mode) {
    int index = static_cast<int>(mode);
    if (index < 0 || index >= ControllerModeCount) return m_NoMode;
    ModeHandler* handler = m_Handlers[static_cast<std::size_t>(index)].get();
    return handler ? *handler : m_NoMode;
}

const ModeHandler& ModeTable::operator[](ControllerMode mode) const {
    return const_cast<ModeTable&>(*this)[mode];
}

}  // namespace w9
