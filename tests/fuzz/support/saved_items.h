// A few item types of every kind that a saved item can hold, and an inventory filled with them,
// for the records that saves keep of items.
#pragma once

#include <memory>
#include <string_view>

#include "items/item.h"
#include "items/item_record.h"

namespace w9::fuzz {

struct SavedItemTypes {
    SavedItemTypes() {
        Rifle.Attachments = {AttachmentKind::Scope, AttachmentKind::Light};
        Vest.Zones.resize(2);
        Grenade.Grenade.Present = true;
    }
    SavedItemTypes(const SavedItemTypes&) = delete;
    SavedItemTypes& operator=(const SavedItemTypes&) = delete;

    ItemTypeByName Lookup() const {
        return [this](std::string_view name) -> const ItemType* {
            for (const ItemType* type :
                 {&Rifle, &Clip, &Ball, &Tracer, &Scope, &Torch, &Vest, &Plate, &Kit, &Grenade})
                if (type->Name == name) return type;
            return nullptr;
        };
    }

    // A bag of 8 x 4 cells with a loaded rifle, a box of rounds, a kit and an armed grenade, and
    // a single pocket with a plated vest.
    ItemContainer Inventory() const {
        ItemContainer container;
        container.AddPocket({.Kind = PocketKind::Bag, .Width = 8, .Height = 4});
        container.AddPocket({.Kind = PocketKind::Vest, .Single = true});
        Pocket& bag = container.Pockets()[0];
        auto rifle = std::make_unique<Item>(Rifle);
        rifle->Durability = 612.5f;
        rifle->Jammed = true;
        auto clip = std::make_unique<Item>(Clip);
        clip->SetStacks({{&Tracer, 5}, {&Ball, 20}});
        LoadClipIntoWeapon(*rifle, clip);
        auto torch = std::make_unique<Item>(Torch);
        AttachItem(*rifle, torch);
        bag.Put(rifle, 0, 0);
        auto box = std::make_unique<Item>(Ball);
        box->SetRounds(77);
        bag.Put(box, 4, 0);
        auto kit = std::make_unique<Item>(Kit);
        kit->UseCount = 3;
        kit->CardCounts = {1, 2, 3};
        bag.Put(kit, 5, 0);
        auto grenade = std::make_unique<Item>(Grenade);
        grenade->Explosive->Armed = true;
        grenade->Explosive->LandingPoint = {1.5f, 0, -2};
        bag.Put(grenade, 0, 3);
        auto armour = std::make_unique<Item>(Vest);
        armour->SetZoneCondition(1, 0.5f);
        auto plate = std::make_unique<Item>(Plate);
        armour->FitPlate(1, plate);
        container.Pockets()[1].Put(armour, 0, 0);
        return container;
    }

    ItemType Rifle{.Name = "Rifle",
                   .Kind = ItemKind::Weapon,
                   .CellsWide = 4,
                   .CellsHigh = 2,
                   .Calibre = "7.62",
                   .Resource = 1000};
    ItemType Clip{.Name = "Clip", .Kind = ItemKind::Clip, .Calibre = "7.62", .Capacity = 30};
    ItemType Ball{.Name = "Ball", .Kind = ItemKind::Ammunition, .Calibre = "7.62", .Capacity = 100};
    ItemType Tracer{.Name = "Tracer", .Kind = ItemKind::Ammunition, .Calibre = "7.62"};
    ItemType Scope{
        .Name = "Scope", .Kind = ItemKind::Attachment, .AttachmentKindOf = AttachmentKind::Scope};
    ItemType Torch{
        .Name = "Torch", .Kind = ItemKind::Attachment, .AttachmentKindOf = AttachmentKind::Light};
    ItemType Vest{.Name = "Vest", .Kind = ItemKind::BodyArmour, .CellsWide = 3, .CellsHigh = 3};
    ItemType Plate{.Name = "Plate", .Kind = ItemKind::SlotArmour};
    ItemType Kit{.Name = "Kit", .Kind = ItemKind::Other};
    ItemType Grenade{.Name = "Grenade", .Kind = ItemKind::Weapon};
};

}  // namespace w9::fuzz
