#include "monster/vitals/vitals.h"

#include "core/base/installed.h"
#include "core/settings/game_complexity.h"
#include "items/container.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "physics/ground_object.h"
#include "scene/effects/blood.h"
#include "strategy/strat_squad.h"

namespace w9 {
namespace {

// A blast shock above this share of the health, or a health this low, leaves the character
// shaken.
constexpr float BlastShockLimit = 0.15f;
constexpr float ShockedHealth = 10.0f;

}  // namespace

MonsterVitals::MonsterVitals() = default;
MonsterVitals::~MonsterVitals() = default;

void MonsterVitals::SetInventory(std::unique_ptr<ItemContainer> inventory) {
    m_Inventory = std::move(inventory);
}

float MonsterVitals::EnergyRate(int action, MoveMode mode, Pose pose) const {
    Monster& self = const_cast<Monster&>(SelfOf(*this));
    float carried = m_Inventory ? float(m_Inventory->GetWeight()) : 0;
    float load = self.Skills().GetLoadFactor(carried, CharacterMass);
    const GameComplexity* complexity = Installed<GameComplexity>::Find();
    bool easy = complexity && complexity->Flag(ComplexityFlag::QuarterEnergyForOwnSide) &&
                self.IsLocalSide();
    return ActionEnergyCost(load, m_Body.MaxEnergy, action, int(mode), int(PoseClass(int(pose))),
                            easy);
}

void MonsterVitals::UpdateBody(float step) { m_Body.Recover(step); }

void MonsterVitals::UpdateStatusEffects(float step) {
    Monster& self = SelfOf(*this);
    if (m_Body.Dead()) return;
    BodyUpdate update = m_Body.UpdateWounds(step);
    if (EffectWorld* world = CurrentEffectWorld()) {
        Vector3 wound = self.Position();
        wound.Y += self.CollisionBox().Centre().Y;
        for (int i = 0; i < update.BloodDrops; ++i)
            SpawnBlood(*world, 1.0f, wound, {0, -1, 0}, m_Body.MaxHealth, -1.0f);
    }
    if (update.Died && !m_DeathRequested)
        RequestDeath(FindMonsterById(MonsterId(update.Killer), true), 0);
}

bool MonsterVitals::IsBlastShocked() const {
    return SelfOf(*this).BlastShock > BlastShockLimit || m_Body.Health <= ShockedHealth;
}

bool MonsterVitals::TryWakeUp() {
    // A squad of the player on the map wakes as one; anybody else wakes when rested enough.
    if (StratSquad* squad = FindStratSquadOf(SelfOf(*this).Id().Value)) {
        squad->EndSleeping();
    } else if (m_Body.CanWake()) {
        m_Body.Sleeping = false;
    }
    return !m_Body.Sleeping;
}

float MonsterVitals::ArmCondition() const {
    // Each arm serves one half; a wound to it takes that half away.
    float condition = 1;
    if (m_Body.LeftArmWounded) condition -= 0.5f;
    if (m_Body.RightArmWounded) condition -= 0.5f;
    return condition;
}

float MonsterVitals::Steadiness() const {
    return 1 - std::clamp(m_Adrenaline[0], 0.0f, AdrenalineLimit) / AdrenalineLimit;
}

bool MonsterVitals::CannotWalk() const { return m_Body.LegsWounded || m_Body.Energy <= 0; }

float MonsterVitals::BreathCost() const {
    const Monster& self = SelfOf(*this);
    return EnergyRate(0, self.CurWalkType(), self.CurrentPose());
}

}  // namespace w9
