// The environment sounds that give a level life while the player is in the tactical view:
// insects, birds and dogs by day, night sounds by night. Shots raise an alarm level that decays
// with game time, and by day a dog barks the more likely the higher it is.
#pragma once

#include <string>

namespace w9 {

class Random;

class AmbientSound {
public:
    float AlarmLevel() const { return m_Level; }
    // Every shot: the level approaches 0.9 from below.
    void OnShot() { m_Level += (0.9f - m_Level) * (0.9f - m_Level) * 0.5f; }
    // Every tactical frame, with the game step.
    void Decay(float gameStep);
    void Reset() { m_Level = 0.0f; }
    // The sound to play now below "Sounds\\", or empty when none is due this time, drawn from the
    // given generator.
    std::string Choose(bool sunUp, bool night, Random& random) const;

private:
    float m_Level = 0.0f;
};

}  // namespace w9
