// Where the messages that the game builds go: the transport of a network game sends them to the
// other players. Whoever carries messages installs an outlet in the side manager; without one a
// message goes no further than this machine. A recording under way keeps those of the recorded
// kinds whatever carries them.
#pragma once

#include "multiplayer/message_node.h"

namespace w9 {

class MessageOutlet {
public:
    virtual ~MessageOutlet() = default;
    // To every other player.
    virtual void Send(const MessageNode& node) = 0;
    // To the player of one side.
    virtual void SendToSide(int side, const MessageNode& node) = 0;
};

// Installs the outlet (null for none) in the side manager and gives back the one it replaces;
// without a side manager there is no outlet.
MessageOutlet* InstallMessageOutlet(MessageOutlet* outlet);

// In a network game to every other player, and into a recording under way when the kind is kept.
void BroadcastMessage(const MessageNode& node);
// In a network game to the side's player, and into a recording under way when the kind is kept.
void SendMessageToSide(int side, const MessageNode& node);
// A message that was applied on this machine goes into a recording under way when its kind is
// kept.
void RecordAppliedMessage(const MessageNode& node);
// In a network game to every other player but the one of the side (NoSide for none), and once
// into a recording under way.
void SendToOtherPlayers(const MessageNode& node, int exceptSide);
// In a network game to the players of the two sides (NoSide for none; a side named twice hears
// it once), and once into a recording under way, whoever hears it.
void SendToSidesAndRecord(const MessageNode& node, int first, int second);

}  // namespace w9
