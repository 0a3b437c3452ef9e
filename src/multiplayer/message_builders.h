// The builders of the messages through which characters and the network game tell the other
// players, and the recorder, what happened. Each makes a node of its kind from this machine with
// its payload packed field by field (little-endian, characters by their ids, -1 for none); the
// caller sends it and lets it go. Unused bytes of a payload are zeros.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/math/vector.h"
#include "multiplayer/message_node.h"
#include "world/pause_state.h"

namespace w9 {

struct ActionNode;
class Item;
struct ShotRecord;
struct ThrowRecord;

// Where an item lies in a character's pockets, so that every peer finds its own copy of it: the
// pocket kind and cell, and for an item inside another item's pockets the kind and cell of that
// parent item. Cells are 0 to 15.
struct ItemLocation {
    int PocketKind = 0;
    int X = 0;
    int Y = 0;
    int ParentX = 0;
    int ParentY = 0;
    int ParentPocketKind = 0;
};
// Three bytes, or four with a parent: the kind, the cell (x high, y low), the parent's kind and
// cell.
void PackItemLocation(ByteWriter& out, const ItemLocation& location);

// The longest text of a scenario request; it is sent in 32 bytes with its terminator.
inline constexpr std::size_t MaxRequestTextLength = 31;
// The most bytes a character command carries.
inline constexpr std::size_t MaxCommandBytes = 255;

MessageNode BuildTransportErrorMessage(std::int32_t resultCode);
// A message for one side, which a client hands to the server.
MessageNode BuildForwardMessage(const MessageNode& inner, int targetSide);
// A walker makes a blocker wait for so many seconds, and ends the wait.
MessageNode BuildBlockerMessage(int walker, int blocker, float seconds);
MessageNode BuildBlockerEndMessage(int walker, int blocker, bool removePauses, bool force);
// How much is left of a character's current action; may be lost on the way.
MessageNode BuildActionTimeSyncMessage(int character, std::int32_t actionId, float remaining);
// The text is cut to 31 characters.
MessageNode BuildTextMessage(std::string_view text);
// A line of the players' chat, for the sender's friends only when teamOnly.
MessageNode BuildChatMessage(std::string_view text, bool teamOnly);
// The time limit, the time left to hold and the time on the check place of the scenario rules.
MessageNode BuildSyncMessage(float timeLimit, float timeLeftToOwn, float timeOnCheckPlace);
// An action of the character named by its network id: started, confirmed, finished (24 to 26)
// or cancelled (46).
MessageNode BuildActionStepMessage(MessageKind kind, int character, std::int32_t actionId);
MessageNode BuildActionRefMessage(MessageKind kind, int character, std::int32_t actionId);
// The same with the action itself in its packed form; none while it cannot be packed.
std::optional<MessageNode> BuildActionNodeMessage(MessageKind kind, int character,
                                                  const ActionNode& node);
MessageNode BuildBodyMotionMessage(int character, const Vector3& position, const Vector3& angles);
// The shot of the shooter with its pellets (at most 255 are sent), the camera and launcher flags,
// the target (-1 none) and the id of the first effect it makes.
MessageNode BuildShotMessage(int shooter, const ShotRecord& shot, bool camera, bool launcher,
                             int target, std::int32_t firstEffect);
MessageNode BuildEffectMessage(MessageKind kind, std::int32_t effectId);
// An explosion as its record packs it.
MessageNode BuildExplosionMessage(std::span<const std::uint8_t> record);
// The blast wave of this id reached a character (kind 35) or a level object (kind 36), which
// takes it with the generator seeded so; a lamp it broke goes by its number (kind 37, through
// the effect builder).
MessageNode BuildBlastHitMessage(MessageKind kind, std::int32_t target, std::int32_t waveId,
                                 std::uint32_t seed);
MessageNode BuildImpactMessage(std::int32_t effectId, std::span<const std::uint8_t> record);
// The character's health state: its health and maximum health (sent maximum first) and the
// flags of its wounds (`health_flag`).
MessageNode BuildBodyStatusMessage(int character, float health, float maxHealth,
                                   std::uint8_t flags);
MessageNode BuildThrowMessage(int thrower, std::span<const std::uint8_t> throwRecord);
// A 28-byte record of a character (the knife hit: seed, angle, knife, speed, point).
MessageNode BuildCharacterRecordMessage(MessageKind kind, int character,
                                        std::span<const std::uint8_t, 28> record);
// A grenade of the thrower in flight as the ground object with the body state; the thrower's
// hands hold the item on every peer.
MessageNode BuildGrenadeThrowMessage(int thrower, std::int32_t object,
                                     std::span<const std::uint8_t> bodyState);
MessageNode BuildItemInHandMessage(int character);
MessageNode BuildSightingAlertMessage(int spotter, int spotted, int flags);
// An item that leaves a character from elsewhere than its hands, carried in the message: a thrown
// belonging of a dead man (kind 40 from his player, kind 39 from the server with the object's
// id and body state).
MessageNode BuildBelongingThrowMessage(int character, const Item& item);
MessageNode BuildBelongingLaunchMessage(int thrower, const Item& item, std::int32_t object,
                                        std::span<const std::uint8_t> bodyState);
MessageNode BuildKnifeThrowMessage(int thrower, std::span<const std::uint8_t> bodyState,
                                   std::int32_t object);
MessageNode BuildAdrenalineMessage(int character, int kind, float amount);
// The body's id and its state, as the body packs them.
MessageNode BuildBodyStateMessage(std::span<const std::uint8_t> idAndState);
// The pause flags with the sides' votes and budgets, as the pause packs them.
MessageNode BuildScoreMessage(std::span<const std::uint8_t> pauseBlock);
MessageNode BuildCharacterLinkMessage(int spotter, int character);
MessageNode BuildDeathMessage(int victim, std::uint32_t seed, int killer, std::int32_t value);
MessageNode BuildMoveModeMessage(int character, int moveMode);
MessageNode BuildItemCommandMessage(int character, std::int32_t command,
                                    const ItemLocation& location);
MessageNode BuildItemUseMessage(int character, const ItemLocation& location);
MessageNode BuildPauseRequestMessage(PauseKind kind, bool on);
// A command of a sub-kind for the characters of a side; none longer than 255 bytes.
std::optional<MessageNode> BuildCharacterCommandMessage(int subKind,
                                                        std::span<const std::uint8_t> bytes);

}  // namespace w9
