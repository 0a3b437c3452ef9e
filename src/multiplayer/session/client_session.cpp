#include "multiplayer/session/client_session.h"

#include <algorithm>

#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/files/byte_writer.h"
#include "core/settings/config.h"
#include "core/settings/required_files.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "platform/net/net_client.h"

namespace w9 {

namespace {

std::uint16_t DefaultPort() {
    const Config* config = Installed<Config>::Find();
    const int port = config ? config->NetDefaultPort : 0;
    return port > 0 && port <= 65535 ? static_cast<std::uint16_t>(port) : 0;
}

MessageNode ConnectResultMessage(std::int32_t result, std::uint32_t reply) {
    MessageNode node = MessageNode::Make(MessageKind::ConnectResult);
    ByteWriter out;
    out.I32(result);
    out.U32(reply);
    node.Payload = out.Take();
    return node;
}

MessageNode HostFoundMessage(int hostId) {
    MessageNode node = MessageNode::Make(MessageKind::HostFound);
    ByteWriter out;
    out.I32(hostId);
    node.Payload = out.Take();
    return node;
}

}  // namespace

std::unique_ptr<ClientSession> ClientSession::Create(std::int32_t& result) {
    const Config* config = Installed<Config>::Find();
    const auto application = config ? static_cast<std::uint32_t>(config->NetApplicationId) : 0;
    NetResult created = NetResult::Failed;
    std::unique_ptr<NetClient> client = NetClient::Create(application, created);
    result = Code(created);
    if (!client) return nullptr;
    NetClient& clientRef = *client;
    return std::unique_ptr<ClientSession>(new ClientSession(std::move(client), clientRef));
}

ClientSession::ClientSession(std::unique_ptr<NetClient> client, NetClient& clientRef)
    : NetworkSession(std::move(client)),
      m_Client(clientRef),
      m_ItemChecksum(ChecksumItemInfoFiles()) {}

ClientSession::~ClientSession() = default;

NetworkRole ClientSession::Role() const { return NetworkRole::Client; }

bool ClientSession::Connected() const { return m_Client.Connected(); }
bool ClientSession::Connecting() const { return m_Client.Connecting(); }
bool ClientSession::Searching() const { return m_Client.Searching(); }

std::int32_t ClientSession::SearchHosts(std::string_view address) {
    m_Hosts.clear();
    std::optional<NetAddress> target;
    if (address.find_first_not_of(" \t") != std::string_view::npos) {
        target = ParseNetAddress(address, DefaultPort());
        if (!target) return Code(NetResult::IncompleteAddress);
    }
    return Code(m_Client.Search(target, DefaultPort()));
}

void ClientSession::StopSearch() { m_Client.StopSearch(); }

void ClientSession::CancelConnect() { m_Client.CancelConnect(); }

void ClientSession::CancelAll() {
    StopSearch();
    CancelConnect();
}

std::int32_t ClientSession::Connect(int hostId, std::string_view password) {
    const HostEntry* host = FindHost(hostId);
    if (!host) return Code(NetResult::IncompleteAddress);
    const std::string_view given = host->Answer.PasswordRequired ? password : std::string_view{};
    return Code(m_Client.Connect(host->Answer.From, SideName(LocalSideIndex()), given, 0));
}

const HostEntry* ClientSession::FindHost(int hostId) const {
    for (const HostEntry& host : m_Hosts) {
        if (host.Id == hostId) return &host;
    }
    return nullptr;
}

HostCheck ClientSession::CheckHost(int hostId) const {
    const HostEntry* host = FindHost(hostId);
    if (!host) return HostCheck::Compatible;
    // A host that told nothing of its version cannot be shown to run this one.
    if (!host->Info || host->Info->Version != ProgramVersion) return HostCheck::OtherVersion;
    if (static_cast<std::uint32_t>(host->Info->ItemChecksum) != m_ItemChecksum) {
        return HostCheck::OtherItemData;
    }
    return HostCheck::Compatible;
}

void ClientSession::OnHostAnswered(HostAnswered& answer) {
    auto known = std::find_if(m_Hosts.begin(), m_Hosts.end(), [&](const HostEntry& host) {
        return host.Answer.Instance == answer.Instance;
    });
    if (known == m_Hosts.end()) {
        HostEntry entry;
        entry.Id = FirstHostId + static_cast<int>(m_Hosts.size());
        m_Hosts.insert(m_Hosts.begin(), std::move(entry));
        known = m_Hosts.begin();
    }
    known->Info = HostInfo::Unpack(answer.Data);
    known->Answer = std::move(answer);
    QueueTransportMessage(HostFoundMessage(known->Id));
}

void ClientSession::Poll() {
    for (NetEvent& event : TakeEvents()) {
        if (auto* packet = std::get_if<PacketReceived>(&event)) {
            QueueReceivedBatch(std::move(packet->Bytes), FromServer);
        } else if (auto* ended = std::get_if<ConnectEnded>(&event)) {
            QueueTransportMessage(ConnectResultMessage(ended->Result, ended->Reply));
        } else if (std::get_if<SessionEnded>(&event)) {
            QueueTransportMessage(MessageNode::Make(MessageKind::SessionLost));
        } else if (auto* answer = std::get_if<HostAnswered>(&event)) {
            OnHostAnswered(*answer);
        } else if (auto* failed = std::get_if<SearchFailed>(&event)) {
            QueueTransportMessage(BuildTransportErrorMessage(failed->Result));
        }
    }
}

void ClientSession::Flush() { SendBatch(m_Batch, NoPeer, m_BatchGuaranteed); }

void ClientSession::Send(const MessageNode& node) {
    const std::vector<std::uint8_t> packed = Stamped(node).Packed();
    if (!m_Batch.Empty() &&
        (node.Guaranteed != m_BatchGuaranteed || !m_Batch.Takes(packed.size()))) {
        Flush();
    }
    m_BatchGuaranteed = node.Guaranteed;
    m_Batch.Add(packed);
    MatchTraffic().CountSent(node.Kind, packed.size());
}

void ClientSession::SendToSide(int side, const MessageNode& node) {
    const SideManager* sides = Sides();
    const MPSide* target = sides ? sides->Side(side) : nullptr;
    if (!target) return;
    if (side == sides->LocalSide()) return QueueLocalCopy(node);
    // The server runs the computer's sides: it applies what is meant for them.
    Send(BuildForwardMessage(Stamped(node), side));
}

}  // namespace w9
