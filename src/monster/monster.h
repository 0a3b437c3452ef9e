// The character: a mercenary, a soldier, a civilian or an animal standing in the level. It is
// built from facets, each with its own header and state (how it looks, whom it belongs to, where
// it is, its queue and the machine that runs it, its motion and animation, its orders, weapon,
// fights, body, perception, planning, camera views and network state); the character itself keeps
// its identity, its construction and the order of the steps of its frame.
#pragma once

#include <string_view>

#include "core/math/vector.h"
#include "monster/actions/action_queue.h"
#include "monster/allegiance.h"
#include "monster/animation/character_animation.h"
#include "monster/combat/combat.h"
#include "monster/display/appearance.h"
#include "monster/display/camera_views.h"
#include "monster/executor/action_executor.h"
#include "monster/motion/motion.h"
#include "monster/motion/move_planning.h"
#include "monster/orders/orders.h"
#include "monster/perception/perception.h"
#include "monster/presence.h"
#include "monster/records/network_state.h"
#include "monster/skills/monster_skills.h"
#include "monster/stats/combat_statistics.h"
#include "monster/vitals/vitals.h"
#include "monster/weapon/weapon_in_hand.h"
#include "world/monster_id.h"

namespace w9 {

class Monster : public MonsterPresence,
                public MonsterAppearance,
                public MonsterAllegiance,
                public ActionQueue,
                public ActionExecutor,
                public MonsterMotion,
                public MonsterAnimation,
                public MonsterOrders,
                public MonsterWeapon,
                public MonsterCombat,
                public MonsterVitals,
                public MonsterPerception,
                public MonsterPlanning,
                public MonsterCameraViews,
                public MonsterNetworkState,
                public MonsterSkills,
                public CombatStatistics {
public:
    // With nameOnly the model is not loaded: only its file name is kept, as for a character out
    // of the level.
    Monster(MonsterId id, const Vector3& position, std::string_view modelName, bool nameOnly);
    ~Monster();
    Monster(const Monster&) = delete;
    Monster& operator=(const Monster&) = delete;

    MonsterId Id() const { return m_Id; }

    // A living member of the local side becomes the only highlighted one and the main selected
    // character; the quiet way (pick-ups, the automatic camera) does not flash its portrait.
    void SelectAsMain();
    void SelectAsMainQuiet();

    // The frame of the character: its queue run for the game step, its body, animation and
    // timers.
    void Update(float step, float animationStep);
    // After every character's update: the sighting, then the queued path and the name label
    // drawn for the local player.
    void Tick(float step);
    // Frees everything the character owns but its identity; it can be loaded again.
    void ReleaseModel();

    // Once the character has left the sector from inside its queue, the rest of its frame does
    // not run.
    void MarkLeftLevel() { m_LeftLevel = true; }
    bool LeftTheLevel() const { return m_LeftLevel; }

    // A random number 1 to 10 drawn when the character was made.
    int RandomTag() const { return m_RandomTag; }
    float Value = 0;
    float Experience = 0;
    float PerformIdleChecks = 0;

private:
    friend class MonsterRegistry;

    MonsterId m_Id;
    int m_RandomTag = 1;
    bool m_LeftLevel = false;
};

}  // namespace w9
