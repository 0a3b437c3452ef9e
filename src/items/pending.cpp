// Neutral bodies of the items' operations that are not written yet.
#include "items/body.h"

namespace w9 {

float MonsterBody::GetArmourValue() const { return 0; }

}  // namespace w9
