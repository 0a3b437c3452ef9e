// The local side has spent its pause time: the player is told that the match runs in real time
// from now on, and where the match's rules punish it, every member of the side who holds
// something has it taken from his hands and a hand grenade put there instead.
#include <memory>
#include <string>

#include "core/base/installed.h"
#include "core/settings/local_strings.h"
#include "gui/message_log.h"
#include "items/container.h"
#include "items/item.h"
#include "items/item_database.h"
#include "menus/menu_screen.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/world_facts.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/item_messages.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "scene/effects/effect_blocks.h"
#include "scene/effects/effect_world.h"

namespace w9 {
namespace {

constexpr int RealTimeText = 675;
constexpr std::string_view RealTimeMarker = "Real-Time";
constexpr int MarkerFont = 10;
constexpr float MarkerSeconds = 3;
constexpr float MarkerX = 337;
constexpr float MarkerY = 483;
constexpr Argb Red = 0xFFFF0000u;

// Swaps the item in the member's hands for a new grenade, and tells the other players.
void PutGrenadeInHands(Monster& member, const ItemType& grenade) {
    ItemContainer* inventory = member.Inventory();
    Pocket* hands = inventory ? inventory->FindPocket(PocketKind::Hands) : nullptr;
    const Item* held = member.ItemInHand();
    if (!hands || !held) return;
    hands->Remove(held);
    auto item = std::make_unique<Item>(grenade);
    if (!hands->PutAnywhere(item)) return;
    member.AttachHandModel(member.ItemInHand());
    ReportPocketContent(member, PocketKind::Hands);
}

}  // namespace

void AnnounceRealTime() {
    if (IsReplayPlaying() || IsReplayPaused()) return;
    if (ConsoleInfo* log = Installed<ConsoleInfo>::Find())
        log->AddLine(GetLocalString(RealTimeText), Red);
    if (EffectWorld* effects = CurrentEffectWorld())
        CreateTimedMarker(*effects, LayoutX(MarkerX), LayoutY(MarkerY), std::string(RealTimeMarker),
                          Red, MarkerFont, MarkerSeconds, 0);
    const SideManager* sides = Sides();
    if (!sides || !IsMultiplayerGame() || !sides->CurrentScenario().Rules.PauseOutPenalty) return;
    const ItemType* grenade = FindItemTypeByName(PenaltyGrenadeType);
    if (!grenade) return;
    for (MonsterId id : sides->Members(sides->LocalSide()))
        if (Monster* member = FindMonsterById(id); member && !member->IsDead())
            PutGrenadeInHands(*member, *grenade);
}

}  // namespace w9
