// The regrouping of the level's characters into sides by their relations: the local side stays;
// everyone else is taken off the sides and joins the first side whose members all regard the
// others as the newcomer does and whose relations to every side match the newcomer's own. The
// peaceful characters share one side, the third kind another.
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "ai/ai_group.h"
#include "ai/area_tree.h"
#include "ai/squad_ai_state.h"
#include "core/base/installed.h"
#include "level/level_frame.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "multiplayer/side_manager.h"
#include "quest/attitude_list.h"
#include "quest/relations.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

// Who kept track of whom, by side: restored at the referenced character's new side.
struct Tracking {
    MonsterId Holder;
    MonsterId Tracked;
};

// The AI group a computer character came from, made again on its new side.
struct RememberedGroup {
    int OldSide = 0;
    int OldIndex = 0;
    BehaviourInfo Behaviour;
    int AiLevel = 0;
};

struct Pools {
    std::vector<Monster*> Fighting, Peaceful, Third;
    std::map<MonsterId, RememberedGroup> Groups;
};

bool SameStanding(Relation a, Relation b) {
    auto calm = [](Relation r) { return r == Relation::Friend || r == Relation::Neutral; };
    return a == b || (calm(a) && calm(b));
}

std::vector<Monster*> MembersOf(int side) {
    std::vector<Monster*> members;
    for (MonsterId id : MembersOfSide(side)) {
        if (Monster* member = FindMonsterById(id)) members.push_back(member);
    }
    return members;
}

std::vector<Tracking> NoteTracking(const SideManager& sides) {
    std::vector<Tracking> noted;
    for (int side = 0; side < sides.Count(); ++side) {
        for (Monster* member : MembersOf(side)) {
            for (int j = 0; j < MaxSides; ++j) {
                if (MonsterId tracked = member->SpottedBy(j))
                    noted.push_back({member->Id(), tracked});
            }
        }
    }
    return noted;
}

// Each body lies with the side of a living character until the sides are made again.
std::vector<std::pair<Monster*, MonsterId>> NoteCorpses(const SideManager& sides) {
    std::vector<std::pair<Monster*, MonsterId>> corpses;
    MonsterRegistry* registry = Characters();
    if (!registry) return corpses;
    Monster* selected = MainSelectedCharacter();
    for (MonsterId id : registry->Corpses()) {
        Monster* corpse = registry->Find(id);
        if (!corpse) continue;
        std::vector<MonsterId> living = corpse->SideIndex() < sides.Count()
                                            ? MembersOfSide(corpse->SideIndex())
                                            : std::vector<MonsterId>{};
        MonsterId keeper = !living.empty() ? living.front()
                           : selected      ? selected->Id()
                                           : MonsterId{};
        corpses.emplace_back(corpse, keeper);
    }
    return corpses;
}

Pools EmptyOtherSides(SideManager& sides) {
    Pools pools;
    SquadAiState* ai = SquadAi();
    for (int side = 0; side < sides.Count(); ++side) {
        if (side == sides.LocalSide()) continue;
        const MPSide* record = sides.Side(side);
        SideAiState* sideAi = ai ? ai->Side(side) : nullptr;
        for (Monster* member : MembersOf(side)) {
            AiGroup* group = sideAi ? sideAi->Group(member->AssignedToGroup()) : nullptr;
            if (!sideAi || sideAi->Groups.empty()) member->SetAssignedToGroup(-1);
            if (record && record->Player.AI && group) {
                pools.Groups[member->Id()] = {side, group->Index(), group->Behaviour().Clone(),
                                              group->AiLevel};
            }
            switch (member->SideType()) {
                case PeacefulSideType: pools.Peaceful.push_back(member); break;
                case ThirdSideType: pools.Third.push_back(member); break;
                default: pools.Fighting.push_back(member); break;
            }
            member->SetSideIndex(NoSide);
        }
    }
    sides.RemoveEmptySides();
    return pools;
}

bool FitsSide(Monster& c, int s, const std::vector<Monster*>& pool, const SideManager& sides) {
    for (Monster* x : MembersOf(s)) {
        for (Monster* y : pool) {
            if (RelationBetween(*x, *y) != RelationBetween(c, *y)) return false;
        }
    }
    for (int t = 0; t < sides.Count(); ++t) {
        for (Monster* z : MembersOf(t)) {
            if (!SameStanding(RelationBetween(c, *z), sides.RelationOf(s, t))) return false;
        }
    }
    return true;
}

// With every side taken, the side whose relations differ least from the character's own.
int ClosestSide(Monster& c, const SideManager& sides) {
    int best = -1, fewest = 0;
    for (int s = 0; s < sides.Count(); ++s) {
        if (s == sides.LocalSide()) continue;
        int differences = 0;
        for (int t = 0; t < sides.Count(); ++t) {
            for (Monster* z : MembersOf(t)) {
                if (!SameStanding(RelationBetween(c, *z), sides.RelationOf(s, t))) ++differences;
            }
        }
        if (best < 0 || differences < fewest) best = s, fewest = differences;
    }
    return best;
}

void PlaceFighting(const std::vector<Monster*>& pool, SideManager& sides) {
    for (Monster* c : pool) {
        int chosen = -1;
        for (int s = 0; s < sides.Count() && chosen < 0; ++s) {
            if (s != sides.LocalSide() && FitsSide(*c, s, pool, sides)) chosen = s;
        }
        if (chosen < 0) {
            chosen = sides.IsFull() ? -1 : sides.AddSide(true);
            if (chosen >= 0) {
                sides.SetSideType(chosen, c->SideType());
                for (int t = 0; t < sides.Count(); ++t) {
                    std::vector<Monster*> members = MembersOf(t);
                    if (t == chosen || members.empty()) continue;
                    sides.SetRelation(chosen, t, RelationBetween(*c, *members.front()));
                }
            } else {
                chosen = ClosestSide(*c, sides);
            }
        }
        c->SetSideIndex(chosen >= 0 ? chosen : sides.LocalSide());
    }
}

void PlaceShared(const std::vector<Monster*>& pool, int type, SideManager& sides) {
    if (pool.empty()) return;
    int side = sides.IsFull() ? -1 : sides.AddSide(true);
    if (side >= 0) {
        sides.SetSideType(side, type);
    } else {
        side = ClosestSide(*pool.front(), sides);
    }
    for (Monster* member : pool) member->SetSideIndex(side >= 0 ? side : sides.LocalSide());
}

// The computer sides' AI groups are made again from the groups their members came from; those
// that came from none are grouped by the squad AI's own sorting.
void RebuildSideGroups(const SideManager& sides, const std::map<MonsterId, RememberedGroup>& from) {
    SquadAiState* ai = SquadAi();
    if (!ai) return;
    FreeAreaTree();
    for (int side = 0; side < MaxSides; ++side) FreeSideGroups(side);
    ResetSquadAi();
    for (int side = 0; side < sides.Count(); ++side) {
        const MPSide* record = sides.Side(side);
        if (!record || !record->Player.AI) continue;
        std::map<std::tuple<int, int>, std::vector<MonsterId>> groups;
        for (MonsterId id : MembersOfSide(side)) {
            auto found = from.find(id);
            if (found == from.end()) continue;
            groups[{found->second.OldSide, found->second.OldIndex}].push_back(id);
        }
        for (auto& [key, members] : groups) {
            const RememberedGroup& source = from.at(members.front());
            int index = CreateAiGroup(side, members, source.Behaviour.Kind, source.AiLevel);
            if (AiGroup* made = ai->Group(side, index))
                made->SetBehaviourInfo(source.Behaviour.Clone());
        }
    }
}

}  // namespace

int LevelSideCount() {
    const SideManager* sides = Sides();
    return sides ? sides->Count() : 0;
}

void RegroupLevelSides() {
    SideManager* sides = Sides();
    GameMode* mode = FindGameMode();
    if (!sides || (mode && mode->Type() == GameType::Multiplayer) || !IsLevelLoaded()) return;
    if (sides->LocalSide() == NoSide || MembersOfSide(sides->LocalSide()).empty()) return;

    std::vector<Tracking> tracking = NoteTracking(*sides);
    std::vector<std::pair<Monster*, MonsterId>> corpses = NoteCorpses(*sides);
    Pools pools = EmptyOtherSides(*sides);
    PlaceFighting(pools.Fighting, *sides);
    PlaceShared(pools.Peaceful, PeacefulSideType, *sides);
    PlaceShared(pools.Third, ThirdSideType, *sides);
    RebuildSideGroups(*sides, pools.Groups);

    for (auto& [corpse, keeper] : corpses) {
        Monster* kept = FindMonsterById(keeper, true);
        corpse->SetSideIndex(kept && kept->HasSide() ? kept->SideIndex() : 0);
        corpse->SetAssignedToGroup(-1);
    }
    for (int side = 0; side < sides->Count(); ++side) {
        for (Monster* member : MembersOf(side)) {
            for (int j = 0; j < MaxSides; ++j) member->SetSpottedBy(j, {});
        }
    }
    for (const Tracking& pair : tracking) {
        Monster* holder = FindMonsterById(pair.Holder, true);
        Monster* tracked = FindMonsterById(pair.Tracked, true);
        if (holder && tracked && tracked->HasSide() && tracked->SideIndex() < MaxSides) {
            holder->SetSpottedBy(tracked->SideIndex(), tracked->Id());
        }
    }
}

}  // namespace w9
