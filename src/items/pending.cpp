// Neutral bodies of the items' operations that are not written yet.
#include "items/economy.h"

namespace w9 {

void AdvanceEconomy(float) {}
void ForgetEconomy() {}

}  // namespace w9
