#include "monster/vitals/vitals.h"

#include "items/container.h"

namespace w9 {

MonsterVitals::MonsterVitals() = default;
MonsterVitals::~MonsterVitals() = default;

void MonsterVitals::SetInventory(std::unique_ptr<ItemContainer> inventory) {
    m_Inventory = std::move(inventory);
}

}  // namespace w9
