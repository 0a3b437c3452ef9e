// The state of the squad AI: for every side its AI groups, the enemies its characters reported
// and where to send the next plan; the warnings left in the world, the dead that their sides have
// not found yet, the attack notices of the frame, and what the AI keeps for each character.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "ai/actiongraph/action_graph_runner.h"
#include "ai/actiongraph/graph_file.h"
#include "ai/group_member.h"
#include "ai/orders/personal_order.h"
#include "core/math/vector.h"
#include "world/monster_id.h"

namespace w9 {

class Level;

class AiGroup;
class Monster;
class Plan;

inline constexpr int AiSideCount = 16;
struct AreaTreeNode;

// Stored kinds of a global warning.
enum class WarningKind : int { ImpactPoint = 1, LineOfFire = 2, DangerPoint = 3 };
inline constexpr int UnknownWarningSide = 255;

struct GlobalWarning {
    int Kind = 0;
    int Side = UnknownWarningSide;
    Vector3 Origin;
    Vector3 Point;
    Vector3 SecondPoint;  // the other end of a line of fire; the point for the other kinds
    float Time = -1;      // seconds left
};

// An attack that an order raised during the frame, worked off at its end.
struct AttackNotice {
    MonsterId Victim;
    MonsterId Attacker;
    bool Handled = false;
};

struct SideAiState {
    std::vector<std::unique_ptr<AiGroup>> Groups;  // index = the group's index; slots may be empty
    int RetreatGroup = -1;                         // slot of the side's retreat group
    int NoWeaponGroup = -1;
    // One entry per (group index, enemy): the role holds the group index.
    MemberList ReportedEnemies;
    bool ForceCheckPoint = false;
    Vector3 ForcePoint;

    // The group in the slot, or null for an index out of range or an empty slot.
    AiGroup* Group(int index) const;
};

// What the squad AI keeps for one character.
struct CharacterAi {
    float OrderTimer = 0;  // seconds to the next weapon review
    std::unique_ptr<PersonalOrder> Personal;
    // A personal order that waits until the running personal list has returned.
    std::unique_ptr<PersonalOrder> PendingPersonal;
    bool RunningPersonal = false;
    bool PoseLock = false;
    bool PreviousPoseLock = false;
    float CombatRating = 0;  // share of the best rating of the list it was rated with
    float Skill12Share = 0;
    float WeaponCheckTimer = 0;  // seconds
    // Seconds in which a warning of the character's own side's fire does not send it to cover:
    // set while it fires from a peek spot, counted down by its tick.
    float OwnFireGrace = 0;
    const Plan* RouteOwner = nullptr;  // the plan whose region the character's routes keep to
    bool AvoidThreats = false;         // its routes keep off edges its enemies cover
    bool GraphLookedUp = false;        // the level's graph file was asked for the character's graph
    ActionGraphRunner Graph;           // idle while the character has no graph
};

class SquadAiState {
public:
    SquadAiState();
    ~SquadAiState();
    SquadAiState(const SquadAiState&) = delete;
    SquadAiState& operator=(const SquadAiState&) = delete;

    std::array<SideAiState, AiSideCount> Sides;
    bool SideAtWar = false;
    bool PlayerSideAtWar = false;
    bool LightFrame = false;
    // The role holds the dead character's side; the timer the seconds to the next search.
    MemberList UnknownDeads;
    std::list<GlobalWarning> Warnings;  // newest first
    std::list<AttackNotice> Notices;
    float FullPassTimer = -1;
    int ReactionCount = 0;  // reactions to enemy reports in this frame
    bool EventsPosted = true;
    std::unique_ptr<AreaTreeNode> AreaRoot;  // the areas of the current level
    bool Destroying = false;  // set while the state goes: plans leave the characters' records be
    // Characters the route planner walks through rather than round, while a move is planned.
    std::vector<MonsterId> PlannerPassable;
    // The designers' graph file as read for the level that was loaded then.
    const Level* GraphFileLevel = nullptr;
    std::vector<CharacterGraphText> GraphFileEntries;

    SideAiState* Side(int side);
    AiGroup* Group(int side, int index);
    // The record of a character, made on first use.
    CharacterAi& For(MonsterId character);
    CharacterAi* Find(MonsterId character);
    void ForgetCharacter(MonsterId character);
    void ForgetCharacters();
    // No character's routes ask the plan any more: it is going.
    void ForgetRouteOwner(const Plan* plan);

private:
    // The records of the small ids by id, so that the many look-ups of a frame walk no tree.
    static constexpr std::int32_t TableLimit = 1 << 16;
    std::vector<CharacterAi*> m_ById;
    std::map<MonsterId, CharacterAi> m_Characters;
};

// The installed state, or null between games.
SquadAiState* SquadAi();
// The AI record of the character; a record of the installed state.
CharacterAi& AiOf(const Monster& character);

// The character's own countdowns of the squad AI, once a frame.
void CountDownCharacterAi(const Monster& character, float seconds);
// The character's own side's fire does not scare it for at least that long.
void GrantOwnFireGrace(const Monster& character, float seconds);

// Empties the per-side state and the global lists without freeing (callers free first).
void ResetSquadAi();
void FreeSideGroups(int side);
void MoveSideGroups(int from, int to);

}  // namespace w9
