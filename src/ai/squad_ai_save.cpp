#include "ai/squad_ai_save.h"

#include "ai/ai_group.h"
#include "ai/area_tree.h"
#include "ai/orders/personal_order.h"
#include "ai/plans/plan.h"
#include "ai/side_queries.h"
#include "ai/squad_ai_state.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"

namespace w9 {

namespace {

// A save names at most this many groups of a side; a larger count is a damaged file.
constexpr int MaxSavedGroups = 4096;
constexpr float SamePlace = 0.1f;

int SavedSideCount() { return std::min(SideCount(), AiSideCount); }

void SaveGroup(TextStream& stream, const AiGroup& group) {
    stream.WriteInt(group.Index());
    stream.WriteInt(group.Formation);
    stream.WriteInt(group.AiLevel);
    SaveMemberList(stream, group.Members());
    SavePlanList(stream, group.TopPlan());
    stream.WriteInt(group.Area ? group.Area->Id : -1);
    stream.WriteInt(group.Behaviour().Kind);
    WriteCheckPointList(stream, group.Behaviour().Route);
}

void LoadGroup(TextReader& reader, AiGroup& group) {
    group.SetIndex(reader.GetInt());
    group.Formation = reader.GetInt();
    group.AiLevel = reader.GetInt();
    group.Members() = LoadMemberList(reader);
    std::unique_ptr<Plan> plans = LoadPlanList(reader);
    group.Area = FindAreaById(reader.GetInt());
    BehaviourInfo info;
    // A group keeps a behaviour in any case: without one in the file it takes the default.
    if (!reader.TestKeyword("NoBehInfo")) {
        info.Kind = reader.GetInt();
        // The list is read in any case, so that what follows it is read where it stands.
        static const CheckPointSet NoPoints;
        Level* level = CurrentLevel();
        (void)ReadCheckPointList(reader, level ? level->CheckPoints() : NoPoints, info.Route);
    }
    // The behaviour first: taking one drops the calm plans.
    group.SetBehaviourInfo(std::move(info));
    group.SetPlans(std::move(plans));
    for (Plan* plan = group.TopPlan(); plan; plan = plan->Next())
        if (!plan->Group()) plan->SetGroup(&group);
}

// The character standing at the position: first of the level's, then an incapacitated member of
// a computer side.
Monster* FindDeadAt(const Vector3& position) {
    MonsterRegistry* registry = Characters();
    if (!registry) return nullptr;
    for (MonsterId id : registry->Ids())
        if (Monster* character = registry->Find(id);
            character && Length(character->Position() - position) <= SamePlace)
            return character;
    for (int side = 0; side < SavedSideCount(); ++side) {
        if (!IsComputerSideIndex(side)) continue;
        for (MonsterId id : SideMemberIds(side)) {
            Monster* member = registry->Find(id);
            if (member && member->IsIncapacitated() &&
                Length(member->Position() - position) <= SamePlace)
                return member;
        }
    }
    return nullptr;
}

void ClearState(SquadAiState& state) {
    FreeAreaTree();
    for (int side = 0; side < AiSideCount; ++side) FreeSideGroups(side);
    state.UnknownDeads.clear();
    state.Warnings.clear();
    state.SideAtWar = state.PlayerSideAtWar = false;
    BuildAreaTree();
    for (SideAiState& side : state.Sides) {
        side.ForceCheckPoint = false;
        side.ForcePoint = {};
    }
}

}  // namespace

void SaveGroups(TextStream& stream) {
    SquadAiState* state = SquadAi();
    stream.WriteKeyword("Groups");
    for (int side = 0; state && side < SavedSideCount(); ++side) {
        const SideAiState& sideState = state->Sides[side];
        stream.WriteKeyword("Side");
        stream.WriteInt(int(sideState.Groups.size()));
        for (const std::unique_ptr<AiGroup>& group : sideState.Groups) {
            if (!group || group->Members().empty()) {
                stream.WriteKeyword("Dead");
                continue;
            }
            SaveGroup(stream, *group);
        }
        if (sideState.Group(sideState.RetreatGroup)) {
            stream.WriteKeyword("RetreatGroup");
            stream.WriteInt(sideState.RetreatGroup);
        }
        if (sideState.Group(sideState.NoWeaponGroup)) {
            stream.WriteKeyword("NoWeaponGroup");
            stream.WriteInt(sideState.NoWeaponGroup);
        }
    }
}

void LoadGroups(TextReader& reader) {
    SquadAiState& state = *SquadAi();
    reader.SkipKeyword("Groups");
    for (int side = 0; side < SavedSideCount(); ++side) {
        SideAiState& sideState = state.Sides[side];
        reader.SkipKeyword("Side");
        int count = reader.GetInt();
        // A count out of range is read as none.
        if (count < 0 || count > MaxSavedGroups) count = 0;
        sideState.Groups.clear();
        sideState.Groups.resize(std::size_t(count));
        for (int slot = 0; slot < count; ++slot) {
            if (reader.TestKeyword("Dead")) continue;
            sideState.Groups[slot] = std::make_unique<AiGroup>(side, slot, 2);
            LoadGroup(reader, *sideState.Groups[slot]);
            sideState.Groups[slot]->SetIndex(slot);
        }
        // Indices that name no group give none.
        sideState.RetreatGroup = reader.TestKeyword("RetreatGroup") ? reader.GetInt() : -1;
        if (!sideState.Group(sideState.RetreatGroup)) sideState.RetreatGroup = -1;
        sideState.NoWeaponGroup = reader.TestKeyword("NoWeaponGroup") ? reader.GetInt() : -1;
        if (!sideState.Group(sideState.NoWeaponGroup)) sideState.NoWeaponGroup = -1;
    }
}

void SaveSquadAi(TextStream& stream) {
    SquadAiState* state = SquadAi();
    stream.WriteKeyword("AISection");
    int sides = state ? SavedSideCount() : 0;
    for (int side = 0; side < sides; ++side) {
        stream.WriteKeyword("Side");
        SaveMemberList(stream, state->Sides[side].ReportedEnemies);
    }
    stream.WriteKeyword("ForceCheckPointAfterAttack");
    for (int side = 0; side < sides; ++side) {
        stream.WriteByte(state->Sides[side].ForceCheckPoint);
        stream.WriteVector3(state->Sides[side].ForcePoint);
    }
    SaveGroups(stream);
    if (state)
        for (const GlobalWarning& warning : state->Warnings) {
            stream.WriteKeyword("GlobalWarning");
            stream.WriteInt(warning.Kind);
            stream.WriteInt(warning.Side);
            stream.WriteVector3(warning.Origin);
            stream.WriteVector3(warning.Point);
            stream.WriteKeyword("Dest2", false);
            stream.WriteVector3(warning.SecondPoint);
            stream.WriteFloat(warning.Time);
        }
    stream.WriteKeyword("UnknownDeads");
    if (state)
        for (const GroupMember& dead : state->UnknownDeads) {
            Monster* character = dead.Find();
            if (!character) continue;
            stream.WriteKeyword("SL_MOD");
            stream.WriteKeyword("si", false);
            stream.WriteInt(dead.Role);
            stream.WriteVector3(character->Position());
            stream.WriteFloat(dead.Timer);
        }
}

void LoadSquadAi(TextReader& reader, bool groupsOnly) {
    SquadAiState* state = SquadAi();
    if (!state) return;
    ClearState(*state);
    int sides = SavedSideCount();
    if (groupsOnly) {
        // Only a groups block is read; without one nothing is.
        if (!reader.FindKeyword("Groups", false)) return;
    } else {
        reader.SkipKeyword("AISection");
        for (int side = 0; side < sides; ++side) {
            reader.SkipKeyword("Side");
            state->Sides[side].ReportedEnemies = LoadMemberList(reader);
        }
        if (reader.TestKeyword("ForceCheckPointAfterAttack"))
            for (int side = 0; side < sides; ++side) {
                state->Sides[side].ForceCheckPoint = reader.GetInt() != 0;
                state->Sides[side].ForcePoint = reader.GetVector3();
            }
    }
    LoadGroups(reader);
    if (groupsOnly) {
        for (SideAiState& side : state->Sides)
            for (std::unique_ptr<AiGroup>& group : side.Groups)
                if (group) group->DestroyPlans();
        for (int side = 0; side < sides; ++side)
            for (MonsterId id : SideMemberIds(side))
                if (Monster* member = FindMonsterById(id, true)) FreePersonalOrder(*member);
        return;
    }
    std::list<GlobalWarning> warnings;
    while (reader.TestKeyword("GlobalWarning")) {
        GlobalWarning& warning = warnings.emplace_back();
        warning.Kind = reader.GetInt();
        warning.Side = reader.GetInt() & 0xFF;
        warning.Origin = reader.GetVector3();
        warning.Point = reader.GetVector3();
        warning.SecondPoint = reader.TestKeyword("Dest2") ? reader.GetVector3() : warning.Point;
        warning.Time = reader.GetFloat();
    }
    state->Warnings = std::move(warnings);
    if (!reader.TestKeyword("UnknownDeads")) return;
    while (reader.TestKeyword("SL_MOD")) {
        int side = reader.TestKeyword("si") ? reader.GetInt() : 1;
        Vector3 position = reader.GetVector3();
        float timer = reader.GetFloat();
        Monster* dead = FindDeadAt(position);
        if (!dead) continue;
        state->UnknownDeads.emplace_front(side, dead->Id()).Timer = timer;
    }
}

}  // namespace w9
