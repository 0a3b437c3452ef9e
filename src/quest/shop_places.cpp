// A shop place of the level opens the shop of its name for the visitor who walked in.
#include "control/inventory/shop_window.h"
#include "quest/key_places.h"

namespace w9 {

void OpenShopOfPlace(const KeyPlace& place, const Vector3&) { OpenShop(place.Name, ""); }

}  // namespace w9
