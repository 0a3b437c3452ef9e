// The record of an explosive item: whether its fuse runs, the ground object that carries it
// (named by its grenade id, by which the object lying in the level finds its item again), where
// it was thrown to and the marks of a launcher.
#include "save/records/item_sub_records.h"

#include <cmath>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "items/item.h"
#include "physics/ground_object.h"
#include "physics/ground_object_records.h"

namespace w9 {
namespace {

// A point from a save that is not finite reads as the origin.
Vector3 FinitePoint(const Vector3& point) {
    bool finite = std::isfinite(point.X) && std::isfinite(point.Y) && std::isfinite(point.Z);
    return finite ? point : Vector3{};
}

// The hidden object that carries the live state of an armed explosive someone holds; null for an
// explosive lying in the level, whose object is kept with the level's, and for its own item.
const GroundObject* HeldCarrierOf(const Item& item) {
    const ItemExplosiveState& state = *item.Explosive;
    BodyLists* lists = FindBodyLists();
    if (!state.Armed || state.GroundObjectId == -1 || !lists) return nullptr;
    PhysicsBody* body = lists->GroundObjects.FindById(state.GroundObjectId);
    if (!body || !body->IsGroundObject()) return nullptr;
    const auto* carrier = static_cast<const GroundObject*>(body);
    return carrier->Hidden && carrier->GetItem() != &item ? carrier : nullptr;
}

}  // namespace

void WriteItemSubRecord(const Item& item, TextStream& out) {
    if (!item.Explosive) return;
    const ItemExplosiveState& state = *item.Explosive;
    out.WriteKeyword("Explodable");
    out.WriteByte(1);
    out.WriteKeyword("Armed");
    out.WriteByte(state.Armed ? 1 : 0);
    if (state.GroundObjectId != -1) {
        out.WriteKeyword("GroundObjectID");
        out.WriteInt(state.GroundObjectId);
    }
    out.WriteKeyword("Destination");
    out.WriteVector3(state.LandingPoint);
    out.WriteKeyword("IsCase");
    out.WriteByte(state.SpentShell ? 1 : 0);
    out.WriteKeyword("Prepared");
    out.WriteByte(state.Prepared ? 1 : 0);
    out.WriteKeyword("LastWord");
    out.WriteInt(state.LastWord);
    if (const GroundObject* carrier = HeldCarrierOf(item)) {
        out.WriteKeyword("Grenade");
        carrier->Save(out);
    }
}

bool ReadItemSubRecord(Item& item, TextReader& in) {
    if (!in.TestKeyword("Explodable")) return true;
    in.GetInt();
    ItemExplosiveState state;
    if (!in.TestKeyword("Armed")) return false;
    state.Armed = in.GetInt() != 0;
    if (in.TestKeyword("GroundObjectID")) state.GroundObjectId = in.GetInt();
    if (!in.TestKeyword("Destination")) return false;
    state.LandingPoint = FinitePoint(in.GetVector3());
    if (!in.TestKeyword("IsCase")) return false;
    state.SpentShell = in.GetInt() != 0;
    if (!in.TestKeyword("Prepared")) return false;
    state.Prepared = in.GetInt() != 0;
    if (!in.TestKeyword("LastWord")) return false;
    state.LastWord = in.GetInt();
    // An item whose type is no explosive keeps no such state, whatever the record says.
    if (item.Explosive) item.Explosive = state;
    if (in.TestKeyword("Grenade")) {
        // The carrier holds the likeness of what the hands hold, as it did when it was picked.
        std::unique_ptr<Item> carried = item.Explosive ? item.Clone() : nullptr;
        if (!carried) return false;
        auto carrier = std::make_unique<GroundObject>(Vector3{}, GroundModelOf(*carried),
                                                      std::move(carried), false);
        carrier->Load(in);
        if (!in.HasMoreData() || carrier->Id() != state.GroundObjectId || !carrier->Hidden)
            return false;
        KeepHeldCarrier(std::move(carrier));
    }
    return true;
}

}  // namespace w9
