// The shops' economy, which runs on game time.
#pragma once

namespace w9 {

void AdvanceEconomy(float gameSeconds);
// A day has passed: repairs and orders wait a day less.
void PassEconomyDay();
// A new game starts with a fresh economy, made again on first use.
void ForgetEconomy();

// The item types and their tables, from world set-up to shutdown.
void LoadItemTables();
void FreeItemTables();

}  // namespace w9
