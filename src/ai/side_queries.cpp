#include "ai/side_queries.h"

#include <algorithm>

#include "ai/ai_group.h"
#include "ai/squad_ai.h"
#include "ai/squad_ai_state.h"
#include "core/base/installed.h"
#include "core/settings/game_complexity.h"
#include "items/container.h"
#include "items/hit_chance.h"
#include "items/item.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "world/game_mode.h"

namespace w9 {

namespace {
constexpr float NoDistance = 1000000.0f;

bool IsAble(const Monster& character) {
    return !character.IsDead() && !character.IsIncapacitated();
}
}  // namespace

std::vector<MonsterId> SideMemberIds(int side) {
    std::vector<MonsterId> ids;
    MonsterRegistry* registry = Characters();
    if (!registry) return ids;
    // Walked often, for every pair of sides and members: without a copy of the ids, and made
    // room for at once.
    ids.reserve(registry->Count());
    for (const Monster* character : registry->InOrder())
        if (character->SideIndex() == side) ids.push_back(character->Id());
    return ids;
}

bool SideHasMembers(int side) {
    MonsterRegistry* registry = Characters();
    if (!registry) return false;
    for (const Monster* character : registry->InOrder())
        if (character->SideIndex() == side) return true;
    return false;
}

bool AnyHostileSidesPresent() {
    int count = SideCount();
    for (int a = 0; a < count; ++a)
        for (int b = 0; b < count; ++b)
            if (SideRelation(a, b) == Relation::Enemy && SideHasMembers(b)) return true;
    return false;
}

bool SideHasEnemiesPresent(int side) {
    int count = SideCount();
    if (side < 0 || side >= count) return false;
    for (int b = 0; b < count; ++b)
        if (SideRelation(side, b) == Relation::Enemy && SideHasMembers(b)) return true;
    return false;
}

bool LocalSideHasEnemiesPresent() { return SideHasEnemiesPresent(LocalSideIndex()); }

float NearestEnemyDistanceSq(const Monster& character) {
    float best = NoDistance;
    int count = SideCount();
    if (count < 1 || !character.HasSide()) return best;
    MonsterRegistry* registry = Characters();
    if (!registry) return best;
    for (const Monster* other : registry->InOrder()) {
        if (!other->HasSide() || other->SideIndex() >= count) continue;
        if (SideRelation(character.SideIndex(), other->SideIndex()) != Relation::Enemy) continue;
        best = std::min(best, LengthSquared(other->Position() - character.Position()));
    }
    return best;
}

float NearestPlayerMemberDistanceSq(const Monster& character) {
    if (HoldsSniperWeapon(character) || HoldsMachinegunWeapon(character)) return NoDistance;
    float best = NoDistance;
    int place = character.GetPlaceIndex(true);
    for (MonsterId id : SideMemberIds(LocalSideIndex())) {
        Monster* member = FindMonsterById(id, true);
        if (!member) continue;
        if (place != -1 && (member->GetPlaceIndex(true) != place ||
                            member->GetPlaceSubIndex() != character.GetPlaceSubIndex()))
            continue;
        if (character.Position().Y - member->Position().Y >= 4) continue;
        best = std::min(best, LengthSquared(member->Position() - character.Position()));
    }
    return best;
}

bool IsEnemyCloseOrUnarmed(const Monster& character) {
    bool result = true;
    int count = SideCount();
    if (!character.HasSide()) return result;
    for (int side = 0; side < count; ++side) {
        if (SideRelation(character.SideIndex(), side) != Relation::Enemy) continue;
        for (MonsterId id : SideMemberIds(side)) {
            Monster* member = FindMonsterById(id, true);
            if (!member) continue;
            if (result && member->IsHeldWeaponReady()) result = false;
            if (LengthSquared(member->Position() - character.Position()) < 4) return true;
        }
    }
    return result;
}

bool IsOutOfContact(const Monster& member, const MemberList& targets) {
    int local = LocalSideIndex();
    if (!member.HasSide() || local < 0 || local >= SideCount() ||
        SideRelation(member.SideIndex(), local) != Relation::Friend)
        return false;
    for (const GroupMember& target : targets) {
        Monster* character = target.Find();
        if (!character) continue;
        if (member.SeesCharacter(*character)) return false;
        if (LengthSquared(character->Position() - member.Position()) < 625) return false;
    }
    return true;
}

int CountCorpsesNear(const Vector3& point) {
    MonsterRegistry* registry = Characters();
    if (!registry) return 0;
    int count = 0;
    for (MonsterId id : registry->Ids())
        if (Monster* dead = registry->Find(id);
            dead && dead->IsDead() && LengthSquared(dead->Position() - point) < 9)
            ++count;
    return count;
}

bool IsMostlyInsideAreas(const MemberList& members) {
    int able = 0;
    int inside = 0;
    for (const GroupMember& member : members) {
        Monster* character = member.Find();
        if (!character || character->IsIncapacitated()) continue;
        ++able;
        // The open ground is a level piece too: only a piece of a building puts one inside.
        if (character->GetPlaceIndex(true) != -1 && character->ZoneIndex() != -1) ++inside;
    }
    return 2 * inside > able;
}

void ResetTimerIfMemberIdle(const MemberList& members, float& timer) {
    for (const GroupMember& member : members) {
        Monster* character = member.Find();
        if (!character || character->HasActions() || !IsAble(*character)) continue;
        timer = 0;
        return;
    }
}

WeaponClass HeldWeaponClass(const Monster& character) {
    const ItemType* weapon = character.GetHeldWeaponType();
    return weapon ? weapon->Firing.Class : WeaponClass::None;
}

bool HoldsSniperWeapon(const Monster& character) {
    return HeldWeaponClass(character) == WeaponClass::Sniper;
}

bool HoldsMachinegunWeapon(const Monster& character) {
    return HeldWeaponClass(character) == WeaponClass::MachineGun;
}

float HitChanceAt(const Monster& shooter, const Monster& target, FireMode aimMode, float distance) {
    float chance =
        ComputeHitChanceWithRange(shooter, nullptr, aimMode, &target, distance, 1).Chance;
    TargetPose pose = target.CurrentPose() == Pose::Lay   ? TargetPose::Lie
                      : target.CurrentPose() == Pose::Sit ? TargetPose::Sit
                                                          : TargetPose::Stand;
    return AdjustHitChanceForPose(chance, int(BodyPart::Torso), pose);
}

FireMode BestSingleAimMode(const Monster& character) {
    return character.IsFireModeAvailable(FireMode::AimOptFire, TriggerMode::Single)
               ? FireMode::AimOptFire
               : FireMode::AimFire;
}

bool CanHitWithChance(const Monster& target, const Monster& shooter, float threshold) {
    return HitChanceAt(shooter, target, FireMode::RoughFire,
                       Length(target.Position() - shooter.Position())) >= threshold;
}

bool IsPointUnseenBySide(int side, const Vector3& point) {
    for (MonsterId id : SideMemberIds(side)) {
        Monster* member = FindMonsterById(id, true);
        if (!member || LengthSquared(member->Position() - point) >= 144) continue;
        if (member->IsPointInSight(point)) return false;
    }
    return true;
}

bool IsHitChanceTooLowForWeapon(const Monster& character, float chance) {
    switch (HeldWeaponClass(character)) {
        case WeaponClass::Pistol: return chance < 0.1f;
        case WeaponClass::Smg: return chance < 0.05f;
        case WeaponClass::Shotgun: {
            Item* weapon = character.ItemInHand();
            const ItemType* ammo = weapon ? weapon->GetAmmoType() : nullptr;
            return ammo && ammo->Ammo.Pellets >= 2 && chance < 0.1f;
        }
        default: return false;
    }
}

int GetGroupRole(const Monster& character) {
    if (!character.HasSide() || !IsComputerSideIndex(character.SideIndex())) return -1;
    SquadAiState* state = SquadAi();
    AiGroup* group =
        state ? state->Group(character.SideIndex(), character.AssignedToGroup()) : nullptr;
    if (!group) return 0;
    GroupMember* member = FindMember(group->Members(), character.Id());
    return member ? member->Role : 0;
}

std::vector<Item*> CollectInventoryItems(const Monster& character, std::size_t limit) {
    ItemContainer* inventory = character.Inventory();
    return inventory ? inventory->CollectItems(limit) : std::vector<Item*>{};
}

int GetDifficultyTier() {
    GameComplexity* complexity = Installed<GameComplexity>::Find();
    int level = complexity ? complexity->Level() : GameComplexity::DefaultLevel;
    return level == 0 ? 0 : level == 1 ? 1 : 2;
}

bool IsScenarioObjectiveItem(const Item& item) {
    if (FindGameMode()->Type() != GameType::Multiplayer) return false;
    const SideManager* sides = Sides();
    if (!sides) return false;
    const std::string& objective = sides->CurrentScenario().ObjectiveItemType;
    return !objective.empty() && item.Type().Name == objective;
}

}  // namespace w9
