// A character that cannot walk lies down on every machine: the machine that decides (the server,
// or a game being recorded) tells the others.
#include "core/files/byte_writer.h"
#include "monster/monster.h"
#include "monster/records/network_state.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/network_game.h"

namespace w9 {

void SendLieDownCommand(const Monster& character) {
    NetworkRole role = CurrentNetworkRole();
    bool decides = role == NetworkRole::Server || (role == NetworkRole::None && IsRecording());
    if (!decides) return;
    ByteWriter out;
    out.I32(character.Id().Value);
    if (std::optional<MessageNode> node = BuildCharacterCommandMessage(LieDownMessage, out.Data()))
        BroadcastMessage(*node);
}

}  // namespace w9
