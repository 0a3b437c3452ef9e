// The hint beside the pointer on the tactical screen: the name of the order a click would give
// the main mercenary and how long it takes, and for a shot the burst, what is aimed at and the
// state of the target.
#include <algorithm>
#include <string>

#include "control/controller/player_controller.h"
#include "control/controller_mode.h"
#include "control/hud/main_hud.h"
#include "control/hud/status_rules.h"
#include "control/player_input.h"
#include "core/base/data_format.h"
#include "core/base/installed.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "items/item.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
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
constexpr Argb White = 0xFFFFFFFFu;
constexpr Argb Yellow = 0xFFFFFF00u;
constexpr float PointerClearance = 22.0f;  // layout pixels right of the pointer's hot spot

// Writes the lines of a hint downward from a point, each below the one before.
class HintWriter {
public:
    HintWriter(OverlayQueue& overlay, int x, int y) : m_Overlay(overlay), m_X(x), m_Y(y) {}

    // Text that continues the current line.
    void Add(std::string_view text, Argb colour) {
        if (text.empty()) return;
        m_Overlay.QueueText(m_X + m_Pen, m_Y, text, colour, Font);
        m_Pen += GetTextWidth(text, Font);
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
    OverlayQueue& m_Overlay;
    int m_X;
    int m_Y;
    int m_Pen = 0;
    int m_LineHeight = 0;
};

bool IsFireKind(int kind) {
    return kind == static_cast<int>(ActionKind::FireAt) ||
           kind == static_cast<int>(ActionKind::FireAtCharacter);
}

// The burst a shot of the trigger mode fires, as the hint tells it.
std::string BurstLine(const Monster& shooter) {
    int mode = shooter.CursorBurstType;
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

float DamageShare(const Monster& target) {
    const MonsterBody& body = target.Body();
    if (body.MaxHealth <= 0) return 1;
    return (body.MaxHealth - body.Health + body.PendingDamage()) / body.MaxHealth;
}

}  // namespace

void MainHud::DrawCursorHint() {
    PlayerController* controller = FindPlayerController();
    Monster* main = MainSelectedCharacter();
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    if (!controller || !main || !overlay) return;
    const OrderPreview& preview = controller->Preview();
    if (preview.Mode == ControllerMode::None || preview.Mode == ControllerMode::Interface) return;
    // Over the HUD a click works its controls, not an order.
    if (CurrentControllerMode() == ControllerMode::Interface ||
        IsHudControlAt(PointerX(), PointerY()))
        return;
    int kind = preview.ActionKind;
    if (kind == static_cast<int>(ActionKind::Wait)) return;
    int text = kind == static_cast<int>(ActionKind::Move)
                   ? MoveNameText(main->CurrentPose(), static_cast<MoveMode>(preview.MoveClass))
                   : ActionKindNameText(static_cast<ActionKind>(kind));
    if (text < 0) return;

    int x = PointerX() + static_cast<int>(PointerClearance * ScreenScaleX());
    int y = PointerY();
    HintWriter hint(*overlay, x, y);
    hint.Line(GetLocalString(text), preview.Colour);
    Monster* target =
        preview.PreviewTarget >= 0 ? FindMonsterById(MonsterId{preview.PreviewTarget}) : nullptr;
    if (IsFireKind(kind) && main->IsHeldWeaponReady()) {
        hint.Line(BurstLine(*main), White);
        hint.Add(GetLocalString(AimText), White);
        hint.Line(GetLocalString(target ? WholeBodyText : PointText), Yellow);
        if (IsKeyHeld(VirtualKey::Alt)) hint.Line(GetLocalString(AltText), White);
        if (target) {
            hint.Add(GetLocalString(TargetText), White);
            hint.Line(GetLocalString(DamageGradeText(DamageShare(*target))), Yellow);
        }
    }
    if (preview.Time > 0) {
        hint.Line(FormatDataText(GetLocalString(TimeText), preview.Time).Text, preview.Colour);
    }
}

}  // namespace w9
