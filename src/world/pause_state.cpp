#include "world/pause_state.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "core/base/log.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"

namespace w9 {

namespace {

constexpr std::size_t SideFlagsAt = 1;
constexpr std::size_t RemainingAt = 12;
constexpr std::size_t DrainRatesAt = 44;
constexpr float LongPauseBeep = 1.5f;  // seconds between the long-pause warnings

// Drain rates in budget seconds per second.
constexpr float RefillRate = -0.2f;
constexpr float RefillWhileOthersPause = -0.5f;
constexpr float PerFlag = 1.0f;
constexpr float IdleMember = 0.1f;
constexpr float BusyMember = 0.2f * 0.09f;

void PutFloat(std::span<std::byte> out, std::size_t at, float value) {
    auto bits = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::byte>(bits >> (8 * i));
}

float GetFloat(std::span<const std::byte> in, std::size_t at) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= std::to_integer<std::uint32_t>(in[at + i]) << (8 * i);
    return std::bit_cast<float>(bits);
}

}  // namespace

void PauseState::RecordChange() {
    if (!m_SlowMotion && m_Surroundings.Recording()) m_Surroundings.RecordPauseChange();
}

void PauseState::SetFlag(bool& flag, bool& local, std::uint8_t bit, bool on,
                         std::string_view onText, std::string_view offText) {
    bool wasPaused = IsPaused();
    bool old = flag;
    flag = on;
    if (m_Surroundings.IsMultiplayer()) {
        local = (SideFlags(m_Surroundings.LocalSide()) & bit) != 0;
    } else {
        local = on;
    }
    if (on && !wasPaused && local && m_Surroundings.PauseSoundWanted()) {
        m_Surroundings.PlayInterfaceSound("GUI\\Pause1.wav");
    }
    if (!m_Surroundings.Loading() && old != on) {
        m_Surroundings.PostTutorialEvent(on ? onText : offText);
        m_Surroundings.SetSoundsPaused(on);
    }
}

void PauseState::SetPause(bool on) {
    SetFlag(m_Pause, m_LocalPause, PauseBit::Pause, on, "Game Paused", "Game UnPaused");
    ComputeDrainRates();
    RecordChange();
}

void PauseState::SetHardPause(bool on) {
    SetFlag(m_HardPause, m_LocalHardPause, PauseBit::Hard, on, "Game Hard Paused",
            "Game Hard UnPaused");
    m_Surroundings.HardPauseChanged(on);
    ComputeDrainRates();
    RecordChange();
}

void PauseState::SetAutoPause(bool on) {
    if (m_Surroundings.IsMultiplayer() || m_AutoPauseLock) return;
    m_AutoPause = on;
    RecordChange();
}

void PauseState::RequestFlag(bool on, bool& local, std::uint8_t bit, PauseKind kind) {
    if (on && IsLocalBudgetExhausted()) return;
    bool sideHasIt = (SideFlags(m_Surroundings.LocalSide()) & bit) != 0;
    if (sideHasIt == on || local == on) return;
    local = on;
    m_Surroundings.SendPauseRequest(kind, on);
}

void PauseState::RequestPause(bool on) {
    if (!m_Surroundings.IsMultiplayer()) return SetPause(on);
    RequestFlag(on, m_LocalPause, PauseBit::Pause, PauseKind::Pause);
}

void PauseState::RequestHardPause(bool on) {
    if (!on) m_Countdown = 0;
    if (!m_Surroundings.IsMultiplayer()) return SetHardPause(on);
    RequestFlag(on, m_LocalHardPause, PauseBit::Hard, PauseKind::Hard);
}

void PauseState::SwitchAllOff() {
    SetPause(false);
    SetHardPause(false);
    SetAutoPause(false);
}

void PauseState::ScheduleHardPause(float delay) {
    if (!m_HardPause && m_Countdown < delay) m_Countdown = delay;
    if (m_Countdown <= 0 || delay <= 0) {
        m_Countdown = 0;
        RequestHardPause(true);
    }
}

void PauseState::CountDown(float gameFrameTime) {
    if (m_Countdown <= 0) return;
    m_Countdown -= gameFrameTime;
    if (m_Countdown < 0) RequestHardPause(true);
}

int PauseState::FlagsWord() const {
    return (m_AutoPause ? PauseBit::Auto : 0) | (m_HardPause ? PauseBit::Hard : 0) |
           (m_Pause ? PauseBit::Pause : 0);
}

void PauseState::ApplySaved(int flags, bool slowMotion) {
    SetPause((flags & PauseBit::Pause) != 0);
    SetHardPause((flags & PauseBit::Hard) != 0);
    if (!m_Surroundings.IsMultiplayer() && !m_AutoPauseLock) {
        m_AutoPause = (flags & PauseBit::Auto) != 0;
        RecordChange();
    }
    m_SlowMotion = slowMotion;
}

void PauseState::Write(TextStream& stream) const {
    stream.WriteKeyword("PauseState");
    stream.WriteInt(FlagsWord());
    if (m_Surroundings.IsMultiplayer()) {
        stream.WriteKeyword("Slomo");
        stream.WriteInt(m_SlowMotion ? 1 : 0);
    }
}

void PauseState::Read(TextReader& reader) {
    reader.SkipKeyword("PauseState");
    int flags = reader.GetInt();
    bool slowMotion = reader.TestKeyword("Slomo") && reader.GetBool();
    ApplySaved(flags, slowMotion);
}

void PauseState::InitBudgets(const MultiplayerPauseSettings& settings) {
    for (int side = 0; side < PauseSideSlots; ++side) {
        float budget = settings.Budget;
        if (settings.SharedBudget) {
            PauseSideInfo info = m_Surroundings.Side(side);
            int teamMembers = 0;
            for (int other = 0; other < PauseSideSlots; ++other) {
                PauseSideInfo o = m_Surroundings.Side(other);
                if (o.HasPlayer && o.Player == info.Player) teamMembers += o.Members;
            }
            budget = info.HasPlayer && teamMembers > 0
                         ? settings.Budget * static_cast<float>(info.Members) /
                               static_cast<float>(teamMembers)
                         : 0;
        }
        m_Budget[side] = budget;
        m_Remaining[side] = budget;
    }
    m_SideFlags.fill(0);
    m_RealTimeCount = 0;
    m_GameTimeCount = 0;
    m_LongPauseTime = 0;
    SetPause(false);
    SetHardPause(false);
    if (!m_Surroundings.IsMultiplayer()) SetAutoPause(false);
    m_SlowMotion = settings.SlowMotion;
    m_SlowFactor = settings.SlowFactor;
}

void PauseState::SetSidePauseFlag(PauseKind kind, bool on, int side) {
    if (!InSlots(side)) return;
    auto bit = static_cast<std::uint8_t>(kind);
    if (on) {
        m_SideFlags[side] |= bit;
    } else {
        m_SideFlags[side] &= static_cast<std::uint8_t>(~bit);
    }
    bool anySide = std::any_of(m_SideFlags.begin(), m_SideFlags.end(),
                               [bit](std::uint8_t flags) { return (flags & bit) != 0; });
    if (kind == PauseKind::Pause) {
        if (anySide != m_Pause) SetPause(anySide);
    } else if (anySide != m_HardPause) {
        SetHardPause(anySide);
    }
    ComputeDrainRates();
    SendBlock();
}

std::array<std::byte, PauseState::BlockSize> PauseState::BuildBlock() const {
    std::array<std::byte, BlockSize> block{};
    block[0] = static_cast<std::byte>(FlagsWord());
    for (int side = 0; side < PauseSideSlots; ++side) {
        block[SideFlagsAt + side] = static_cast<std::byte>(m_SideFlags[side]);
        PutFloat(block, RemainingAt + 4 * side, m_Remaining[side]);
        PutFloat(block, DrainRatesAt + 4 * side, m_DrainRate[side]);
    }
    return block;
}

void PauseState::SendBlock() {
    auto block = BuildBlock();
    m_Surroundings.SendPauseBlock(block);
}

void PauseState::ApplyBlock(std::span<const std::byte> block) {
    if (block.size() < BlockSize) {
        LogMessage(LogLevel::Important, "Pause state message of {} bytes ignored", block.size());
        return;
    }
    for (int side = 0; side < PauseSideSlots; ++side) {
        m_SideFlags[side] = std::to_integer<std::uint8_t>(block[SideFlagsAt + side]);
    }
    auto flags = std::to_integer<int>(block[0]);
    SetPause((flags & PauseBit::Pause) != 0);
    SetHardPause((flags & PauseBit::Hard) != 0);
    if (!m_Surroundings.IsMultiplayer()) SetAutoPause((flags & PauseBit::Auto) != 0);
    int local = m_Surroundings.LocalSide();
    float before = RemainingBudget(local);
    for (int side = 0; side < PauseSideSlots; ++side) {
        m_Remaining[side] = GetFloat(block, RemainingAt + 4 * side);
        m_DrainRate[side] = GetFloat(block, DrainRatesAt + 4 * side);
    }
    if (InSlots(local) && before > 0 && m_Remaining[local] <= 0) SwitchToRealTime();
}

void PauseState::ComputeDrainRates() {
    bool paused = IsPaused();
    for (int side = 0; side < PauseSideSlots; ++side) {
        std::uint8_t flags = m_SideFlags[side];
        if (flags != 0) {
            m_DrainRate[side] = PerFlag * static_cast<float>(std::popcount(flags));
            continue;
        }
        float rate = paused ? RefillWhileOthersPause : RefillRate;
        PauseSideInfo info = m_Surroundings.Side(side);
        if (info.Members > 0) {
            auto members = static_cast<float>(info.Members);
            rate += static_cast<float>(info.IdleMembers) * IdleMember / members;
            rate += static_cast<float>(info.BusyMembers) * BusyMember / members;
        }
        m_DrainRate[side] = rate;
    }
}

void PauseState::TickBudgets(float realFrameTime) {
    int local = m_Surroundings.LocalSide();
    if (m_SlowMotion) {
        float velocity = 1.0f;
        for (std::uint8_t flags : m_SideFlags) {
            if (flags != 0) velocity *= m_SlowFactor;
        }
        m_Surroundings.SetVelocity(velocity);
    }
    if (SideFlags(local) != 0) {
        float before = m_LongPauseTime;
        m_LongPauseTime += realFrameTime;
        if (m_LongPauseLimit > 0 && m_LongPauseTime > m_LongPauseLimit &&
            std::floor(m_LongPauseTime / LongPauseBeep) > std::floor(before / LongPauseBeep)) {
            m_Surroundings.PlayInterfaceSound("GUI\\LongPause.wav");
        }
    } else {
        m_LongPauseTime = 0;
    }
    m_RealTimeCount += realFrameTime;
    if (!IsPaused()) m_GameTimeCount += m_Surroundings.GameFrameTime();
    bool localRuns = !m_Surroundings.LocalSideEliminated() && RemainingBudget(local) > 0;
    for (int side = 0; side < PauseSideSlots; ++side) {
        if (side == local && !localRuns) continue;
        if (m_Remaining[side] <= 0) continue;
        m_Remaining[side] -= realFrameTime * m_DrainRate[side];
        if (side == local && m_Remaining[side] <= 0) SwitchToRealTime();
    }
    m_Surroundings.DrawBudgets(*this);
}

bool PauseState::IsLocalBudgetExhausted() {
    return m_Surroundings.LocalSideEliminated() || RemainingBudget(m_Surroundings.LocalSide()) <= 0;
}

void PauseState::SwitchToRealTime() {
    int local = m_Surroundings.LocalSide();
    if (InSlots(local)) m_Remaining[local] = -1;
    RequestPause(false);
    RequestHardPause(false);
    if (!m_Surroundings.IsMultiplayer()) SetAutoPause(false);
    m_Surroundings.AnnounceRealTime();
}

void PauseState::AddBudget(float seconds) {
    for (float& remaining : m_Remaining) remaining += seconds;
    SendBlock();
}

void PauseState::TransferBudget(int from, int to, float seconds) {
    if (!InSlots(from) || !InSlots(to)) return;
    float moved = std::min(seconds, m_Remaining[from]);
    m_Remaining[from] -= moved;
    m_Remaining[to] += moved;
    if (m_Remaining[from] < 0) {
        m_SideFlags[from] = 0;
        m_Remaining[from] = -1;
    }
    SendBlock();
}

void PauseState::CopySideSlot(int from, int to) {
    if (!InSlots(from) || !InSlots(to)) return;
    m_SideFlags[to] = m_SideFlags[from];
    m_Budget[to] = m_Budget[from];
    m_Remaining[to] = m_Remaining[from];
    m_DrainRate[to] = m_DrainRate[from];
}

void PauseState::ClearSideFlags(int side) {
    if (!InSlots(side)) return;
    m_SideFlags[side] = 0;
    auto anyWith = [this](std::uint8_t bit) {
        return std::any_of(m_SideFlags.begin(), m_SideFlags.end(),
                           [bit](std::uint8_t flags) { return (flags & bit) != 0; });
    };
    if (!anyWith(PauseBit::Pause)) SetPause(false);
    if (!anyWith(PauseBit::Hard)) SetHardPause(false);
}

}  // namespace w9
