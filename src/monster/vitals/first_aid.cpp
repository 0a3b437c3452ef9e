// First aid: a carer with a medikit in hand closes a patient's wounds step by step, or brings a
// patient without wounds round; and a stimulant taken by its user.
#include <algorithm>

#include "ai/squad_ai.h"
#include "core/base/installed.h"
#include "core/settings/game_complexity.h"
#include "items/item.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/vitals/stimulant.h"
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

// A medicine's share of the patient's maximum energy comes back at once, up to three times the
// maximum; a patient lifted beyond it may be out of breath again.
void GiveMedicineEnergy(Monster& patient, float fraction) {
    MonsterBody& body = patient.Body();
    float energy = body.Energy + fraction * body.MaxEnergy;
    if (energy > MonsterBody::MaxEnergyFactor * body.MaxEnergy)
        patient.Remarks().OutOfBreathRemarked = false;
    body.ChangeEnergy(energy);
}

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
        if (medicine.EnergyFraction > 0) GiveMedicineEnergy(*patient, medicine.EnergyFraction);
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

bool IsUsableStimulant(const Item& item) {
    const ItemType& type = item.Type();
    return type.Kind == ItemKind::Other && type.Subtype == OtherSubtype::Medikit &&
           !type.Medicine.Medikit && item.GetCondition() > 0;
}

bool TakeStimulant(Monster& user, Item& item) {
    if (user.IsDead() || user.IsIncapacitated()) return false;
    ++item.UseCount;
    const MedicineData& medicine = item.Type().Medicine;
    if (medicine.EffectTime > 0) user.RestartAdrenalineFadeIn(medicine.EffectTime);
    if (medicine.EnergyFraction > 0) GiveMedicineEnergy(user, medicine.EnergyFraction);
    return true;
}

}  // namespace w9
