// The record of an explosive item: whether its fuse runs, the ground object that carries it
// (named by its grenade id, by which the object lying in the level finds its item again), where
// it was thrown to and the marks of a launcher.
#include "save/records/item_sub_records.h"

#include <cmath>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "items/item.h"

namespace w9 {
namespace {

// A point from a save that is not finite reads as the origin.
Vector3 FinitePoint(const Vector3& point) {
    bool finite = std::isfinite(point.X) && std::isfinite(point.Y) && std::isfinite(point.Z);
    return finite ? point : Vector3{};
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
    return true;
}

}  // namespace w9
