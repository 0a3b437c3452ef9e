// Characters without models in an installed registry, and the nodes the tests queue.
#pragma once

#include <gtest/gtest.h>

#include "core/base/installed.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "strategy/strategic_game.h"
#include "support/quest_records.h"
#include "world/console_variables.h"

namespace w9 {

class CharacterTest : public ::testing::Test {
protected:
    Monster& Make(const Vector3& position = {}) {
        return m_Registry->Create(position, "soldier.act", true);
    }

    static ActionNode Move(const Vector3& from, const Vector3& to, float seconds) {
        return ActionNode{action::Move{int(Anim::WalkStand), 0, {}}, from, to, seconds};
    }
    static ActionNode Turn(float fromYaw, float toYaw, float seconds) {
        return ActionNode{
            action::Turn{int(Anim::Turnl15Stand), 0, {}}, {0, fromYaw, 0}, {0, toYaw, 0}, seconds};
    }
    static ActionNode SetPose(Pose pose, MoveMode mode = MoveMode::Walk) {
        return ActionNode{action::SetPose{pose, mode, PoseCheck::Plain}};
    }
    static ActionList List(std::initializer_list<ActionNode> nodes) {
        ActionList list;
        for (const ActionNode& node : nodes) list.push_back(node);
        return list;
    }
    static std::vector<ActionKind> Kinds(const Monster& character) {
        std::vector<ActionKind> kinds;
        for (const ActionNode& node : character.Actions()) kinds.push_back(node.Kind());
        return kinds;
    }

    // What the rules tell of a character's going and read of the console and of the squads on
    // the map; before the characters.
    test::QuestRecords m_QuestRecords;
    Installed<ConsoleVariables> m_ConsoleVariables;
    Installed<StrategicGame> m_Strategy;
    Installed<SectorRoster> m_Roster;  // before the characters, as in the world
    Installed<MonsterRegistry> m_Registry;
};

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.X, expected.X, tolerance);
    EXPECT_NEAR(actual.Y, expected.Y, tolerance);
    EXPECT_NEAR(actual.Z, expected.Z, tolerance);
}

}  // namespace w9
