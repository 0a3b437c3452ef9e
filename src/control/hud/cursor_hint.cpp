// The hint beside the pointer on the tactical screen: the name of the order a click would give
// the main mercenary and how long it takes, and for a shot the burst, what is aimed at and the
// state of the target.
#include <algorithm>
#include <string>
#include <vector>

#include "ai/side_queries.h"
#include "control/controller/cursor_targets.h"
#include "control/controller/player_controller.h"
#include "control/controller_mode.h"
#include "control/hud/cursor_hint.h"
#include "control/hud/main_hud.h"
#include "control/hud/status_rules.h"
#include "control/player_input.h"
#include "core/base/data_format.h"
#include "core/base/installed.h"
#include "core/settings/game_complexity.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "items/body.h"
#include "items/item.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "physics/body_lists.h"
#include "physics/ground_object.h"
#include "platform/system/virtual_keys.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"

namespace w9 {

namespace {

constexpr int Font = 6;
constexpr int TimeText = 258;
constexpr int AimText = 251;
constexpr int WholeBodyText = 255;
constexpr int PointText = 254;
constexpr int AltText = 253;
constexpr int RangeText = 250;
constexpr int TargetText = 1021;
constexpr int ChanceText = 252;
constexpr int OutOfReachText = 1052;
constexpr int GroundObjectText = 257;
constexpr int SeenWholeBodyText = 1049;
constexpr int FirstBodyPartText = 443;  // the torso; the head, the arms and the legs follow
constexpr Argb LightGrey = 0xFFD2D2D2u;
constexpr Argb White = 0xFFFFFFFFu;
constexpr Argb Yellow = 0xFFFFFF00u;
constexpr Argb Red = 0xFFFF0000u;
constexpr Argb Shadow = 0xE0101008u;
constexpr float PointerClearance = 22.0f;  // layout pixels right of the pointer's hot spot

// Gathers the lines of a hint downward from the pointer, each below the one before, and queues
// them when it goes: right of the pointer, or left of it where the widest line would run past the
// window's right edge.
class HintWriter {
public:
    HintWriter(OverlayQueue& overlay, int pointerX, int y, int clearance)
        : m_Overlay(overlay), m_PointerX(pointerX), m_Clearance(clearance), m_Y(y) {}
    HintWriter(const HintWriter&) = delete;
    HintWriter& operator=(const HintWriter&) = delete;
    ~HintWriter() {
        int left = CursorHintLeft(m_PointerX, m_Clearance, m_Widest, ScreenWidth());
        for (const Piece& piece : m_Pieces) {
            // A dark copy a pixel down and right keeps the text readable on sand and sky alike.
            m_Overlay.QueueText(left + piece.X + 1, piece.Y + 1, piece.Text, Shadow, Font);
            m_Overlay.QueueText(left + piece.X, piece.Y, piece.Text, piece.Colour, Font);
        }
    }

    // Text that continues the current line.
    void Add(std::string_view text, Argb colour) {
        if (text.empty()) return;
        m_Pieces.push_back({m_Pen, m_Y, std::string(text), colour});
        m_Pen += GetTextWidth(text, Font);
        m_Widest = std::max(m_Widest, m_Pen);
        m_LineHeight = std::max(m_LineHeight, GetTextHeight(text, Font));
    }
    void EndLine() {
        if (m_Pen == 0) return;
        m_Y += m_LineHeight;
        m_Pen = 0;
        m_LineHeight = 0;
    }
    void Line(std::string_view text, Argb colour) {
        Add(text, colour);
        EndLine();
    }

private:
    struct Piece {
        int X;
        int Y;
        std::string Text;
        Argb Colour;
    };
    OverlayQueue& m_Overlay;
    int m_PointerX;
    int m_Clearance;
    int m_Y;
    int m_Pen = 0;
    int m_LineHeight = 0;
    int m_Widest = 0;
    std::vector<Piece> m_Pieces;
};

// The aimed part of the hint: none (a point) or the whole body of a character.
constexpr int NoBodyPart = -1;
constexpr int WholeBody = -2;

bool IsFireKind(int kind) {
    return kind == static_cast<int>(ActionKind::FireAt) ||
           kind == static_cast<int>(ActionKind::FireAtCharacter);
}

// The burst a shot of the trigger mode fires, as the hint tells it.
std::string BurstLine(const Monster& shooter) {
    TriggerMode mode = shooter.CursorBurstType;
    if (mode != TriggerMode::ShortBurst && mode != TriggerMode::TunedBurst) return {};
    const Item* held = shooter.ItemInHand();
    int rounds = held ? held->GetRounds() : 0;
    int length = shooter.FireTuningBurst < 1 ? rounds : shooter.FireTuningBurst;
    int spread = GetBurstLengthSpread(length, rounds, shooter);
    int low = std::max(1, length - spread);
    int high = std::min(rounds, std::max(1, length + spread));
    if (high <= low) {
        int count = high < low ? high : low;
        return FormatDataText(GetLocalString(BurstCountText(count)), count).Text;
    }
    return FormatDataText(GetLocalString(RangeText), low, high).Text;
}

// What the hint says of the part of the target aimed at: a part by its name, the whole body
// (against a character the shooter sees, when attacking) or a point on the ground.
int AimedPartText(ControllerMode mode, int bodyPart, const Monster& shooter,
                  const Monster* target) {
    if (mode == ControllerMode::Attack) {
        if (bodyPart >= 0 && bodyPart < BodyPartCount) return FirstBodyPartText + bodyPart;
        if (bodyPart == WholeBody && target && shooter.SeesCharacter(*target, false))
            return SeenWholeBodyText;
        return -1;
    }
    return bodyPart == WholeBody ? WholeBodyText : PointText;
}

// The chance to hit the target's body as the shooter would fire now, and whether the target
// stands beyond the weapon's reach.
struct ChanceShown {
    float Chance = 0;
    bool OutOfReach = false;
};
ChanceShown ChanceToHit(const Monster& shooter, const Monster& target) {
    float distance = VectorDistance(shooter.Position(), target.Position());
    ChanceShown shown;
    shown.Chance = HitChanceAt(shooter, target, shooter.CursorAimingType, distance);
    const Item* held = shooter.ItemInHand();
    float reach = held ? held->Type().Firing.MaxRange : 0;
    shown.OutOfReach = reach > 0 && distance > reach;
    return shown;
}

float DamageShare(const Monster& target) {
    const MonsterBody& body = target.Body();
    if (body.MaxHealth <= 0) return 1;
    return (body.MaxHealth - body.Health + body.PendingDamage()) / body.MaxHealth;
}

// The lines of a shot: its burst, what it aims at, and for a target the chance and its state.
void WriteShotLines(HintWriter& hint, ControllerMode mode, const Monster& shooter,
                    const Monster* target) {
    hint.Line(BurstLine(shooter), White);
    hint.Add(GetLocalString(AimText), White);
    // The order aims at a character's whole body, or at a point.
    int part = AimedPartText(mode, target ? WholeBody : NoBodyPart, shooter, target);
    if (part >= 0) hint.Add(GetLocalString(part), Yellow);
    hint.EndLine();
    if (IsKeyHeld(VirtualKey::Alt)) hint.Line(GetLocalString(AltText), White);
    const GameComplexity* complexity = Installed<GameComplexity>::Find();
    if (target && complexity && complexity->Flag(ComplexityFlag::ShowHitProbability)) {
        ChanceShown chance = ChanceToHit(shooter, *target);
        if (chance.OutOfReach) hint.Line(GetLocalString(OutOfReachText), LightGrey);
        hint.Add(GetLocalString(ChanceText), White);
        hint.Line(GetLocalString(HitChanceGradeText(chance.Chance)), Yellow);
    }
    if (target) {
        hint.Add(GetLocalString(TargetText), White);
        hint.Line(GetLocalString(DamageGradeText(DamageShare(*target))), Yellow);
    }
}

}  // namespace

int CursorHintLeft(int pointerX, int clearance, int width, int screenWidth) {
    int right = pointerX + clearance;
    if (right + width <= screenWidth) return right;
    return std::max(0, pointerX - clearance - width);
}

HintSource CursorHintSource(const PreviewFacts& preview, ControllerMode current, int cursorX,
                            int cursorY) {
    using M = ControllerMode;
    bool aiming = current == M::Attack || current == M::AimAtPoint || current == M::FireLine;
    if (preview.Mode == M::None) return aiming ? HintSource::Aim : HintSource::None;
    if (preview.Mode == current) return HintSource::Preview;
    // These modes end when the pointer leaves what they are about, so a preview made on it
    // still names the order; a shot's time, though, changes with the point aimed at.
    bool derived =
        current == M::Talk || current == M::Interact || current == M::PickUp ||
        (current == M::Attack && preview.CursorX == cursorX && preview.CursorY == cursorY);
    if (preview.Mode == M::Move && derived &&
        preview.ActionKind != static_cast<int>(ActionKind::Move))
        return HintSource::Preview;
    return aiming ? HintSource::Aim : HintSource::None;
}

void MainHud::DrawCursorHint() {
    PlayerController* controller = FindPlayerController();
    Monster* main = MainSelectedCharacter();
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    if (!controller || !main || !overlay) return;
    // While the mouse turns the camera the pointer is parked in the middle of the screen, and the
    // world under it sweeps past: a hint there would name no order a click could give.
    if (controller->MouseLook()) return;
    // The pointer as the controller drew it and made its orders for: the interface's copy lags
    // when the controller puts the pointer back (lifting the aim with Shift, a shot's jolt).
    const int pointerX = controller->CursorX(), pointerY = controller->CursorY();
    // Over the HUD a click works its controls, not an order.
    const ControllerMode mode = CurrentControllerMode();
    if (mode == ControllerMode::Interface || IsHudControlAt(pointerX, pointerY)) return;
    const OrderPreview& preview = controller->Preview();
    PreviewFacts facts{preview.Mode, preview.ActionKind, preview.CursorX, preview.CursorY};
    HintSource source = CursorHintSource(facts, mode, pointerX, pointerY);
    if (source == HintSource::None) return;

    HintWriter hint(*overlay, pointerX, pointerY,
                    static_cast<int>(PointerClearance * ScreenScaleX()));
    if (source == HintSource::Aim) {
        if (!main->IsHeldWeaponReady()) return;
        const Monster* target = nullptr;
        if (mode == ControllerMode::Attack) {
            MonsterId id = controller->Params().Target.Character;
            target = id ? FindMonsterById(id) : nullptr;
        }
        hint.Line(GetLocalString(ActionKindNameText(ActionKind::FireAt)), Red);
        WriteShotLines(hint, mode, *main, target);
        return;
    }

    int kind = preview.ActionKind;
    if (kind == static_cast<int>(ActionKind::Wait)) return;
    int text = kind == static_cast<int>(ActionKind::Move)
                   ? MoveNameText(main->CurrentPose(), static_cast<MoveMode>(preview.MoveClass))
                   : ActionKindNameText(static_cast<ActionKind>(kind));
    if (text < 0) return;
    if (kind == static_cast<int>(ActionKind::PickUp) && mode == ControllerMode::Interact) {
        // What lies under the pointer.
        const BodyLists* lists = FindBodyLists();
        const PhysicsBody* body =
            lists ? lists->GroundObjects.FindById(GroundObjectAt(pointerX, pointerY)) : nullptr;
        const Item* item = body && body->IsGroundObject()
                               ? static_cast<const GroundObject*>(body)->GetItem()
                               : nullptr;
        std::string line(GetLocalString(GroundObjectText));
        if (item) line += item->Type().Name;
        hint.Line(line, Yellow);
    } else {
        hint.Line(GetLocalString(text), preview.Colour);
    }
    if (kind == static_cast<int>(ActionKind::TalkTo) && mode == ControllerMode::Talk) {
        // Whom the talk is with.
        MonsterId other = NamedNonHostileCharacterAt(pointerX, pointerY);
        if (const Monster* partner = other ? FindMonsterById(other) : nullptr)
            hint.Line(partner->Name(), Yellow);
        return;
    }
    Monster* target =
        preview.PreviewTarget >= 0 ? FindMonsterById(MonsterId{preview.PreviewTarget}) : nullptr;
    if (IsFireKind(kind) && main->IsHeldWeaponReady()) WriteShotLines(hint, mode, *main, target);
    if (preview.Time > 0) {
        hint.Line(FormatDataText(GetLocalString(TimeText), preview.Time).Text, preview.Colour);
    }
}

}  // namespace w9
