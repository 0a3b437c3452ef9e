// The sweeps of a group at war: it claims a share of the level's areas and its leader walks from
// area to area with the others following (carefully, with the route option, for the careful
// sweep); or, bounding, it advances on a check point one member at a time while the others cover
// from beside the way. A destination sends the leader there first.
#pragma once

#include <vector>

#include "ai/plans/plan.h"
#include "level/nav/check_point_io.h"
#include "monster/actions/action_node.h"

namespace w9 {

struct AreaTreeNode;

class AreaSweepPlan : public Plan {
public:
    // For loading, of type 3 or 4.
    explicit AreaSweepPlan(PlanType type = PlanType::AreaSweep);
    // Claims the share of areas (-1 all it can reach) from the node on; the node is left where
    // the claiming stopped.
    AreaSweepPlan(AiGroup& group, AreaTreeNode*& area, int share,
                  PlanType type = PlanType::AreaSweep);

    void RemoveMember(MonsterId character) override;
    void OnMemberKilled(MonsterId character) override;
    bool Update(float frameTime) override;
    void OnNoise(Monster& source, float radius) override;
    Monster* GetLeader() override;
    void SetDestination(const Vector3& point) override;
    void ApplyDestination() override;
    void Save(TextStream& stream) const override;
    void Load(TextReader& reader) override;

    // One step of the walk over the area tree; with a random start a fresh walk skips 0 to 3.
    void AdvanceArea(bool randomStart);

    const AreaTreeNode* PreviousArea() const { return m_Previous; }
    const AreaTreeNode* CurrentArea() const { return m_Current; }
    MonsterId Leader() const { return m_Leader; }
    float Hold() const { return m_Hold; }

protected:
    // The sweep's update, with or without ending for a group that should bound.
    bool Sweep(float frameTime, bool endForBounding);
    virtual void SendLeaderTo(GroupMember& member, const Vector3& point);
    void StepArea();

    AreaTreeNode* m_Previous = nullptr;
    AreaTreeNode* m_Current = nullptr;
    MonsterId m_Leader;
    bool m_HasDestination = false;
    Vector3 m_Destination{1000000.0f, 0, 0};
    float m_RememberedDistance = 1000000.0f;
    Vector3 m_RememberedPoint;
    float m_TimeToFirstStop = 0;  // seconds the leader goes freely to the destination
    float m_Hold = 0;             // seconds the group stays where it is
};

class CarefulAreaSweepPlan : public AreaSweepPlan {
public:
    CarefulAreaSweepPlan() : AreaSweepPlan(PlanType::CarefulAreaSweep) {}
    CarefulAreaSweepPlan(AiGroup& group, AreaTreeNode*& area, int share)
        : AreaSweepPlan(group, area, share, PlanType::CarefulAreaSweep) {}
};

class BoundingAdvancePlan : public AreaSweepPlan {
public:
    BoundingAdvancePlan();
    BoundingAdvancePlan(AiGroup& group, AreaTreeNode*& area, int share);

    void RemoveMember(MonsterId character) override;
    void OnMemberKilled(MonsterId character) override;
    bool Update(float frameTime) override;
    void SetDestination(const Vector3& point) override;
    void Save(TextStream& stream) const override;
    void Load(TextReader& reader) override;

    int Phase() const { return m_Phase; }
    const CheckPoint* Target() const { return m_Target.Get(); }
    MonsterId PointMan() const { return m_PointMan; }
    const ActionList& Route() const { return m_Route; }

private:
    void SendLeaderTo(GroupMember& member, const Vector3& point) override;
    void ForgetMember(MonsterId character);
    void PickTarget();
    void PlanAdvance();
    void MovePointMan();
    void SendToCover();
    void PrepareCorridor();
    bool AcceptsCover(const Monster& member, const Vector3& point) const;

    CheckPointRef m_Target;
    ActionList m_Route;  // the point man's remaining walking steps
    MonsterId m_PointMan;
    MonsterId m_LastSent;
    MonsterId m_Moving;  // on its way; none when nobody moves
    int m_Phase = 0;     // 0 no route, 1 the point man moves, 2 the others move to cover
    std::vector<CheckPointRef> m_Corridor;
    int m_CorridorCount = -1;
    Vector3 m_LegStart;
    Vector3 m_LegDirection;
    Vector3 m_LegSide;
    float m_LegLength = 5;
};

}  // namespace w9
