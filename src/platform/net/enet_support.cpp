#include "platform/net/enet_support.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"

namespace w9::enet {

namespace {

constexpr std::uint32_t HelloMagic = 0x4C483957u;   // "W9HL"
constexpr std::uint32_t QueryMagic = 0x51533957u;   // "W9SQ"
constexpr std::uint32_t AnswerMagic = 0x41533957u;  // "W9SA"

std::mutex LibraryMutex;
int LibraryUsers = 0;

std::string ShortText(ByteReader& in, std::size_t limit) {
    const std::size_t length = in.U8();
    if (length > limit) {
        in.Fail("text too long");
        return {};
    }
    const auto bytes = in.Bytes(length);
    return std::string(bytes.begin(), bytes.end());
}

void ShortText(ByteWriter& out, std::string_view text, std::size_t limit) {
    text = text.substr(0, std::min(limit, text.size()));
    out.U8(static_cast<std::uint8_t>(text.size()));
    out.Text(text);
}

}  // namespace

LibraryUse::LibraryUse() {
    std::lock_guard lock(LibraryMutex);
    if (LibraryUsers == 0 && enet_initialize() != 0) return;
    ++LibraryUsers;
    m_Ok = true;
}

LibraryUse::~LibraryUse() {
    if (!m_Ok) return;
    std::lock_guard lock(LibraryMutex);
    if (--LibraryUsers == 0) enet_deinitialize();
}

std::vector<std::uint8_t> PackHello(const Hello& hello) {
    ByteWriter out;
    out.U32(HelloMagic);
    out.U8(hello.ConnectByte);
    ShortText(out, hello.Name, MaxNameBytes);
    ShortText(out, hello.Password, MaxPasswordBytes);
    return out.Take();
}

std::optional<Hello> UnpackHello(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes, "hello");
    if (in.U32() != HelloMagic) return std::nullopt;
    Hello hello;
    hello.ConnectByte = in.U8();
    hello.Name = ShortText(in, MaxNameBytes);
    hello.Password = ShortText(in, MaxPasswordBytes);
    if (!in.Ok() || !in.AtEnd()) return std::nullopt;
    return hello;
}

std::vector<std::uint8_t> PackQuery(std::uint32_t applicationId, std::uint32_t stamp) {
    ByteWriter out;
    out.U32(QueryMagic);
    out.U32(applicationId);
    out.U32(stamp);
    return out.Take();
}

std::optional<std::uint32_t> UnpackQuery(std::span<const std::uint8_t> bytes,
                                         std::uint32_t applicationId) {
    if (bytes.size() != QueryBytes) return std::nullopt;
    ByteReader in(bytes, "search query");
    if (in.U32() != QueryMagic || in.U32() != applicationId) return std::nullopt;
    return in.U32();
}

std::vector<std::uint8_t> PackAnswer(std::uint32_t applicationId, std::uint32_t stamp,
                                     const HostAnswered& host) {
    ByteWriter out;
    out.U32(AnswerMagic);
    out.U32(applicationId);
    out.U32(stamp);
    out.Bytes(host.Instance);
    out.U8(host.PasswordRequired ? 1 : 0);
    ShortText(out, host.SessionName, MaxNameBytes);
    const std::size_t data = std::min(host.Data.size(), MaxAnswerDataBytes);
    out.U16(static_cast<std::uint16_t>(data));
    out.Bytes(std::span(host.Data).first(data));
    return out.Take();
}

std::optional<Answer> UnpackAnswer(std::span<const std::uint8_t> bytes,
                                   std::uint32_t applicationId) {
    ByteReader in(bytes, "search answer");
    if (in.U32() != AnswerMagic || in.U32() != applicationId) return std::nullopt;
    Answer answer;
    answer.Stamp = in.U32();
    const auto instance = in.Bytes(answer.Host.Instance.size());
    if (!in.Ok()) return std::nullopt;
    std::copy(instance.begin(), instance.end(), answer.Host.Instance.begin());
    answer.Host.PasswordRequired = in.U8() != 0;
    answer.Host.SessionName = ShortText(in, MaxNameBytes);
    const std::size_t data = in.U16();
    if (data > MaxAnswerDataBytes) in.Fail("answer data too long");
    const auto dataBytes = in.Bytes(data);
    if (!in.Ok() || !in.AtEnd()) return std::nullopt;
    answer.Host.Data.assign(dataBytes.begin(), dataBytes.end());
    return answer;
}

bool SendPacket(ENetPeer* peer, std::span<const std::uint8_t> bytes, Delivery delivery) {
    const enet_uint32 flags = delivery == Delivery::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    if (!packet) return false;
    if (enet_peer_send(peer, 0, packet) == 0) return true;
    enet_packet_destroy(packet);
    return false;
}

NetAddress ToNetAddress(const ENetAddress& address) {
    std::array<char, 64> text{};
    if (enet_address_get_host_ip(&address, text.data(), text.size()) != 0) text[0] = 0;
    return NetAddress{text.data(), address.port};
}

std::optional<ENetAddress> Resolve(const NetAddress& address) {
    ENetAddress resolved{};
    if (enet_address_set_host(&resolved, address.Host.c_str()) != 0) return std::nullopt;
    resolved.port = address.Port;
    return resolved;
}

}  // namespace w9::enet
