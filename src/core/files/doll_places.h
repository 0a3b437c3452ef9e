// The names of the places of the inventory doll, as data files write them.
#pragma once

#include <string_view>

namespace w9 {

// "None" 0 to "AmmoPlace" 74; empty for other values.
std::string_view DollPlaceName(int place);

}  // namespace w9
