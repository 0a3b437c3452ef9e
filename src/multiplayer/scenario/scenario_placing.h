// What the start of a match places besides the soldiers: the items of a scenario's text form, and
// the way of a computer side's groups to a place.
#pragma once

#include <memory>
#include <string>

#include "core/math/vector.h"

namespace w9 {

class Item;
struct BehaviourInfo;

// A computer side's way to a place: the level's check point there (or the nearest one), then the
// place itself.
BehaviourInfo RouteToPlace(const Vector3& target);
// An item of a scenario's text form; none (and a log line) when it names an unknown type.
std::unique_ptr<Item> MakeScenarioItem(const std::string& text);

}  // namespace w9
