// Who shows on the sector panel's plan of the loaded level, with which sign and hint.
#include <gtest/gtest.h>

#include "strategy/screens/sector_plan_signs.h"

namespace w9 {
namespace {

PlanCharacterFacts Stranger(int questSide) {
    PlanCharacterFacts facts;
    facts.QuestSide = questSide;
    return facts;
}

TEST(SectorPlanSigns, StrangersShowOnlyWhenSeenNearFriendlyOrOfTheVillage) {
    struct Case {
        const char* What;
        PlanCharacterFacts Facts;
        PlanSign Sign;
        bool Enemy;
        PlanHint Hint;
    };
    PlanCharacterFacts own = Stranger(1001);
    own.LocalSide = true;
    PlanCharacterFacts unseenMilitia = Stranger(1005);
    unseenMilitia.Enemy = true;
    PlanCharacterFacts seenMilitia = unseenMilitia;
    seenMilitia.Seen = true;
    PlanCharacterFacts seenNeutralSmuggler = Stranger(1007);
    seenNeutralSmuggler.Seen = true;
    PlanCharacterFacts villager = Stranger(1003);
    villager.HasRoom = true;
    PlanCharacterFacts hostileVillager = villager;
    hostileVillager.Enemy = true;
    hostileVillager.Seen = true;
    // A roomless character of the village's side is no villager: unseen it stays hidden.
    PlanCharacterFacts roomless = Stranger(1003);
    PlanCharacterFacts keeper = Stranger(1006);
    keeper.HasRoom = true;
    keeper.NpcWithSide = true;
    PlanCharacterFacts nearGuard = Stranger(1006);
    nearGuard.HasRoom = true;
    nearGuard.NearMain = true;
    PlanCharacterFacts nearTurned = nearGuard;
    nearTurned.TurnedHostile = true;
    PlanCharacterFacts nearEnemy = nearGuard;
    nearEnemy.Enemy = true;
    PlanCharacterFacts ally = Stranger(1004);
    ally.Friend = true;
    PlanCharacterFacts cheat = Stranger(1005);
    cheat.Enemy = true;
    cheat.VisibleCheat = true;

    for (const Case& c : {
             Case{"own", own, PlanSign::Our, false, PlanHint::Name},
             Case{"unseen enemy", unseenMilitia, PlanSign::Hidden, false, PlanHint::None},
             Case{"seen enemy", seenMilitia, PlanSign::Militia, true, PlanHint::NameWithRoom},
             Case{"seen neutral", seenNeutralSmuggler, PlanSign::Smugglers, false,
                  PlanHint::NameWithRoom},
             Case{"villager", villager, PlanSign::Npc, false, PlanHint::NameWithRoom},
             Case{"hostile villager", hostileVillager, PlanSign::Npc, true, PlanHint::NameWithRoom},
             Case{"roomless", roomless, PlanSign::Hidden, false, PlanHint::None},
             Case{"keeper with a side", keeper, PlanSign::Npc, false, PlanHint::NameWithRoom},
             Case{"near", nearGuard, PlanSign::General, false, PlanHint::NameWithRoom},
             Case{"near but turned", nearTurned, PlanSign::Hidden, false, PlanHint::None},
             Case{"near enemy", nearEnemy, PlanSign::Hidden, false, PlanHint::None},
             Case{"friend", ally, PlanSign::Free, false, PlanHint::NameWithRoom},
             // The cheat shows the unseen, but not as an enemy: that takes being seen.
             Case{"cheat", cheat, PlanSign::Militia, false, PlanHint::NameWithRoom},
         }) {
        PlanSignChoice choice = ChoosePlanSign(c.Facts);
        EXPECT_EQ(choice.Sign, c.Sign) << c.What;
        if (choice.Sign == PlanSign::Hidden) continue;
        EXPECT_EQ(choice.Enemy, c.Enemy) << c.What;
        EXPECT_EQ(choice.Hint, c.Hint) << c.What;
    }
}

TEST(SectorPlanSigns, ANetworkGameShowsSidesInTheirColoursAndHidesUnseenEnemies) {
    PlanCharacterFacts own;
    own.Multiplayer = own.LocalSide = own.Friend = true;
    PlanCharacterFacts teammate = own;
    teammate.LocalSide = false;
    PlanCharacterFacts enemy;
    enemy.Multiplayer = enemy.Enemy = true;
    // Neither a room, nearness nor the console shows anyone in a network game.
    enemy.HasRoom = enemy.NearMain = enemy.VisibleCheat = true;
    enemy.QuestSide = 1003;
    PlanCharacterFacts afterTheFall = enemy;
    afterTheFall.Seen = true;

    EXPECT_EQ(ChoosePlanSign(own).Hint, PlanHint::Name);
    EXPECT_EQ(ChoosePlanSign(teammate).Hint, PlanHint::RoleName);
    EXPECT_EQ(ChoosePlanSign(teammate).Sign, PlanSign::RoleColour);
    EXPECT_EQ(ChoosePlanSign(enemy).Sign, PlanSign::Hidden);
    PlanSignChoice shown = ChoosePlanSign(afterTheFall);
    EXPECT_EQ(shown.Sign, PlanSign::RoleColour);
    EXPECT_EQ(shown.Hint, PlanHint::SideName);
}

}  // namespace
}  // namespace w9
