#include "physics/ground_object_records.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "items/item.h"
#include "items/item_record.h"
#include "model/model_cache.h"
#include "physics/ground_object.h"

namespace w9 {

namespace {

// An object of a list that a block keeps: one marked for removal is gone already, and one that
// let its item go without being hidden holds nothing to keep.
bool IsKept(const PhysicsBody& body) {
    if (body.RemoveMark || !body.IsGroundObject()) return false;
    const auto& object = static_cast<const GroundObject&>(body);
    return object.Hidden || object.GetItem();
}

void WriteObjects(TextStream& out, const std::vector<const GroundObject*>& objects) {
    out.WriteKeyword("Objects");
    out.WriteKeyword("Count");
    out.WriteInt(static_cast<int>(objects.size()));
    for (const GroundObject* object : objects) {
        // A hidden object is the carrier of an item that someone holds: the item knows it.
        if (object->Hidden) {
            out.WriteKeyword("GrenadeID");
            out.WriteInt(object->Id());
            continue;
        }
        out.WriteKeyword("ObjectData");
        WriteItemRecord(*object->GetItem(), out);
        object->Save(out);
    }
}

std::vector<const GroundObject*> KeptObjects(const GroundObjectList& list) {
    std::vector<const GroundObject*> objects;
    for (const auto& body : list.Bodies()) {
        if (IsKept(*body)) objects.push_back(static_cast<const GroundObject*>(body.get()));
    }
    return objects;
}

// The count behind "Objects" and "Count".
std::optional<int> ReadCount(TextReader& in, std::string& damaged) {
    in.TestKeyword("Objects");
    if (!in.TestKeyword("Count")) {
        damaged = "\"Count\" missing";
        return std::nullopt;
    }
    int count = in.GetInt();
    if (count >= 0 && count <= MaxSavedBodies) return count;
    damaged = fmt::format("\"Count\" {} is outside 0 to {}", count, MaxSavedBodies);
    return std::nullopt;
}

void TakeHeldCarrier(std::int32_t id, GroundObjectList& list) {
    BodyLists* lists = FindBodyLists();
    if (!lists) return;
    auto& held = lists->HeldCarriers;
    auto found =
        std::find_if(held.begin(), held.end(), [&](const auto& c) { return c->Id() == id; });
    if (found == held.end()) return;
    std::unique_ptr<GroundObject> carrier = std::move(*found);
    held.erase(found);
    if (!list.FindById(id)) list.Add(std::move(carrier));
}

std::optional<std::string> ReadObjects(TextReader& in, GroundObjectList& list) {
    std::string damaged;
    std::optional<int> count = ReadCount(in, damaged);
    if (!count) return damaged;
    for (int i = 0; i < *count; ++i) {
        if (in.TestKeyword("NextGOUID", false)) break;
        // The carrier of a live explosive that someone holds: the holder's item brought it.
        if (in.TestKeyword("GrenadeID")) {
            TakeHeldCarrier(in.GetInt(), list);
            continue;
        }
        if (!in.TestKeyword("ObjectData")) return "\"ObjectData\" missing";
        std::unique_ptr<Item> item = ReadItemRecord(in);
        if (!item) return "an item on the ground is damaged";
        std::string model = GroundModelOf(*item);
        // Set down first and then given its record, so that it moves on as it was moving.
        auto object = std::make_unique<GroundObject>(Vector3{}, model, std::move(item), false);
        PlaceGroundObject({}, *object, {}, false);
        object->Load(in);
        if (!in.HasMoreData()) return "cut short in an object";
        list.Add(std::move(object));
    }
    return std::nullopt;
}

}  // namespace

std::string GroundModelOf(const Item& item) {
    const ItemType& type = item.Type();
    std::string name = type.ModelName.empty() ? type.Name : type.ModelName;
    return ModelFileExists(name) ? name : std::string();
}

void WriteGroundObjects(TextStream& out, bool leaving) {
    BodyLists* lists = FindBodyLists();
    std::vector<const GroundObject*> objects;
    if (lists) objects = KeptObjects(lists->GroundObjects);
    if (leaving) {
        // What the sector's people carry off while the player is away: anything but keys.
        std::erase_if(objects, [](const GroundObject* object) {
            const Item* item = object->GetItem();
            if (item && item->Kind() == ItemKind::Key) return false;
            return GameRandom().Unit() <= LostGroundItemShare;
        });
    }
    out.WriteKeyword("GroundObjects");
    WriteObjects(out, objects);
    out.WriteKeyword("NextGOUID");
    std::int32_t next = NextGroundObjectId();
    SetNextGroundObjectId(next);
    out.WriteInt(next);
}

void WriteMines(TextStream& out, bool leaving) {
    BodyLists* lists = FindBodyLists();
    if (lists && leaving) {
        for (const auto& body : lists->PlacedCharges.Bodies()) body->RemoveMark = true;
        lists->PlacedCharges.PurgeRemoved();
    }
    out.WriteKeyword("Mines");
    WriteObjects(out,
                 lists ? KeptObjects(lists->PlacedCharges) : std::vector<const GroundObject*>{});
}

void WriteLooseBodies(TextStream& out) {
    BodyLists* lists = FindBodyLists();
    std::vector<const PhysicsBody*> bodies;
    if (lists) {
        for (const auto& body : lists->Debris.Bodies())
            if (!body->RemoveMark) bodies.push_back(body.get());
    }
    out.WriteKeyword("m_Objects");
    out.WriteKeyword("Objects");
    out.WriteKeyword("Count");
    out.WriteInt(static_cast<int>(bodies.size()));
    for (const PhysicsBody* body : bodies) body->Save(out);
}

std::optional<std::string> ReadGroundObjects(TextReader& in) {
    BodyLists* lists = FindBodyLists();
    if (!lists) return "no lists of bodies";
    if (!in.TestKeyword("GroundObjects")) return "\"GroundObjects\" missing";
    lists->GroundObjects.Clear();
    if (auto damaged = ReadObjects(in, lists->GroundObjects)) return damaged;
    // Carriers that the list does not name still belong to the items that hold them.
    std::vector<std::unique_ptr<GroundObject>> unnamed = std::move(lists->HeldCarriers);
    lists->HeldCarriers.clear();
    for (auto& carrier : unnamed)
        if (!lists->GroundObjects.FindById(carrier->Id()))
            lists->GroundObjects.Add(std::move(carrier));
    if (in.TestKeyword("NextGOUID")) {
        int next = in.GetInt();
        if (next < 0) return "\"NextGOUID\" is negative";
        SetNextGroundObjectId(next);
    }
    return std::nullopt;
}

std::optional<std::string> ReadMines(TextReader& in) {
    BodyLists* lists = FindBodyLists();
    if (!lists) return "no lists of bodies";
    if (!in.TestKeyword("Mines")) return "\"Mines\" missing";
    lists->PlacedCharges.Clear();
    return ReadObjects(in, lists->PlacedCharges);
}

std::optional<std::string> ReadLooseBodies(TextReader& in) {
    BodyLists* lists = FindBodyLists();
    if (!lists) return "no lists of bodies";
    if (!in.TestKeyword("m_Objects")) return "\"m_Objects\" missing";
    lists->Debris.Clear();
    std::string damaged;
    std::optional<int> count = ReadCount(in, damaged);
    if (!count) return damaged;
    for (int i = 0; i < *count; ++i) {
        std::string model = in.ReadDelimited();
        if (!in.HasMoreData()) return "cut short in a loose body";
        bool nameOnly = model.empty() || !ModelFileExists(model);
        auto body = std::make_unique<PhysicsBody>(i, Vector3{}, model, false, 0, nameOnly);
        body->Load(in);
        lists->Debris.Add(std::move(body));
    }
    return std::nullopt;
}

}  // namespace w9
