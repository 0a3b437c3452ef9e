#include "multiplayer/wire/message_processing.h"

#include "monster/records/received_messages.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "multiplayer/wire/incoming_queue.h"

namespace w9 {
namespace {

WireEnd ThisEnd(const SideManager& sides) {
    return sides.Role() == NetworkRole::Server ? WireEnd::Server : WireEnd::Client;
}

}  // namespace

void ApplyIncoming(SideManager& sides, int most) {
    for (int applied = 0; applied < most; ++applied) {
        std::optional<ReceivedMessage> message = sides.Incoming().Next(ThisEnd(sides));
        if (!message) return;
        ApplyMessage(message->Node);
    }
}

bool ApplyMessage(const MessageNode& node) {
    const SideManager* sides = Sides();
    if (!sides || node.Sender >= sides->Count()) return false;
    return ApplyCharacterMessage(node);
}

}  // namespace w9
