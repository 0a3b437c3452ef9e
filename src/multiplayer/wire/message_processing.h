// What the messages of the other players do on this machine: each kind's effect, after the tests
// that keep a peer from acting for another side. A server applies what its clients say only of
// their own side and characters; every machine ignores a message whose sender is no side, and one
// that names a character, an effect or an object it does not know.
#pragma once

#include "multiplayer/message_node.h"

namespace w9 {

class SideManager;

inline constexpr int MaxMessagesPerFrame = 50;

// Applies at most so many of the messages that wait in the sides' incoming queue.
void ApplyIncoming(SideManager& sides, int most);
// Applies one message; the gameplay player hands its recorded messages here too. False when it
// was ignored.
bool ApplyMessage(const MessageNode& node);

}  // namespace w9
