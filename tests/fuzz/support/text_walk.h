// Reads a text as the game's loaders do, asking for every kind of field the dialect has.
#pragma once

#include "core/files/text_reader.h"

namespace w9::fuzz {

void WalkLikeALoader(TextReader& reader);

}  // namespace w9::fuzz
