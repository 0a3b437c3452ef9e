// The console's groups of characters: a group file joins the level on a side of its own, and
// goes again with that side.
#include <optional>
#include <string>

#include "core/files/game_path.h"
#include "core/files/text_reader.h"
#include "menus/console/console_commands.h"
#include "menus/console_window.h"
#include "monster/allegiance.h"
#include "monster/files/character_file.h"
#include "monster/files/character_loading.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/side_manager.h"

namespace w9 {

namespace {

constexpr float GroupSpacing = 2.5f;
constexpr Vector3 GroupStart{-40, 0.1f, -40};

}  // namespace

void LoadConsoleGroup(std::string_view file) {
    SideManager* sides = Sides();
    if (!sides) return;
    GamePath path("ActorsINI\\" + std::string(file));
    if (!path.IsValid()) return;
    // Group files are kept scrambled.
    TextReader reader(path, true);
    if (!reader.HasSource()) return;
    int side = sides->AddSide(true);
    if (side < 0) return;
    if (ConsoleRecord* record = FindConsoleRecord()) record->LoadedGroupSide = side;
    DefineActorIniSymbols(reader);
    if (std::optional<LoadedGroup> group = LoadSquadGroup(side, reader, -1)) {
        for (std::size_t i = 0; i < group->Members.size(); ++i) {
            Monster* member = FindMonsterById(group->Members[i]);
            if (!member) continue;
            float offset = GroupSpacing * static_cast<float>(i);
            member->SetPosition(GroupStart + Vector3{offset, 0, 0});
        }
    }
    if (int local = sides->LocalSide(); local >= 0) {
        sides->SetRelation(side, local, Relation::Friend);
    }
}

void UnloadConsoleGroup() {
    SideManager* sides = Sides();
    const ConsoleRecord* record = FindConsoleRecord();
    int side = record ? record->LoadedGroupSide : -1;
    if (!sides || side < 0 || side >= sides->Count()) return;
    sides->RemoveSide(side);
}

}  // namespace w9
