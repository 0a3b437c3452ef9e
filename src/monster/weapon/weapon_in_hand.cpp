#include "monster/weapon/weapon_in_hand.h"

#include <algorithm>
#include <cmath>

#include "ai/actiongraph/action_graph_runner.h"
#include "ai/squad_ai_state.h"
#include "core/base/installed.h"
#include "core/math/random.h"
#include "core/settings/game_complexity.h"
#include "items/container.h"
#include "items/hit_chance.h"
#include "items/item.h"
#include "items/item_database.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "monster/world_facts.h"
#include "multiplayer/network_game.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

constexpr float AimReach = 300.0f;
constexpr float DurabilityWearShare = 0.05f;
constexpr float FoulingPerHeat = 200.0f;
constexpr float AttachmentWear = 1.0f;
constexpr float WatchDistance = 212.13751f;  // metres ahead of a watching character
// The event of the action graph when a quick turn has ended.
constexpr int FastTurnEvent = 15;

bool IsClass(const ItemType* type, WeaponClass weaponClass) {
    return type && type->Firing.Class == weaponClass;
}

const Item* Attachment(const Item* weapon, AttachmentKind kind) {
    return weapon ? weapon->FindAttachment(kind) : nullptr;
}

// A scope that is not a collimator.
const Item* MagnifyingScope(const Item* weapon) {
    const Item* scope = Attachment(weapon, AttachmentKind::Scope);
    return scope && scope->Type().Firing.ScopeType != 1 ? scope : nullptr;
}

// Every item of a container, nested ones depth first after the pockets' own.
template <class Visit>
void VisitItems(const ItemContainer& container, Visit&& visit) {
    for (const Pocket& pocket : container.Pockets())
        for (const PlacedItem& placed : pocket.Items()) visit(*placed.Held);
}

// The round a grenade launcher fires: the one loaded, else the first ammunition of its calibre.
const ItemType* LauncherRound(const Item& launcher) {
    if (const ItemType* loaded = launcher.GetAmmoType()) return loaded;
    const std::string& calibre = launcher.Type().Calibre;
    if (calibre.empty()) return nullptr;
    const ItemDatabase& types = ItemTypes();
    for (int i = 0; i < types.Count(); ++i)
        if (const ItemType* type = types.At(i);
            type && type->Kind == ItemKind::Ammunition && type->Calibre == calibre)
            return type;
    return nullptr;
}

bool FiresRockets(const Item* launcher) {
    const ItemType* round = launcher ? LauncherRound(*launcher) : nullptr;
    return round && IsRocket(*round);
}

bool ComplexityFlagOn(int flag) {
    const GameComplexity* complexity = Installed<GameComplexity>::Find();
    return complexity && complexity->Flag(flag);
}

}  // namespace

ShotWear WearOfShot(float heat, float capacity, float fouling, float shotHeat) {
    ShotWear wear{heat, 1};
    float heatTerm = 0;
    if (capacity > 0) {
        if (heat < capacity)
            wear.Heat = heat + shotHeat;
        else if (heat < 2 * capacity)
            wear.Heat = heat + (2 - heat / capacity) * (2 - heat / capacity) * shotHeat;
        heatTerm = (wear.Heat / capacity) * (wear.Heat / capacity);
    }
    if (fouling >= 0) wear.Factor = 60 * fouling * fouling * fouling + 10 * heatTerm + 1;
    return wear;
}

float SilencerWear(float startSpeed) {
    if (startSpeed <= 330) return 1;
    if (startSpeed > 800) return 4;
    float share = (startSpeed - 330) * 0.0021276595f;
    return 3 * share * share + 1;
}

Item* MonsterWeapon::ItemInHand() const {
    ItemContainer* inventory = SelfOf(*this).Inventory();
    Pocket* hands = inventory ? inventory->FindPocket(PocketKind::Hands) : nullptr;
    if (!hands || hands->Empty()) return nullptr;
    return hands->Items().front().Held.get();
}

bool MonsterWeapon::HoldsWeapon() const { return GetHeldWeaponType() != nullptr; }

const ItemType* MonsterWeapon::GetHeldWeaponType() const {
    const Item* item = ItemInHand();
    return item && item->Kind() == ItemKind::Weapon ? &item->Type() : nullptr;
}

bool MonsterWeapon::HoldsLauncherWeapon() const {
    return IsClass(GetHeldWeaponType(), WeaponClass::Launcher);
}

int MonsterWeapon::LauncherFirstByte() const {
    if (!HoldsLauncherWeapon()) return 0;
    const Item* launcher = ItemInHand();
    return launcher->Explosive && launcher->Explosive->Prepared ? 1 : 0;
}

bool MonsterWeapon::CanFireHeldWeapon(bool screensOnly, bool* blocked) const {
    const Monster& self = SelfOf(*this);
    const Item* weapon = ItemInHand();
    if (!weapon || weapon->Kind() != ItemKind::Weapon || self.IsOnLadder()) return false;
    if (!self.IsComputerSide()) {
        if (weapon->GetCondition() < FireConditionFloor) return false;
        if (weapon->Jammed) {
            if (blocked) *blocked = true;
            return false;
        }
    }
    // Only the main screen asks for rounds: other screens show the weapon ready to order with.
    if (weapon->GetRounds() > 0) return true;
    const GameMode* mode = FindGameMode();
    return !screensOnly && mode && !mode->Is(ScreenId::MainHud);
}

bool MonsterWeapon::HoldsNewMine() const {
    const Item* item = ItemInHand();
    return item && item->Kind() == ItemKind::Mine;
}

bool MonsterWeapon::HoldsMineController() const {
    const Item* item = ItemInHand();
    return item && item->Kind() == ItemKind::Other &&
           item->Type().Subtype == OtherSubtype::MineController;
}

bool MonsterWeapon::HoldsUsableMedikit(bool checkCondition) const {
    const Item* item = ItemInHand();
    if (!item || !item->Type().Medicine.Medikit) return false;
    return !checkCondition || item->GetCondition() > 0;
}

bool MonsterWeapon::HoldsItemTwoHanded(bool flag) const {
    const Item* item = ItemInHand();
    if (!item) return false;
    switch (item->Type().GetHandType()) {
        case HandsClass::Rifle:
        case HandsClass::Shotgun:
        case HandsClass::BullPup:
        case HandsClass::MachineGun:
        case HandsClass::ILauncher:
        case HandsClass::RG:
        case HandsClass::BoltRifle:
        case HandsClass::AutoShotgun: return true;
        case HandsClass::Pistol:
        case HandsClass::GrenadeLauncher:
        case HandsClass::GrenadeLauncherUsed: return !flag;
        default: return false;
    }
}

bool MonsterWeapon::HoldsKnife() const {
    const Item* item = ItemInHand();
    return SelfOf(*this).CurrentPose() != Pose::Lay && item &&
           item->Kind() == ItemKind::Attachment &&
           item->Type().AttachmentKindOf == AttachmentKind::Bayonet;
}

bool MonsterWeapon::HoldsGrenade() const {
    return IsClass(GetHeldWeaponType(), WeaponClass::Grenade);
}

bool MonsterWeapon::HeldLauncherHasAmmo(bool* empty) const {
    const Item* launcher = Attachment(ItemInHand(), AttachmentKind::ILauncher);
    if (!launcher || launcher->Type().Firing.IsLauncher) return false;
    bool loaded = launcher->GetRounds() > 0;
    if (empty) *empty = !loaded;
    return loaded;
}

bool MonsterWeapon::IsLauncherLoaded() const {
    const Item* weapon = ItemInHand();
    const Item* launcher = Attachment(weapon, AttachmentKind::ILauncher);
    if (launcher && launcher->Type().Firing.IsLauncher) return launcher->GetRounds() > 0;
    return HoldsLauncherWeapon() && weapon->GetRounds() > 0;
}

bool MonsterWeapon::IsFireModeAvailable(FireMode fireMode, TriggerMode triggerMode) const {
    const Monster& self = SelfOf(*this);
    const Item* weapon = ItemInHand();
    if (!weapon || weapon->Kind() != ItemKind::Weapon) return false;
    const FiringData& firing = weapon->Type().Firing;
    const Item* launcher = Attachment(weapon, AttachmentKind::ILauncher);
    switch (triggerMode) {
        case TriggerMode::UnderBarrel:
            return launcher && !launcher->Type().Firing.IsLauncher &&
                   fireMode != FireMode::AimOptFire;
        case TriggerMode::GrenadeLauncher:
            return launcher && launcher->Type().Firing.IsLauncher && !FiresRockets(launcher) &&
                   fireMode != FireMode::AimOptFire;
        case TriggerMode::Bayonet:
            return Attachment(weapon, AttachmentKind::Bayonet) && fireMode == FireMode::SnapFire;
        case TriggerMode::None: return false;
        default: break;
    }
    Pose pose = self.CurrentPose();
    const bool rocketLauncher =
        launcher && launcher->Type().Firing.IsLauncher && FiresRockets(launcher);
    if (firing.Class == WeaponClass::Launcher || rocketLauncher)
        return fireMode == FireMode::Launcher && triggerMode == TriggerMode::Single &&
               pose != Pose::Lay;
    if (triggerMode != TriggerMode::Single && !firing.Burst) return false;
    if (triggerMode == TriggerMode::Single && !firing.Single &&
        firing.Class != WeaponClass::Grenade)
        return false;
    if (triggerMode == TriggerMode::WeaponBurst && firing.CutOff < 1) return false;
    if (firing.Class == WeaponClass::MachineGun && pose == Pose::Stand &&
        fireMode != FireMode::SnapFire)
        return false;
    switch (fireMode) {
        case FireMode::SnapFire: return pose == Pose::Stand;
        case FireMode::AimFire: {
            const Item* scope = MagnifyingScope(weapon);
            return !scope || !scope->Type().Firing.BlocksAiming;
        }
        case FireMode::AimOptFire: {
            const Item* scope = MagnifyingScope(weapon);
            return scope && scope->GetCondition() >= FireConditionFloor &&
                   !GetNightVisionDevice(true, true);
        }
        case FireMode::Launcher: return false;
        default: return true;
    }
}

bool MonsterWeapon::FindAvailableFireMode(FireMode& fireMode, TriggerMode& triggerMode) const {
    if (IsFireModeAvailable(fireMode, triggerMode)) return true;
    for (int fire = int(FireMode::SnapFire); fire <= int(FireMode::Launcher); ++fire) {
        for (int trigger = int(TriggerMode::Any); trigger <= int(TriggerMode::Bayonet); ++trigger) {
            fireMode = FireMode(fire);
            triggerMode = TriggerMode(trigger);
            if (IsFireModeAvailable(fireMode, triggerMode)) return true;
        }
    }
    fireMode = FireMode::Unavailable;
    triggerMode = TriggerMode::None;
    return false;
}

Item* MonsterWeapon::FindGrenade(bool explosiveOnly) const {
    const Monster& self = SelfOf(*this);
    Item* found = ItemInHand();
    if (found && !IsClass(&found->Type(), WeaponClass::Grenade)) found = nullptr;
    if (const ItemContainer* inventory = self.Inventory(); !found && inventory) {
        VisitItems(*inventory, [&](Item& item) {
            if (!found && item.Kind() == ItemKind::Weapon &&
                IsClass(&item.Type(), WeaponClass::Grenade))
                found = &item;
        });
    }
    // The player's people throw whatever they carry; the computer's sides throw only what
    // serves a fight: smoke, flash and air bursts only when more than a blast will do.
    if (!found || !self.IsComputerSide() || !found->Type().Grenade.Present) return found;
    switch (found->Type().Grenade.Type) {
        case ExplosiveType::StdDefense:
        case ExplosiveType::StdOffensive: return found;
        case ExplosiveType::Smoke:
        case ExplosiveType::Flash:
        case ExplosiveType::AirBurst:
        case ExplosiveType::LaunchedSmoke: return explosiveOnly ? nullptr : found;
        default: return nullptr;
    }
}

float MonsterWeapon::GetMinePlantRisk() const {
    const Item* item = ItemInHand();
    if (!item) return 0.0f;
    return item->Kind() == ItemKind::Mine && item->Type().Mine.Type == MineType::Controlled ? 0.0f
                                                                                            : 0.1f;
}

void MonsterWeapon::SwitchHeldItem(Item* item, bool /*allowDrop*/) {
    ItemContainer* inventory = SelfOf(*this).Inventory();
    Item* old = ItemInHand();
    if (!inventory || item == old) return;
    std::unique_ptr<Item> oldItem = old ? inventory->Remove(old) : nullptr;
    std::unique_ptr<Item> newItem = item ? inventory->Remove(item) : nullptr;
    Pocket* hands = inventory->FindPocket(PocketKind::Hands);
    if (newItem && hands && !hands->Put(newItem, 0, 0)) inventory->Put(newItem);
    if (newItem) DropItemAtFeet(std::move(newItem));
    Monster& self = SelfOf(*this);
    // An old item with no room left in the pockets is tossed a step and a half ahead.
    if (oldItem && !inventory->Put(oldItem)) {
        float yaw = self.Heading();
        self.QueueThrowItem(std::move(oldItem),
                            self.Position() + Vector3{-std::sin(yaw), 0, std::cos(yaw)} * 1.5f,
                            true, false, GameRandom());
    }
    self.AttachHandModel(ItemInHand());
}

void MonsterWeapon::ConsumeShot(bool launcher) {
    Monster& self = SelfOf(*this);
    Item* weapon = ItemInHand();
    if (launcher) {
        if (weapon)
            for (const auto& attachment : weapon->Attachments())
                if (attachment->Type().AttachmentKindOf == AttachmentKind::ILauncher) {
                    attachment->UseRound();
                    break;
                }
        self.PerformIdleChecks = 0;
        return;
    }
    // A weapon that counts as ready off the main screen may hold no round to spend.
    if (!IsHeldWeaponReady(false) || !weapon->GetAmmoType()) return;
    if (!self.IsControlled()) {
        const ItemType& type = weapon->Type();
        const ItemType* ammo = weapon->GetAmmoType();
        float shotHeat = ammo ? ammo->Firing.ShotHeat : 0;
        float fouling = type.DirtResource > 0 ? 1 - weapon->Cleanliness / type.DirtResource : 0;
        ShotWear wear = WearOfShot(weapon->Heat, type.Firing.HeatCapacity, fouling, shotHeat);
        weapon->Heat = wear.Heat;
        weapon->Wear(wear.Factor * shotHeat * DurabilityWearShare, false);
        weapon->Wear(shotHeat * FoulingPerHeat, true);
        if (!ComplexityFlagOn(0))
            for (const auto& attachment : weapon->Attachments()) {
                bool silencer = attachment->Type().AttachmentKindOf == AttachmentKind::Silencer;
                float speed = ammo ? ammo->Ammo.MuzzleSpeed : 0;
                attachment->Wear(silencer ? SilencerWear(speed) : AttachmentWear, false);
            }
    }
    weapon->UseRound();
    self.PerformIdleChecks = 0;
}

void MonsterWeapon::SetAimMode(FireMode mode) {
    Monster& self = SelfOf(*this);
    m_AimMode = mode;
    m_WeaponRaised = false;
    float yaw = self.Heading();
    m_AimPoint = self.GetEyePoint() + Vector3{-std::sin(yaw), 0, std::cos(yaw)} * AimReach;
}

void MonsterWeapon::LowerWeapon(bool report) {
    Monster& self = SelfOf(*this);
    if (HoldsLauncherWeapon() && LauncherFirstByte() != 0 && self.CurrentPose() != Pose::Lay)
        return;
    if (m_AimMode != FireMode::None)
        for (ActionNode& node : self.Actions())
            if (auto* wait = node.As<action::Wait>()) wait->WatchMode = FireMode::Unset;
    m_AimMode = FireMode::None;
    m_WeaponRaised = false;
    if (!report || !IsApplicationActive()) return;
    NetworkRole role = CurrentNetworkRole();
    bool owner = (role != NetworkRole::Client && role != NetworkRole::Server) ||
                 self.IsLocalSide() || (role == NetworkRole::Server && self.IsComputerSide());
    if (!owner) return;
    if (IsCreeping(self.CurWalkType())) self.SetAltMoveMode(0, false);
    MoveMode mode = self.CurWalkType();
    bool fast = mode == MoveMode::Run || mode == MoveMode::RunCreep || mode == MoveMode::Sprint;
    self.SetQueuedGait(self.CurrentPose(), fast ? MoveMode::Run : MoveMode::Walk);
}

void MonsterWeapon::CoolDownInventory(float step) {
    if (step <= 0) return;
    ItemContainer* inventory = SelfOf(*this).Inventory();
    if (!inventory) return;
    VisitItems(*inventory, [&](Item& item) {
        if (item.Kind() == ItemKind::Weapon) item.Heat = std::max(0.0f, item.Heat - step);
    });
}

void MonsterWeapon::ChooseFireMode(FireMode) {
    Monster& self = SelfOf(*this);
    // Watch ahead in the aim mode the character is in, as far as the weapon allows it.
    FireMode mode = self.AimMode();
    if (mode == FireMode::AimOptFire && !IsFireModeAvailable(mode, CursorBurstType))
        mode = FireMode::AimFire;
    if (!IsFireModeAvailable(mode, CursorBurstType)) mode = FireMode::None;
    Vector3 from = self.GetQueuedEndPosition();
    float yaw = self.GetQueuedEndOrientation().Y;
    Vector3 ahead = from + WatchDistance * Vector3{-std::sin(yaw), 0, std::cos(yaw)};
    ActionList list;
    list.emplace_back(action::Wait{mode}, from, ahead, 0.0f);
    self.EnqueueActions(std::move(list));
}

void MonsterWeapon::AimWithFireMode(FireMode aimMode) { SelfOf(*this).QueueAimAhead(aimMode); }

bool MonsterWeapon::HoldsReadyingWeapon() const {
    const Item* item = SelfOf(*this).ItemInHand();
    if (!item || item->Kind() != ItemKind::Weapon) return false;
    switch (item->Type().GetHandType()) {
        case HandsClass::Pistol:
        case HandsClass::Rifle:
        case HandsClass::Shotgun:
        case HandsClass::BullPup:
        case HandsClass::MachineGun:
        case HandsClass::RG:
        case HandsClass::BoltRifle:
        case HandsClass::AutoShotgun: return true;
        default: return false;
    }
}

void MonsterWeapon::SetAimModeAfterMotion() {
    Monster& self = SelfOf(*this);
    if (HoldsReadyingWeapon()) {
        bool snap = CursorAimingType == FireMode::SnapFire &&
                    (IsFireModeAvailable(FireMode::SnapFire, TriggerMode::Single) ||
                     IsFireModeAvailable(FireMode::SnapFire, TriggerMode::ShortBurst));
        SetAimMode(snap ? FireMode::SnapFire : FireMode::RoughFire);
    }
    if (SquadAi()) AiOf(self).Graph.HandleEvent(self, FastTurnEvent);
}

}  // namespace w9
