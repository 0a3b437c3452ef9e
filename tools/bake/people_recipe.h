// The people of the starter game: character and group files, the hero choices with their
// quick-start profiles and line-up kits, and the nickname rules. Each source is read by the
// game's own reader, every item it names must be a starter item, and the file is written in
// Windows-1251 (through the game's writer where the game has one) and scrambled.
#pragma once

#include <vector>

#include "bake/bake_job.h"

namespace w9::bake {

// The jobs of the table "people/people.txt"; a SourceError when the table is broken.
void AddPeopleJobs(const BakeSources& sources, std::vector<BakeJob>& jobs);

// The bytes of one file of the table, from the source's text; the item type names are the starter
// items a file may name.
std::vector<std::uint8_t> BakePeopleFile(std::string_view form, std::string_view source,
                                         const std::string& name,
                                         const std::vector<std::string>& itemTypes);

}  // namespace w9::bake
