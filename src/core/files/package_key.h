// How entries of both package formats are named in their tables: letters upper-cased, either
// slash taken for a backslash, "." segments and the trailing dots of a name dropped, and a ".."
// taking the segment before it away. Two spellings of one name give the same key.
#pragma once

#include <string>
#include <string_view>

namespace w9 {

std::string PackageKey(std::string_view name);

}  // namespace w9
