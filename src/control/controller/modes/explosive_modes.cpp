// Mines and detonators: an unarmed mine in hand is placed at the point under the cursor, a
// tripwire's string is dragged from it, a detonator in hand sets charges off.
#include "control/controller/cursor_targets.h"
#include "control/controller/modes/mode_parts.h"
#include "control/orders/order_effects.h"
#include "control/orders/player_orders.h"

namespace w9 {
namespace {

using M = ControllerMode;
using namespace mode_marks;

constexpr float StringMineRaise = 0.25f;
constexpr float LineWidth = 0.3f;
constexpr std::uint32_t LineColour = 0xA0FF0000;

class PlaceMineMode : public ModeHandler {
public:
    void Enter(PlayerController& c, const ModeParams*) override {
        c.Host().HideSystemPointer();
        c.SetCursorHidden(true);
        ModeAim& a = c.Params().Aim;
        Vector3 aim = c.GetCursorWorldPoint(MainWeaponHeight());
        a.SpotMarker = IconMarker(c.GetGroundPointBelow(aim, GroundLift), IconRedSpot, SpotSize);
        a.AimMarker = ScaledIconMarker(aim, IconMine, IconSizeFactor);
    }
    void Leave(PlayerController& c) override {
        RemoveMarker(c.Params().Aim.AimMarker);
        RemoveMarker(c.Params().Aim.SpotMarker);
    }
    void Frame(PlayerController& c, const ModeFrame& frame) override {
        if (!MainHeldItem().UnarmedMine) {
            c.PopUnlessForced(frame);
            return;
        }
        ModeAim& a = c.Params().Aim;
        Vector3 point = c.GetCursorWorldPoint(MainWeaponHeight());
        MoveMarker(a.SpotMarker, c.GetGroundPointBelow(point, GroundLift));
        MoveMarker(a.AimMarker, point);
        if (!c.Host().InsideLevel(point)) c.PushOffLevel(frame);
    }
    void Press(PlayerController& c) override {
        if (MainHeldItem().StringMine) c.ChangeMode(M::StringMine);
    }
    void Click(PlayerController& c, ClickKind kind) override {
        if (kind == ClickKind::Left) OrderPlaceMine(c);
    }
    void Recheck(PlayerController& c) override { RecheckCleanLeaves(c); }
    void PreviewClick(PlayerController& c, OrderEffects& effects) override {
        OrderPlaceMine(c, effects);
    }
    void Save(const ModeParams& params, float aimOffset, ModeParams& out) const override {
        SaveAim(params, aimOffset, out);
    }
    bool UsesMarker(const ModeParams& params, EffectHandle marker) const override {
        return params.Aim.AimMarker == marker || params.Aim.SpotMarker == marker;
    }
    void ShowMarkers(PlayerController& c) override {
        ShowMarker(c.Params().Aim.AimMarker, !c.MouseLook());
        ShowMarker(c.Params().Aim.SpotMarker, !c.MouseLook());
    }
    bool ZoomsCamera() const override { return true; }
};

// A tripwire's string, as long as the mine's string at most.
class StringMineMode : public ModeHandler {
public:
    void Enter(PlayerController& c, const ModeParams* restored) override {
        StartLine(c, restored, StringMineRaise);
    }
    void Leave(PlayerController& c) override { ForgetLine(c.Params()); }
    void Frame(PlayerController& c, const ModeFrame& frame) override {
        HeldItemFacts held = MainHeldItem();
        ModeLine& line = c.Params().Line;
        if (!held.StringMine || !line.LineStart) {
            c.PopUnlessForced(frame);
            return;
        }
        Vector3 point = c.GetCursorWorldPoint(StringMineRaise);
        Vector3 along = point - *line.LineStart;
        float length = Length(along);
        if (length > held.StringLength && length > 0)
            point = *line.LineStart + along * (held.StringLength / length);
        c.GetGroundPointBelow(point);
        if (!c.MouseLook()) DrawWorldLine(*line.LineStart, point, LineWidth, LineColour);
    }
    void Click(PlayerController& c, ClickKind kind) override {
        if (kind != ClickKind::Left) return;
        OrderPlaceMine(c);
        c.PopMode();
    }
    void PreviewClick(PlayerController& c, OrderEffects& effects) override {
        OrderPlaceMine(c, effects);
    }
    void Save(const ModeParams& params, float, ModeParams& out) const override {
        SaveLine(params, out);
    }
};

class DetonatorMode : public ModeHandler {
public:
    void Enter(PlayerController& c, const ModeParams*) override {
        c.Host().HideSystemPointer();
        c.SetCursorHidden(false);
        c.Params().Control = nullptr;
        c.Params().OptionsCursor =
            CursorPicture{MarkerPicture("bmp\\NewController\\Options.w9b", true), 0, 0};
        c.SetCurrentCursor(*c.Params().OptionsCursor);
    }
    void Leave(PlayerController& c) override {
        c.Params().OptionsCursor.reset();
        c.SetCurrentCursor(c.DefaultCursor());
    }
    void Frame(PlayerController& c, const ModeFrame& frame) override {
        if (MainCharacter() && !MainHeldItem().Detonator) c.PopUnlessForced(frame);
    }
    void Click(PlayerController& c, ClickKind kind) override {
        if (kind == ClickKind::Left) UseDetonator(c);
    }
    void Recheck(PlayerController& c) override { RecheckCleanLeaves(c); }
    void PreviewClick(PlayerController& c, OrderEffects& effects) override {
        UseDetonator(c, effects);
    }
    void DrawCursor(PlayerController& c, float) override {
        c.Host().HideSystemPointer();
        c.DrawPicture(c.CurrentCursor(), c.CursorX(), c.CursorY());
    }
    void Save(const ModeParams& params, float, ModeParams& out) const override {
        out.OptionsCursor = params.OptionsCursor;
    }
    bool ZoomsCamera() const override { return true; }
};

}  // namespace

void AddExplosiveModes(ModeTable& table) {
    table.Add<PlaceMineMode>(M::PlaceMine);
    table.Add<StringMineMode>(M::StringMine);
    table.Add<DetonatorMode>(M::Detonator);
}

}  // namespace w9
