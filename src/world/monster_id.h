// The id by which characters refer to each other across frames, in saves ("GUMID") and in
// messages: a running number, -1 for none. It resolves to the character or to null.
#pragma once

#include "core/base/typed_id.h"

namespace w9 {

struct MonsterIdTag;
using MonsterId = TypedId<MonsterIdTag>;

}  // namespace w9
