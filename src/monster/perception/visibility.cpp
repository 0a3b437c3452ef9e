// Whom a character is shown to: per side, and on this machine's screen. In a network game a side's
// view goes to the machine that plays the side, and so does the member that spotted the character.
#include <cstddef>

#include "core/files/byte_writer.h"
#include "model/model_instance.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/perception/perception.h"
#include "monster/world_facts.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"

namespace w9 {

namespace {

// The manager gives every side it makes this player record type; any other type shows its
// characters to everyone.
constexpr int ManagedSideType = 1;

bool IsNetworked(NetworkRole role) {
    return role == NetworkRole::Client || role == NetworkRole::Server;
}

// The side's view is kept on this machine.
bool KeepsViewOf(int side) {
    NetworkRole role = CurrentNetworkRole();
    if (!IsNetworked(role) || side == LocalSideIndex()) return true;
    return role == NetworkRole::Server && IsComputerSideIndex(side);
}

int PlayerTypeOf(int side) {
    const SideManager* sides = Sides();
    const MPSide* record = sides ? sides->Side(side) : nullptr;
    return record ? record->Player.Type : ManagedSideType;
}

bool IsValidSide(int side) { return side >= 0 && side < MaxSides; }

}  // namespace

void MonsterPerception::SetVisible(bool visible) {
    Monster& self = SelfOf(*this);
    if (IsLocalSideEliminated()) {
        if (ModelInstance* model = self.Model()) model->SetDrawFlags(0);
        visible = true;
    }
    for (int side = 0; side < MaxSides; ++side)
        if (KeepsViewOf(side)) m_VisibleToSide[std::size_t(side)] = visible;
    ShowOnScreen(visible);
}

void MonsterPerception::ShowOnScreen(bool visible) {
    Monster& self = SelfOf(*this);
    int local = LocalSideIndex();
    int own = self.SideIndex();
    if (IsValidSide(local) && IsValidSide(own) && SideRelation(local, own) == Relation::Friend)
        visible = true;
    else if (!visible && IsValidSide(own) && PlayerTypeOf(own) != ManagedSideType)
        visible = true;
    if (m_DrawnAlways || ReplayShowsAll()) visible = true;
    if (ModelInstance* model = self.Model()) model->Visible = visible;
    if (ModelInstance* hand = self.HandModel()) {
        hand->Visible = visible;
        if (!visible) hand->SetDrawFlags(0);
    }
}

void MonsterPerception::RefreshOnScreen() {
    int local = LocalSideIndex();
    ShowOnScreen(IsValidSide(local) && m_VisibleToSide[std::size_t(local)]);
}

void MonsterPerception::SetVisibleToSide(int side, bool visible) {
    if (!IsValidSide(side)) return;
    Monster& self = SelfOf(*this);
    bool& stored = m_VisibleToSide[std::size_t(side)];
    if (!IsMultiplayerGame() && !IsRecording()) {
        // Without a network only this side's flag is meant; the screen shows what the local
        // side sees.
        stored = visible;
        if (side == LocalSideIndex()) ShowOnScreen(visible);
        return;
    }
    if (stored == visible) return;
    stored = visible;
    ByteWriter out;
    out.I32(self.Id().Value);
    out.U8(visible ? 1 : 0);
    std::optional<MessageNode> node = BuildCharacterCommandMessage(VisibilityMessage, out.Data());
    if (!node) return;
    if (KeepsViewOf(side)) {
        // The side is played here: the command runs at once (its flag is stored, the screen shows
        // what the local side sees) and only goes into a recording.
        if (side == LocalSideIndex()) ShowOnScreen(visible);
        RecordAppliedMessage(*node);
        return;
    }
    SendMessageToSide(side, *node);
}

void MonsterPerception::ReportSpotter(int side, MonsterId spotter) {
    if (CurrentNetworkRole() == NetworkRole::Client || !IsValidSide(side)) return;
    const Monster& self = SelfOf(*this);
    int spotterId = spotter ? spotter.Value : -1;
    SendMessageToSide(side, BuildCharacterLinkMessage(spotterId, self.Id().Value));
}

}  // namespace w9
