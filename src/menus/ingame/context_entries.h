// The context menu over a container panel and over a row of mercenaries: which entries each
// offers, and what the entries of a mercenary row do (its information, a talk with the hero,
// a longer contract for the price the quest scripts name).
#pragma once

#include <string>
#include <vector>

#include "control/controller/context_menu.h"

namespace w9 {

class Monster;

// The hero of the campaign is the character of this name.
inline constexpr std::string_view HeroName = "MainPlayer";
// A contract can be extended by these days, for the three prices the scripts answer.
inline constexpr int ContractDays[3] = {7, 14, 21};

std::vector<MenuEntry> BuildContainerMenu(const MenuContainerSource& container, bool shopScreen);

// The entries of a mercenary's row; asks the quest scripts what a longer contract costs.
std::vector<MenuEntry> BuildMercenaryMenu(Monster* character, bool mainHud);

// The question of a longer contract for the price.
std::string ContractQuestion(int price);
// Carries out a command of a mercenary's row; false for a command of another target.
bool CarryOutMercenaryCommand(MenuCommand command, Monster& character);

}  // namespace w9
