// A message between the players of a network game, and an event that the game recorder keeps:
// its kind, the side that sent it, whether the transports must deliver it, and its payload. The
// payload is held in its packed form, so that a node crosses the network and enters a recording
// as the same bytes: a two-byte header (kind, sender side), then the payload laid out by kind.
// Received bytes are untrusted: a message that is cut short, of an unknown kind or of a layout
// this machine cannot read, or a forward inside a forward, is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace w9 {

class ByteWriter;

// Stored values: the kinds travel as their numbers.
enum class MessageKind : int {
    PlayerJoined = 1,
    PlayerLeft = 2,
    HostFound = 3,
    SessionLost = 4,
    SideTable = 5,
    ConnectResult = 6,
    HostSearchFailed = 7,
    GameOptions = 8,
    SideReady = 9,
    GameStart = 10,
    Relay = 11,
    CharacterCommand = 12,
    WaitForCharacter = 13,
    StopWaitingFor = 14,
    GameResult = 15,
    GameOver = 16,
    SettingRequest = 17,
    SettingChanged = 18,
    ActionTiming = 19,
    ScenarioRequest = 20,
    ScenarioFile = 21,
    GameClock = 22,
    PauseRequest = 23,
    ActionStarted = 24,
    ActionConfirmed = 25,
    ActionFinished = 26,
    CharacterPlacement = 27,
    SightingAlert = 28,
    ShotFired = 29,
    EffectRemoved = 30,
    ProjectileHit = 31,
    HealthChanged = 32,
    StrikeApplied = 33,
    Explosion = 34,
    BlastHitCharacter = 35,
    BlastHitBody = 36,
    LevelObjectHit = 37,
    ObjectPushed = 38,
    ThrowLaunched = 39,
    ThrowRequest = 40,
    ItemDropped = 41,
    EffortSpent = 42,
    BodyStateSync = 43,
    PauseStateSync = 44,
    ChatLine = 45,
    ActionCancelled = 46,
    SeenBySide = 47,
    ItemMoved = 48,
    CharacterDied = 49,
    MoveModeChanged = 50,
    ItemCommand = 51,
    MedikitUsed = 52,
};

inline constexpr int FirstMessageKind = 1;
inline constexpr int LastMessageKind = 52;
// The sender side of a node made where there is no manager or no local side.
inline constexpr std::uint8_t NoSenderSide = 64;
inline constexpr std::size_t MessageHeaderBytes = 2;

// Whether the game recorder keeps messages of the kind.
bool IsRecordedKind(MessageKind kind);

struct MessageNode {
    MessageKind Kind = MessageKind::SessionLost;
    // Sent with guaranteed delivery; only the timing of actions may be lost.
    bool Guaranteed = true;
    std::uint8_t Sender = NoSenderSide;
    // The packed payload of the kind; a relay carries its inner message and target instead.
    std::vector<std::uint8_t> Payload;
    std::uint8_t TargetSide = NoSenderSide;
    std::unique_ptr<MessageNode> Inner;

    // A node of the kind from this machine: the local side's index as the sender (64 without
    // one), guaranteed, with no payload but the game options' flags (kind 8), the next
    // ground-object id (kind 10) and a cleared session setting (kinds 17 and 18).
    static MessageNode Make(MessageKind kind);

    // Appends the packed form; the bytes written.
    std::size_t Pack(ByteWriter& out) const;
    std::vector<std::uint8_t> Packed() const;
    // Reads one message at offset of the bytes and moves the offset past it; none (the offset
    // unchanged) for a message that must be dropped. A connection's side, when given, replaces
    // the sender byte, which a peer could forge.
    static std::optional<MessageNode> Unpack(std::span<const std::uint8_t> bytes,
                                             std::size_t& offset, int connectionSide = -1);
    // A deep copy, through the packed form.
    MessageNode Clone() const;
};

}  // namespace w9
