#include "platform/net/faulty_link.h"

#include <algorithm>

namespace w9 {

FaultyLink::FaultyLink(std::unique_ptr<NetTransport> inner, FaultPlan plan)
    : m_Inner(std::move(inner)), m_Plan(std::move(plan)), m_Random(m_Plan.Seed) {}

std::uint32_t FaultyLink::Now() const { return m_Plan.Clock ? m_Plan.Clock() : NetClockMs(); }

void FaultyLink::Send(PeerId to, std::span<const std::uint8_t> bytes, Delivery delivery) {
    std::uint32_t due = Now() + m_Plan.DelayMs;
    if (delivery == Delivery::Unreliable) {
        if (m_Random.Unit() < m_Plan.UnreliableLoss) {
            ++m_Lost;
            return;
        }
        if (m_Plan.UnreliableJitterMs > 0) {
            due += static_cast<std::uint32_t>(m_Random.Int(int(m_Plan.UnreliableJitterMs) + 1));
        }
    } else {
        // A reliable packet never leaves before one sent earlier.
        due = std::max(due, m_LastReliableDue);
        m_LastReliableDue = due;
    }
    m_Waiting.push_back(Held{due, m_NextOrder++, to, delivery, {bytes.begin(), bytes.end()}});
}

void FaultyLink::Release() {
    const std::uint32_t now = Now();
    std::vector<Held> due;
    std::erase_if(m_Waiting, [&](Held& held) {
        if (static_cast<std::int32_t>(now - held.Due) < 0) return false;
        due.push_back(std::move(held));
        return true;
    });
    std::stable_sort(due.begin(), due.end(), [](const Held& a, const Held& b) {
        return a.Due != b.Due ? static_cast<std::int32_t>(a.Due - b.Due) < 0 : a.Order < b.Order;
    });
    for (const Held& held : due) m_Inner->Send(held.To, held.Bytes, held.Kind);
}

void FaultyLink::Poll(std::vector<NetEvent>& events) {
    Release();
    m_Inner->Poll(events);
}

}  // namespace w9
