// What the appliers of received messages share: who a message comes from, and the tests that keep
// a player of another machine to its own side.
#pragma once

#include <cstdint>

#include "multiplayer/message_node.h"

namespace w9 {

class Monster;

// A message as it is applied. On the server, a message from the player of another machine (its
// sender set from the connection) is held to that player's side; a client believes the server.
struct Arrival {
    const MessageNode& Node;
    bool AtServer = false;
    bool FromRemotePlayer = false;
};

Arrival ArrivalOf(const MessageNode& node);

// A side that a player of another machine plays.
bool IsRemotePlayerSide(int side);
// The match runs: in-game kinds take effect only then.
bool MatchRunning();
// Sends to every remote player's side but the sender's.
void SendToOtherRemotePlayers(const MessageNode& node);
// The character of the id, when the sender may speak for it: on the server a player of another
// machine names only its own side's characters. Null for an unknown id.
Monster* CharacterOfSender(const Arrival& arrival, std::int32_t id);

// The session's kinds: players that join and leave, the side table, the connect result, the
// options, ready and start, the settings of the lobby, the scenario request and the chat. False
// when the message was ignored.
bool ApplySessionMessage(const Arrival& arrival);
// A line of the players' chat (kind 45): passed on by the server, shown where it may be read, or
// a command of the lobby.
bool ApplyChatLine(const Arrival& arrival);
// The commands for the machine that runs a side's characters (kind 12). False when the message
// was ignored.
bool ApplyCharacterCommand(const Arrival& arrival);
// The running match's kinds that every peer applies alike: shots and hits, effects that end,
// blasts on bodies and lamps, deaths, walks. False when the message was ignored.
bool ApplyFightMessage(const Arrival& arrival);

}  // namespace w9
