// A transport that passes its packets late, out of order or not at all, for tests of how a
// network game bears a bad connection. It wraps a real host or client: what it sends waits for
// its delay, an unreliable packet may be lost or overtaken by a later one, a reliable packet is
// only delayed and keeps its order among the reliable ones. What arrives passes unchanged.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/math/random.h"
#include "platform/net/net_transport.h"

namespace w9 {

struct FaultPlan {
    // 0 to 1: the share of unreliable packets lost.
    float UnreliableLoss = 0.0f;
    // Every packet waits this long before it leaves.
    std::uint32_t DelayMs = 0;
    // An unreliable packet waits up to this much longer, so that later ones may overtake it.
    std::uint32_t UnreliableJitterMs = 0;
    std::uint32_t Seed = 1;
    // The clock that the delays are measured on; the network's own when empty.
    std::function<std::uint32_t()> Clock;
};

class FaultyLink final : public NetTransport {
public:
    FaultyLink(std::unique_ptr<NetTransport> inner, FaultPlan plan);

    void Send(PeerId to, std::span<const std::uint8_t> bytes, Delivery delivery) override;
    void Kick(PeerId peer) override { m_Inner->Kick(peer); }
    void Poll(std::vector<NetEvent>& events) override;

    NetTransport& Inner() { return *m_Inner; }
    int Lost() const { return m_Lost; }
    int Waiting() const { return static_cast<int>(m_Waiting.size()); }

private:
    struct Held {
        std::uint32_t Due = 0;
        std::uint64_t Order = 0;
        PeerId To = NoPeer;
        Delivery Kind = Delivery::Reliable;
        std::vector<std::uint8_t> Bytes;
    };

    std::uint32_t Now() const;
    void Release();

    std::unique_ptr<NetTransport> m_Inner;
    FaultPlan m_Plan;
    Random m_Random;
    std::vector<Held> m_Waiting;
    std::uint64_t m_NextOrder = 0;
    std::uint32_t m_LastReliableDue = 0;
    int m_Lost = 0;
};

}  // namespace w9
