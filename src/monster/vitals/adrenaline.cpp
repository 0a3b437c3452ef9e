// Adrenaline: a level that hits, blasts and shots push up and that swings back down over time,
// with its history for the HUD; above 4 it stuns the character, who then keeps only what fits
// into the stun and spends the rest of it reeling.
#include <algorithm>
#include <cmath>

#include "core/base/installed.h"
#include "core/settings/game_complexity.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/world_facts.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/network_game.h"
#include "world/console_variables.h"

namespace w9 {
namespace {

// The indexes of the adrenaline values.
constexpr int LevelValue = 0;
constexpr int Amplitude = 1;
constexpr int HalfSwingLeft = 2;
constexpr int RecoveryTimer = 5;
constexpr int RecoveryLength = 6;

constexpr float MaxLevel = AdrenalineLimit;
constexpr float StunLevel = 4.0f;
// Kind 4 pushes only below this level.
constexpr float SoftImpulseCeiling = 3.5f;
// Seconds of a half swing per unit of amplitude.
constexpr float SwingSeconds = 3.3333333f;
constexpr float ShortestSwing = 0.1f;
constexpr float PinnedShare = 0.3f;
constexpr int HistorySamplesPerScale = 78;
constexpr float HistorySeconds = 10.0f;

bool LocalGame() { return !IsMultiplayerGame(); }

bool DecidesHere() {
    return CurrentNetworkRole() != NetworkRole::Client && !IsReplayPlaying() && !IsReplayPaused();
}

}  // namespace

void MonsterVitals::AddAdrenaline(int kind, float amount) {
    if (kind != 0 && !DecidesHere()) return;
    ApplyAdrenaline(kind, amount);
    if (kind != 0 &&
        ((IsMultiplayerGame() && CurrentNetworkRole() == NetworkRole::Server) || IsRecording()))
        SendAdrenalineMessage(SelfOf(*this).Id().Value, kind, amount);
}

void MonsterVitals::ApplyAdrenaline(int kind, float amount) {
    Monster& self = SelfOf(*this);
    auto& a = m_Adrenaline;
    float x = amount;
    const float length = a[RecoveryLength];
    if (LocalGame() && length > 0 && a[RecoveryTimer] > PinnedShare * length)
        x = x * (a[RecoveryTimer] - PinnedShare * length) / ((1 - PinnedShare) * length);
    if (kind != 0 && self.IsLocalSide()) {
        GameComplexity* complexity = Installed<GameComplexity>::Find();
        if (complexity && complexity->Flag(ComplexityFlag::QuarterDamageToOwnSide)) x *= 0.25f;
    }

    if (kind == 0) {
        while (x > 0) {
            if (x > a[HalfSwingLeft]) {
                x -= a[HalfSwingLeft];
                if (a[Amplitude] > 0) {
                    a[Amplitude] = -0.5f * a[Amplitude];
                    a[LevelValue] = a[Amplitude];
                } else {
                    a[LevelValue] = a[Amplitude] = 0;
                }
                a[HalfSwingLeft] = std::fabs(a[Amplitude]) * SwingSeconds;
                if (a[HalfSwingLeft] < ShortestSwing) break;
            } else {
                a[HalfSwingLeft] -= x;
                break;
            }
        }
        const float whole = std::fabs(a[Amplitude]) * SwingSeconds;
        if (whole > 0) {
            const float r = (whole - a[HalfSwingLeft]) / whole;
            if (a[Amplitude] > 0)
                a[LevelValue] = a[Amplitude] * (1 - r * r * r);
            else if (a[HalfSwingLeft] >= 0.75f * whole)
                a[LevelValue] = a[Amplitude] * (r / 0.25f) * (r / 0.25f);
            else
                a[LevelValue] = a[Amplitude] * a[HalfSwingLeft] / (0.75f * whole);
        }
    } else if (kind != 4 || a[LevelValue] < SoftImpulseCeiling) {
        float k = (120.0f - static_cast<float>(self.Skills()[Skill::EXP])) * 0.01f;
        a[LevelValue] = std::min(MaxLevel, a[LevelValue] + x * k * k);
        a[Amplitude] = a[LevelValue];
        a[HalfSwingLeft] = std::fabs(a[LevelValue]) * SwingSeconds;
        if (a[LevelValue] > StunLevel) Stun(-1, false);
    }
    a[LevelValue] = std::clamp(a[LevelValue], -MaxLevel, MaxLevel);

    if (LocalGame() && a[RecoveryLength] > 0) {
        a[RecoveryTimer] += GameFrameTime();
        if (a[RecoveryTimer] >= a[RecoveryLength]) {
            a[RecoveryTimer] = a[RecoveryLength] = 0;
        } else if (a[RecoveryTimer] <= PinnedShare * a[RecoveryLength]) {
            a[LevelValue] = -MaxLevel;
            a[Amplitude] = -3.0f;
            a[HalfSwingLeft] = 7.5f;
        }
    }
}

void MonsterVitals::SampleAdrenaline(float step) {
    if (m_AdrenalineHistory.empty()) {
        int samples = std::max(1, static_cast<int>(GuiWidthScale() * HistorySamplesPerScale));
        m_AdrenalineHistory.assign(static_cast<std::size_t>(samples) + 1, 0.0f);
    }
    const std::size_t n = m_AdrenalineHistory.size() - 1;
    const float interval = HistorySeconds / static_cast<float>(n);
    m_AdrenalineSampleTime += step;
    while (m_AdrenalineSampleTime > interval) {
        m_AdrenalineSampleTime -= interval;
        std::rotate(m_AdrenalineHistory.begin(), m_AdrenalineHistory.begin() + 1,
                    m_AdrenalineHistory.end());
        float h = m_AdrenalineHistory[n - (n > 0 ? 1 : 0)];
        float level = m_Adrenaline[LevelValue];
        m_AdrenalineHistory[n] =
            level + std::sin((h - 1) * 100.0f) * std::sin((level + 1) * 100.0f) * 0.4f;
    }
}

void MonsterVitals::Stun(float seconds, bool cancel) {
    Monster& self = SelfOf(*this);
    if (LocalGame() && ConsoleVars().ImmortalCheat != 0 && self.IsLocalSide()) return;
    if (seconds == -1.0f) seconds = self.Skills().GetStunTime();
    if (!IsMultiplayerGame() && !IsRecording()) return StunLocal(seconds, cancel);
    if (CurrentNetworkRole() == NetworkRole::Client) return;
    SendStunMessage(self.Id().Value, seconds, cancel);
    // The message goes to the peers and the record; a character run on this machine is stunned
    // here as well.
    if (self.IsRunHere()) StunLocal(seconds, cancel);
}

void MonsterVitals::StunLocal(float seconds, bool cancel) {
    Monster& self = SelfOf(*this);
    ActionList kept;
    ActionList rest;
    self.SplitQueueAt(seconds, kept, rest);
    ActionList& queue = self.Actions();
    float budget = seconds;
    bool afterFireAt = false;
    auto it = kept.begin();
    for (; it != kept.end(); ++it) {
        bool follows = afterFireAt && it->Is(ActionKind::FireAtCharacter);
        afterFireAt = it->Is(ActionKind::FireAt) || (follows && afterFireAt);
        if (!IsDivisibleKind(it->Kind()) && budget < it->Remaining && !follows) break;
        it->Divisible = false;
        it->Cancellable = false;
        budget -= it->Remaining;
    }
    ActionList cut;
    cut.splice(cut.end(), kept, it, kept.end());
    queue.splice(queue.end(), kept);
    auto reel = [&](float time) {
        Vector3 end = self.GetQueuedEndPosition();
        ActionNode node{action::HitReaction{0}, end, end, time};
        node.Cancellable = false;
        queue.push_back(std::move(node));
    };
    if (!cut.empty()) {
        reel(budget);
        queue.splice(queue.end(), cut);
        queue.splice(queue.end(), rest);
    } else {
        queue.splice(queue.end(), rest);
        float total = SumActionDurations(queue);
        if (total < seconds) reel(seconds - total);
    }
    if (cancel) self.CancelActions(CancelScope::KeepUncancellable);
}

}  // namespace w9
