// The records that some kinds of action nodes carry: the fire order, the throw and launch orders,
// the melee move, the item moves. They are values: a node copied for planning or for the network
// copies its record, and nothing is shared between the copies.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "core/math/vector.h"
#include "items/item.h"
#include "world/monster_id.h"

namespace w9 {

// An item a node carries while it is in no pocket. Copying the node copies the item.
class CarriedItem {
public:
    CarriedItem() = default;
    explicit CarriedItem(std::unique_ptr<Item> item) : m_Item(std::move(item)) {}
    CarriedItem(const CarriedItem& other)
        : m_Item(other.m_Item ? other.m_Item->Clone() : nullptr) {}
    CarriedItem(CarriedItem&&) noexcept = default;
    CarriedItem& operator=(const CarriedItem& other) {
        if (this != &other) m_Item = other.m_Item ? other.m_Item->Clone() : nullptr;
        return *this;
    }
    CarriedItem& operator=(CarriedItem&&) noexcept = default;

    Item* Get() const { return m_Item.get(); }
    explicit operator bool() const { return m_Item != nullptr; }
    std::unique_ptr<Item> Take() { return std::move(m_Item); }

private:
    std::unique_ptr<Item> m_Item;
};

// Stored values: the fire mode of an order, which is also the aim mode a character is in (None
// while it does not aim) and the aim kind the player's orders fire with. Launcher aims a
// launcher; Unavailable is what a search for a usable mode leaves when none is.
enum class FireMode : int {
    Unset = -1,
    None = 0,
    SnapFire = 1,
    RoughFire = 2,
    AimFire = 3,
    AimOptFire = 4,
    Launcher = 5,
    Unavailable = 6,
};
// A mode the character aims in (snap to launcher), not None nor Unset.
constexpr bool Aims(FireMode mode) { return mode != FireMode::None && mode != FireMode::Unset; }
// The mode a stored number names, or none when it names none.
constexpr std::optional<FireMode> FireModeOf(std::int32_t stored) {
    if (stored < static_cast<std::int32_t>(FireMode::Unset) ||
        stored > static_cast<std::int32_t>(FireMode::Unavailable))
        return std::nullopt;
    return static_cast<FireMode>(stored);
}

// The order of a FireAt node.
struct FireRecord {
    // Fixed point: the aim point is absolute; else it follows the target and is an offset.
    bool PointMode = true;
    FireMode Mode = FireMode::RoughFire;
    MonsterId Target;
    Vector3 AimPoint;
    // Handed to the aiming pose driver; the launch velocity for grenade launches.
    Vector3 AimPoseVector;
    bool Repeat = false;
    bool SawTarget = true;
};

// The sub-record of a FireAtCharacter node: one round's plan.
struct ShotPlan {
    bool AimAtOrigin = true;
    // The shot flags and the trigger mode of the round.
    std::int32_t Option = 0;
    Vector3 Offset;
};

// The order of a ThrowGrenade node.
struct ThrowOrder {
    Vector3 Velocity;
    // The low byte set: the fuse is not started and the lever stays on.
    std::int32_t DoNotSetup = 0;
};

// The order of a LaunchGrenade node.
struct LaunchRecord {
    float Angle = 0;
    std::int32_t GroundObjectId = -1;
    bool Ricochet = false;
};

// The order of a ThrowItem node. The item has left the inventory when the node is made.
struct ItemThrowRecord {
    CarriedItem Thrown;
    Vector3 Velocity;
    std::int32_t GroundObjectId = -1;
    // The PickUp nodes queued after the throw name the object by this id.
    std::int32_t PlaceholderId = -1;
    std::uint32_t Seed = 0;
    // Set in the planning copy only: that the planned throw has been made.
    bool PlannedCopy = false;
};

// One melee move of a MeleeAttack node.
struct MeleeAttackRecord {
    int Variant = 0;   // 0 hand or legs, 1 bayonet, 2 knife; -1 in a reaction node
    int Move = -1;     // the row of the move table, -1 until chosen
    int Zone = 5;      // the body zone wanted, 5 any
    MonsterId Target;  // in a reaction node, the attacker
    bool FirstRun = true;
};

// The move of a MoveItem node between the pockets of the inventory.
struct MoveItemRecord {
    int CellX = 0;
    int CellY = 0;
    bool Take = false;
    int PanelValue = 0;
    int PocketKind = 0;
};

// A context-menu command given on an item while planning, carried out again from the queue on
// the same item: the item of the pocket with the type's index as its id and, as its serial, its
// place among the pocket's items of that type (0 the first). A conversion also names the type it
// makes of the item, by its place among the conversions that the toolkit offers for it.
struct MenuCommandRecord {
    // The menu's stored command of a weapon conversion.
    static constexpr std::int32_t ConvertCommand = 60;

    std::int32_t Command = 0;
    std::int32_t PocketKind = 0;
    std::int32_t ItemId = -1;
    std::int32_t ItemSerial = 0;
    std::int32_t Conversion = -1;
};

// The two orientations of a PlayMotion node that turns the body while it plays.
struct DirectionPair {
    Vector3 Origin;
    Vector3 Destination;
};

}  // namespace w9
