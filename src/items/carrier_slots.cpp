// Carrier slots of body armour and stacks of cards.
#include "items/carrier_slots.h"

#include <algorithm>

#include "items/container.h"

namespace w9 {

namespace {

constexpr int FirstClassOfSecondCount = 1;
constexpr int FirstClassOfThirdCount = 2;

}  // namespace

int ChooseCarrierSlot(const Item& carrier) {
    if (carrier.Kind() != ItemKind::BodyArmour) return -1;
    int last = -1;
    for (int slot = 0; slot < MaxArmourZones; ++slot) {
        if (carrier.Type().SlotCapacity[static_cast<std::size_t>(slot)] <= 0) continue;
        if (!carrier.Plate(slot)) return slot;
        last = slot;
    }
    return last;
}

Item* PutIntoCarrierSlot(Item& carrier, std::unique_ptr<Item>& gear, bool& changed, bool dryRun) {
    // Only a plate, which guards a zone, slides into a carrier slot; a backpack does not.
    if (!gear || gear->Kind() != ItemKind::SlotArmour || gear->Type().Zones.empty()) return nullptr;
    int slot = ChooseCarrierSlot(carrier);
    if (slot < 0) return nullptr;
    if (!carrier.Plate(slot)) {
        if (!dryRun) carrier.FitPlate(slot, gear);
        return &carrier;
    }
    if (!dryRun) gear = carrier.SwapPlate(slot, std::move(gear));
    changed = true;
    return nullptr;
}

bool IsCreditCard(const ItemType& type) {
    return type.Kind == ItemKind::Other && type.Subtype == OtherSubtype::CreditCard;
}

int GetCreditCardClass(const Item& item, int& first, int& second, int& third) {
    first = second = third = 0;
    if (!IsCreditCard(item.Type())) return 0;
    if (item.CardsCombined) {
        first = item.CardCounts[0];
        second = item.CardCounts[1];
        third = item.CardCounts[2];
    } else if (item.Type().CardClass == FirstClassOfSecondCount) {
        second = 1;
    } else if (item.Type().CardClass == FirstClassOfThirdCount) {
        third = 1;
    } else {
        first = 1;
    }
    return first + second + third;
}

void SetCreditCardClass(Item& item, int first, int second, int third) {
    auto count = [](int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); };
    item.CardCounts = {count(first), count(second), count(third)};
    item.CardsCombined = true;
}

Item* MergeCardStacks(Item& into, Item& from, bool& changed, bool dryRun) {
    if (!IsCreditCard(into.Type()) || !IsCreditCard(from.Type())) return nullptr;
    std::array<int, 3> a{};
    std::array<int, 3> b{};
    int total = GetCreditCardClass(into, a[0], a[1], a[2]);
    int offered = GetCreditCardClass(from, b[0], b[1], b[2]);
    if (total >= MaxCardStack) return nullptr;
    if (total + offered <= MaxCardStack) {
        if (!dryRun) SetCreditCardClass(into, a[0] + b[0], a[1] + b[1], a[2] + b[2]);
        return &into;
    }
    changed = true;
    for (int count = 2; count >= 0 && total < MaxCardStack; --count) {
        auto i = static_cast<std::size_t>(count);
        int moved = std::min(b[i], MaxCardStack - total);
        a[i] += moved;
        b[i] -= moved;
        total += moved;
    }
    SetCreditCardClass(into, a[0], a[1], a[2]);
    SetCreditCardClass(from, b[0], b[1], b[2]);
    return nullptr;
}

bool DropItemOnto(Item& onto, std::unique_ptr<Item>& dropped) {
    if (!dropped) return false;
    bool changed = false;
    if (CanCombineItems(onto, *dropped)) {
        changed = CombineItems(onto, dropped) || dropped == nullptr;
        if (dropped && dropped->Kind() == ItemKind::Ammunition && dropped->GetRounds() <= 0)
            dropped.reset();
        return changed;
    }
    if (onto.Kind() == ItemKind::BodyArmour && dropped->Kind() == ItemKind::SlotArmour)
        return PutIntoCarrierSlot(onto, dropped, changed, false) != nullptr || changed;
    if (IsCreditCard(onto.Type()) && IsCreditCard(dropped->Type())) {
        if (MergeCardStacks(onto, *dropped, changed, false)) dropped.reset();
        return changed || !dropped;
    }
    // Into a pouch or a pack where it has room; what holds items goes into none of them.
    if (ItemContainer* contents = onto.Contents(); contents && !dropped->Contents())
        return contents->Put(dropped);
    return false;
}

}  // namespace w9
