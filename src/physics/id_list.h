// The ids that effects attach to a body (the blast waves that already hit it, for one), as a
// body record stores them: one "IdList" entry and an id per element.
#pragma once

#include <cstdint>
#include <vector>

namespace w9 {

class TextReader;
class TextStream;

void WriteIdList(const std::vector<std::int32_t>& ids, TextStream& stream);
// Reads the entries that follow, in their order, and stops at the first other word, which stays
// unread.
std::vector<std::int32_t> ReadIdList(TextReader& reader);

}  // namespace w9
