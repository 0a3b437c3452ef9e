// The weapon in a character's hands: whether it can fire and in which fire and trigger modes, what
// kind of thing is held, the shot it spends (wear, heat, dirt, one round), aiming and lowering it,
// and the points of the weapon model that shots start from.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "monster/actions/action_records.h"
#include "scene/lights/light_id.h"

namespace w9 {

class GroundObject;
class Item;
struct BodyState;
struct ItemType;
struct Matrix4;
class Monster;

// Stored values: the trigger modes of the player's orders (the fire type of the fire trigger).
enum class TriggerMode : int {
    Any = -1,
    Single = 0,
    WeaponBurst = 1,
    ShortBurst = 2,
    TunedBurst = 3,
    UnderBarrel = 4,
    GrenadeLauncher = 5,
    Bayonet = 6,
    None = 7,
};
// Below this condition a weapon does not fire for a human side and a scope gives no AimOptFire.
inline constexpr float FireConditionFloor = 0.15f;

// The wear of one shot: the weapon's heat after the shot and the factor its durability wears by.
struct ShotWear {
    float Heat = 0;
    float Factor = 1;
};
// heat: the weapon's heat; capacity its "HeatCapacity"; fouling 1 - cleanliness / "DirtResource"
// (0 without dirt); shotHeat the round's heat.
ShotWear WearOfShot(float heat, float capacity, float fouling, float shotHeat);
// The wear of a silencer per shot, by the round's start speed.
float SilencerWear(float startSpeed);

class MonsterWeapon {
public:
    // The item in the hands (the first item of the hands pocket), or null.
    Item* ItemInHand() const;
    bool HoldsWeapon() const;
    // The type of the weapon in the hands, or null when the hands hold no weapon.
    const ItemType* GetHeldWeaponType() const;
    // The computer picks the aim mode and fire pattern of its next fire action.
    void ChooseFireMode(FireMode aimMode);
    // Queues taking aim with the aim mode (snap to optical).
    void AimWithFireMode(FireMode aimMode);
    // A weapon of the launcher class in the hands, and whether it is made ready to fire (1) or
    // not (0).
    bool HoldsLauncherWeapon() const;
    int LauncherFirstByte() const;

    // Whether the held weapon fires now; blocked tells that a jam is the reason.
    bool CanFireHeldWeapon(bool screensOnly, bool* blocked = nullptr) const;
    bool IsHeldWeaponReady(bool screensOnly = false) const {
        return CanFireHeldWeapon(screensOnly);
    }
    bool HoldsNewMine() const;
    // A controller that sets off the mines linked to it.
    bool HoldsMineController() const;
    // A medikit; when asked, only one that is not used up.
    bool HoldsUsableMedikit(bool checkCondition) const;
    // Standing or sitting with a knife (a bayonet off the weapon) in the hands.
    bool HoldsKnife() const;
    // The arm chain holds the item in hand with both hands; the hand types 3, 9 and 10 only when
    // the flag is clear.
    bool HoldsItemTwoHanded(bool flag) const;
    bool HoldsGrenade() const;
    bool HeldLauncherHasAmmo(bool* empty = nullptr) const;
    bool IsLauncherLoaded() const;
    bool IsFireModeAvailable(FireMode fireMode, TriggerMode triggerMode) const;
    // The given pair when it is available, else the first available one; false, with Unavailable
    // and TriggerMode::None, when there is none.
    bool FindAvailableFireMode(FireMode& fireMode, TriggerMode& triggerMode) const;
    // A grenade to throw: the one in the hands or the first in the inventory; a computer side
    // takes only the kinds it can use.
    Item* FindGrenade(bool explosiveOnly) const;
    float GetMinePlantRisk() const;

    // Makes the item the held one; the old one goes back into the inventory or to the ground.
    void SwitchHeldItem(Item* item, bool allowDrop);
    // Spends one round of the held weapon, or of its under-barrel launcher.
    void ConsumeShot(bool launcher);

    FireMode AimMode() const { return m_AimMode; }
    void SetAimMode(FireMode mode);
    // The aim mode alone, with the weapon and the aim point left as they are.
    void SetAimModeOnly(FireMode mode) { m_AimMode = mode; }
    TriggerMode AimTriggerMode = TriggerMode::Any;
    bool WeaponRaised() const { return m_WeaponRaised; }
    void SetWeaponRaised(bool raised) { m_WeaponRaised = raised; }
    // At the end of a motion the weapon comes up in the aim mode the player's fire mode asks.
    void SetAimModeAfterMotion();
    // A weapon held in hand types 3 to 7 or 13 to 15: one that comes up when readied.
    bool HoldsReadyingWeapon() const;
    void ReadyWeapon();
    void LowerWeapon(bool report);
    // Weapons cool down and other items run down their timers.
    void CoolDownInventory(float step);
    // The item taken out of a pocket and not yet put down; a second one pushes the first to
    // the ground at the character's feet.
    void SetItemInTransit(std::unique_ptr<Item> item);
    const Item* ItemInTransit() const { return m_ItemInTransit.get(); }
    std::unique_ptr<Item> TakeItemInTransit();
    // The item in transit goes into the throw's record.
    void TakeItemInTransitInto(ItemThrowRecord& record);
    // An item that no pocket holds any more falls to the ground at the character's feet.
    void DropItemAtFeet(std::unique_ptr<Item> item);
    // The item (out of the pockets) leaves in flight from the hand's matrix (the body's centre
    // without one) at the velocity, or tossed 4.2 to 5.4 m/s level and a little to the right of
    // the heading without one; the ground object, or null.
    GroundObject* ThrowGrenade(std::unique_ptr<Item> item, const Matrix4* hand,
                               const Vector3* velocity);
    // Makes the thrown item's ground object (or moves an armed one's) with the id and starts it.
    GroundObject* LaunchThrownObject(std::unique_ptr<Item> item, std::int32_t id,
                                     const BodyState& state);
    // The item in the hands is let go from the hand.
    GroundObject* DropItemInHand(const Vector3* velocity);
    // The player lets the item in the hands go.
    void ThrowHeldItem();
    // The light and laser of the weapon follow the character.
    void UpdateWeaponAttachments();
    Vector3 GetWeaponPoint() const;
    Vector3 GetHandPoint() const;
    // The point of the weapon in the hands that rests on the shoulder when it is aimed; none
    // without a model in the hands or when the model has no such point.
    std::optional<Vector3> GetWeaponBackPoint() const;
    // Where the support hand grips the weapon in the hands (the fore-grip of a long weapon);
    // none without a model in the hands or when the model has no such point.
    std::optional<Matrix4> GetWeaponLeftHandMatrix() const;
    // How well the character knows the item's type, 0..1.
    float GetWeaponAdoption(const Item* item) const;
    // Raises the familiarity with the weapon's type, within 0..100.
    void AddWeaponAdoption(const Item* weapon, int amount);
    // The held weapon's bipod rests on something (always while lying).
    bool HasBipodSupport();
    // How fast the character crosses the line from the observer, metres a second.
    float GetCrossingSpeed(const Monster& observer) const;
    // Night-vision gear: the item in the face place, or a night scope while aiming through it.
    const Item* GetNightVisionDevice(bool faceGearOnly, bool switchedOnOnly) const;

    // The world point the character aims at.
    const Vector3& AimPoint() const { return m_AimPoint; }
    void SetAimPoint(const Vector3& point) { m_AimPoint = point; }

    FireMode CursorAimingType = FireMode::RoughFire;    // the fire mode of the player's orders
    TriggerMode CursorBurstType = TriggerMode::Single;  // the trigger mode of the player's orders
    bool FireDoneFlag = false;
    bool IsAimingPoint = false;
    Vector3 AimPoseVector;
    int AimPoseState = 0;
    // The burst length chosen on the fire trigger.
    int FireTuningBurst = 3;
    // The out-of-ammunition remark was made.
    bool OutOfAmmoRemarked = false;

    // Item type index to familiarity 0..100 ("WeaponAdoptationList").
    std::map<int, int> WeaponAdoptationList;
    // The bipod probes: where and how the character stood, and per pose -1 not probed, 0 no
    // support, 1 support.
    Vector3 BipodCheckPosition{1000000.0f, 1000000.0f, 1000000.0f};
    Vector3 BipodCheckAngles{1000000.0f, 1000000.0f, 1000000.0f};
    std::array<int, 3> BipodSupport{-1, -1, -1};

private:
    FireMode m_AimMode = FireMode::None;
    bool m_WeaponRaised = false;
    Vector3 m_AimPoint;
    std::unique_ptr<Item> m_ItemInTransit;
    // The spot light of the held weapon's light while it shines.
    LightId m_WeaponLight;
};

}  // namespace w9
