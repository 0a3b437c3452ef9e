#include "monster/animation/character_animation.h"

namespace w9 {

// The state of the animation the body plays.
struct Animator {
    int Animation = -1;
    float Time = 0;
    bool Stop = false;
};

MonsterAnimation::MonsterAnimation() : m_Animator(std::make_unique<Animator>()) {}
MonsterAnimation::~MonsterAnimation() = default;

void MonsterAnimation::SaveAnimator() {
    m_SavedAnimator = std::move(m_Animator);
    m_Animator = std::make_unique<Animator>();
}

void MonsterAnimation::RestoreAnimator() {
    if (!m_SavedAnimator) return;
    m_Animator = std::move(m_SavedAnimator);
    m_LastAnimation = m_Animator->Animation;
}

}  // namespace w9
