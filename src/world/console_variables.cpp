#include "world/console_variables.h"

#include <type_traits>
#include <variant>

#include <fmt/format.h>

#include "core/files/text_reader.h"

namespace w9 {

namespace {

enum class Kind { Plain, Cheat };

struct Variable {
    std::string_view Name;
    std::variant<int ConsoleVariables::*, float ConsoleVariables::*> Field;
    Kind Class;
};

using V = ConsoleVariables;

// In the order of the block; the plain ones are listed in their own order below.
constexpr Variable Variables[] = {
    {"DO_DRAW_FPS", &V::DoDrawFps, Kind::Plain},
    {"ConsoleActive", &V::ConsoleActive, Kind::Plain},
    {"NoTex", &V::NoTex, Kind::Cheat},
    {"VisibleSectorCheat", &V::VisibleSectorCheat, Kind::Cheat},
    {"ShopCheat", &V::ShopCheat, Kind::Cheat},
    {"ImmortalCheat", &V::ImmortalCheat, Kind::Cheat},
    {"RandomAttackOn", &V::RandomAttackOn, Kind::Cheat},
    {"DebugMMKeys", &V::DebugMMKeys, Kind::Cheat},
    {"DebugMMDraw", &V::DebugMMDraw, Kind::Cheat},
    {"StdMMFade", &V::StdMMFade, Kind::Cheat},
    {"TempFloat1", &V::TempFloat1, Kind::Cheat},
    {"TempFloat2", &V::TempFloat2, Kind::Cheat},
    {"TempFloat3", &V::TempFloat3, Kind::Cheat},
    {"TempFloat4", &V::TempFloat4, Kind::Cheat},
    {"TempFloat5", &V::TempFloat5, Kind::Cheat},
    {"TempFloat6", &V::TempFloat6, Kind::Cheat},
    {"TestRNDPlacement", &V::TestRNDPlacement, Kind::Cheat},
    {"TrackMemory", &V::TrackMemory, Kind::Cheat},
    {"SpotOnLaunching", &V::SpotOnLaunching, Kind::Cheat},
    {"RebuildSidesCount", &V::RebuildSidesCount, Kind::Cheat},
    {"ExplForce", &V::ExplForce, Kind::Cheat},
    {"AlwaysIK", &V::AlwaysIK, Kind::Cheat},
    {"PhrasesCommonMinRelax", &V::PhrasesCommonMinRelax, Kind::Plain},
    {"ConsoleTime", &V::ConsoleTime, Kind::Plain},
    {"LongMultPause", &V::LongMultPause, Kind::Plain},
    {"DeferredTexturesLoading", &V::DeferredTexturesLoading, Kind::Plain},
    {"ShowTips", &V::ShowTips, Kind::Plain},
    {"EnemyFrameTime", &V::EnemyFrameTime, Kind::Plain},
    {"FastSaveCount", &V::FastSaveCount, Kind::Plain},
    {"AutoSaveCount", &V::AutoSaveCount, Kind::Plain},
    {"AutoSaveOnEnterSector", &V::AutoSaveOnEnterSector, Kind::Plain},
    {"DedicatedServer", &V::DedicatedServer, Kind::Plain},
    {"QuickLevels", &V::QuickLevels, Kind::Plain},
    {"HappyNewYear", &V::HappyNewYear, Kind::Cheat},
};
static_assert(std::size(Variables) == 34);

constexpr std::string_view ListingOrder[] = {
    "DO_DRAW_FPS",   "ConsoleActive",         "PhrasesCommonMinRelax",
    "ConsoleTime",   "LongMultPause",         "DeferredTexturesLoading",
    "ShowTips",      "EnemyFrameTime",        "FastSaveCount",
    "AutoSaveCount", "AutoSaveOnEnterSector", "DedicatedServer",
    "QuickLevels"};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

const Variable* Find(std::string_view name) {
    for (const Variable& variable : Variables) {
        if (SameName(variable.Name, name)) return &variable;
    }
    return nullptr;
}

// The form has "{}" where a value goes: ints print as %d, floats as %g.
std::string Show(const Variable& variable, const ConsoleVariables& now,
                 const ConsoleVariables& defaults, std::string_view form) {
    return std::visit(
        [&](auto field) {
            using T = std::remove_cvref_t<decltype(now.*field)>;
            std::string text(variable.Name);
            std::string_view rest = form;
            T values[2] = {now.*field, defaults.*field};
            for (T value : values) {
                std::size_t at = rest.find("{}");
                if (at == std::string_view::npos) break;
                text += rest.substr(0, at);
                if constexpr (std::is_same_v<T, int>) {
                    text += fmt::format("{}", value);
                } else {
                    text += fmt::format("{:g}", value);
                }
                rest.remove_prefix(at + 2);
            }
            return text + std::string(rest);
        },
        variable.Field);
}

bool AtDefault(const Variable& variable, const ConsoleVariables& now,
               const ConsoleVariables& defaults) {
    return std::visit([&](auto field) { return now.*field == defaults.*field; }, variable.Field);
}

}  // namespace

VariableLine SetConsoleVariable(std::span<const std::string> words, bool networkGame,
                                std::string& reply) {
    if (words.empty() || words.front().empty() || words.size() > 2) {
        return VariableLine::NotAVariable;
    }
    const Variable* variable = Find(words.front());
    if (!variable) return VariableLine::NotAVariable;
    ConsoleVariables& now = ConsoleVars();
    if (words.size() == 1) {
        if (variable->Class != Kind::Plain) return VariableLine::NotAVariable;
        reply = Show(*variable, now, ConsoleVariables{}, " = {} [{}]");
        return VariableLine::Shown;
    }
    if (variable->Class == Kind::Cheat && networkGame) return VariableLine::NotAVariable;
    std::visit(
        [&](auto field) {
            using T = std::remove_cvref_t<decltype(now.*field)>;
            if constexpr (std::is_same_v<T, int>) {
                now.*field = LeadingInt(words[1]);
            } else {
                now.*field = LeadingFloat(words[1]);
            }
        },
        variable->Field);
    return variable->Class == Kind::Cheat ? VariableLine::SetCheat : VariableLine::Set;
}

bool IsConsoleVariable(std::string_view name) { return Find(name) != nullptr; }

std::vector<std::string> ListConsoleVariables() {
    const ConsoleVariables& now = ConsoleVars();
    const ConsoleVariables defaults;
    std::vector<std::string> lines;
    for (std::string_view name : ListingOrder) {
        const Variable& variable = *Find(name);
        lines.push_back(AtDefault(variable, now, defaults)
                            ? Show(variable, now, defaults, " = {}")
                            : Show(variable, now, defaults, " = {} (Default: {})"));
    }
    return lines;
}

bool ShowsFramesPerSecond() { return ConsoleVars().DoDrawFps != 0; }
bool AutoSavesOnEnteringSectors() { return ConsoleVars().AutoSaveOnEnterSector != 0; }
bool IsDedicatedServer() { return ConsoleVars().DedicatedServer != 0; }

}  // namespace w9
