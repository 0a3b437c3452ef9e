// Items lying in the world: a ground object is a body that owns its item, shows the item's
// model, falls and rolls like any body, and becomes pickable for the player once a member of the
// player's side has seen it. The application keeps bodies in three lists: the items on the
// ground, the mines and charges that characters place, and the debris (shards, casings).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "physics/physics_body.h"

namespace w9 {

class Item;

// What another part of the game hangs on a ground object (a live explosive): it goes with the
// object.
class GroundObjectAttachment {
public:
    virtual ~GroundObjectAttachment() = default;
};

class GroundObject : public PhysicsBody {
public:
    // The model is the one named (a name-only body when it is empty); the object takes the next
    // ground-object id.
    GroundObject(const Vector3& position, std::string_view modelName, std::unique_ptr<Item> item,
                 bool revealed);
    ~GroundObject() override;

    void SetVisible(bool visible) override;
    bool ReleaseModel() override;
    void UpdatePhysics(float dt) override;
    void Tick(float dt) override;
    bool AfterMove(float dt) override;
    void Save(TextStream& out) const override;
    void Load(TextReader& in) override;
    bool IsGroundObject() const override { return true; }

    // The object is known by the id from now on, and so is its model.
    void TakeId(std::int32_t id);
    Item* GetItem() const { return m_Item.get(); }
    // A character picks the item up: the object forgets it and is marked for removal.
    std::unique_ptr<Item> ReleaseItem();
    // An object that has let its item go takes one again.
    void HoldItem(std::unique_ptr<Item> item);
    void Hide();
    void Show();
    // Whether the player may pick it: seen by a member of the player's side (checked now and
    // then, more often when a member is near).
    bool IsPickable();
    // A copy at the same place, moving alike, with the same id, item and visibility; what hangs
    // on this object (a live explosive's fuse) stays with it. Notes the hidden flag as
    // SnapshotHidden.
    std::unique_ptr<GroundObject> Clone();

    MonsterId Master;
    bool Hidden = false;
    bool BoundBoxSet = false;  // the pick box has been taken from the model's world bounds
    float LookTimer = 0;
    bool SnapshotHidden = false;
    bool TakeFromGround = false;
    std::unique_ptr<GroundObjectAttachment> Attachment;

private:
    std::unique_ptr<Item> m_Item;
};

// Gives ground-object ids: every object takes the next one (0 without the body lists).
std::int32_t NextGroundObjectId();
void SetNextGroundObjectId(std::int32_t id);

// A list of bodies. The list owns them; removal during a walk only marks a body, and the purge
// destroys what is marked.
class GroundObjectList {
public:
    PhysicsBody& Add(std::unique_ptr<PhysicsBody> body);
    // The body leaves the list (and is handed back); null when it is not listed.
    std::unique_ptr<PhysicsBody> Remove(const PhysicsBody* body);
    void Clear();
    // Trades the list's bodies for those of the vector, in their order; false (nothing traded)
    // while the list is walked.
    bool ExchangeBodies(std::vector<std::unique_ptr<PhysicsBody>>& bodies);
    void PurgeRemoved();
    void TickAll(float dt);
    void UpdatePhysicsAll(float dt);
    void SettleAll();
    PhysicsBody* FindById(std::int32_t id) const;
    GroundObject* FindByItem(const Item* item) const;
    int Count() const { return int(m_Bodies.size()); }
    std::span<const std::unique_ptr<PhysicsBody>> Bodies() const { return m_Bodies; }
    // Destroys the oldest bodies beyond the limit (marks them while the list is walked).
    void KeepAtMost(std::size_t count);

private:
    template <class Visit>
    void Walk(Visit visit);

    std::vector<std::unique_ptr<PhysicsBody>> m_Bodies;  // oldest first
    int m_Walking = 0;
};

// The application's three lists, and the numbers that their bodies are known by.
struct BodyLists {
    // A body whose model carries a serial is named by it when the model is met in the level.
    std::unordered_map<std::uint32_t, PhysicsBody*> BySerial;
    std::uint32_t NextSerial = 1;
    // Every ground object and every object of the level takes the next id; saves keep it.
    std::int32_t NextGroundObjectId = 0;
    GroundObjectList GroundObjects;
    GroundObjectList PlacedCharges;
    GroundObjectList Debris;
    // The hidden objects of live explosives that characters hold, as a save's characters bring
    // them, until the ground list is read and takes each at its place.
    std::vector<std::unique_ptr<GroundObject>> HeldCarriers;
};
// The object of a live explosive that someone holds, read before its list; it joins the ground
// list where the list names it, or at the end when it does not.
void KeepHeldCarrier(std::unique_ptr<GroundObject> carrier);
// The installed lists, or null.
BodyLists* FindBodyLists();

// Debris beyond this many destroys the oldest.
inline constexpr std::size_t MaxDebrisBodies = 256;
// Adds a piece of debris (a shard, a casing) to the application's debris list.
void AddDebrisBody(MonsterId thrower, std::unique_ptr<PhysicsBody> body, bool withEffect);

// Puts the item on the ground at the position: it falls from there. Null (and the item gone)
// when its type names no model.
GroundObject* DropItemToGround(MonsterId thrower, std::unique_ptr<Item> item,
                               const Vector3& position, bool revealed);
// Sets an object down at the position: its mass from the item, the thrower passed through,
// shown.
void PlaceGroundObject(MonsterId thrower, GroundObject& object, const Vector3& position,
                       bool revealed);
// Sets a made object down at the position in the list.
GroundObject& PlaceGroundObject(MonsterId thrower, GroundObjectList& list,
                                std::unique_ptr<GroundObject> object, const Vector3& position,
                                bool revealed);

}  // namespace w9
