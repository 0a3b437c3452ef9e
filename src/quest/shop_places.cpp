// A shop place of the level opens the shop of its name for the visitor who walked in.
#include "control/inventory/shop_window.h"
#include "monster/monster_registry.h"
#include "quest/key_places.h"

namespace w9 {

void OpenShopOfPlace(const KeyPlace& place, const KeyPlaceVisitor& visitor) {
    OpenShop(place.Name, "", FindMonsterById(visitor.Id));
}

}  // namespace w9
