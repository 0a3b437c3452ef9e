#include "monster/vitals/vitals.h"

#include "items/container.h"
#include "monster/facet.h"
#include "monster/monster.h"

namespace w9 {

MonsterVitals::MonsterVitals() = default;
MonsterVitals::~MonsterVitals() = default;

void MonsterVitals::SetInventory(std::unique_ptr<ItemContainer> inventory) {
    m_Inventory = std::move(inventory);
}

float MonsterVitals::EnergyRate(int action, MoveMode mode, Pose pose) const {
    Monster& self = const_cast<Monster&>(SelfOf(*this));
    float load = self.Skills().GetLoadFactor(0, CharacterMass);
    return ActionEnergyCost(load, m_Body.MaxEnergy, action, int(mode), int(PoseClass(int(pose))),
                            false);
}

bool MonsterVitals::CannotWalk() const { return m_Body.LegsWounded || m_Body.Energy <= 0; }

float MonsterVitals::BreathCost() const {
    const Monster& self = SelfOf(*this);
    return EnergyRate(0, self.CurWalkType(), self.CurrentPose());
}

}  // namespace w9
