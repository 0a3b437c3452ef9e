// Everything of a character that an order, its preview or a drawing of the frame could change,
// written out exactly, so that two runs of a game can be compared character by character.
#pragma once

#include <string>
#include <vector>

namespace w9 {

class Monster;

std::string CharacterState(const Monster& character);
// Every character of the registry, in its order.
std::vector<std::string> EveryCharacterState();

}  // namespace w9
