#include "ai/weapon_review.h"

#include "ai/ai_group.h"
#include "ai/item_scoring.h"
#include "ai/orders/approach_orders.h"
#include "ai/side_queries.h"
#include "ai/squad_ai_state.h"
#include "core/math/random.h"
#include "items/container.h"
#include "items/item.h"
#include "monster/monster.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/item_messages.h"
#include "multiplayer/network_game.h"

namespace w9 {

namespace {

constexpr std::size_t ReviewedItems = 100;
constexpr float NoScore = -1000000.0f;
constexpr int SoldierSide = 1;

bool IsWeapon(const Item& item) { return item.Kind() == ItemKind::Weapon; }

// Loads from the carried clips and fits missing attachments; false when the review ends here.
void ReloadFromInventory(Monster& character, Item& weapon, CharacterAi& ai) {
    int rounds = weapon.GetRounds();
    bool low = float(rounds) < 0.2f * float(weapon.GetRoundCapacity());
    if (character.FindEnemySighting() && rounds >= 1) return;
    ItemContainer* inventory = character.Inventory();
    for (Item* item : CollectInventoryItems(character, ReviewedItems)) {
        if (item == &weapon) continue;
        bool clip = item->Kind() == ItemKind::Clip && low && item->GetRounds() > rounds;
        bool attachment = item->Kind() == ItemKind::Attachment &&
                          !weapon.FindAttachment(item->Type().AttachmentKindOf);
        if ((!clip && !attachment) || !CanCombineItems(weapon, *item)) continue;
        std::unique_ptr<Item> taken = inventory->Remove(item);
        if (!taken) continue;
        bool combined = CombineItems(weapon, taken);
        // What is left over (an old clip) goes back; what cannot is dropped.
        if (taken && !inventory->Put(taken)) character.DropItemAtFeet(std::move(taken));
        if (combined) {
            ai.OrderTimer = -1;
            return;
        }
    }
}

// A clip of another carried weapon that holds more rounds goes into the weapon in hand.
void BorrowClip(Monster& character, Item& weapon, CharacterAi& ai) {
    for (Item* other : CollectInventoryItems(character, ReviewedItems)) {
        if (other == &weapon || !IsWeapon(*other) || !other->Clip()) continue;
        if (other->GetRounds() <= weapon.GetRounds()) continue;
        std::unique_ptr<Item> clip = UnloadWeapon(*other);
        if (!clip) continue;
        if (!CanCombineItems(weapon, *clip)) {
            LoadClipIntoWeapon(*other, clip);
            continue;
        }
        if (CombineItems(weapon, clip)) ai.OrderTimer = -1;
        if (clip && !character.Inventory()->Put(clip)) character.DropItemAtFeet(std::move(clip));
    }
}

void ReviewWeapons(Monster& character, OrderList& orders) {
    SquadAiState* state = SquadAi();
    if (!state) return;
    CharacterAi& ai = AiOf(character);
    ai.OrderTimer = 3 + 8 * RandomUnit();
    if (!state->SideAtWar && RandomUnit() > 0.1f) return;
    bool near = NearestEnemyDistanceSq(character) < 400;
    int role = GetGroupRole(character);
    Item* usable = nullptr;
    Item* other = nullptr;
    float usableScore = 0;
    float otherScore = NoScore;
    for (Item* item : CollectInventoryItems(character, ReviewedItems)) {
        if (!IsWeapon(*item)) continue;
        float score = ScoreWeaponForRole(*item, role, near);
        if (score <= usableScore) continue;
        if (HasCompatibleRounds(character, *item)) {
            usable = item;
            usableScore = score;
        } else if (score > otherScore) {
            other = item;
            otherScore = score;
        }
    }
    bool playerAtWar = state->PlayerSideAtWar;
    int side = character.SideIndex();
    GroundPick ground;
    if (playerAtWar && SideKind(side) == SoldierSide)
        ground =
            FindBestGroundItem(character, ScoreGroundWeapon, nullptr, role, 1.5f * usableScore);
    Item* held = character.ItemInHand();
    if (usable && usable != held) {
        character.SwitchHeldItem(usable, true);
    } else if (!usable && other) {
        AiGroup* group = state->Group(side, character.AssignedToGroup());
        if (group && group->Behaviour().Kind == int(BehaviourKind::Flanking)) {
            other->SetRounds(other->GetRoundCapacity());
            return;
        }
    }
    bool pickUpPending = FindSideMemberWithOrder(int(CharacterOrderType::PickUpGroundObject), side);
    auto fetch = [&](const GroundPick& pick) {
        MakePickUpGroundObjectOrder(orders, pick.Object, pick.Position);
        character.CancelActions(CancelScope::KeepUncancellable);
    };
    if (other && otherScore > usableScore && other != held) {
        if (!usable) character.SwitchHeldItem(other, true);
        if (playerAtWar && !pickUpPending) {
            GroundPick ammo = FindBestGroundItem(character, ScoreGroundAmmo, other, role, NoScore);
            if (ammo.Object != -1) return fetch(ammo);
        }
    }
    if (ground.Object != -1 && ground.Score > usableScore && !pickUpPending) return fetch(ground);
    if (!usable) {
        if (!pickUpPending) ai.OrderTimer *= 0.3f;
    } else if (usable != held) {
        ai.OrderTimer = -1;
        return;
    }
    held = character.ItemInHand();
    if (!held || !IsWeapon(*held)) return;
    ReloadFromInventory(character, *held, ai);
    if (ai.OrderTimer >= 0) BorrowClip(character, *held, ai);
}

}  // namespace

void ReviewCharacterWeapons(Monster& character, OrderList& orders) {
    const Item* held = character.ItemInHand();
    int rounds = held ? held->GetRounds() : -1;
    ReviewWeapons(character, orders);
    // The review loads, swaps and borrows by hand, with no action that a record would keep: a
    // recording keeps what the hands hold now.
    const Item* now = character.ItemInHand();
    if (IsRecording() && (now != held || (now && now->GetRounds() != rounds)))
        ReportPocketContent(character, PocketKind::Hands);
}

}  // namespace w9
