#include "strategy/screens/sector_plan_signs.h"

namespace w9 {
namespace {

// Quest side codes: the village's people and the three sides of the strategic world.
constexpr int NpcSideCode = 1003;
constexpr int MilitiaSideCode = 1005;
constexpr int GeneralSideCode = 1006;
constexpr int SmugglersSideCode = 1007;

bool IsNpc(const PlanCharacterFacts& facts) {
    return !facts.Multiplayer && facts.HasRoom &&
           (facts.QuestSide == NpcSideCode || facts.NpcWithSide);
}

bool IsNear(const PlanCharacterFacts& facts) {
    return !facts.Multiplayer && !facts.Enemy && facts.HasRoom && !facts.TurnedHostile &&
           facts.NearMain;
}

bool PassesSight(const PlanCharacterFacts& facts) {
    if (!facts.Multiplayer && facts.VisibleCheat) return true;
    return facts.Seen || IsNpc(facts) || IsNear(facts) || facts.Friend;
}

}  // namespace

PlanSignChoice ChoosePlanSign(const PlanCharacterFacts& facts) {
    if (facts.Multiplayer) {
        if (facts.Friend) {
            return {PlanSign::RoleColour, false,
                    facts.LocalSide ? PlanHint::Name : PlanHint::RoleName};
        }
        if (!PassesSight(facts)) return {};
        return {PlanSign::RoleColour, false, PlanHint::SideName};
    }
    if (facts.LocalSide) return {PlanSign::Our, false, PlanHint::Name};
    if (!PassesSight(facts)) return {};
    bool enemy = facts.Enemy && facts.Seen;
    PlanSign sign = PlanSign::Free;
    if (IsNpc(facts)) {
        sign = PlanSign::Npc;
    } else if (facts.QuestSide == MilitiaSideCode) {
        sign = PlanSign::Militia;
    } else if (facts.QuestSide == GeneralSideCode) {
        sign = PlanSign::General;
    } else if (facts.QuestSide == SmugglersSideCode) {
        sign = PlanSign::Smugglers;
    }
    return {sign, enemy, PlanHint::NameWithRoom};
}

std::string_view PlanSignPicture(PlanSign sign) {
    switch (sign) {
        case PlanSign::Our: return "OurSquadSign";
        case PlanSign::Npc: return "NpcSquadSign";
        case PlanSign::Militia: return "MilitiaSquadSign";
        case PlanSign::General: return "GeneralSquadSign";
        case PlanSign::Smugglers: return "SmugSquadSign";
        case PlanSign::Free: return "FreeSquadSign";
        case PlanSign::Hidden:
        case PlanSign::RoleColour: return {};
    }
    return {};
}

}  // namespace w9
