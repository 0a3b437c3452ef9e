// What the controller's mode families share: the sizes and pictures of the markers they lay in
// the level, and the handling of the parameter groups that several modes use alike.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "control/controller/cursor_markers.h"
#include "control/controller/mode_handler.h"
#include "control/controller/player_controller.h"

namespace w9 {

namespace mode_marks {
inline constexpr float NotSet = 1000000.0f;
inline constexpr float SpotSize = 0.01125f;
inline constexpr float IconSizeFactor = 0.0375f;
inline constexpr float ThrowIconFactor = 0.0225f;
inline constexpr float GroundLift = 0.0375f;
inline constexpr float MaxAimOffset = 30.0f;
inline constexpr float OffLevelRaise = 0.02f;
inline constexpr float HealCrossRaise = 0.2625f;

inline constexpr int IconDisabled = 28;
inline constexpr int IconNoAmmo = 29;
inline constexpr int IconRedSpot = 30;
inline constexpr int IconGreenSpot = 31;
inline constexpr int IconThrow = 12;
inline constexpr int IconMine = 15;
inline constexpr int IconSnapAim = 11;
inline constexpr int IconPickUp = 24;
inline constexpr int IconHand = 25;

// Marker styles: the depth bias over the ground.
inline constexpr int StyleThree = 3;
inline constexpr int StyleFive = 5;
inline constexpr int StyleEight = 8;
}  // namespace mode_marks

// A picture of the markers or cursors; none while no texture cache is installed.
TextureResource* MarkerPicture(const char* name, bool colourKey = false);
EffectHandle IconMarker(const Vector3& at, int icon, float size);
EffectHandle ScaledIconMarker(const Vector3& at, int icon, float factor);

// The target group: a character or ground object and the markers over it. The markers are made
// anew on restore.
void SaveTarget(const ModeParams& params, ModeParams& out);
void RestoreTarget(const ModeParams& saved, ModeParams& params);
void RemoveTargetMarkers(ModeParams& params);

// The aim group: the markers of an aim point and the path of a throw or shot.
void SaveAim(const ModeParams& params, float aimOffset, ModeParams& out);
void RemoveAimMarkers(ModeParams& params);
void ShowAimMarkers(const ModeParams& params, bool shown);
// Whether the marker is one of the aim point's four, or of the path's two extra ones too.
bool IsAimMarker(const ModeAim& aim, EffectHandle marker, bool withExtras);

// A mode that lays the target group's markers: it takes them away when it is left, keeps the group
// in a save and answers for both markers, and of the two it shows the one it chose last (the
// second only where the mode shows it: a move that cannot be made, a choice that is refused).
class TargetModeBase : public ModeHandler {
public:
    void Leave(PlayerController& c) override { RemoveTargetMarkers(c.Params()); }
    void Save(const ModeParams& params, float, ModeParams& out) const override {
        SaveTarget(params, out);
    }
    bool UsesMarker(const ModeParams& params, EffectHandle marker) const override {
        return params.Target.Marker == marker || params.Target.SecondMarker == marker;
    }
    void ShowMarkers(PlayerController& c) override {
        const ModeTarget& t = c.Params().Target;
        ShowMarker(t.SecondShown ? t.SecondMarker : t.Marker, !c.MouseLook());
    }
};

// The line group of a tripwire or a dragged burst: its start at the cursor, raised.
void StartLine(PlayerController& c, const ModeParams* restored, float raise);
void SaveLine(const ModeParams& params, ModeParams& out);
void ForgetLine(ModeParams& params);

// The destination markers of the move mode, or the chooser's over a character: the marker and
// the sign that nothing can be done there.
void SetUpDestinationMarkers(PlayerController& c, const ModeParams* restored, float raise,
                             bool chooser);

// The re-check of the aiming modes: over the interface its mode is entered; a clean right click
// leads back out.
void RecheckCleanLeaves(PlayerController& c);

// The cursor's own picture, as the plain pointer modes draw it.
void DrawDefaultCursor(PlayerController& c);
// The plain pointer modes hide the system pointer while the mouse turns the camera.
void HidePointerInMouseLook(PlayerController& c);

// The ballistic path from the launch point, traced against the level and its models.
void TraceBallisticPath(PlayerController& c, std::vector<Vector3>& points, const Vector3& launch,
                        const Vector3& velocity, const std::optional<Vector3>& target,
                        float gravity);

// The tables of the families.
void AddPointerModes(ModeTable& table);
void AddSelectModes(ModeTable& table);
void AddMoveMode(ModeTable& table);
void AddFireModes(ModeTable& table);
void AddExplosiveModes(ModeTable& table);
void AddThrowModes(ModeTable& table);
void AddStrikeModes(ModeTable& table);
void AddInterfaceModes(ModeTable& table);
void AddDragModes(ModeTable& table);
void AddInteractModes(ModeTable& table);
void AddHealModes(ModeTable& table);

}  // namespace w9
