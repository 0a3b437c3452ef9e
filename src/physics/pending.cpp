// Neutral bodies of the body lists' operations that are not written yet.
#include "physics/body_lists.h"

namespace w9 {

void ResetGroundItemStates() {}

}  // namespace w9
