// The packed form of a scenario, in which a host hands a scenario file to a player that lacks it:
// texts with a length byte, the rules of its game type, the ground items and the soldiers' items
// as packed items, each soldier's model by its index in the actor list and its skills as bytes.
// What a peer sends is untrusted: the unpacked scenario passes the file reader's checks too.
#pragma once

#include <optional>

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "items/item_packing.h"
#include "multiplayer/scenario/scenario.h"

namespace w9 {

class SoldierModelList;

// The names that a packed scenario gives by index: item types and soldier models.
struct ScenarioPackingContext {
    const ItemTypeLookup& Types;
    const SoldierModelList& Models;
};

void PackScenario(ByteWriter& out, const Scenario& scenario, const ScenarioPackingContext& names);
// None (and the reader failed) when the bytes are cut short, name an unknown item type or model,
// or hold what a scenario file may not.
std::optional<Scenario> UnpackScenario(ByteReader& in, const ScenarioPackingContext& names);

}  // namespace w9
