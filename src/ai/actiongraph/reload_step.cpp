#include "ai/actiongraph/reload_step.h"

#include "ai/side_queries.h"
#include "items/container.h"
#include "items/item.h"
#include "monster/character_passes.h"
#include "monster/monster.h"

namespace w9 {

namespace {
constexpr std::size_t CollectedItems = 100;
constexpr int ReloadNow = 1;
}  // namespace

bool TryReloadWeapon(Monster& character) {
    Item* weapon = character.ItemInHand();
    if (!weapon || weapon->Kind() != ItemKind::Weapon || weapon->Type().Calibre.empty())
        return false;
    std::vector<Item*> items = CollectInventoryItems(character, CollectedItems);
    if (weapon->Clip() && weapon->GetRounds() == weapon->GetRoundCapacity()) return false;
    // The fullest fitting clip or box; among equals the later one. The item types hold no
    // separate cartridges, so a full clip is taken at once.
    Item* choice = nullptr;
    for (Item* item : items) {
        if (item == weapon) continue;
        bool candidate = item->Kind() == ItemKind::Clip || item->Kind() == ItemKind::Ammunition;
        if (!candidate || !CanCombineItems(*weapon, *item)) continue;
        if (item->Kind() == ItemKind::Clip && item->GetRounds() == item->GetRoundCapacity()) {
            choice = item;
            break;
        }
        if (!choice || item->GetRounds() >= choice->GetRounds()) choice = item;
    }
    bool loaded = false;
    ItemContainer* inventory = character.Inventory();
    if (choice && choice->GetRounds() >= 1 && inventory) {
        std::unique_ptr<Item> taken = inventory->Remove(choice);
        if (taken) {
            loaded = CombineItems(*weapon, taken);
            // The clip that came out, empty or not, goes back, and so does a box with rounds
            // left; a used-up box is done with.
            bool keep = taken && (taken->Kind() == ItemKind::Clip || taken->GetRounds() > 0);
            if (keep && !inventory->Put(taken)) character.DropItemAtFeet(std::move(taken));
        }
    }
    if (IsSelectedControlled()) {
        ActionList list;
        list.emplace_back(action::WeaponCommand{ReloadNow});
        character.EnqueueActions(std::move(list));
    }
    return loaded;
}

}  // namespace w9
