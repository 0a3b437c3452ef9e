#include "menus/ingame/clip_exchange.h"

#include <algorithm>
#include <map>

#include "items/container.h"
#include "items/item.h"

namespace w9 {
namespace {

// A clip of this kind is filled round by round and can give its rounds to another.
constexpr int RoundByRoundClip = 1;

int FreeRoom(const Item& clip) { return std::max(clip.Type().Capacity - clip.GetRounds(), 0); }

// Takes up to n rounds from the box or from the stack of a source clip; answers how many.
int TakeFrom(Item& source, std::size_t stack, int n) {
    if (source.Kind() == ItemKind::Ammunition) {
        int taken = std::min(n, source.GetRounds());
        source.SetRounds(source.GetRounds() - taken);
        return taken;
    }
    std::vector<RoundStack> stacks = source.Stacks();
    if (stack >= stacks.size()) return 0;
    int taken = std::min(n, stacks[stack].Count);
    stacks[stack].Count -= taken;
    source.SetStacks(std::move(stacks));
    return taken;
}

// Puts the rounds on top of the clip; the top stack takes them when it holds the same kind and
// has room.
void PushRounds(Item& clip, const ItemType& ammo, int n, bool join) {
    std::vector<RoundStack> stacks = clip.Stacks();
    if (join && !stacks.empty() && stacks.front().Ammo == &ammo &&
        stacks.front().Count + n <= MaxStackRounds) {
        stacks.front().Count += n;
    } else {
        stacks.insert(stacks.begin(), RoundStack{&ammo, n});
    }
    clip.SetStacks(std::move(stacks));
}

// What one source holds while a copy is taken from it; written back once the copy is made, so
// that a stack emptied on the way keeps the places of the others.
struct Working {
    Item* Source = nullptr;
    int BoxRounds = 0;
    std::vector<RoundStack> Stacks;
};

// One place that holds rounds of a kind: a box, or one stack of a source clip.
struct Holder {
    Working* Of = nullptr;
    std::size_t Stack = 0;
    int& Rounds() const {
        return Of->Source->Kind() == ItemKind::Ammunition ? Of->BoxRounds : Of->Stacks[Stack].Count;
    }
};

struct Supply {
    int Total = 0;
    std::vector<Holder> Holders;
};

// Looked up by the kind of round, never walked, so that no order comes from addresses.
using SupplyTable = std::map<const ItemType*, Supply>;

std::vector<Working> WorkingCopies(const std::vector<Item*>& sources, const Item& clip) {
    std::vector<Working> working;
    for (Item* source : sources) {
        if (!source || source == &clip) continue;
        if (source->Kind() == ItemKind::Ammunition) {
            working.push_back({source, source->GetRounds(), {}});
        } else if (source->Kind() == ItemKind::Clip) {
            working.push_back({source, 0, source->Stacks()});
        }
    }
    return working;
}

SupplyTable BuildSupply(std::vector<Working>& working) {
    SupplyTable supply;
    for (Working& source : working) {
        if (source.Source->Kind() == ItemKind::Ammunition) {
            Supply& entry = supply[&source.Source->Type()];
            entry.Total += source.BoxRounds;
            entry.Holders.push_back({&source, 0});
            continue;
        }
        for (std::size_t i = 0; i < source.Stacks.size(); ++i) {
            if (!source.Stacks[i].Ammo) continue;
            Supply& entry = supply[source.Stacks[i].Ammo];
            entry.Total += source.Stacks[i].Count;
            entry.Holders.push_back({&source, i});
        }
    }
    return supply;
}

void WriteBack(std::vector<Working>& working) {
    for (Working& source : working) {
        if (source.Source->Kind() == ItemKind::Ammunition) {
            source.Source->SetRounds(source.BoxRounds);
        } else {
            source.Source->SetStacks(source.Stacks);
        }
    }
}

// Takes r rounds from the holders, the one with the fewest rounds first; answers how many.
int TakeFromSupply(Supply& supply, int r) {
    int taken = 0;
    while (taken < r) {
        const Holder* smallest = nullptr;
        for (const Holder& holder : supply.Holders) {
            int rounds = holder.Rounds();
            if (rounds > 0 && (!smallest || rounds < smallest->Rounds())) smallest = &holder;
        }
        if (!smallest) break;
        int n = std::min(r - taken, smallest->Rounds());
        smallest->Rounds() -= n;
        taken += n;
    }
    supply.Total -= taken;
    return taken;
}

}  // namespace

std::vector<Item*> InventoryItems(ItemContainer& inventory, std::size_t limit) {
    return inventory.CollectItems(limit);
}

const ItemType* SourceAmmo(const Item& source) {
    if (source.Kind() == ItemKind::Ammunition) return &source.Type();
    return source.Stacks().empty() ? nullptr : source.Stacks().front().Ammo;
}

bool IsExchangeSource(const Item& candidate, const Item& clip) {
    if (&candidate == &clip || candidate.GetRounds() <= 0) return false;
    const ItemType* ammo = SourceAmmo(candidate);
    if (!ammo) return false;
    bool box = candidate.Kind() == ItemKind::Ammunition;
    bool roundByRound = candidate.Kind() == ItemKind::Clip &&
                        candidate.Type().ClipKind == RoundByRoundClip &&
                        candidate.Stacks().front().Count > 0;
    return (box || roundByRound) && AmmoFitsClip(clip.Type(), *ammo);
}

std::vector<Item*> CollectExchangeSources(ItemContainer& inventory, const Item& clip) {
    std::vector<Item*> sources;
    for (Item* item : InventoryItems(inventory))
        if (IsExchangeSource(*item, clip)) sources.insert(sources.begin(), item);
    return sources;
}

int MoveRoundsIntoClip(Item& clip, Item& source, int n) {
    const ItemType* ammo = SourceAmmo(source);
    if (!ammo || n <= 0) return 0;
    bool joins = !clip.Stacks().empty() && clip.Stacks().front().Ammo == ammo;
    int taken = TakeFrom(source, 0, std::min(n, FreeRoom(clip)));
    if (taken <= 0) return 0;
    PushRounds(clip, *ammo, taken, true);
    return joins || taken == 1 ? 1 : 0;
}

int MoveOneRound(Item& clip, Item& source) {
    if (FreeRoom(clip) <= 0) return 0;
    return MoveRoundsIntoClip(clip, source, 1);
}

void MergeClipStacks(Item& clip) {
    std::vector<RoundStack> merged;
    for (const RoundStack& stack : clip.Stacks()) {
        if (!merged.empty() && merged.back().Ammo == stack.Ammo &&
            merged.back().Count + stack.Count <= MaxStackRounds) {
            merged.back().Count += stack.Count;
        } else {
            merged.push_back(stack);
        }
    }
    clip.SetStacks(std::move(merged));
}

std::unique_ptr<Item> TakeOutTopStack(Item& clip) {
    if (clip.Stacks().empty() || !clip.Stacks().front().Ammo) return nullptr;
    const ItemType& ammo = *clip.Stacks().front().Ammo;
    auto box = std::make_unique<Item>(ammo);
    int rounds = std::min(clip.Stacks().front().Count, std::max(ammo.Capacity, 0));
    box->SetRounds(TakeFrom(clip, 0, rounds));
    MergeClipStacks(clip);
    return box;
}

int RepeatClipPattern(Item& clip, const std::vector<Item*>& sources) {
    if (clip.GetRounds() <= 0) return 0;
    const std::vector<RoundStack> pattern = clip.Stacks();
    std::map<const ItemType*, int> needed;
    int total = 0;
    for (const RoundStack& stack : pattern) {
        needed[stack.Ammo] += stack.Count;
        total += stack.Count;
    }
    int moved = 0;
    while (total > 0 && FreeRoom(clip) >= total) {
        std::vector<Working> working = WorkingCopies(sources, clip);
        SupplyTable supply = BuildSupply(working);
        bool enough = std::all_of(needed.begin(), needed.end(), [&](const auto& need) {
            auto found = supply.find(need.first);
            return found != supply.end() && found->second.Total >= need.second;
        });
        if (!enough) break;
        for (auto stack = pattern.rbegin(); stack != pattern.rend(); ++stack) {
            int taken = TakeFromSupply(supply[stack->Ammo], stack->Count);
            if (taken > 0) PushRounds(clip, *stack->Ammo, taken, false);
            moved += taken;
        }
        WriteBack(working);
    }
    MergeClipStacks(clip);
    return moved;
}

}  // namespace w9
