// A client's session: searches hosts (one address, "host" or "host:port", or the whole local
// network), lists their answers, checks that a host runs this version on the same item data,
// connects to one and then sends the local messages to the server in batches.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "multiplayer/player_record.h"
#include "multiplayer/scenario/scenario_summary.h"
#include "multiplayer/session/network_session.h"
#include "multiplayer/wire/batches.h"

namespace w9 {

class NetClient;

// A host that answered a search.
struct HostEntry {
    // From 1000, in the order the hosts were first heard.
    int Id = 0;
    HostAnswered Answer;
    // What the host told of its game; none when its answer carried nothing readable.
    std::optional<HostInfo> Info;
};

// What CheckHost finds.
enum class HostCheck : int { Compatible = 0, OtherVersion = 1, OtherItemData = 2 };

class ClientSession final : public NetworkSession {
public:
    static constexpr int FirstHostId = 1000;

    static std::unique_ptr<ClientSession> Create(std::int32_t& result);
    ~ClientSession() override;

    NetworkRole Role() const override;
    void Flush() override;
    void Poll() override;

    // Every message goes to the server.
    void Send(const MessageNode& node) override;
    // For another machine's side or a computer side the server forwards or applies it; a copy
    // for the local side is queued here.
    void SendToSide(int side, const MessageNode& node) override;

    // Forgets the hosts listed and starts a search; an empty address searches the local network.
    std::int32_t SearchHosts(std::string_view address);
    void StopSearch();
    // Connects to a listed host with the local side's name; the password goes only to a host
    // that asks for one. The result comes as a kind 6 message.
    std::int32_t Connect(int hostId, std::string_view password);
    void CancelConnect();
    void CancelAll();

    HostCheck CheckHost(int hostId) const;
    const HostEntry* FindHost(int hostId) const;
    // Newest first.
    const std::vector<HostEntry>& Hosts() const { return m_Hosts; }

    bool Connected() const;
    bool Connecting() const;
    bool Searching() const;

    // The host's choice of scenario that this machine lacks and has asked the host for; its
    // settings apply once the file has come.
    std::optional<ScenarioSummary> AwaitedScenario;

private:
    ClientSession(std::unique_ptr<NetClient> client, NetClient& clientRef);
    void OnHostAnswered(HostAnswered& answer);

    NetClient& m_Client;
    std::vector<HostEntry> m_Hosts;
    std::uint32_t m_ItemChecksum = 0;
    OutgoingBatch m_Batch;
    bool m_BatchGuaranteed = true;
};

}  // namespace w9
