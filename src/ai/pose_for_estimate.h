// A character put in a pose for the moment of an estimate; its own pose and walk type come back
// when the guard goes.
#pragma once

#include "monster/monster.h"

namespace w9 {

class PoseForEstimate {
public:
    PoseForEstimate(Monster& character, Pose pose)
        : m_Character(character), m_Pose(character.CurrentPose()), m_Mode(character.CurWalkType()) {
        character.SetPose(pose);
    }
    ~PoseForEstimate() {
        m_Character.SetPose(m_Pose);
        m_Character.SetWalkType(m_Mode);
    }
    PoseForEstimate(const PoseForEstimate&) = delete;
    PoseForEstimate& operator=(const PoseForEstimate&) = delete;

private:
    Monster& m_Character;
    Pose m_Pose;
    MoveMode m_Mode;
};

}  // namespace w9
