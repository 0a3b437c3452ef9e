// Two small sub-plans: suppressing fire, each member firing once along a line across a point or
// a check point; and a move, every member walking to one point until it sees an enemy told of.
// Both keep a member only while it has orders or queued actions.
#pragma once

#include "ai/subplans/sub_plan.h"
#include "core/math/vector.h"
#include "level/nav/check_point_io.h"

namespace w9 {

class SuppressSubPlan : public SubPlan {
public:
    static constexpr SubPlanType Kind = SubPlanType::Suppress;
    explicit SuppressSubPlan(Plan* owner);
    // Fire across the check point's stand point, or without one across the point.
    SuppressSubPlan(const Vector3& point, const CheckPoint* checkPoint, Plan* owner);

    void AddMember(MonsterId character) override;
    bool Update(float frameTime, MemberList& released) override;
    void OnCharacterEvent(Monster& character) override;
    void OnNoise(Monster& source, float radius) override;
    void Save(TextStream& stream) const override;
    void Load(TextReader& reader) override;

    const Vector3& Point() const { return m_Point; }
    const CheckPoint* Target() const { return m_CheckPoint.Get(); }

private:
    Vector3 m_Point;
    CheckPointRef m_CheckPoint;
};

class MoveToPointSubPlan : public SubPlan {
public:
    static constexpr SubPlanType Kind = SubPlanType::MoveToPoint;
    explicit MoveToPointSubPlan(Plan* owner);
    MoveToPointSubPlan(const Vector3& point, Plan* owner);

    void AddMember(MonsterId character) override;
    bool Update(float frameTime, MemberList& released) override;
    void OnCharacterEvent(Monster& character) override;
    void OnNoise(Monster& source, float radius) override;
    void Save(TextStream& stream) const override;
    void Load(TextReader& reader) override;

    const Vector3& Point() const { return m_Point; }

private:
    Vector3 m_Point;
};

}  // namespace w9
