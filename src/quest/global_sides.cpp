#include "quest/global_sides.h"

#include <algorithm>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"

namespace w9 {
namespace {

constexpr std::array<std::string_view, GlobalSideCount> SideNames = {
    "Player", "None", "NPC", "Merc", "Militia", "General", "Contra"};

auto& Matrix() { return GlobalSideRelations().Matrix; }

}  // namespace

GlobalRelations::GlobalRelations() {
    for (int a = 0; a < GlobalSideCount; ++a) {
        for (int b = 0; b < GlobalSideCount; ++b) {
            Matrix[a][b] = a == b ? Relation::Friend : Relation::Neutral;
        }
    }
}

std::string_view GlobalSideName(int code) {
    return IsGlobalSideCode(code) ? SideNames[code - FirstGlobalSide] : std::string_view();
}

std::optional<int> FindGlobalSide(std::string_view name) {
    auto found = std::find(SideNames.begin(), SideNames.end(), name);
    if (found == SideNames.end()) return std::nullopt;
    return FirstGlobalSide + static_cast<int>(found - SideNames.begin());
}

Relation GetGlobalRelation(int a, int b) {
    if (!IsGlobalSideCode(a) || !IsGlobalSideCode(b)) return Relation::None;
    return Matrix()[a - FirstGlobalSide][b - FirstGlobalSide];
}

void SetGlobalRelation(int a, int b, Relation relation) {
    if (!IsGlobalSideCode(a) || !IsGlobalSideCode(b)) return;
    if (a == b) relation = Relation::Friend;
    Matrix()[a - FirstGlobalSide][b - FirstGlobalSide] = relation;
    Matrix()[b - FirstGlobalSide][a - FirstGlobalSide] = relation;
}

void ResetGlobalRelations() { GlobalSideRelations() = GlobalRelations(); }

void SaveGlobalRelations(TextStream& out) {
    out.WriteKeyword("GlobalSides");
    out.WriteKeyword("GlobalRelations");
    for (const auto& row : Matrix()) {
        for (Relation relation : row) out.WriteInt(static_cast<int>(relation));
        out.WriteNewLine();
    }
}

void LoadGlobalRelations(TextReader& in) {
    in.ReadWord();
    in.ReadWord();
    in.Commit();
    for (auto& row : Matrix()) {
        for (Relation& relation : row) {
            relation = static_cast<Relation>(std::clamp(in.GetInt(), 0, 3));
        }
    }
}

}  // namespace w9
