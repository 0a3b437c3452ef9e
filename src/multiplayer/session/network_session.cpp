#include "multiplayer/session/network_session.h"

#include <utility>

#include "core/settings/local_strings.h"
#include "multiplayer/network_game.h"
#include "multiplayer/session/client_session.h"
#include "multiplayer/session/server_session.h"
#include "multiplayer/side_manager.h"
#include "multiplayer/wire/batches.h"
#include "platform/net/net_result.h"

namespace w9 {

NetworkSession::NetworkSession(std::unique_ptr<NetTransport> link) : m_Link(std::move(link)) {}

NetworkSession::~NetworkSession() {
    if (m_Installed) InstallMessageOutlet(m_Previous);
}

void NetworkSession::BecomeOutlet() {
    m_Previous = InstallMessageOutlet(this);
    m_Installed = true;
}

void NetworkSession::InjectFaults(FaultPlan plan) {
    m_Link = std::make_unique<FaultyLink>(std::move(m_Link), std::move(plan));
}

void NetworkSession::SendBatch(OutgoingBatch& batch, PeerId to, bool guaranteed) {
    if (batch.Empty()) return;
    m_Traffic.Messages += batch.Count();
    const std::vector<std::uint8_t> bytes = batch.Take();
    m_Traffic.Bytes += bytes.size();
    ++m_Traffic.Sends;
    ++m_Traffic.Batches;
    m_Link->Send(to, bytes, guaranteed ? Delivery::Reliable : Delivery::Unreliable);
}

void NetworkSession::QueueLocalCopy(const MessageNode& node) {
    QueueTransportMessage(Stamped(node));
}

MessageNode NetworkSession::Stamped(const MessageNode& node) {
    MessageNode copy = node.Clone();
    const int local = LocalSideIndex();
    if (copy.Sender == NoSenderSide && local != NoSide) copy.Sender = std::uint8_t(local);
    return copy;
}

std::vector<NetEvent> NetworkSession::TakeEvents() {
    std::vector<NetEvent> events;
    m_Link->Poll(events);
    return events;
}

NetworkSession* CurrentNetworkSession() {
    SideManager* sides = Sides();
    return sides ? sides->Session() : nullptr;
}

ServerSession* FindServerSession() { return dynamic_cast<ServerSession*>(CurrentNetworkSession()); }

ClientSession* FindClientSession() { return dynamic_cast<ClientSession*>(CurrentNetworkSession()); }

void SetNetworkSession(std::unique_ptr<NetworkSession> session) {
    SideManager* sides = Sides();
    if (!sides) return;
    sides->SetSession(nullptr);
    ClearIncomingMessages();
    if (!session) return;
    session->BecomeOutlet();
    sides->SetSession(std::move(session));
}

NetworkProviders DescribeNetworkProviders() {
    NetworkProviders providers;
    providers.Devices = ListNetDevices();
    providers.ComputerName = MachineName().substr(0, 80);
    if (providers.ComputerName.empty()) providers.ComputerName = "Unknown";
    return providers;
}

std::string_view NetworkErrorText(std::int32_t code) {
    return GetLocalString(NetResultTextId(code));
}

}  // namespace w9
