// First aid: a carer with a medikit in hand closes a patient's wounds step by step, or brings a
// patient without wounds round.
#include <algorithm>

#include "ai/squad_ai.h"
#include "core/base/installed.h"
#include "core/settings/game_complexity.h"
#include "items/item.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/match/treatments.h"

namespace w9 {
namespace {

// Farther than this from both the patient's feet and eyes the care stops.
constexpr float CareReach = 1.5f;
// A patient brought round without wounds is still weak and dazed.
constexpr float BroughtRoundEnergy = -0.3f;
constexpr float BroughtRoundStun = 30.0f;
constexpr float SelfCareShare = 0.25f;
constexpr float CareSkillGain = 4.5f;
// Under the gentle difficulty option a mercenary brought round keeps at least this energy and
// is then healed up to full health, at a quarter of the rate of closing wounds.
constexpr int GentleRevivalFlag = 3;
constexpr float GentleRevivalEnergy = 0.1f;
constexpr float GentleHealShare = 0.25f;

bool GentleRevival() {
    const GameComplexity* complexity = Installed<GameComplexity>::Find();
    return complexity && complexity->Flag(GentleRevivalFlag);
}

}  // namespace

bool MonsterOrders::TreatCharacter(MonsterId& slot, float slice, bool firstCall) {
    Monster& self = SelfOf(*this);
    Monster* patient = slot ? FindMonsterById(slot, true) : nullptr;
    if (!slot) return true;
    auto end = [&slot]() {
        slot = MonsterId{};
        return true;
    };
    if (!patient || patient->IsDead() || !self.HoldsUsableMedikit(false)) return end();
    const Item* medikit = self.ItemInHand();
    if (Length(patient->Position() - self.Position()) > CareReach &&
        Length(patient->GetEyePoint() - self.Position()) > CareReach)
        return end();
    // Knives stuck in the carer come out whenever it works on someone.
    self.ReleaseStuckKnives();
    const MedicineData& medicine = medikit->Type().Medicine;
    MonsterBody& body = patient->Body();
    if (firstCall) {
        if (!self.HoldsUsableMedikit(true)) return end();
        ++self.ItemInHand()->UseCount;
        CountTreatment(patient->Id());
        if (medicine.EffectTime > 0) patient->RestartAdrenalineFadeIn(medicine.EffectTime);
        if (medicine.EnergyFraction > 0) {
            float energy = body.Energy + medicine.EnergyFraction * body.MaxEnergy;
            if (energy > MonsterBody::MaxEnergyFactor * body.MaxEnergy)
                patient->Remarks().OutOfBreathRemarked = false;
            body.ChangeEnergy(energy);
        }
        if (medicine.StopsBleeding ||
            (medicine.Heal > 0 && !SideHasEnemiesPresent(self.SideIndex()))) {
            body.LegsWounded = body.LeftArmWounded = body.RightArmWounded = body.HeadWounded =
                false;
        }
    }
    float rate = self.Skills().GetHealingRate(slice) * medicine.Heal;
    if (body.Wounds.empty()) {
        bool gentle = GentleRevival() && self.IsLocalSide();
        if (patient->IsIncapacitated()) {
            patient->CancelActions(CancelScope::KeepUncancellable);
            patient->LowerWeapon(true);
            if (gentle) {
                if (body.Energy < GentleRevivalEnergy) body.ChangeEnergy(GentleRevivalEnergy);
            } else {
                body.ChangeEnergy(BroughtRoundEnergy * body.MaxEnergy);
                patient->Stun(BroughtRoundStun, false);
            }
        }
        if (!gentle) return true;
        body.Health = std::min(body.Health + rate * GentleHealShare, body.MaxHealth);
        return body.Health >= body.MaxHealth;
    }
    if (medicine.Heal <= 0) return end();
    float budget = patient == &self ? rate * SelfCareShare : rate;
    for (Wound& wound : body.Wounds) {
        float need = wound.Damage + wound.Bleeding;
        if (budget >= need) {
            wound.Damage = wound.Bleeding = 0;
            budget -= need;
            continue;
        }
        wound.Bleeding -= budget;
        if (wound.Bleeding < 0) {
            wound.Damage += wound.Bleeding;
            wound.Bleeding = 0;
        }
        self.GainSkill(Skill::MED, slice * CareSkillGain);
        return false;
    }
    std::erase_if(body.Wounds, [](const Wound& wound) { return wound.Empty(); });
    return true;
}

}  // namespace w9
