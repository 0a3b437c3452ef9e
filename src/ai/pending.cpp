// Neutral bodies of the squad AI's operations that are not written yet.
#include "ai/item_scoring.h"
#include "ai/plans/plan.h"
#include "ai/side_queries.h"
#include "ai/squad_ai_driver.h"
#include "ai/subplans/sub_plan.h"

namespace w9 {}  // namespace w9
