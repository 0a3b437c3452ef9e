// The text form of an item in character and scenario files: the quoted type name, then
// optionally "Loaded" with a quoted ammunition type and a round count, then optionally "Plugged"
// with quoted attachment types joined by "AND".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/files/text_reader.h"
#include "items/item.h"

namespace w9 {

class ItemDatabase;

// None when the type is unknown; an unknown ammunition or attachment is reported and skipped.
std::unique_ptr<Item> ReadItemIni(TextReader& reader, const ItemDatabase& types,
                                  std::vector<FileError>* errors = nullptr);
std::string WriteItemIni(const Item& item);

}  // namespace w9
