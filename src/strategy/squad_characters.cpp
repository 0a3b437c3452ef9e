// The members of the player's squads as the game's characters: their skills, strategic energy,
// sleep and health, and their sector entries.
#include <algorithm>

#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "monster/skills/skill_set.h"
#include "strategy/sector.h"
#include "strategy/strat_squad.h"

namespace w9 {

namespace {

constexpr float LeaveActionSeconds = 7.0f;
constexpr int WomanSex = 1;

Monster* Character(int member) { return FindMonsterById(MonsterId(member)); }

SectorActorEntry* Entry(int member) { return SectorActors().Find(MonsterId(member)); }

}  // namespace

float CharacterSquadMembers::Skill(int member, std::string_view skill) {
    Monster* character = Character(member);
    std::optional<w9::Skill> which = FindSkill(skill);
    return character && which ? static_cast<float>(character->Skills()[*which]) : 0.0f;
}

std::string CharacterSquadMembers::Name(int member) {
    Monster* character = Character(member);
    return character ? character->Name() : std::string();
}

bool CharacterSquadMembers::SecondModelKind(int member) {
    Monster* character = Character(member);
    return character && character->GetSex() == WomanSex;
}

bool CharacterSquadMembers::Asleep(int member) {
    Monster* character = Character(member);
    return character && character->Body().Sleeping;
}

void CharacterSquadMembers::SetAsleep(int member, bool asleep) {
    Monster* character = Character(member);
    if (!character) return;
    character->Body().Sleeping = asleep;
    if (asleep) character->CancelActions(CancelScope::All);
}

float CharacterSquadMembers::Energy(int member) {
    Monster* character = Character(member);
    return character ? character->Body().StrategicEnergy : 0.0f;
}

float CharacterSquadMembers::MaxEnergy(int member) {
    Monster* character = Character(member);
    return character ? character->Body().MaxEnergy : 0.0f;
}

void CharacterSquadMembers::SetEnergy(int member, float energy) {
    if (Monster* character = Character(member)) character->Body().StrategicEnergy = energy;
}

float CharacterSquadMembers::Health(int member) {
    Monster* character = Character(member);
    return character ? character->Body().Health : 0.0f;
}

float CharacterSquadMembers::MaxHealth(int member) {
    Monster* character = Character(member);
    return character ? character->Body().MaxHealth : 0.0f;
}

void CharacterSquadMembers::SetHealth(int member, float health) {
    Monster* character = Character(member);
    // The dead are not brought back by a rest on the road.
    if (character && !character->Body().Dead()) character->Body().Health = health;
}

void CharacterSquadMembers::WearByTravel(int member, float supplies, float hearingFade) {
    Monster* character = Character(member);
    if (!character) return;
    character->ResourceDecreaseDuringSleep += supplies;
    float& hearing = character->HearVisCam[0];
    hearing = std::max(0.0f, hearing - hearingFade);
}

void CharacterSquadMembers::StartLeaveAction(int member) {
    Monster* character = Character(member);
    if (!character) return;
    character->CancelActions(CancelScope::All);
    character->QueueLeaveSector(LeaveActionSeconds);
}

bool CharacterSquadMembers::LeftSector(int member) {
    const SectorActorEntry* entry = Entry(member);
    return !entry || entry->Left;
}

void CharacterSquadMembers::EnterSector(int member, int sector, const ExitPoint* exit) {
    if (SectorActorEntry* entry = Entry(member))
        entry->SetSector(sector, exit ? &exit->Corners : nullptr);
}

void CharacterSquadMembers::LeaveSector(int member) {
    if (SectorActorEntry* entry = Entry(member)) RemoveFromSector(*entry, true);
}

}  // namespace w9
