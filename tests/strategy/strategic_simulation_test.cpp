// The strategic world of the starter data left to itself: the three computer sides at war for 60
// game days at the fastest speed, on three seeds. Nothing becomes undefined, the squads stay
// few, every side lives or is disbanded by its rules, and a seed plays the same world twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "ai/squad_ai.h"
#include "core/base/installed.h"
#include "core/files/game_folder.h"
#include "core/math/random.h"
#include "quest/global_sides.h"
#include "save/load_fixups.h"
#include "strategy/ai_manager.h"
#include "strategy/sector.h"
#include "strategy/strategic_game.h"
#include "strategy/strategic_time.h"
#include "strategy/strategic_world.h"
#include "support/baked_game.h"
#include "support/quest_records.h"

namespace w9::test {
namespace {

constexpr int Days = 60;
// A frame of 1/20 s at 10000 game seconds a second.
constexpr float Step = 0.05f;
constexpr int StepsPerDay = 173;  // 86400 / 10000 / 0.05, rounded up
constexpr int MaxSquadsOfASide = 30;

struct Outcome {
    std::string Digest;  // every squad and side, to the bit
    int SquadsMade = 0;
    int MostSquads = 0;
    bool Finite = true;
};

bool Finite(const StratAISquad& squad) {
    for (float value :
         {squad.X, squad.Y, squad.Morale, squad.SmoothedStrength, squad.Fatigue, squad.Losses,
          squad.VelocityX, squad.VelocityY, squad.TimeOnOrder, squad.AmbushBonus})
        if (!std::isfinite(value)) return false;
    return true;
}

std::string Bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return std::to_string(bits) + " ";
}

Outcome Simulate(std::uint32_t seed) {
    QuestRecords quests;
    Installed<StrategicGame> strategy;
    Installed<LoadFixupList> fixups;
    Installed<GameFolder> folder(BakedStarterData());
    GameRandom().Seed(seed);
    CreateStrategicWorld();
    CreateAiManager();
    ResolveLoadFixups(false);  // the owners of World.ini
    // As the campaign's quest sets them.
    SetGlobalRelation(1005, 1006, Relation::Enemy);
    SetGlobalRelation(1005, 1007, Relation::Enemy);
    SetGlobalRelation(1006, 1007, Relation::Enemy);
    AIManager& manager = *StrategicAi();
    Outcome outcome;
    for (int step = 0; step < Days * StepsPerDay; ++step) {
        manager.Update(Step);
        for (int i = 1; i < StratSideSlots; ++i) {
            const StratSide& side = *manager.Side(i);
            outcome.MostSquads = std::max(outcome.MostSquads, static_cast<int>(side.Squads.size()));
            if (!std::isfinite(side.Money)) outcome.Finite = false;
            for (const auto& squad : side.Squads)
                if (!Finite(*squad)) outcome.Finite = false;
        }
    }
    const StratWorld& world = *StrategicWorld();
    for (int id = 0; id < MaxSectors; ++id) {
        if (const StratSector* sector = world.Sector(id))
            outcome.Digest += std::to_string(sector->OwnerSide) + " ";
    }
    for (int i = 1; i < StratSideSlots; ++i) {
        const StratSide& side = *manager.Side(i);
        outcome.SquadsMade += side.NextSquadId;
        outcome.Digest += "| " + Bits(side.Money);
        for (const auto& squad : side.Squads) {
            outcome.Digest += std::to_string(squad->Id) + " " + std::to_string(squad->Strength) +
                              " " + Bits(squad->X) + Bits(squad->Y) + Bits(squad->Morale);
        }
        // A side that keeps fewer than two sectors earns nothing and spends all it has.
        int owned = 0;
        for (int id = 0; id < MaxSectors; ++id) {
            const StratSector* sector = world.Sector(id);
            if (sector && sector->OwnerSide == i) ++owned;
        }
        if (owned < 2 && !side.Squads.empty()) {
            EXPECT_EQ(side.Money, 0) << side.Name;
        }
    }
    DeleteAiManager();
    DeleteStrategicWorld();
    return outcome;
}

TEST(StrategicSimulation, SixtyDaysOfTheComputerSidesStayDefinedBoundedAndRepeatable) {
    for (std::uint32_t seed : {1u, 7u, 2024u}) {
        Outcome first = Simulate(seed);
        EXPECT_TRUE(first.Finite) << seed;
        EXPECT_LE(first.MostSquads, MaxSquadsOfASide) << seed;
        // The sides did make squads beyond their first ones.
        EXPECT_GT(first.SquadsMade, 6) << seed;
        Outcome again = Simulate(seed);
        EXPECT_EQ(first.Digest, again.Digest) << seed;
    }
}

}  // namespace
}  // namespace w9::test
