// Peek and fire: a fight from a pair of check points the plan chose, a cover spot and a firing
// spot beside it. A leader shuttles between them, stepping out to fire or throw and back into
// cover, while the others hold and watch, pair up with a second shooter, rush forward or keep
// away from a firing spot that corpses mark. The sub-plan keeps its own enemies with where each
// was last seen, and ends when its cover is compromised for more than a second or an enemy has
// moved away unseen.
#pragma once

#include <optional>
#include <vector>

#include "ai/subplans/sub_plan.h"
#include "core/math/vector.h"
#include "level/nav/check_point_io.h"

namespace w9 {

class PeekFireSubPlan : public SubPlan {
public:
    static constexpr SubPlanType Kind = SubPlanType::PeekFire;
    // Stored values of the support mode.
    enum Mode : int { Unchosen = 0, HoldAndWatch = 1, PairUp = 2, Rush = 3, AvoidFiringSpot = 4 };
    // Stored values of a member's state.
    enum MemberState : int { Idle = 0, Moving = 1, SteppedOut = 2, WaitingInCover = 3 };

    explicit PeekFireSubPlan(Plan* owner);
    PeekFireSubPlan(const CheckPoint* firingSpot, const CheckPoint* coverSpot,
                    const std::vector<MonsterId>& enemies, Plan* owner);

    void AddMember(MonsterId character) override;
    void RemoveMember(MonsterId character) override;
    bool Update(float frameTime, MemberList& released) override;
    void OnCharacterEvent(Monster& character) override;
    void Broadcast(Monster& character) override;
    void OnMemberKilled(MonsterId character) override;
    void OnNoise(Monster& source, float radius) override;
    void Save(TextStream& stream) const override;
    void Load(TextReader& reader) override;

    int SupportMode() const { return m_Mode; }
    MonsterId Leader() const { return m_Leader; }
    MonsterId Second() const { return m_Second; }
    const MemberList& Enemies() const { return m_Enemies; }
    const CheckPoint* FiringSpot() const { return m_FiringSpot.Get(); }
    const CheckPoint* CoverSpot() const { return m_CoverSpot.Get(); }
    float ReseekTimer = 0;  // seconds
    float LookTimer = 0.5f;
    float GiveUpTimer = 1000000.0f;  // not running
    int ExposureCount = 0;

    // How well the member would lead: its suitability over the time to the cover spot, and a
    // bonus for standing on a spot and for a grenade.
    float ScoreLeaderCandidate(Monster& member) const;

private:
    // What one update works with.
    struct Frame {
        float Step = 0;
        MemberList* Released = nullptr;
        MemberList* Enemies = nullptr;  // the full list, or those seen from the firing spot
        bool Filtered = false;
        int Grenades = 0;  // members with a grenade order
    };

    void ChooseLeader(const GroupMember* added);
    void ChooseMode();
    // False when the sub-plan gives up.
    bool WatchCover(Frame& frame, Monster& leader, GroupMember& leaderEntry);
    void Compromise();
    bool StepLeader(Frame& frame, Monster& leader, GroupMember& leaderEntry);
    void MakeLeaderPeekOrders(Monster& member, OrderList& orders, const Vector3& firingPoint,
                              Frame& frame);
    void HandleMembers(Frame& frame, Monster& leader);
    void HoldAndWatchMembers(Frame& frame, Monster& leader);
    void PairUpMembers(Frame& frame, Monster& leader);
    void RushMembers(Frame& frame, Monster& leader);
    void AvoidFiringSpotMembers(Frame& frame, Monster& leader);
    std::optional<Vector3> FindRushTarget(Monster& member, const MemberList& enemies);
    float PlanLeaderGrenade(Monster& member, const MemberList& enemies);
    void PaceRush(Frame& frame, Monster& leader);
    bool SeesAnyEnemy(const Monster& member, const MemberList& enemies) const;
    void HandBack(MemberList::iterator& member, MemberList& released);

    int m_Mode = Unchosen;
    MemberList m_Enemies;  // the last seen positions are remembered
    CheckPointRef m_FiringSpot;
    CheckPointRef m_CoverSpot;
    float m_RefreshTimer = 0;
    bool m_ChooseSecond = true;
    MonsterId m_Leader;
    MonsterId m_Second;
};

// No other member of the character's side stands in the way to the point, and no member runs
// to a point within 1 m of it.
bool IsWayClear(const Vector3& point, const Monster& character, const MemberList& members);
// From the point the line to the enemy passes more than 1 m from every other member of the side
// that stands still, and from where every member goes cautiously.
bool IsLineOfFireClear(const Vector3& point, const Monster& character, const MemberList& members,
                       const Monster& enemy);

// The attack plan finds its firing positions and peek pairs again.
void RebuildAttackGraph(Plan& plan);
// The attack plan no longer offers the check point as a spot to peek from.
void DropPeekPair(Plan& plan, const CheckPoint* point);

}  // namespace w9
