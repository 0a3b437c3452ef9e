// The small plans that mostly let the members' own orders run: a group that runs the orders it
// was given, a calm group that watches for the player, and the two plans scripts put on a group,
// standing idle and pursuing a character.
#pragma once

#include "ai/plans/plan.h"

namespace w9 {

class OwnOrdersPlan : public Plan {
public:
    OwnOrdersPlan();
    explicit OwnOrdersPlan(AiGroup& group);
    bool Update(float frameTime) override;
    void OnNoise(Monster& source, float radius) override;
};

class WatchPlan : public Plan {
public:
    WatchPlan();
    // The members' orders are freed.
    explicit WatchPlan(AiGroup& group);
    // False as soon as a member's idle watch ends: it raised the alarm.
    bool Update(float frameTime) override;
    void OnNoise(Monster& source, float radius) override;
};

class ScriptedIdlePlan : public Plan {
public:
    ScriptedIdlePlan();
    explicit ScriptedIdlePlan(AiGroup& group);
};

class ScriptedPursuitPlan : public Plan {
public:
    ScriptedPursuitPlan();
    ScriptedPursuitPlan(AiGroup& group, MonsterId target);
    bool Update(float frameTime) override;
    void Save(TextStream& stream) const override;
    void Load(TextReader& reader) override;
    MonsterId Target() const { return m_Target; }

private:
    MonsterId m_Target;
};

}  // namespace w9
