// The weapon in a character's hands: aiming, raising and lowering it, its ammunition, heat and
// accessories, and the points of the weapon model that shots start from.
#pragma once

#include <memory>

#include "core/math/vector.h"
#include "monster/actions/action_records.h"

namespace w9 {

class Item;
class Monster;

class MonsterWeapon {
public:
    // The item in the hands (the first item of the hands pocket), or null.
    Item* ItemInHand() const;
    bool HoldsWeapon() const;
    // The weapon in the hands is too heavy to run with.
    bool WeaponForbidsRunning() const;
    // A weapon of the launcher class in the hands, and the first byte of its state.
    bool HoldsLauncherWeapon() const;
    int LauncherFirstByte() const;
    int AimMode() const { return m_AimMode; }
    void SetAimMode(int mode);
    int AimTriggerMode = -1;
    bool WeaponRaised() const { return m_WeaponRaised; }
    void SetWeaponRaised(bool raised) { m_WeaponRaised = raised; }
    // At the end of a motion the weapon comes up in the aim mode the player's fire mode asks.
    void SetAimModeAfterMotion();
    void ReadyWeapon();
    void LowerWeapon(bool immediately);
    bool IsHeldWeaponReady() const;
    // Weapons cool down and other items run down their timers.
    void CoolDownInventory(float step);
    // The item taken out of a pocket for a throw goes into the throw's record.
    void TakeItemInTransitInto(ItemThrowRecord& record);
    // An item that no pocket holds any more falls to the ground at the character's feet.
    void DropItemAtFeet(std::unique_ptr<Item> item);
    // The light and laser of the weapon follow the character.
    void UpdateWeaponAttachments();
    Vector3 GetWeaponPoint() const;
    Vector3 GetHandPoint() const;

    int CursorAimingType = 2;  // the fire mode of the player's orders
    int CursorBurstType = 0;   // the trigger mode of the player's orders
    bool FireDoneFlag = false;
    bool IsAimingPoint = false;
    Vector3 AimPoseVector;
    int AimPoseState = 0;

private:
    int m_AimMode = 0;
    bool m_WeaponRaised = false;
};

}  // namespace w9
