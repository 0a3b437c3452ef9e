// A small yard that takes the place of the training range for the squad AI's scenarios: open
// ground with a barn, a few walls to hide behind and check points every four metres. The game
// starts as the tutorial, whose hero takes no hits, on the baked starter data; groups come in
// from group files written for each test, as the quest program brings its patrols in.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ai/ai_group.h"
#include "ai/plans/plan.h"
#include "ai/squad_ai.h"
#include "ai/squad_ai_state.h"
#include "app/application.h"
#include "app/screen_switch.h"
#include "bake/level_recipe.h"
#include "core/base/installed.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "quest/attitude_list.h"
#include "quest/quest_groups.h"
#include "support/group_file.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"
#include "world/pause_state.h"

namespace w9 {

// The yard spans -40..40; the barn stands in the north-east with its door to the north, the long
// wall across the west.
inline constexpr std::string_view ArenaRecipe = R"(# the squad AI's yard
level Tutorial extent 40 height 12 lightmap 128 spacing 4
ground size 84 cell 6 colour 7f7a4c
house at 24 24 size 8 6 walls c2ab7e roof 6f6a3c door back 0
box at -20 0 size 1 3 30 colour 8c7a55 material Ground
box at 8 -18 size 10 2.5 1 colour 8c7a55 material Ground
sandbags from -8 20 to -2 20
crate at 12 8
tree at -30 -30 height 6
)";

// The "DefaultBehaviour" values of group files, and the AI levels.
namespace Behaviour {
inline constexpr int NoReaction = 0;
inline constexpr int Patrol = 2;
inline constexpr int Search = 3;
inline constexpr int Defend = 4;
}  // namespace Behaviour
inline constexpr int Basic = 0;
inline constexpr int Intermediate = 1;
inline constexpr int Smart = 2;

// One member of a group file: where it stands and what it carries.
struct ArenaMember {
    Vector3 Position;
    bool Armed = true;
    Vector3 Faces{0, 0, 1000};  // a point it looks towards; north by default
};

// The character's AI group, or null.
inline AiGroup* GroupOf(const Monster& character) {
    SquadAiState* state = SquadAi();
    return state ? state->Group(character.SideIndex(), character.AssignedToGroup()) : nullptr;
}

inline PlanType TopPlanType(const Monster& character) {
    AiGroup* group = GroupOf(character);
    return group && group->TopPlan() ? group->TopPlan()->Type() : PlanType::None;
}

class ArenaTest : public testing::Test {
protected:
    void SetUp() override {
        WriteYard(game.Folder() / "Media.pack", Recipe());
        ASSERT_TRUE(game.Start());
        StandInForTheHud();
        game.RunFrames(1);
        FindGameMode()->SetType(GameType::Tutorial);
        game.App().PostNewGame();
        game.RunFrames(3);
        ASSERT_TRUE(IsLevelLoaded());
        // The range keeps its characters' reports to itself; the yard's groups report.
        SetAiEventPosting(true);
        hero = MainSelectedCharacter();
        ASSERT_NE(hero, nullptr);
    }

    // The level played on; a fixture for other scenes gives its own recipe.
    virtual std::string_view Recipe() const { return ArenaRecipe; }

    // The level baked over the range's level files. Each test bakes its own into its own game
    // folder: the tests run side by side in separate processes.
    static void WriteYard(const std::filesystem::path& pack, std::string_view recipe) {
        std::filesystem::create_directories(pack);
        for (const bake::BakeOutput& output :
             bake::BakeLevel(recipe, "levels/Tutorial.level", "Media.pack/Tutorial")) {
            std::ofstream out(pack / std::filesystem::path(output.Path).filename(),
                              std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(output.Bytes.data()),
                      std::streamsize(output.Bytes.size()));
        }
    }

    // The floor under the point, looked for from the height down (below a roof, from under it).
    static Vector3 Ground(float x, float z, float from = 20) {
        constexpr std::uint32_t GroundMask = 0x409F;
        TraceResult hit;
        if (CurrentLevel()->TraceSegment({x, from, z}, {x, -20, z}, GroundMask, 0, hit))
            return hit.Point;
        return {x, 0, z};
    }

    // A group file with the behaviour ("DefaultBehaviour" value), the AI level and the route
    // points of a patrol, brought in on a new computer side of the quest side code with the
    // relation toward the player's side; its members.
    std::vector<Monster*> Spawn(int behaviour, int aiLevel, const std::vector<ArenaMember>& members,
                                Relation toPlayer, int sideCode = int(GlobalSide::Side5),
                                const std::vector<Vector3>& route = {}) {
        GroupFile file{"Yard" + std::to_string(++m_Files), behaviour, aiLevel, route, {}};
        for (const ArenaMember& member : members) {
            Vector3 at = Ground(member.Position.X, member.Position.Z);
            Vector3 faces = member.Faces.Z == 1000 ? at + Vector3{0, 0, 10} : member.Faces;
            file.Members.push_back({at, faces, member.Armed});
        }
        int group = SpawnQuestGroupFromFile(WriteGroupFile(game.Folder(), file), sideCode,
                                            int(toPlayer), 1);
        std::vector<Monster*> made;
        if (const QuestGroup* found = QuestGroups().Find(group))
            for (std::int32_t id : found->Members)
                if (Monster* character = FindMonsterById(MonsterId{id})) made.push_back(character);
        // In the order of the file: the members were made one after the other.
        std::sort(made.begin(), made.end(),
                  [](const Monster* a, const Monster* b) { return a->Id().Value < b->Id().Value; });
        EXPECT_EQ(made.size(), members.size());
        return made;
    }

    // The two groups' characters count each other as enemies.
    static void MakeEnemies(const std::vector<Monster*>& a, const std::vector<Monster*>& b) {
        for (Monster* x : a)
            for (Monster* y : b) {
                x->SetAttitudeToSide(y->QuestSide(), Relation::Enemy);
                y->SetAttitudeToSide(x->QuestSide(), Relation::Enemy);
            }
        RebuildTeams();
    }

    // Game time runs on: the pauses that sightings raise are lifted as a player would.
    void Play(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            FindPause()->SwitchAllOff();
            game.RunFrames(1);
        }
    }

    // Plays until the condition holds, at most the frames; whether it came to hold.
    bool PlayUntil(int frames, const std::function<bool()>& condition) {
        for (int frame = 0; frame < frames; ++frame) {
            if (condition()) return true;
            Play(1);
        }
        return condition();
    }

    GameHarness game{BakedGameOptions()};
    Monster* hero = nullptr;

private:
    int m_Files = 0;
};

}  // namespace w9
