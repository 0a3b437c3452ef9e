// What the messages of the other players, and of a recording played back, do to the characters:
// an action a client announces, the deciding machine's confirmation, end, timing and cancellation
// of one, a blast wave that reaches a character, a knife that sticks in one and an item that moves
// in its pockets. Whoever takes messages in hands them here; the payloads are read field by field
// and checked.
#pragma once

namespace w9 {

struct MessageNode;

// Applies the message when it is of a kind handled here; false for any other kind, a payload
// that does not read, a character that is not on this machine, or an announcement that does not
// come from the character's own side (on the server a player cancels only its own characters'
// actions too).
bool ApplyCharacterMessage(const MessageNode& node);

}  // namespace w9
