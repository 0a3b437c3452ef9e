#include "ai/ai_events.h"

#include "ai/actiongraph/graph_file.h"
#include "ai/ai_frame.h"
#include "ai/ai_group.h"
#include "ai/enemy_reaction.h"
#include "ai/plans/plan.h"
#include "ai/side_queries.h"
#include "ai/squad_ai.h"
#include "ai/squad_ai_driver.h"
#include "core/math/random.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/network_game.h"

namespace w9 {

namespace {

constexpr float NearbyMemberRangeSq = 1000.0f;
constexpr float AlliedChoiceLimitSq = 1000000.0f;

bool IsAble(const Monster& character) {
    return !character.IsDead() && !character.IsIncapacitated();
}

bool KnownToSide(const Monster& character, int side) {
    return side >= 0 && side < AiSideCount && character.VisibleToSide(side);
}

bool HasReport(const MemberList& reported, MonsterId enemy, int group) {
    for (const GroupMember& entry : reported)
        if (entry.Character == enemy && entry.Role == group) return true;
    return false;
}

bool HasReportOfEnemy(const MemberList& reported, MonsterId enemy) {
    for (const GroupMember& entry : reported)
        if (entry.Character == enemy) return true;
    return false;
}

void AddReport(MemberList& reported, int group, MonsterId enemy) {
    GroupMember& entry = reported.emplace_front(group, enemy);
    entry.State = group;
}

// The member of the side that takes an ally's report: the one nearest to the world's origin.
Monster* ChooseReceiver(int side) {
    Monster* chosen = nullptr;
    float best = AlliedChoiceLimitSq;
    for (MonsterId id : SideMemberIds(side)) {
        Monster* member = FindMonsterById(id, true);
        if (!member) continue;
        float distance = LengthSquared(member->Position());
        if (distance < best) best = distance, chosen = member;
    }
    return chosen;
}

// A clear line from the character's eye to the other; with the sight flag the other must also be
// in sight: faced and noticed by the character's side.
bool HasLineOfFire(const Monster& character, const Monster& other, bool sight) {
    return character.SeesCharacter(other, sight);
}

// Some member of the side other than the character has a line of fire to the target.
bool OtherMemberCovers(int side, const Monster& except, const Monster& target) {
    MonsterRegistry* registry = Characters();
    if (!registry) return false;
    // Asked for every sighting of every pair: the members are walked in place, by index (a sight
    // test makes and deletes no character).
    const std::vector<Monster*>& all = registry->InOrder();
    for (std::size_t i = 0; i < all.size(); ++i) {
        Monster* member = all[i];
        if (member->SideIndex() == side && member != &except &&
            HasLineOfFire(*member, target, true))
            return true;
    }
    return false;
}

// Every member of the enemy's side but the enemy is known to the side.
bool OthersKnownToSide(const Monster& enemy, int side) {
    MonsterRegistry* registry = Characters();
    if (!registry) return true;
    int enemySide = enemy.SideIndex();
    for (const Monster* other : registry->InOrder())
        if (other->SideIndex() == enemySide && other != &enemy && !KnownToSide(*other, side))
            return false;
    return true;
}

// Every group of the side with members hears the event, walked by slot.
void PostToGroups(int side, AiEventKind kind, Monster* character, Monster* other, int except) {
    SquadAiState* state = SquadAi();
    for (std::size_t slot = 0; slot < state->Sides[side].Groups.size(); ++slot) {
        AiGroup* group = state->Sides[side].Group(int(slot));
        if (!group || group->Members().empty() || int(slot) == except) continue;
        PostAiEvent(side, int(slot), kind, character, other);
    }
}

void Report(int side, int group, Monster& enemy) {
    SquadAiState& state = *SquadAi();
    SideAiState& sideState = state.Sides[side];
    if (group != -1 && !HasReport(sideState.ReportedEnemies, enemy.Id(), group)) {
        AddReport(sideState.ReportedEnemies, group, enemy.Id());
        PostToGroups(side, AiEventKind::EnemyReported, nullptr, &enemy, group);
    }
    if (!enemy.HasSide()) return;
    for (int ally = 0; ally < SideCount() && ally < AiSideCount; ++ally) {
        if (ally == side || SideRelation(ally, side) != Relation::Friend) continue;
        if (SideRelation(ally, enemy.SideIndex()) != Relation::Enemy) continue;
        MemberList& reported = state.Sides[ally].ReportedEnemies;
        if (HasReportOfEnemy(reported, enemy.Id())) continue;
        Monster* receiver = ChooseReceiver(ally);
        if (receiver && receiver->AssignedToGroup() != -1)
            AddReport(reported, receiver->AssignedToGroup(), enemy.Id());
    }
}

void SpottedEnemy(int side, int group, Monster* spotter, Monster* enemy) {
    if (enemy && (enemy->IsDead() || enemy->IsIncapacitated())) return;
    if (spotter && enemy) {
        if (!IsAble(*spotter) || spotter->Body().Health <= 0) return;
        bool plain = PlainAiBehaviour();
        if (KnownToSide(*enemy, side) && !plain && spotter->RememberAiEvent(0, enemy->Id()))
            spotter->CancelActions(CancelScope::KeepUncancellable);
        bool allKnown = OthersKnownToSide(*enemy, side);
        bool covered = OtherMemberCovers(side, *spotter, *enemy);
        if (allKnown && !covered) {
            DropPersonalFireOrders(*spotter);
            if (!HasPersonalOrder(*spotter) && KnownToSide(*enemy, side)) {
                StartPersonalAttack(*spotter, *enemy);
                PersonalOrder* order = FindPersonalOrder(*spotter);
                if (!plain && order && OtherMemberCovers(side, *spotter, *spotter))
                    order->Weight *= 0.3f;
            }
            PersonalOrder* order = FindPersonalOrder(*spotter);
            if (order && !order->Orders.empty() && order->Weight > 1) return;
        }
        if (!PlainAiBehaviour()) {
            const ActionNode* head = spotter->Head();
            bool waiting = head && head->Kind() == ActionKind::Wait;
            if (waiting && (!enemy->HasSide() || !KnownToSide(*spotter, enemy->SideIndex())) &&
                LengthSquared(spotter->Position() - enemy->Position()) < 225 &&
                HasLineOfFire(*spotter, *enemy, false))
                spotter->CancelActions(CancelScope::KeepUncancellable);
            // Walked in place, by index, as OtherMemberCovers walks them: starting an attack
            // makes and deletes no character.
            MonsterRegistry* registry = Characters();
            const std::vector<Monster*> none;
            const std::vector<Monster*>& all = registry ? registry->InOrder() : none;
            for (std::size_t i = 0; i < all.size(); ++i) {
                Monster* member = all[i];
                // The distance first: most members are farther than 5 m from the enemy.
                if (member->SideIndex() != side ||
                    LengthSquared(member->Position() - enemy->Position()) >= 25)
                    continue;
                if (HasPersonalOrder(*member) || member->IsIncapacitated()) continue;
                // A clear line is enough: the member need not have noticed the enemy yet.
                if (!HasLineOfFire(*member, *enemy, false)) continue;
                StartPersonalAttack(*member, *enemy);
                if (PersonalOrder* order = FindPersonalOrder(*member)) order->Weight *= 0.3f;
            }
        }
    }
    if (enemy) Report(side, group, *enemy);
}

void UnderFire(int side, int group, Monster& character, Monster& shooter) {
    if (!KnownToSide(shooter, side) || HasLineOfFire(character, shooter, true))
        return SpottedEnemy(side, group, &character, &shooter);
    SquadAiState& state = *SquadAi();
    AiGroup* own = state.Group(side, group);
    Plan* plan = own ? own->TopPlan() : nullptr;
    if (!HasPersonalOrder(character) && group != -1 &&
        (!plan || plan->State() == PlanState::Calm || plan->Type() == PlanType::Investigate))
        ReactToAiEvent(character, shooter, 0);
    if (group == -1) return;
    PostToGroups(side, AiEventKind::AlertNearbyMembers, &character, &shooter, -1);
}

void AlertNearbyMembers(int side, int group, Monster& character, Monster& shooter) {
    AiGroup* own = SquadAi()->Group(side, group);
    if (!own) return;
    Plan* plan = own->TopPlan();
    if (plan && plan->State() != PlanState::Calm && plan->Type() != PlanType::Investigate) return;
    Monster* leader = nullptr;
    if (plan && plan->State() == PlanState::Calm && own->CountAbleMembers() >= 2)
        leader = plan->GetLeader();
    std::vector<MonsterId> members;
    for (const GroupMember& member : own->Members()) members.push_back(member.Character);
    for (MonsterId id : members) {
        Monster* member = FindMonsterById(id, true);
        if (!member || member == &character || member == leader || HasPersonalOrder(*member))
            continue;
        if (LengthSquared(member->Position() - character.Position()) >= NearbyMemberRangeSq)
            continue;
        ReactToAiEvent(*member, shooter, 1);
    }
}

void MemberKilled(int side, int group, Monster* character) {
    SquadAiState& state = *SquadAi();
    if (!character) return;
    for (std::size_t slot = 0; slot < state.Sides[side].Groups.size(); ++slot) {
        for (Plan* plan = state.Group(side, int(slot)) ? state.Group(side, int(slot))->TopPlan()
                                                       : nullptr;
             plan; plan = plan->Next())
            plan->OnMemberKilled(character->Id());
    }
    AiGroup* own = state.Group(side, group);
    if (!own) return;
    own->RemoveMember(character->Id());
    if (own->TopPlan() && own->TopPlan()->State() == PlanState::Fighting) return;
    GroupMember& dead = state.UnknownDeads.emplace_front(side, character->Id());
    dead.Timer = 0;
}

void CharacterEvent(Monster* character) {
    if (!character) return;
    SquadAiState& state = *SquadAi();
    for (int side = 0; side < AiSideCount; ++side)
        for (std::size_t slot = 0; slot < state.Sides[side].Groups.size(); ++slot) {
            AiGroup* group = state.Group(side, int(slot));
            for (Plan* plan = group ? group->TopPlan() : nullptr; plan; plan = plan->Next())
                plan->OnCharacterEvent(*character);
        }
}

}  // namespace

void PostAiEvent(int side, int group, AiEventKind kind, Monster* character, Monster* other) {
    SquadAiState* state = SquadAi();
    if (!state || !state->EventsPosted) return;
    if (CurrentNetworkRole() == NetworkRole::Client || IsReplayPlaying() || IsReplayPaused())
        return;
    side &= 0xFF;
    if (side >= AiSideCount) return;
    bool anonymous = kind == AiEventKind::CharacterEvent || kind == AiEventKind::MemberKilled ||
                     kind == AiEventKind::EnemyReported;
    if (!anonymous && (!character || character->AssignedToGroup() == -1)) return;
    switch (kind) {
        case AiEventKind::CharacterEvent: return CharacterEvent(character);
        case AiEventKind::MemberKilled: return MemberKilled(side, group, character);
        case AiEventKind::EnemyReported:
            if (!other) return;
            state->Sides[side].ForceCheckPoint = true;
            state->Sides[side].ForcePoint = other->Position();
            if (group != -1 && !HasReport(state->Sides[side].ReportedEnemies, other->Id(), group))
                AddReport(state->Sides[side].ReportedEnemies, group, other->Id());
            return;
        case AiEventKind::UnderFire:
            if (character && other) UnderFire(side, group, *character, *other);
            return;
        case AiEventKind::AlertNearbyMembers:
            if (character && other) AlertNearbyMembers(side, group, *character, *other);
            return;
        case AiEventKind::SpottedEnemy: return SpottedEnemy(side, group, character, other);
    }
}

void PostAiEvent(int side, int group, int kind, int subject, int other) {
    Monster* character = subject >= 0 ? FindMonsterById(MonsterId{subject}, true) : nullptr;
    Monster* second = other >= 0 ? FindMonsterById(MonsterId{other}, true) : nullptr;
    if (kind < 1 || kind > 7 || kind == 3) return;
    PostAiEvent(side, group, AiEventKind(kind), character, second);
}

void ReportEnemyToAllies(int side, Monster& enemy) {
    SquadAiState* state = SquadAi();
    if (!state || CurrentNetworkRole() != NetworkRole::Server || !enemy.HasSide()) return;
    for (int ally = 0; ally < SideCount() && ally < AiSideCount; ++ally) {
        if (ally == side || !IsComputerSideIndex(ally)) continue;
        if (SideRelation(ally, side) != Relation::Friend) continue;
        if (SideRelation(ally, enemy.SideIndex()) != Relation::Enemy) continue;
        MemberList& reported = state->Sides[ally].ReportedEnemies;
        if (HasReportOfEnemy(reported, enemy.Id())) continue;
        if (Monster* receiver = ChooseReceiver(ally))
            AddReport(reported, receiver->AssignedToGroup(), enemy.Id());
    }
}

void ForgetUnknownDead(MonsterId character) {
    if (SquadAiState* state = SquadAi())
        state->UnknownDeads.remove_if(
            [&](const GroupMember& entry) { return entry.Character == character; });
}

void AddLineOfFireWarning(int kind, int side, const Vector3& origin, const Vector3& secondPoint,
                          const Vector3& point, float time) {
    SquadAiState* state = SquadAi();
    if (!state) return;
    if (kind == int(WarningKind::LineOfFire)) {
        TellGraphsOfShot(origin);
        for (GlobalWarning& warning : state->Warnings) {
            if (warning.Kind != kind || !(warning.Origin == origin)) continue;
            if (time > warning.Time) warning.Time = time;
            return;
        }
    }
    state->Warnings.push_front(GlobalWarning{kind, side & 0xFF, origin, point, secondPoint, time});
}

void AddGlobalWarning(int kind, int side, const Vector3& origin, const Vector3& point, float time) {
    if (SquadAiState* state = SquadAi())
        state->Warnings.push_front(GlobalWarning{kind, side & 0xFF, origin, point, point, time});
}

void ReactToGlobalWarnings(Monster& character) {
    SquadAiState* state = SquadAi();
    if (!state) return;
    // A reaction may add warnings: the list is walked on a copy.
    std::list<GlobalWarning> warnings = state->Warnings;
    for (const GlobalWarning& warning : warnings) {
        if (HasPersonalOrder(character)) continue;
        const Vector3& position = character.Position();
        switch (WarningKind(warning.Kind)) {
            case WarningKind::ImpactPoint: {
                bool ownSide = character.SideIndex() == warning.Side;
                if (ownSide && AiOf(character).OwnFireGrace > 0) break;
                if (Length(warning.Point - position) < 9 && character.IsPointInSight(warning.Point))
                    TakeCoverFrom(character, warning, GameRandom());
                break;
            }
            case WarningKind::LineOfFire: {
                if (warning.Side >= SideCount() ||
                    SideRelation(character.SideIndex(), warning.Side) != Relation::Enemy)
                    break;
                SegmentDistance first =
                    DistanceToSegment(position, warning.Origin, warning.Point - warning.Origin);
                SegmentDistance second = DistanceToSegment(position, warning.Origin,
                                                           warning.SecondPoint - warning.Origin);
                bool along = (first.T > 0 && first.T < 1) || (second.T > 0 && second.T < 1);
                bool between = Dot(warning.Point - position, warning.SecondPoint - position) <= 0;
                if (along && (between || first.DistanceSquared < 25 || second.DistanceSquared < 25))
                    EvadeLineOfFire(character, warning.Origin, warning.Time);
                break;
            }
            case WarningKind::DangerPoint:
                if (Length(warning.Point - position) < 30 &&
                    character.IsPointInSight(warning.Point))
                    StepBackFrom(character, warning);
                break;
        }
    }
}

void AgeGlobalWarnings(float frameTime) {
    SquadAiState* state = SquadAi();
    if (!state) return;
    for (GlobalWarning& warning : state->Warnings) warning.Time -= frameTime;
    state->Warnings.remove_if([](const GlobalWarning& warning) { return warning.Time < 0; });
}

}  // namespace w9
