// The seven fixed global sides that quests speak of, and the relation matrix between them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "monster/allegiance.h"

namespace w9 {

class TextStream;
class TextReader;

constexpr int FirstGlobalSide = 1001;
constexpr int LastGlobalSide = 1007;
static_assert(GlobalSideCount == LastGlobalSide - FirstGlobalSide + 1);
// What GlobalSideCode answers for a name that is no global side.
constexpr int NoGlobalSide = 64;

constexpr bool IsGlobalSideCode(int code) {
    return code >= FirstGlobalSide && code <= LastGlobalSide;
}

// "Player", "None", "NPC", "Merc", "Militia", "General", "Contra"; empty outside the codes.
std::string_view GlobalSideName(int code);
// The code of the side of exactly that name (case-sensitive), or none.
std::optional<int> FindGlobalSide(std::string_view name);

// How each global side regards each other one; a side is always its own friend, and the others
// start neutral.
struct GlobalRelations {
    GlobalRelations();
    std::array<std::array<Relation, GlobalSideCount>, GlobalSideCount> Matrix;
};

// The world's relations between the global sides.
GlobalRelations& GlobalSideRelations();

// How side a regards side b; None for a code outside the seven.
Relation GetGlobalRelation(int a, int b);
// Sets both directions; a side is always its own friend. Codes outside the seven are ignored.
void SetGlobalRelation(int a, int b, Relation relation);
void ResetGlobalRelations();

void SaveGlobalRelations(TextStream& out);
void LoadGlobalRelations(TextReader& in);

}  // namespace w9
