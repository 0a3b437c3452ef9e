// The shops' economy, which runs on game time.
#pragma once

namespace w9 {

// Game time for the shops: weekly restocks, and repairs and orders that wait their days.
void AdvanceEconomy(float gameSeconds);
// A new game starts with a fresh economy, made again on first use.
void ForgetEconomy();

}  // namespace w9
