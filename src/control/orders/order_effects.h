// What a player's order does besides queueing the character's actions: what the character says,
// where the camera looks, the mode the controller goes to, the target marked, a charge set off, a
// talk opened. The orders hand each effect to an OrderEffects: a click's applies it at once, in
// the order the order gives them; the order preview, which reads only the queue, keeps them in a
// list and applies none.
#pragma once

#include <variant>
#include <vector>

#include "control/controller_mode.h"
#include "core/math/vector.h"
#include "monster/display/camera_views.h"
#include "monster/orders/order_remarks.h"

namespace w9 {

class Item;
class Monster;
class PlayerController;

namespace order_effect {

// The character confirms the order toward the point now and then.
struct Confirm {
    OrderRemark Kind;
    Monster* Speaker;
    Vector3 Point;
};
// The character says that it cannot do it.
struct Refuse {
    OrderRemark Kind;
    Monster* Speaker;
};
// The camera's remembered sight of the character turns to the point.
struct Sight {
    Monster* Character;
    Vector3 Point;
    RememberedViewKind Kind;
};
// What the target holds is marked for a moment.
struct Highlight {
    Monster* Target;
};
// The tutorial says a word once the character's last queued action is done.
struct TutorialWord {
    Monster* Character;
    const char* Text;
};
// The character's running action graph stops, is held while the order is given, or takes up
// again after the order's actions when it was held.
struct StopGraph {
    Monster* Character;
};
struct HoldGraph {
    Monster* Character;
};
struct ResumeGraph {
    Monster* Character;
};
// The controller changes its mode, or goes back to the one before.
struct ChangeMode {
    ControllerMode Mode;
};
struct PopMode {};
// The charges linked to the detonator go off.
struct Detonate {
    const Item* Detonator;
};
// The character walks up to the partner and the talk opens.
struct Talk {
    Monster* Character;
    Monster* Partner;
    int Turns;  // that the two take toward each other first
};
// The target's squad learns that the attacker goes for it hand to hand.
struct AlertMelee {
    Monster* Target;
    Monster* Attacker;
};

}  // namespace order_effect

using OrderEffect =
    std::variant<order_effect::Confirm, order_effect::Refuse, order_effect::Sight,
                 order_effect::Highlight, order_effect::TutorialWord, order_effect::StopGraph,
                 order_effect::HoldGraph, order_effect::ResumeGraph, order_effect::ChangeMode,
                 order_effect::PopMode, order_effect::Detonate, order_effect::Talk,
                 order_effect::AlertMelee>;

// The characters named in the effects live at least until the order returns.
class OrderEffects {
public:
    virtual ~OrderEffects() = default;
    virtual void Add(OrderEffect effect) = 0;
};

// The effects of a click, applied as they come.
class ClickEffects final : public OrderEffects {
public:
    explicit ClickEffects(PlayerController& controller) : m_Controller(controller) {}
    void Add(OrderEffect effect) override;

private:
    PlayerController& m_Controller;
    std::vector<Monster*> m_Held;  // whose action graphs this click holds
};

// The effects of an order tried out: listed, never applied.
class TrialEffects final : public OrderEffects {
public:
    void Add(OrderEffect effect) override { m_Effects.push_back(std::move(effect)); }
    const std::vector<OrderEffect>& Effects() const { return m_Effects; }

private:
    std::vector<OrderEffect> m_Effects;
};

}  // namespace w9
