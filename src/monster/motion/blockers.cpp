// The characters a walker deals with as blockers: each one waits for the walker (a Pause at the
// head of its queue that names it) while the walker passes or the blocker steps aside. The queue
// of a blocker is changed only where that blocker is run; the server tells the human players of
// both characters what was decided.
#include <algorithm>
#include <vector>

#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/world_facts.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/network_game.h"

namespace w9 {
namespace {

// The server decides the waits and keeps the peers and the recording informed.
bool TellsPeers() {
    return (IsMultiplayerGame() || IsRecording()) && CurrentNetworkRole() == NetworkRole::Server;
}

// The side whose player must hear of a change to the character: a remote human player's.
int SideToInform(const Monster& character) {
    if (!character.HasSide() || character.IsLocalSide() || character.IsComputerSide())
        return NoSide;
    return character.SideIndex();
}

void Tell(const Monster& walker, const Monster* blocker, const MessageNode& message) {
    SendToSidesAndRecord(message, SideToInform(walker), blocker ? SideToInform(*blocker) : NoSide);
}

}  // namespace

bool MonsterMotion::IsHandlingBlocker(MonsterId character) const {
    return std::find(m_Blockers.begin(), m_Blockers.end(), character) != m_Blockers.end();
}

void MonsterMotion::AddBlocker(Monster& blocker, float seconds) {
    Monster& self = SelfOf(*this);
    if (TellsPeers())
        Tell(self, &blocker, BuildBlockerMessage(self.Id().Value, blocker.Id().Value, seconds));
    AddBlockerLocal(blocker, seconds);
}

void MonsterMotion::AddBlockerLocal(Monster& blocker, float seconds) {
    Monster& self = SelfOf(*this);
    if (!IsHandlingBlocker(blocker.Id())) m_Blockers.insert(m_Blockers.begin(), blocker.Id());
    if (!blocker.IsRunHere()) return;
    ActionNode pause{action::Pause{self.Id()}, blocker.Position(), blocker.Position(), seconds};
    pause.Cancellable = true;
    pause.NetworkId = -1;
    blocker.Actions().push_front(std::move(pause));
}

bool MonsterMotion::RemoveBlocker(MonsterId id, bool removePauses, bool force) {
    Monster& self = SelfOf(*this);
    Monster* blocker = FindMonsterById(id, true);
    if (removePauses && blocker) {
        ActionList& queue = blocker->Actions();
        for (auto it = queue.begin(); it != queue.end();) {
            const auto* pause = it->As<action::Pause>();
            if (!pause || pause->WaitedFor != self.Id()) {
                ++it;
                continue;
            }
            if (queue.front().Remaining > 0 && !force) return true;
            if (!blocker->IsRunHere()) {
                ++it;
                continue;
            }
            ActionList gone;
            gone.splice(gone.end(), queue, it++);
            blocker->ForgetNodes(gone);
        }
    }
    auto found = std::find(m_Blockers.begin(), m_Blockers.end(), id);
    if (found == m_Blockers.end()) return false;
    m_Blockers.erase(found);
    return false;
}

bool MonsterMotion::RemoveBlockerAndNotify(MonsterId id, bool removePauses, bool force) {
    Monster& self = SelfOf(*this);
    if (TellsPeers())
        Tell(self, FindMonsterById(id, true),
             BuildBlockerEndMessage(self.Id().Value, id.Value, removePauses, force));
    return RemoveBlocker(id, removePauses, force);
}

void MonsterMotion::ReleaseAllBlockers(bool removePauses, bool force, bool local) {
    Monster& self = SelfOf(*this);
    if (!local && !self.IsRunHere()) return;
    while (!m_Blockers.empty()) {
        MonsterId first = m_Blockers.front();
        if (local)
            RemoveBlocker(first, removePauses, force);
        else
            RemoveBlockerAndNotify(first, removePauses, force);
        // Without forced pause removal a running wait keeps its entry; it is dropped all the
        // same, so that the list always empties.
        std::erase(m_Blockers, first);
    }
}

}  // namespace w9
