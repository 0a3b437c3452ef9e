#include "monster/orders/order_remarks.h"

#include "core/math/random.h"
#include "monster/monster.h"

namespace w9 {
namespace {

constexpr std::string_view ConfirmsPhrase = "Confirms Order ";
constexpr std::string_view ImpossiblePhrase = "Impossible to perform ";
// A move this close is not worth a word.
constexpr float QuietMoveReach = 5.0f;

}  // namespace

float ConfirmationChance(OrderRemark kind, float distance) {
    switch (kind) {
        case OrderRemark::Move: return distance <= QuietMoveReach ? 0.0f : 0.5f;
        case OrderRemark::Melee: return 0.2f;
        case OrderRemark::Use: return 0.3f;
        case OrderRemark::Launcher: return 0.5f;
        default: return 0.4f;
    }
}

void SayOrderConfirmation(OrderRemark kind, Monster& character, const Vector3& target) {
    character.LastOrder = int(kind);
    float chance = ConfirmationChance(kind, VectorDistance(character.Position(), target));
    // Said where the order was given, so it draws from the sounds' generator, not the game's.
    if (SoundRandom().Unit() < chance) character.SayPhrase(ConfirmsPhrase);
}

void SayImpossibleToPerform(OrderRemark kind, Monster& character) {
    character.LastOrder = int(kind);
    character.SayPhrase(ImpossiblePhrase);
}

}  // namespace w9
