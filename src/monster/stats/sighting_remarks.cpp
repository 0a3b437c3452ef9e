#include "monster/stats/sighting_remarks.h"

namespace w9 {

namespace {
constexpr float FirstSightingDelay = 0.5f;
constexpr float QuietAfterMany = 3.0f;
constexpr float QuietAfterOne = 2.0f;
}  // namespace

RemarkStep OnEnemySighted(SightingState& state) {
    switch (state) {
        case SightingState::Idle:
            state = SightingState::FirstPending;
            return {{}, FirstSightingDelay};
        case SightingState::FirstPending:
            state = SightingState::Quiet;
            return {SeesMultipleEnemiesPhrase, QuietAfterMany};
        case SightingState::Remarked:
            state = SightingState::Quiet;
            return {SeesAnotherEnemyPhrase, QuietAfterMany};
        case SightingState::Quiet: break;
    }
    return {};
}

RemarkStep OnRemarkTimer(SightingState& state) {
    switch (state) {
        case SightingState::FirstPending:
            state = SightingState::Remarked;
            return {SeesEnemyPhrase, QuietAfterOne};
        case SightingState::Remarked: state = SightingState::Quiet; return {{}, QuietAfterMany};
        case SightingState::Quiet: state = SightingState::Idle; break;
        case SightingState::Idle: break;
    }
    return {};
}

}  // namespace w9
