#include "control/orders/order_effects.h"

#include <algorithm>

#include "control/controller/player_controller.h"
#include "control/orders/order_targets.h"
#include "items/item.h"
#include "monster/monster.h"
#include "scene/effects/placed_mines.h"

namespace w9 {
namespace {

// Seconds that a character fired at keeps what it holds marked.
constexpr float TargetHighlightTime = 0.6f;

}  // namespace

void ClickEffects::Add(OrderEffect effect) {
    namespace e = order_effect;
    std::visit(
        [this](auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, e::Confirm>) {
                SayOrderConfirmation(x.Kind, *x.Speaker, x.Point);
            } else if constexpr (std::is_same_v<T, e::Refuse>) {
                SayImpossibleToPerform(x.Kind, *x.Speaker);
            } else if constexpr (std::is_same_v<T, e::Sight>) {
                x.Character->UpdateCameraSight(x.Point, x.Kind);
            } else if constexpr (std::is_same_v<T, e::Highlight>) {
                x.Target->HighlightTimer = TargetHighlightTime;
            } else if constexpr (std::is_same_v<T, e::TutorialWord>) {
                const ActionNode* last = x.Character->GetLastAction();
                if (!last) return;
                ActionList list;
                list.push_back(
                    ActionNode{action::Speak{x.Text}, last->Origin, last->Destination, 0});
                x.Character->EnqueueActions(std::move(list));
            } else if constexpr (std::is_same_v<T, e::StopGraph>) {
                StopRunningGraph(*x.Character);
            } else if constexpr (std::is_same_v<T, e::HoldGraph>) {
                if (SuspendRunningGraph(*x.Character)) m_Held.push_back(x.Character);
            } else if constexpr (std::is_same_v<T, e::ResumeGraph>) {
                auto held = std::find(m_Held.begin(), m_Held.end(), x.Character);
                if (held == m_Held.end()) return;
                m_Held.erase(held);
                ResumeSuspendedGraph(*x.Character, true);
            } else if constexpr (std::is_same_v<T, e::ChangeMode>) {
                m_Controller.ChangeMode(x.Mode);
            } else if constexpr (std::is_same_v<T, e::PopMode>) {
                m_Controller.PopMode();
            } else if constexpr (std::is_same_v<T, e::Detonate>) {
                DetonateLinkedCharges(*x.Detonator);
            } else if constexpr (std::is_same_v<T, e::Talk>) {
                x.Character->QueueTalkTo(x.Partner, true, 0, x.Turns);
            } else if constexpr (std::is_same_v<T, e::AlertMelee>) {
                x.Target->AlertMeleeTarget(*x.Attacker);
            }
        },
        effect);
}

}  // namespace w9
