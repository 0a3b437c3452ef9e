// Pocket placement and container look-ups.
#include "items/container.h"

#include <algorithm>
#include <cstdint>

namespace w9 {

bool PocketRules::Allows(const ItemType& type) const {
    return Allowed.empty() || std::find(Allowed.begin(), Allowed.end(), type.Kind) != Allowed.end();
}

Pocket::Pocket(PocketRules rules) : m_Rules(std::move(rules)) {
    m_Rules.Width = std::clamp(m_Rules.Width, 1, MaxPocketCells);
    m_Rules.Height = std::clamp(m_Rules.Height, 1, MaxPocketCells);
}

bool Pocket::Fits(const ItemType& type, int x, int y) const {
    if (!m_Rules.Allows(type)) return false;
    if (m_Rules.Single) return m_Items.empty();
    // Wide sums: a saved cell may be any int.
    if (x < 0 || y < 0 || std::int64_t(x) + type.CellsWide > m_Rules.Width ||
        std::int64_t(y) + type.CellsHigh > m_Rules.Height)
        return false;
    for (const PlacedItem& placed : m_Items) {
        const ItemType& other = placed.Held->Type();
        bool apart = x + type.CellsWide <= placed.X || placed.X + other.CellsWide <= x ||
                     y + type.CellsHigh <= placed.Y || placed.Y + other.CellsHigh <= y;
        if (!apart) return false;
    }
    return true;
}

bool Pocket::FindPlace(const ItemType& type, int& x, int& y) const {
    for (int row = 0; row < m_Rules.Height; ++row)
        for (int col = 0; col < m_Rules.Width; ++col)
            if (Fits(type, col, row)) {
                x = col;
                y = row;
                return true;
            }
    return false;
}

bool Pocket::Put(std::unique_ptr<Item>& item, int x, int y) {
    if (!item || !Fits(item->Type(), x, y)) return false;
    if (m_Rules.Single) x = y = 0;
    m_Items.push_back({std::move(item), x, y});
    return true;
}

bool Pocket::PutAnywhere(std::unique_ptr<Item>& item) {
    int x = 0;
    int y = 0;
    return item && FindPlace(item->Type(), x, y) && Put(item, x, y);
}

std::unique_ptr<Item> Pocket::Remove(const Item* item) {
    for (auto it = m_Items.begin(); it != m_Items.end(); ++it) {
        if (it->Held.get() != item) continue;
        std::unique_ptr<Item> taken = std::move(it->Held);
        m_Items.erase(it);
        return taken;
    }
    return nullptr;
}

Pocket& ItemContainer::AddPocket(PocketRules rules) {
    return m_Pockets.emplace_back(std::move(rules));
}

Pocket* ItemContainer::FindPocket(PocketKind kind) {
    for (Pocket& pocket : m_Pockets)
        if (pocket.Rules().Kind == kind) return &pocket;
    for (Pocket& pocket : m_Pockets)
        for (const PlacedItem& placed : pocket.Items())
            if (ItemContainer* nested = placed.Held->Contents())
                if (Pocket* found = nested->FindPocket(kind)) return found;
    return nullptr;
}

Pocket* ItemContainer::FindPocketOfItem(const Item& item, Item** parent) {
    if (parent) *parent = nullptr;
    for (Pocket& pocket : m_Pockets)
        for (const PlacedItem& placed : pocket.Items())
            if (placed.Held.get() == &item) return &pocket;
    for (Pocket& pocket : m_Pockets)
        for (const PlacedItem& placed : pocket.Items()) {
            ItemContainer* nested = placed.Held->Contents();
            Item* inner = nullptr;
            Pocket* found = nested ? nested->FindPocketOfItem(item, &inner) : nullptr;
            if (!found) continue;
            if (parent) *parent = inner ? inner : placed.Held.get();
            return found;
        }
    return nullptr;
}

namespace {

void CollectInto(const ItemContainer& container, std::size_t limit, bool skipHands, bool nested,
                 std::vector<Item*>& items) {
    for (const Pocket& pocket : container.Pockets()) {
        if (skipHands && pocket.Rules().Kind == PocketKind::Hands) continue;
        for (const PlacedItem& placed : pocket.Items()) {
            if (items.size() >= limit) return;
            if (placed.Held) items.push_back(placed.Held.get());
        }
    }
    if (!nested) return;
    for (const Pocket& pocket : container.Pockets()) {
        if (skipHands && pocket.Rules().Kind == PocketKind::Hands) continue;
        for (const PlacedItem& placed : pocket.Items())
            if (const ItemContainer* inner = placed.Held ? placed.Held->Contents() : nullptr)
                CollectInto(*inner, limit, false, true, items);
    }
}

}  // namespace

std::vector<Item*> ItemContainer::CollectItems(std::size_t limit, bool skipHands,
                                               bool nested) const {
    std::vector<Item*> items;
    CollectInto(*this, limit, skipHands, nested, items);
    return items;
}

std::unique_ptr<ItemContainer> ItemContainer::Clone() const {
    auto copy = std::make_unique<ItemContainer>();
    for (const Pocket& pocket : m_Pockets) {
        Pocket& into = copy->AddPocket(pocket.Rules());
        for (const PlacedItem& placed : pocket.Items()) {
            std::unique_ptr<Item> item = placed.Held->Clone(true);
            into.Put(item, placed.X, placed.Y);
        }
    }
    return copy;
}

bool ItemContainer::HasNested() const {
    for (const Pocket& pocket : m_Pockets)
        for (const PlacedItem& placed : pocket.Items())
            if (placed.Held->Contents()) return true;
    return false;
}

bool ItemContainer::Put(std::unique_ptr<Item>& item) {
    for (Pocket& pocket : m_Pockets)
        if (pocket.PutAnywhere(item)) return true;
    return false;
}

std::unique_ptr<Item> ItemContainer::Remove(const Item* item) {
    if (!item) return nullptr;
    Pocket* pocket = FindPocketOfItem(*item);
    return pocket ? pocket->Remove(item) : nullptr;
}

int ItemContainer::GetWeight() const {
    int grams = 0;
    for (const Pocket& pocket : m_Pockets)
        for (const PlacedItem& placed : pocket.Items()) grams += placed.Held->GetWeight();
    return grams;
}

std::vector<std::string> ConversionsOf(const Item& toolkit, const Item& item) {
    std::vector<std::string> into;
    if (toolkit.Kind() != ItemKind::Other || toolkit.Type().Subtype != OtherSubtype::Toolkit)
        return into;
    for (const auto& [from, to] : toolkit.Type().Conversions)
        if (from == item.Type().Name && to != from) into.push_back(to);
    return into;
}

const Item* FindRepairToolkit(const ItemContainer& inventory, const Item& item) {
    for (const Pocket& pocket : inventory.Pockets())
        for (const PlacedItem& placed : pocket.Items())
            if (placed.Held && !ConversionsOf(*placed.Held, item).empty()) return placed.Held.get();
    return nullptr;
}

}  // namespace w9
