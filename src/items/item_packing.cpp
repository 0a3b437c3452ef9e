#include "items/item_packing.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/base/installed.h"
#include "items/item_database.h"

namespace w9 {
namespace {

// Bits of the item's first byte.
constexpr std::uint8_t SpentShellBit = 1;
constexpr std::uint8_t PreparedBit = 2;

// A received number that is not finite reads as 0.
float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

std::uint8_t CellByte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 15)); }

bool HasArmourZones(ItemKind kind) {
    return kind == ItemKind::BodyArmour || kind == ItemKind::HeadArmour ||
           kind == ItemKind::SlotArmour;
}

void PackStacks(ByteWriter& out, const Item& item) {
    const auto& stacks = item.Stacks();
    std::size_t count = std::min<std::size_t>(stacks.size(), 255);
    out.U8(static_cast<std::uint8_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        out.U16(static_cast<std::uint16_t>(stacks[i].Ammo ? stacks[i].Ammo->Index : 0));
        out.U8(static_cast<std::uint8_t>(std::clamp(stacks[i].Count, 0, MaxStackRounds)));
    }
    out.F32(item.Durability);
}

// The weapon's switch byte: its light and its laser.
constexpr std::uint8_t LightBit = 1, LaserBit = 2;

std::uint8_t DeviceBits(const Item& item) {
    return static_cast<std::uint8_t>((item.IsLightOn() ? LightBit : 0) |
                                     (item.IsLaserOn() ? LaserBit : 0));
}

void PackKindData(ByteWriter& out, const Item& item) {
    ItemKind kind = item.Kind();
    if (kind == ItemKind::Weapon) {
        out.F32(item.Durability);
        out.F32(item.Cleanliness);
        out.F32(item.Heat);
        out.U8(item.Jammed ? 1 : 0);
        out.U8(DeviceBits(item));
        out.U8(item.Clip() ? 1 : 0);
        if (item.Clip()) PackItem(out, *item.Clip());
        std::size_t count = std::min<std::size_t>(item.Attachments().size(), 255);
        out.U8(static_cast<std::uint8_t>(count));
        for (std::size_t i = 0; i < count; ++i) PackItem(out, *item.Attachments()[i]);
    } else if (HasArmourZones(kind)) {
        for (int zone = 0; zone < MaxArmourZones; ++zone) out.F32(item.ZoneCondition(zone));
        for (int zone = 0; zone < MaxArmourZones; ++zone) {
            const Item* plate = item.Plate(zone);
            out.U8(plate ? 1 : 0);
            if (plate) PackItem(out, *plate);
        }
    } else if (kind == ItemKind::Ammunition) {
        out.U8(0);
        out.I32(item.GetRounds());
        out.F32(item.Durability);
        out.F32(item.Cleanliness);
    } else if (kind == ItemKind::Clip || kind == ItemKind::Attachment) {
        PackStacks(out, item);
    } else if (kind == ItemKind::Other) {
        out.I32(item.UseCount);
        out.U32(std::uint32_t{item.CardCounts[0]} | std::uint32_t{item.CardCounts[1]} << 8 |
                std::uint32_t{item.CardCounts[2]} << 16 |
                std::uint32_t{item.CardsCombined ? 1u : 0u} << 24);
    }
}

class ItemUnpacker {
public:
    ItemUnpacker(ByteReader& in, const ItemTypeLookup& types) : m_In(in), m_Types(types) {}

    PlacedItem Read(int depth) {
        PlacedItem placed;
        if (depth > MaxPackedItemDepth) return Fail("items nested too deep");
        int index = m_In.U16();
        std::uint8_t flags = m_In.U8();
        placed.X = std::min<int>(m_In.U8(), MaxPocketCells - 1);
        placed.Y = std::min<int>(m_In.U8(), MaxPocketCells - 1);
        if (!m_In.Ok()) return {};
        const ItemType* type = m_Types ? m_Types(index) : nullptr;
        if (!type) return Fail("unknown item type");
        auto item = std::make_unique<Item>(*type);
        if (!ReadKindData(*item, depth)) return Fail("item content does not fit");
        if (!ReadContents(*item, depth)) return Fail("a held item does not fit its pocket");
        if (!ReadExplosive(*item, flags)) return {};
        placed.Held = std::move(item);
        return placed;
    }

private:
    PlacedItem Fail(std::string_view what) {
        m_In.Fail(what);
        return {};
    }

    bool ReadKindData(Item& item, int depth) {
        ItemKind kind = item.Kind();
        if (kind == ItemKind::Weapon) {
            item.Durability = Finite(m_In.F32());
            item.Cleanliness = Finite(m_In.F32());
            item.Heat = Finite(m_In.F32());
            item.Jammed = m_In.U8() != 0;
            std::uint8_t devices = m_In.U8();
            item.SwitchLight((devices & LightBit) != 0);
            item.SwitchLaser((devices & LaserBit) != 0);
            if (m_In.U8() != 0) {
                std::unique_ptr<Item> clip = Read(depth + 1).Held;
                if (!clip || !LoadClipIntoWeapon(item, clip)) return false;
            }
            int attachments = m_In.U8();
            for (int i = 0; i < attachments && m_In.Ok(); ++i) {
                std::unique_ptr<Item> attachment = Read(depth + 1).Held;
                if (!attachment || !AttachItem(item, attachment)) return false;
            }
        } else if (HasArmourZones(kind)) {
            for (int zone = 0; zone < MaxArmourZones; ++zone) {
                float condition = Finite(m_In.F32());
                item.SetZoneCondition(zone, condition);
            }
            for (int zone = 0; zone < MaxArmourZones && m_In.Ok(); ++zone) {
                if (m_In.U8() == 0) continue;
                std::unique_ptr<Item> plate = Read(depth + 1).Held;
                if (!plate || !item.FitPlate(zone, plate)) return false;
            }
        } else if (kind == ItemKind::Ammunition) {
            m_In.U8();
            item.SetRounds(m_In.I32());
            item.Durability = Finite(m_In.F32());
            item.Cleanliness = Finite(m_In.F32());
        } else if (kind == ItemKind::Clip || kind == ItemKind::Attachment) {
            if (!ReadStacks(item)) return false;
        } else if (kind == ItemKind::Other) {
            item.UseCount = m_In.I32();
            std::uint32_t cards = m_In.U32();
            for (int i = 0; i < 3; ++i)
                item.CardCounts[static_cast<std::size_t>(i)] =
                    static_cast<std::uint8_t>(cards >> (8 * i));
            item.CardsCombined = (cards >> 24) != 0;
        }
        return m_In.Ok();
    }

    // What a pouch or a pack holds, pocket by pocket, each item at its cell.
    bool ReadContents(Item& item, int depth) {
        ItemContainer* contents = item.Contents();
        if (!contents) return true;
        for (Pocket& pocket : contents->Pockets()) {
            int count = m_In.U8();
            for (int i = 0; i < count && m_In.Ok(); ++i) {
                PlacedItem held = Read(depth + 1);
                if (!held.Held || !pocket.Put(held.Held, held.X, held.Y)) return false;
            }
        }
        return m_In.Ok();
    }

    bool ReadStacks(Item& item) {
        int count = m_In.U8();
        std::vector<RoundStack> stacks;
        for (int i = 0; i < count && m_In.Ok(); ++i) {
            int index = m_In.U16();
            int rounds = m_In.U8();
            const ItemType* ammo = m_Types ? m_Types(index) : nullptr;
            if (!m_In.Ok()) return false;
            if (!ammo || ammo->Kind != ItemKind::Ammunition) return false;
            stacks.push_back({ammo, rounds});
        }
        item.SetStacks(std::move(stacks));
        item.Durability = Finite(m_In.F32());
        return m_In.Ok();
    }

    bool ReadExplosive(Item& item, std::uint8_t flags) {
        if (m_In.U8() == 0) {
            item.Explosive.reset();
            return m_In.Ok();
        }
        ItemExplosiveState state;
        state.Armed = m_In.U8() != 0;
        if (m_In.U8() != 0) state.GroundObjectId = m_In.I32();
        state.SpentShell = (flags & SpentShellBit) != 0;
        state.Prepared = (flags & PreparedBit) != 0;
        if (!m_In.Ok()) return false;
        item.Explosive = state;
        return true;
    }

    ByteReader& m_In;
    const ItemTypeLookup& m_Types;
};

}  // namespace

void PackItem(ByteWriter& out, const Item& item, int cellX, int cellY) {
    const std::optional<ItemExplosiveState>& explosive = item.Explosive;
    std::uint8_t flags = 0;
    if (explosive && explosive->SpentShell) flags |= SpentShellBit;
    if (explosive && explosive->Prepared) flags |= PreparedBit;
    out.U16(static_cast<std::uint16_t>(item.Type().Index));
    out.U8(flags);
    out.U8(CellByte(cellX));
    out.U8(CellByte(cellY));
    PackKindData(out, item);
    if (const ItemContainer* contents = item.Contents()) {
        for (const Pocket& pocket : contents->Pockets()) {
            std::size_t count = std::min<std::size_t>(pocket.Items().size(), 255);
            out.U8(static_cast<std::uint8_t>(count));
            for (std::size_t i = 0; i < count; ++i) {
                const PlacedItem& placed = pocket.Items()[i];
                PackItem(out, *placed.Held, placed.X, placed.Y);
            }
        }
    }
    out.U8(explosive ? 1 : 0);
    if (!explosive) return;
    out.U8(explosive->Armed ? 1 : 0);
    bool target = explosive->GroundObjectId != -1;
    out.U8(target ? 1 : 0);
    if (target) out.I32(explosive->GroundObjectId);
}

PlacedItem UnpackItem(ByteReader& in, const ItemTypeLookup& types) {
    ItemUnpacker unpacker(in, types);
    PlacedItem placed = unpacker.Read(0);
    if (!in.Ok()) placed.Held.reset();
    return placed;
}

const ItemTypeLookup& GameItemTypes() {
    // Without the game's item list (a reader of messages alone) no type is known.
    static const ItemTypeLookup types = [](int index) -> const ItemType* {
        const ItemDatabase* database = Installed<ItemDatabase>::Find();
        return database ? database->At(index) : nullptr;
    };
    return types;
}

PlacedItem UnpackItem(ByteReader& in) { return UnpackItem(in, GameItemTypes()); }

}  // namespace w9
