// The plans of a side's retreat and no-weapon groups: both keep the enemies they were told of as
// threats, steer their members' routes clear of the threats, and send members to the sector's
// exit or to check points away from them; members without a weapon also look for one and go back
// to a normal group once armed and steady. The hold plan only runs the members' orders.
#pragma once

#include <optional>

#include "ai/orders/character_order.h"
#include "ai/plans/plan.h"

namespace w9 {

struct CheckPoint;

class RetreatPlan : public Plan {
public:
    // For loading, of type 10, 11 or 12.
    explicit RetreatPlan(PlanType type = PlanType::Retreat);
    // The members' orders are freed and their queues cut.
    explicit RetreatPlan(AiGroup& group, PlanType type = PlanType::Retreat);
    ~RetreatPlan() override;

    void RemoveMember(MonsterId character) override;
    void OnMemberAdded(MonsterId character) override;
    bool Update(float frameTime) override;
    void OnCharacterEvent(Monster& character) override;
    bool AcceptAttackTargets(MemberList& entries) override;
    void OnNoise(Monster& source, float radius) override;
    NavGraph* GetNavGraph() override;
    void Save(TextStream& stream) const override;
    void Load(TextReader& reader) override;

    // Threats whose enemies have all but lost track of the group go.
    void PruneThreats();
    // The members start afresh; with install, their routes keep clear of the threats (or go back
    // to the level's, without threats).
    void RebuildRoutes(bool install);
    // Whether walking the edge between two check points exposes the walker to a threat.
    bool IsRouteEdgeExposed(const CheckPoint& from, const CheckPoint& to,
                            float cost) const override;

    const MemberList& Threats() const { return m_Threats; }

protected:
    bool Retreat(float frameTime);
    bool LookForWeapons(float frameTime);
    // The exit, a check point away from the threats, a fight, or else a short wait.
    void SendAway(Monster& character, GroupMember& member);
    bool SendToRetreatPoint(Monster& character, GroupMember& member);

    MemberList m_Threats;
    NavGraph* m_RouteGraph = nullptr;
};

class NoWeaponPlan : public RetreatPlan {
public:
    NoWeaponPlan() : RetreatPlan(PlanType::NoWeapon) {}
    explicit NoWeaponPlan(AiGroup& group) : RetreatPlan(group, PlanType::NoWeapon) {}
};

class HoldOrdersPlan : public RetreatPlan {
public:
    HoldOrdersPlan() : RetreatPlan(PlanType::HoldOrders) {}
    explicit HoldOrdersPlan(AiGroup& group) : RetreatPlan(group, PlanType::HoldOrders) {}
};

// The exit rectangle of the level's sector the character stands in, else the one reached by the
// cheapest route; none in a network game.
std::optional<ExitRectangle> FindExitZone(Monster& character);
// The check point that leads away from the threats most safely, which the character can walk
// straight to; none without threats.
const CheckPoint* ChooseRetreatCheckPoint(const Monster& character, const MemberList& threats);
// The route hook of a member whose plan keeps it clear of its enemies: whether the edge may be
// used.
bool RouteEdgeFilter(const Monster& walker, const CheckPoint& from, const CheckPoint& to,
                     float cost);
// For a walker that avoids threats: whether a living enemy covers the edge (the same test as a
// retreating group's threats).
bool IsRouteEdgeThreatened(const Monster& walker, const CheckPoint& from, const CheckPoint& to,
                           float cost);

}  // namespace w9
