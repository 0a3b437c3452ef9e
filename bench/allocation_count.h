// Counts the allocations this program makes, so that a benchmark can show that a steady pass
// makes none.
#pragma once

namespace w9 {

// Calls of the global operator new so far.
long AllocationCount();

}  // namespace w9
