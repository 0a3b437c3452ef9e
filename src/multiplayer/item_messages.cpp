#include "multiplayer/item_messages.h"

#include <utility>

#include "core/base/log.h"
#include "core/files/byte_writer.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/vitals/stimulant.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/network_game.h"
#include "physics/body_lists.h"
#include "physics/ground_object.h"
#include "scene/effects/ground_explosives.h"

namespace w9 {
namespace {

// Items in the way of a received item are taken out at most this often.
constexpr int MaxDisplacedItems = 16;

GroundObject* GroundObjectWithId(std::int32_t id) {
    BodyLists* lists = FindBodyLists();
    PhysicsBody* body = lists ? lists->GroundObjects.FindById(id) : nullptr;
    return body && body->IsGroundObject() ? static_cast<GroundObject*>(body) : nullptr;
}

const PlacedItem* PlacedAtCell(const Pocket& pocket, int x, int y) {
    for (const PlacedItem& placed : pocket.Items()) {
        if (pocket.Rules().Single) return &placed;
        const ItemType& type = placed.Held->Type();
        if (x >= placed.X && x < placed.X + type.CellsWide && y >= placed.Y &&
            y < placed.Y + type.CellsHigh)
            return &placed;
    }
    return nullptr;
}

// The received item goes to its cell; what lies in its way there is this peer's stale copy.
void PutInPlace(Pocket& pocket, std::unique_ptr<Item> item, int x, int y) {
    for (int tries = 0; item && tries < MaxDisplacedItems; ++tries) {
        if (pocket.Put(item, x, y)) return;
        const PlacedItem* blocking = nullptr;
        const ItemType& type = item->Type();
        for (int dy = 0; dy < type.CellsHigh && !blocking; ++dy)
            for (int dx = 0; dx < type.CellsWide && !blocking; ++dx)
                blocking = PlacedAtCell(pocket, x + dx, y + dy);
        if (!blocking) return;
        pocket.Remove(blocking->Held.get());
    }
}

// A live explosive stays with its ground object, which carries its fuse; the pocket holds its
// likeness and the object goes with the character, hidden.
std::unique_ptr<Item> TakeLiveExplosive(std::unique_ptr<Item> item, Monster& character) {
    if (!IsItemFlagged(*item, 1)) return item;
    GroundObject* object = GroundObjectWithId(item->Explosive->GroundObjectId);
    if (!object || !object->GetItem()) return item;
    object->Master = character.Id();
    object->Hide();
    return object->GetItem()->Clone();
}

// The item command that arms a grenade; the server fills in the id.
constexpr std::int32_t NoIdYet = -1;

// The grenade becomes a hidden live object of the id with its fuse running, which goes with the
// character; the pocket keeps its likeness, which names that object.
bool ArmInPockets(Monster& character, Item& item, std::int32_t id) {
    if (!MayArmInPockets(item) || id < 0 || GroundObjectWithId(id)) return false;
    GroundObject* object =
        DropItemToGround(character.Id(), item.Clone(), character.Position(), false);
    if (!object) return false;
    object->SetId(id);
    object->Master = character.Id();
    object->Hide();
    DetonateThrownItem(*object);
    const Item* live = object->GetItem();
    if (!live || !live->Explosive || !live->Explosive->Armed) {
        object->RemoveMark = true;
        return false;
    }
    item.Explosive->Armed = true;
    item.Explosive->GroundObjectId = id;
    return true;
}

bool Replaying() { return IsReplayPlaying() || IsReplayPaused(); }

// The cell of an item in its pocket.
bool CellOf(const Pocket& pocket, const Item& item, int& x, int& y) {
    for (const PlacedItem& placed : pocket.Items())
        if (placed.Held.get() == &item) {
            x = placed.X;
            y = placed.Y;
            return true;
        }
    return false;
}

}  // namespace

ItemLocation DescribeItemLocation(const Item& item, const Monster& character) {
    ItemLocation location;
    ItemContainer* inventory = character.Inventory();
    if (!inventory) return location;
    Item* parent = nullptr;
    const Pocket* pocket = inventory->FindPocketOfItem(item, &parent);
    if (!pocket) return location;
    location.PocketKind = static_cast<int>(pocket->Rules().Kind);
    CellOf(*pocket, item, location.X, location.Y);
    // An item in a pouch or pack is named by the pouch's place too.
    if (parent) {
        if (const Pocket* outer = inventory->FindPocketOfItem(*parent)) {
            location.ParentPocketKind = static_cast<int>(outer->Rules().Kind);
            CellOf(*outer, *parent, location.ParentX, location.ParentY);
        }
    }
    return location;
}

Pocket* FindPocketAt(const ItemLocation& location, Monster& character) {
    ItemContainer* inventory = character.Inventory();
    if (!inventory || location.PocketKind == 0) return nullptr;
    auto kind = static_cast<PocketKind>(location.PocketKind);
    if (location.ParentPocketKind == 0) return inventory->FindPocket(kind);
    Pocket* outer = inventory->FindPocket(static_cast<PocketKind>(location.ParentPocketKind));
    if (!outer) return nullptr;
    for (const PlacedItem& placed : outer->Items())
        if (placed.X == location.ParentX && placed.Y == location.ParentY)
            return placed.Held->Contents() ? placed.Held->Contents()->FindPocket(kind) : nullptr;
    return nullptr;
}

Item* FindItemAt(const ItemLocation& location, Monster& character) {
    Pocket* pocket = FindPocketAt(location, character);
    if (!pocket) return nullptr;
    for (const PlacedItem& placed : pocket->Items())
        if (placed.X == location.X && placed.Y == location.Y) return placed.Held.get();
    return nullptr;
}

std::optional<ItemLocation> UnpackItemLocation(ByteReader& in) {
    ItemLocation location;
    location.PocketKind = in.U8();
    std::uint8_t cell = in.U8();
    location.X = cell >> 4;
    location.Y = cell & 0x0F;
    location.ParentPocketKind = in.U8();
    if (location.ParentPocketKind != 0) {
        std::uint8_t parent = in.U8();
        location.ParentX = parent >> 4;
        location.ParentY = parent & 0x0F;
    }
    if (!in.Ok()) return std::nullopt;
    return location;
}

std::unique_ptr<Item> TakeItemLike(Monster& character, const Item& item) {
    ItemContainer* inventory = character.Inventory();
    if (!inventory) return nullptr;
    auto packed = [](const Item& of) {
        ByteWriter out;
        PackItem(out, of);
        return out.Take();
    };
    const std::vector<std::uint8_t> wanted = packed(item);
    for (const Pocket& pocket : inventory->Pockets())
        for (const PlacedItem& placed : pocket.Items())
            if (placed.Held && packed(*placed.Held) == wanted) {
                const Item* found = placed.Held.get();
                if (found == character.ItemInHand()) character.AttachHandModel(nullptr);
                return inventory->Remove(found);
            }
    return nullptr;
}

MessageNode BuildItemMovedMessage(int character, const ItemLocation& location, const Item* item) {
    MessageNode node = MessageNode::Make(MessageKind::ItemMoved);
    ByteWriter out;
    out.I32(character);
    PackItemLocation(out, location);
    out.U8(item ? 1 : 0);
    if (item) PackItem(out, *item, location.X, location.Y);
    node.Payload = out.Take();
    return node;
}

void ReportPocketContent(const Monster& character, PocketKind kind) {
    const ItemContainer* inventory = character.Inventory();
    if (!inventory) return;
    for (const Pocket& pocket : inventory->Pockets()) {
        if (pocket.Rules().Kind != kind) continue;
        ItemLocation location;
        location.PocketKind = static_cast<int>(kind);
        const Item* first = nullptr;
        if (!pocket.Empty()) {
            const PlacedItem& placed = pocket.Items().front();
            first = placed.Held.get();
            location.X = placed.X;
            location.Y = placed.Y;
        }
        BroadcastMessage(BuildItemMovedMessage(character.Id().Value, location, first));
        return;
    }
}

bool ApplyItemMovedMessage(const MessageNode& node) {
    return ApplyItemMovedMessage(node, GameItemTypes());
}

bool ApplyItemMovedMessage(const MessageNode& node, const ItemTypeLookup& types) {
    if (node.Kind != MessageKind::ItemMoved) return false;
    ByteReader in(node.Payload, "item move");
    Monster* character = FindMonsterById(MonsterId{in.I32()});
    std::optional<ItemLocation> location = UnpackItemLocation(in);
    std::unique_ptr<Item> item;
    if (in.U8() != 0) item = UnpackItem(in, types).Held;
    if (!in.Ok() || !location || !character) return false;
    // The deciding machine takes a side's word only for its own characters, and tells the
    // other players.
    if (CurrentNetworkRole() == NetworkRole::Server) {
        if (character->SideIndex() != node.Sender) return false;
        SendToOtherPlayers(BuildItemMovedMessage(character->Id().Value, *location, item.get()),
                           node.Sender);
    }
    Pocket* pocket = FindPocketAt(*location, *character);
    if (!pocket) return true;
    if (item) {
        PutInPlace(*pocket, TakeLiveExplosive(std::move(item), *character), location->X,
                   location->Y);
    } else if (Item* there = FindItemAt(*location, *character)) {
        // A live explosive taken out keeps the character as its owner on its ground object.
        pocket->Remove(there);
    }
    if (location->PocketKind == static_cast<int>(PocketKind::Hands))
        character->AttachHandModel(character->ItemInHand());
    return true;
}

bool MayArmInPockets(const Item& item) {
    return item.Explosive && !item.Explosive->Armed && item.Explosive->GroundObjectId == -1 &&
           item.Type().Firing.Class == WeaponClass::Grenade;
}

bool RequestItemCommand(Monster& character, Item& item) {
    ItemLocation location = DescribeItemLocation(item, character);
    if (!MayArmInPockets(item) || location.PocketKind == 0) return false;
    if (CurrentNetworkRole() == NetworkRole::Client) {
        character.PendingItem = &item;
        SendMessageToSide(0, BuildItemCommandMessage(character.Id().Value, NoIdYet, location));
        return true;
    }
    std::int32_t id = NextGroundObjectId();
    if (!ArmInPockets(character, item, id)) return false;
    BroadcastMessage(BuildItemCommandMessage(character.Id().Value, id, location));
    return true;
}

bool ApplyItemCommandMessage(const MessageNode& node) {
    if (node.Kind != MessageKind::ItemCommand) return false;
    ByteReader in(node.Payload, "item command");
    Monster* character = FindMonsterById(MonsterId{in.I32()});
    std::optional<ItemLocation> location = UnpackItemLocation(in);
    std::int32_t id = in.I32();
    if (!in.Ok() || !location || !character) return false;
    if (character->IsRunHere()) character->PendingItem = nullptr;
    Item* item = FindItemAt(*location, *character);
    if (CurrentNetworkRole() != NetworkRole::Server) {
        // A client arms what the server armed, under the server's id; a game played back does
        // the same.
        return item && id != NoIdYet && ArmInPockets(*character, *item, id);
    }
    if (character->SideIndex() != node.Sender) return false;
    if (Replaying()) return false;
    std::int32_t chosen = NextGroundObjectId();
    if (!item || !ArmInPockets(*character, *item, chosen)) {
        LogMessage(LogLevel::Note, "Network: side {} cannot arm an item of {} there", node.Sender,
                   character->Name());
        SendMessageToSide(node.Sender,
                          BuildItemCommandMessage(character->Id().Value, NoIdYet, *location));
        return false;
    }
    BroadcastMessage(BuildItemCommandMessage(character->Id().Value, chosen, *location));
    return true;
}

bool RequestStimulant(Monster& character, Item& item) {
    ItemLocation location = DescribeItemLocation(item, character);
    if (!IsUsableStimulant(item) || location.PocketKind == 0) return false;
    MessageNode use = BuildItemUseMessage(character.Id().Value, location);
    if (CurrentNetworkRole() == NetworkRole::Client) {
        SendMessageToSide(0, use);
        return true;
    }
    if (!TakeStimulant(character, item)) return false;
    BroadcastMessage(use);
    return true;
}

bool ApplyItemUseMessage(const MessageNode& node) {
    if (node.Kind != MessageKind::MedikitUsed) return false;
    ByteReader in(node.Payload, "item use");
    Monster* user = FindMonsterById(MonsterId{in.I32()});
    std::optional<ItemLocation> location = UnpackItemLocation(in);
    if (!in.Ok() || !location || !user) return false;
    bool server = CurrentNetworkRole() == NetworkRole::Server;
    if (server && user->SideIndex() != node.Sender) return false;
    Item* item = FindItemAt(*location, *user);
    if (!item || !IsUsableStimulant(*item)) {
        LogMessage(LogLevel::Note, "Network: side {} uses no stimulant of {} there", node.Sender,
                   user->Name());
        return false;
    }
    if (!TakeStimulant(*user, *item)) return false;
    if (server && !Replaying()) BroadcastMessage(node);
    return true;
}

}  // namespace w9
