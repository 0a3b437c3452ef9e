#include "items/item_record.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "items/item_database.h"
#include "items/pocket_layouts.h"
#include "save/records/item_sub_records.h"

namespace w9 {
namespace {

// A number from a save that is not finite reads as 0.
float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

bool HasArmourZones(ItemKind kind) {
    return kind == ItemKind::BodyArmour || kind == ItemKind::HeadArmour ||
           kind == ItemKind::SlotArmour;
}

// The weapon's switches: its light and its laser.
constexpr int LightBit = 1, LaserBit = 2;

void WriteStacks(const Item& item, TextStream& out) {
    out.WriteKeyword("Stacks");
    out.WriteInt(static_cast<int>(item.Stacks().size()));
    for (const RoundStack& stack : item.Stacks()) {
        out.WriteQuoted(stack.Ammo ? stack.Ammo->Name : std::string());
        out.WriteInt(stack.Count);
    }
}

void WriteKindData(const Item& item, TextStream& out) {
    ItemKind kind = item.Kind();
    if (kind == ItemKind::Weapon) {
        out.WriteKeyword("Weapon");
        out.WriteFloat(item.Heat);
        out.WriteByte(item.Jammed ? 1 : 0);
        out.WriteInt((item.IsLightOn() ? LightBit : 0) | (item.IsLaserOn() ? LaserBit : 0));
        if (item.Clip()) {
            out.WriteKeyword("Clip");
            WriteItemRecord(*item.Clip(), out);
        }
    } else if (HasArmourZones(kind)) {
        out.WriteKeyword("Zones");
        int zones = static_cast<int>(item.Type().Zones.size());
        out.WriteInt(zones);
        for (int zone = 0; zone < zones; ++zone) out.WriteFloat(item.ZoneCondition(zone));
        for (int zone = 0; zone < MaxArmourZones; ++zone) {
            const Item* plate = item.Plate(zone);
            if (!plate) continue;
            out.WriteKeyword("Plate");
            out.WriteInt(zone);
            WriteItemRecord(*plate, out);
        }
    } else if (kind == ItemKind::Ammunition) {
        out.WriteKeyword("Rounds");
        out.WriteInt(item.GetRounds());
    } else if (kind == ItemKind::Clip || kind == ItemKind::Attachment) {
        WriteStacks(item, out);
    } else if (kind == ItemKind::Other) {
        out.WriteKeyword("Uses");
        out.WriteInt(item.UseCount);
        out.WriteKeyword("Cards");
        for (std::uint8_t count : item.CardCounts) out.WriteInt(count);
        out.WriteByte(item.CardsCombined ? 1 : 0);
    } else if (kind == ItemKind::Mine && item.MineControllerId != -1) {
        out.WriteKeyword("ControllerID");
        out.WriteInt(item.MineControllerId);
    }
    if (!item.Attachments().empty()) {
        out.WriteKeyword("Attachments");
        out.WriteInt(static_cast<int>(item.Attachments().size()));
        for (const auto& attachment : item.Attachments()) WriteItemRecord(*attachment, out);
    }
}

std::unique_ptr<ItemContainer> ReadContainerAt(TextReader& in, const ItemTypeByName& types,
                                               int depth, int& layoutSlot);

class ItemRecordReader {
public:
    ItemRecordReader(TextReader& in, const ItemTypeByName& types) : m_In(in), m_Types(types) {}

    std::unique_ptr<Item> Read(int depth) {
        if (depth > MaxSavedItemDepth || !m_In.TestKeyword("Item")) return nullptr;
        const ItemType* type = m_Types ? m_Types(m_In.ReadDelimited()) : nullptr;
        if (!type) return nullptr;
        auto item = std::make_unique<Item>(*type);
        if (m_In.TestKeyword("Id")) item->Id = m_In.GetInt();
        if (!m_In.TestKeyword("Condition")) return nullptr;
        item->Durability = Finite(m_In.GetFloat());
        item->Cleanliness = Finite(m_In.GetFloat());
        if (!ReadKindData(*item, depth)) return nullptr;
        if (m_In.TestKeyword("Contents")) {
            int layout = 0;
            std::unique_ptr<ItemContainer> contents =
                ReadContainerAt(m_In, m_Types, depth + 1, layout);
            if (!contents || layout <= DollLayoutSlot) return nullptr;
            item->SetContents(std::move(contents), layout);
        }
        if (!ReadItemSubRecord(*item, m_In)) return nullptr;
        if (!m_In.TestKeyword("EndOfItem")) return nullptr;
        return item;
    }

private:
    bool ReadKindData(Item& item, int depth) {
        ItemKind kind = item.Kind();
        if (kind == ItemKind::Weapon) {
            if (!m_In.TestKeyword("Weapon")) return false;
            item.Heat = Finite(m_In.GetFloat());
            item.Jammed = m_In.GetInt() != 0;
            int devices = m_In.GetInt();
            item.SwitchLight((devices & LightBit) != 0);
            item.SwitchLaser((devices & LaserBit) != 0);
            if (m_In.TestKeyword("Clip")) {
                std::unique_ptr<Item> clip = Read(depth + 1);
                if (!clip || !LoadClipIntoWeapon(item, clip)) return false;
            }
        } else if (HasArmourZones(kind)) {
            if (!m_In.TestKeyword("Zones")) return false;
            int zones = m_In.GetInt();
            if (zones != static_cast<int>(item.Type().Zones.size())) return false;
            for (int zone = 0; zone < zones; ++zone)
                item.SetZoneCondition(zone, Finite(m_In.GetFloat()));
            while (m_In.TestKeyword("Plate")) {
                int zone = m_In.GetInt();
                std::unique_ptr<Item> plate = Read(depth + 1);
                if (!plate || !item.FitPlate(zone, plate)) return false;
            }
        } else if (kind == ItemKind::Ammunition) {
            if (!m_In.TestKeyword("Rounds")) return false;
            int rounds = m_In.GetInt();
            if (rounds < 0) return false;
            item.SetRounds(rounds);
        } else if (kind == ItemKind::Clip || kind == ItemKind::Attachment) {
            if (!ReadStacks(item)) return false;
        } else if (kind == ItemKind::Other) {
            if (!m_In.TestKeyword("Uses")) return false;
            item.UseCount = m_In.GetInt();
            if (!m_In.TestKeyword("Cards")) return false;
            for (std::uint8_t& count : item.CardCounts)
                count = static_cast<std::uint8_t>(m_In.GetInt());
            item.CardsCombined = m_In.GetInt() != 0;
        } else if (kind == ItemKind::Mine && m_In.TestKeyword("ControllerID")) {
            item.MineControllerId = m_In.GetInt();
        }
        if (m_In.TestKeyword("Attachments")) {
            int count = m_In.GetInt();
            if (count < 0 || count > static_cast<int>(item.Type().Attachments.size())) return false;
            for (int i = 0; i < count; ++i) {
                std::unique_ptr<Item> attachment = Read(depth + 1);
                if (!attachment || !AttachItem(item, attachment)) return false;
            }
        }
        return true;
    }

    bool ReadStacks(Item& item) {
        if (!m_In.TestKeyword("Stacks")) return false;
        int count = m_In.GetInt();
        if (count < 0 || count > MaxStackRounds) return false;
        std::vector<RoundStack> stacks;
        for (int i = 0; i < count; ++i) {
            const ItemType* ammo = m_Types(m_In.ReadDelimited());
            int rounds = m_In.GetInt();
            if (!ammo || ammo->Kind != ItemKind::Ammunition) return false;
            if (rounds < 0 || rounds > MaxStackRounds) return false;
            stacks.push_back({ammo, rounds});
        }
        item.SetStacks(std::move(stacks));
        return true;
    }

    TextReader& m_In;
    const ItemTypeByName& m_Types;
};

// A pocket as the record keeps it, before it is rebuilt.
struct SavedPocket {
    PocketRules Rules;
    std::vector<PlacedItem> Items;
};

void WritePocket(const Pocket& pocket, TextStream& out) {
    const PocketRules& rules = pocket.Rules();
    out.WriteKeyword("Pocket");
    out.WriteInt(static_cast<int>(rules.Kind));
    out.WriteInt(rules.Width);
    out.WriteInt(rules.Height);
    out.WriteByte(rules.Single ? 1 : 0);
    out.WriteKeyword("Items");
    out.WriteInt(static_cast<int>(pocket.Items().size()));
    for (const PlacedItem& placed : pocket.Items()) {
        out.WriteKeyword("At");
        out.WriteInt(placed.X);
        out.WriteInt(placed.Y);
        WriteItemRecord(*placed.Held, out);
    }
}

bool ReadPocket(TextReader& in, const ItemTypeByName& types, int depth, SavedPocket& pocket) {
    if (!in.TestKeyword("Pocket")) return false;
    pocket.Rules.Kind = static_cast<PocketKind>(in.GetInt());
    pocket.Rules.Width = in.GetInt();
    pocket.Rules.Height = in.GetInt();
    pocket.Rules.Single = in.GetInt() != 0;
    if (pocket.Rules.Width < 1 || pocket.Rules.Width > MaxPocketCells || pocket.Rules.Height < 1 ||
        pocket.Rules.Height > MaxPocketCells)
        return false;
    if (!in.TestKeyword("Items")) return false;
    int count = in.GetInt();
    if (count < 0 || count > MaxSavedPocketItems) return false;
    for (int i = 0; i < count; ++i) {
        if (!in.TestKeyword("At")) return false;
        PlacedItem placed;
        placed.X = in.GetInt();
        placed.Y = in.GetInt();
        placed.Held = ItemRecordReader(in, types).Read(depth);
        if (!placed.Held) return false;
        pocket.Items.push_back(std::move(placed));
    }
    return true;
}

bool ReadPocketList(TextReader& in, std::string_view key, const ItemTypeByName& types, int depth,
                    std::vector<SavedPocket>& pockets) {
    if (!in.TestKeyword(key)) return false;
    int count = in.GetInt();
    if (count < 0 || count > MaxSavedPockets) return false;
    for (int i = 0; i < count; ++i) {
        SavedPocket& pocket = pockets.emplace_back();
        if (!ReadPocket(in, types, depth, pocket)) return false;
    }
    return true;
}

// Whether the layout has the pockets of the record, kind by kind.
bool LayoutMatches(const PocketLayout& layout, const std::vector<SavedPocket>& pockets,
                   std::size_t pins) {
    if (layout.Pockets.size() + layout.Pins.size() != pockets.size()) return false;
    if (layout.Pins.size() != pins) return false;
    for (std::size_t i = 0; i < pockets.size(); ++i) {
        const PocketRules& rules = i < layout.Pockets.size()
                                       ? layout.Pockets[i].Rules
                                       : layout.Pins[i - layout.Pockets.size()].Rules;
        if (rules.Kind != pockets[i].Rules.Kind) return false;
    }
    return true;
}

}  // namespace

const ItemTypeByName& GameItemTypesByName() {
    static const ItemTypeByName types = [](std::string_view name) {
        return FindItemTypeByName(name);
    };
    return types;
}

void WriteItemRecord(const Item& item, TextStream& out) {
    out.WriteKeyword("Item");
    out.WriteQuoted(item.Type().Name);
    out.WriteKeyword("Id");
    out.WriteInt(item.Id);
    out.WriteKeyword("Condition");
    out.WriteFloat(item.Durability);
    out.WriteFloat(item.Cleanliness);
    WriteKindData(item, out);
    if (const ItemContainer* contents = item.Contents()) {
        out.WriteKeyword("Contents");
        WriteContainerRecord(*contents, item.ContentsLayout(), out);
    }
    WriteItemSubRecord(item, out);
    out.WriteKeyword("EndOfItem");
}

std::unique_ptr<Item> ReadItemRecord(TextReader& in, const ItemTypeByName& types) {
    return ItemRecordReader(in, types).Read(0);
}

std::unique_ptr<Item> ReadItemRecord(TextReader& in) {
    return ReadItemRecord(in, GameItemTypesByName());
}

void WriteContainerRecord(const ItemContainer& container, int layoutSlot, TextStream& out) {
    const std::vector<Pocket>& pockets = container.Pockets();
    std::size_t pins = 0;
    if (const PocketLayout* layout = GamePocketLayouts().Find(layoutSlot))
        if (layout->Pockets.size() + layout->Pins.size() == pockets.size())
            pins = layout->Pins.size();
    out.WriteInt(layoutSlot);
    out.WriteKeyword("Pockets");
    out.WriteInt(static_cast<int>(pockets.size() - pins));
    for (std::size_t i = 0; i < pockets.size() - pins; ++i) WritePocket(pockets[i], out);
    out.WriteKeyword("Pins");
    out.WriteInt(static_cast<int>(pins));
    for (std::size_t i = pockets.size() - pins; i < pockets.size(); ++i)
        WritePocket(pockets[i], out);
}

namespace {

std::unique_ptr<ItemContainer> ReadContainerAt(TextReader& in, const ItemTypeByName& types,
                                               int depth, int& layoutSlot) {
    if (depth > MaxSavedItemDepth) return nullptr;
    layoutSlot = in.GetInt();
    std::vector<SavedPocket> pockets;
    if (!ReadPocketList(in, "Pockets", types, depth, pockets)) return nullptr;
    std::size_t ownPockets = pockets.size();
    if (!ReadPocketList(in, "Pins", types, depth, pockets)) return nullptr;
    if (pockets.size() > MaxSavedPockets) return nullptr;

    auto container = std::make_unique<ItemContainer>();
    const PocketLayout* layout = GamePocketLayouts().Find(layoutSlot);
    if (layout && LayoutMatches(*layout, pockets, pockets.size() - ownPockets))
        *container = MakeContainer(*layout);
    else
        for (const SavedPocket& pocket : pockets) container->AddPocket(pocket.Rules);
    for (std::size_t i = 0; i < pockets.size(); ++i) {
        Pocket& pocket = container->Pockets()[i];
        for (PlacedItem& placed : pockets[i].Items)
            if (!pocket.Put(placed.Held, placed.X, placed.Y)) return nullptr;
    }
    return container;
}

}  // namespace

std::unique_ptr<ItemContainer> ReadContainerRecord(TextReader& in, const ItemTypeByName& types) {
    int layoutSlot = 0;
    return ReadContainerAt(in, types, 0, layoutSlot);
}

std::unique_ptr<ItemContainer> ReadContainerRecord(TextReader& in) {
    return ReadContainerRecord(in, GameItemTypesByName());
}

}  // namespace w9
