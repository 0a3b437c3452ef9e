// Items and the moves of clips, rounds and attachments between them.
#include "items/item.h"

#include <algorithm>
#include <utility>

#include "items/container.h"
#include "items/pocket_layouts.h"

namespace w9 {

float ArmourWearMultiplier(ArmourMaterial material) {
    switch (material) {
        case ArmourMaterial::Steel: return 0.2f;
        case ArmourMaterial::Titanium: return 0.05f;
        case ArmourMaterial::Kevlar: return 0.65f;
        case ArmourMaterial::Ceramics:
        case ArmourMaterial::Glass: break;
    }
    return 1.0f;
}

Item::Item(const ItemType& type) : m_Type(&type) {
    Durability = type.Resource;
    Cleanliness = type.DirtResource;
    Round = {type.Ammo.DamageFactor, type.Ammo.ShockFactor, type.Ammo.PiercingFactor};
    m_ZoneConditions.assign(type.Zones.size(), 1.0f);
    m_Plates.resize(type.Kind == ItemKind::BodyArmour ? MaxArmourZones : type.Zones.size());
    if (type.Grenade.Present || type.Firing.Class == WeaponClass::Launcher)
        Explosive = ItemExplosiveState{};
    if (type.ContainerLayout != 0)
        if (const PocketLayout* layout = GamePocketLayouts().Find(type.ContainerLayout))
            SetContents(std::make_unique<ItemContainer>(MakeContainer(*layout)),
                        type.ContainerLayout);
}

Item::~Item() = default;

void Item::SetContents(std::unique_ptr<ItemContainer> contents, int layout) {
    m_Contents = std::move(contents);
    m_ContentsLayout = m_Contents ? layout : 0;
}

bool IsItemFlagged(const Item& item, int kind) {
    return kind == 1 && item.Explosive && item.Explosive->Armed &&
           item.Explosive->GroundObjectId != -1;
}

bool IsRocket(const ItemType& ammo) {
    return ammo.Grenade.Present && ammo.Grenade.Type == ExplosiveType::Rpg;
}

float Item::ZoneCondition(int zone) const {
    if (zone < 0 || zone >= static_cast<int>(m_ZoneConditions.size())) return 0;
    return m_ZoneConditions[static_cast<std::size_t>(zone)];
}

void Item::SetZoneCondition(int zone, float condition) {
    if (zone < 0 || zone >= static_cast<int>(m_ZoneConditions.size())) return;
    m_ZoneConditions[static_cast<std::size_t>(zone)] = std::clamp(condition, 0.0f, 1.0f);
}

Item* Item::Plate(int zone) const {
    if (zone < 0 || zone >= static_cast<int>(m_Plates.size())) return nullptr;
    return m_Plates[static_cast<std::size_t>(zone)].get();
}

bool Item::FitPlate(int zone, std::unique_ptr<Item>& plate) {
    if (!plate || zone < 0 || zone >= static_cast<int>(m_Plates.size())) return false;
    auto& slot = m_Plates[static_cast<std::size_t>(zone)];
    if (slot) return false;
    slot = std::move(plate);
    return true;
}

std::unique_ptr<Item> Item::SwapPlate(int zone, std::unique_ptr<Item> plate) {
    if (zone < 0 || zone >= static_cast<int>(m_Plates.size())) return plate;
    std::swap(m_Plates[static_cast<std::size_t>(zone)], plate);
    return plate;
}

std::unique_ptr<Item> Item::Clone(bool withContents) const {
    auto copy = std::make_unique<Item>(*m_Type);
    copy->Durability = Durability;
    copy->Cleanliness = Cleanliness;
    copy->Id = Id;
    copy->Round = Round;
    copy->m_ZoneConditions = m_ZoneConditions;
    copy->Heat = Heat;
    copy->Jammed = Jammed;
    copy->Explosive = Explosive;
    copy->CardCounts = CardCounts;
    copy->CardsCombined = CardsCombined;
    copy->m_LightOn = m_LightOn;
    copy->m_LaserOn = m_LaserOn;
    if (!withContents) return copy;
    for (std::size_t i = 0; i < m_Plates.size(); ++i)
        if (m_Plates[i]) copy->m_Plates[i] = m_Plates[i]->Clone(true);
    copy->m_BoxRounds = m_BoxRounds;
    copy->m_Stacks = m_Stacks;
    if (m_Clip) copy->m_Clip = m_Clip->Clone(true);
    for (const auto& attachment : m_Attachments)
        copy->m_Attachments.push_back(attachment->Clone(true));
    if (m_Contents) copy->SetContents(m_Contents->Clone(), m_ContentsLayout);
    return copy;
}

int Item::GetWeight() const {
    int grams = m_Type->Weight;
    if (m_Clip) grams += m_Clip->GetWeight();
    for (const auto& attachment : m_Attachments) grams += attachment->GetWeight();
    for (const auto& plate : m_Plates)
        if (plate) grams += plate->GetWeight();
    if (m_Contents) grams += m_Contents->GetWeight();
    for (const RoundStack& stack : m_Stacks)
        // The type's weight is that of a full box.
        if (stack.Ammo)
            grams += stack.Ammo->Weight * stack.Count / std::max(stack.Ammo->Capacity, 1);
    return grams;
}

float Item::GetCondition() const {
    if (!m_ZoneConditions.empty()) {
        float sum = 0;
        for (float condition : m_ZoneConditions) sum += condition;
        return sum / static_cast<float>(m_ZoneConditions.size());
    }
    if (m_Type->Resource <= 0) return 1;
    return std::clamp(Durability / m_Type->Resource, 0.0f, 1.0f);
}

void Item::Wear(float amount, bool cleanliness) {
    if (cleanliness) {
        if (m_Type->DirtResource > 0) Cleanliness = std::max(0.0f, Cleanliness - amount);
    } else if (m_Type->Resource > 0) {
        Durability = std::max(0.0f, Durability - amount);
    }
}

int Item::GetRounds() const {
    if (Kind() == ItemKind::Ammunition) return m_BoxRounds;
    if (m_Clip) return m_Clip->GetRounds();
    int rounds = 0;
    for (const RoundStack& stack : m_Stacks) rounds += stack.Count;
    return rounds;
}

int Item::GetRoundCapacity() const {
    if (m_Clip) return m_Clip->GetRoundCapacity();
    return m_Type->Capacity;
}

bool Item::UseRound() {
    if (Kind() == ItemKind::Ammunition) {
        if (m_BoxRounds <= 0) return false;
        --m_BoxRounds;
        return true;
    }
    if (m_Clip) return m_Clip->UseRound();
    if (m_Stacks.empty()) return false;
    if (--m_Stacks.front().Count <= 0) m_Stacks.erase(m_Stacks.begin());
    return true;
}

const ItemType* Item::GetAmmoType() const {
    if (m_Clip) return m_Clip->GetAmmoType();
    if (Kind() == ItemKind::Ammunition) return m_BoxRounds > 0 ? m_Type : nullptr;
    for (const RoundStack& stack : m_Stacks)
        if (stack.Count > 0) return stack.Ammo;
    return nullptr;
}

const Item* Item::FindAttachment(AttachmentKind kind) const {
    for (const auto& attachment : m_Attachments)
        if (attachment->Type().AttachmentKindOf == kind) return attachment.get();
    return nullptr;
}

Item* Item::FindAttachment(AttachmentKind kind) {
    return const_cast<Item*>(std::as_const(*this).FindAttachment(kind));
}

void Item::Restore() {
    Durability = m_Type->Resource;
    Cleanliness = m_Type->DirtResource;
    std::fill(m_ZoneConditions.begin(), m_ZoneConditions.end(), 1.0f);
    Jammed = false;
}

bool Item::IsShopRepairable(bool simpleRepair) const {
    constexpr float WeaponFloor = 0.25f, ArmourFloor = 0.8f;
    switch (Kind()) {
        case ItemKind::Weapon: return GetCondition() > WeaponFloor;
        case ItemKind::BodyArmour:
        case ItemKind::HeadArmour:
        case ItemKind::Attachment: return simpleRepair || GetCondition() > ArmourFloor;
        // A pack is mended at any wear.
        case ItemKind::Other: return m_Contents != nullptr;
        default: return false;
    }
}

namespace {

// A value kept in proportion when its full measure changes; full when there was none.
float Rescaled(float value, float from, float to) { return from > 0 ? value * to / from : to; }

}  // namespace

std::vector<std::unique_ptr<Item>> Item::BecomeType(const ItemType& type) {
    std::vector<std::unique_ptr<Item>> left;
    Durability = Rescaled(Durability, m_Type->Resource, type.Resource);
    Cleanliness = Rescaled(Cleanliness, m_Type->DirtResource, type.DirtResource);
    if (m_Type->Firing.HeatCapacity > 0)
        Heat = Heat * type.Firing.HeatCapacity / m_Type->Firing.HeatCapacity;
    m_Type = &type;
    m_ZoneConditions.resize(type.Zones.size(), 1.0f);
    std::size_t plates = type.Kind == ItemKind::BodyArmour ? MaxArmourZones : type.Zones.size();
    for (std::size_t i = plates; i < m_Plates.size(); ++i)
        if (m_Plates[i]) left.push_back(std::move(m_Plates[i]));
    m_Plates.resize(plates);
    if (m_Clip && !ClipFitsWeapon(type, m_Clip->Type())) left.push_back(std::move(m_Clip));
    for (auto it = m_Attachments.begin(); it != m_Attachments.end();) {
        const auto& slots = type.Attachments;
        if (std::find(slots.begin(), slots.end(), (*it)->Type().AttachmentKindOf) != slots.end()) {
            ++it;
            continue;
        }
        left.push_back(std::move(*it));
        it = m_Attachments.erase(it);
    }
    return left;
}

void Item::SetRounds(int count, const ItemType* ammo) {
    count = std::clamp(count, 0, std::max(m_Type->Capacity, 0));
    if (Kind() == ItemKind::Ammunition) {
        m_BoxRounds = count;
        return;
    }
    m_Stacks.clear();
    while (ammo && count > 0) {
        int n = std::min(count, MaxStackRounds);
        m_Stacks.push_back({ammo, n});
        count -= n;
    }
}

void Item::SetStacks(std::vector<RoundStack> stacks) {
    m_Stacks.clear();
    int room = std::max(m_Type->Capacity, 0);
    for (RoundStack& stack : stacks) {
        int n = std::min({stack.Count, room, MaxStackRounds});
        if (!stack.Ammo || n <= 0) continue;
        m_Stacks.push_back({stack.Ammo, n});
        room -= n;
    }
}

bool IsDoubleClip(const ItemType& clip) {
    return clip.Kind == ItemKind::Clip && (clip.ForceDouble || !clip.PartnerClip.empty());
}

bool ClipFitsWeapon(const ItemType& weapon, const ItemType& clip) {
    if (weapon.Kind != ItemKind::Weapon || clip.Kind != ItemKind::Clip) return false;
    if (weapon.Clips.empty()) return !weapon.Calibre.empty() && weapon.Calibre == clip.Calibre;
    return std::find(weapon.Clips.begin(), weapon.Clips.end(), clip.Name) != weapon.Clips.end();
}

bool AmmoFitsClip(const ItemType& clip, const ItemType& ammo) {
    return clip.Kind == ItemKind::Clip && ammo.Kind == ItemKind::Ammunition &&
           !clip.Calibre.empty() && clip.Calibre == ammo.Calibre;
}

bool LoadClipIntoWeapon(Item& weapon, std::unique_ptr<Item>& clip) {
    if (!clip || !ClipFitsWeapon(weapon.Type(), clip->Type())) return false;
    std::swap(weapon.m_Clip, clip);
    return true;
}

std::unique_ptr<Item> UnloadWeapon(Item& weapon) { return std::move(weapon.m_Clip); }

int RefillFromAmmoBox(Item& clip, Item& box) {
    if (box.Kind() != ItemKind::Ammunition || !AmmoFitsClip(clip.Type(), box.Type())) return 0;
    int moved = std::min(box.m_BoxRounds, clip.Type().Capacity - clip.GetRounds());
    if (moved <= 0) return 0;
    box.m_BoxRounds -= moved;
    int left = moved;
    while (left > 0) {
        if (clip.m_Stacks.empty() || clip.m_Stacks.front().Ammo != &box.Type() ||
            clip.m_Stacks.front().Count >= MaxStackRounds)
            clip.m_Stacks.insert(clip.m_Stacks.begin(), RoundStack{&box.Type(), 0});
        RoundStack& top = clip.m_Stacks.front();
        int n = std::min(left, MaxStackRounds - top.Count);
        top.Count += n;
        left -= n;
    }
    return moved;
}

int UnloadClip(Item& clip, Item& box) {
    if (box.Kind() != ItemKind::Ammunition) return 0;
    int moved = 0;
    while (!clip.m_Stacks.empty() && clip.m_Stacks.front().Ammo == &box.Type()) {
        RoundStack& top = clip.m_Stacks.front();
        int n = std::min(top.Count, box.Type().Capacity - box.m_BoxRounds);
        if (n <= 0) break;
        top.Count -= n;
        box.m_BoxRounds += n;
        moved += n;
        if (top.Count > 0) break;
        clip.m_Stacks.erase(clip.m_Stacks.begin());
    }
    return moved;
}

bool AttachItem(Item& weapon, std::unique_ptr<Item>& attachment) {
    if (!attachment || attachment->Kind() != ItemKind::Attachment ||
        weapon.Kind() != ItemKind::Weapon)
        return false;
    const AttachmentKind kind = attachment->Type().AttachmentKindOf;
    const auto& slots = weapon.Type().Attachments;
    if (std::find(slots.begin(), slots.end(), kind) == slots.end()) return false;
    if (weapon.FindAttachment(kind)) return false;
    weapon.m_Attachments.push_back(std::move(attachment));
    return true;
}

std::unique_ptr<Item> DetachItem(Item& weapon, AttachmentKind kind) {
    auto& list = weapon.m_Attachments;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->Type().AttachmentKindOf != kind) continue;
        std::unique_ptr<Item> taken = std::move(*it);
        list.erase(it);
        return taken;
    }
    return nullptr;
}

std::unique_ptr<Item> ChangeClipForm(Item& clip, const ItemType& form) {
    if (clip.Kind() != ItemKind::Clip || form.Kind != ItemKind::Clip ||
        clip.Type().Calibre != form.Calibre)
        return nullptr;
    // Rounds that neither clip could hold would be lost: such a change is refused.
    if (clip.GetRounds() > 2 * form.Capacity) return nullptr;
    auto rest = std::make_unique<Item>(form);
    int room = form.Capacity;
    for (auto it = clip.m_Stacks.begin(); it != clip.m_Stacks.end(); ++it) {
        if (it->Count <= room) {
            room -= it->Count;
            continue;
        }
        // The stack that crosses the capacity is split; what lies below goes with it.
        RoundStack over{it->Ammo, it->Count - room};
        it->Count = room;
        rest->m_Stacks.push_back(over);
        rest->m_Stacks.insert(rest->m_Stacks.end(), it + 1, clip.m_Stacks.end());
        clip.m_Stacks.erase(it->Count > 0 ? it + 1 : it, clip.m_Stacks.end());
        break;
    }
    clip.BecomeType(form);
    return rest;
}

bool CanCombineItems(const Item& target, const Item& source) {
    switch (source.Kind()) {
        case ItemKind::Clip: return ClipFitsWeapon(target.Type(), source.Type());
        case ItemKind::Ammunition:
            return AmmoFitsClip(target.Type(), source.Type()) && source.GetRounds() > 0 &&
                   target.GetRounds() < target.Type().Capacity;
        case ItemKind::Attachment: {
            if (target.Kind() != ItemKind::Weapon) return false;
            const auto& slots = target.Type().Attachments;
            const AttachmentKind kind = source.Type().AttachmentKindOf;
            return std::find(slots.begin(), slots.end(), kind) != slots.end() &&
                   !target.FindAttachment(kind);
        }
        default: return false;
    }
}

bool CombineItems(Item& target, std::unique_ptr<Item>& source) {
    if (!source || !CanCombineItems(target, *source)) return false;
    switch (source->Kind()) {
        case ItemKind::Clip: return LoadClipIntoWeapon(target, source);
        case ItemKind::Ammunition: return RefillFromAmmoBox(target, *source) > 0;
        case ItemKind::Attachment: return AttachItem(target, source);
        default: return false;
    }
}

}  // namespace w9
