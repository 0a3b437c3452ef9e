// Reading the item files into the item database.
#include "items/item_database.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

#include "core/base/log.h"
#include "items/economy.h"

namespace w9 {

namespace {

constexpr std::string_view EndWord = "END";

bool ValidKind(int kind) {
    return (kind >= static_cast<int>(ItemKind::Weapon) &&
            kind <= static_cast<int>(ItemKind::Other)) ||
           kind == static_cast<int>(ItemKind::Key);
}

bool AttachmentKindFromWord(const std::string& word, AttachmentKind& kind) {
    static constexpr std::array<std::string_view, 8> Names = {
        "Scope", "Laser", "Light", "Bipod", "Silencer", "ILauncher", "Stock", "Bayonet"};
    for (std::size_t i = 0; i < Names.size(); ++i)
        if (word == Names[i]) {
            kind = static_cast<AttachmentKind>(i);
            return true;
        }
    return false;
}

template <std::size_t N>
bool IndexOfWord(const std::string& word, const std::array<std::string_view, N>& names,
                 int& index) {
    for (std::size_t i = 0; i < N; ++i)
        if (word == names[i]) {
            index = static_cast<int>(i);
            return true;
        }
    return false;
}

// "Zone <side> <material> wear penetration stopping bluntHealth bluntStamina".
bool ReadArmourZone(TextReader& reader, ItemType& type) {
    static constexpr std::array<std::string_view, 5> Sides = {"Full", "Front", "Back", "Left",
                                                              "Right"};
    static constexpr std::array<std::string_view, 5> Materials = {"Steel", "Titanium", "Kevlar",
                                                                  "Ceramics", "Glass"};
    ArmourZone zone;
    int side = 0;
    int material = 0;
    if (!IndexOfWord(reader.ReadWord(), Sides, side)) return false;
    if (!IndexOfWord(reader.ReadWord(), Materials, material)) return false;
    zone.Side = static_cast<ArmourSide>(side);
    zone.Material = static_cast<ArmourMaterial>(material);
    zone.Wear = reader.GetFloat();
    zone.Penetration = reader.GetFloat();
    zone.Stopping = reader.GetFloat();
    zone.BluntHealth = reader.GetFloat();
    zone.BluntStamina = reader.GetFloat();
    if (type.Zones.size() >= MaxArmourZones || zone.Penetration < zone.Stopping) return false;
    type.Zones.push_back(zone);
    return true;
}

// The keys of the firing values (FiringData).
bool IsFiringKey(const std::string& key) {
    static constexpr std::array<std::string_view, 29> Keys = {
        "Class",          "Single",       "Burst",          "CutOff",        "FireTime",
        "BurstHitStart",  "HeatCapacity", "MisfireProb",    "SpeedModifier", "EffectiveRange",
        "RangeCurvature", "MaxRange",     "ShotHeat",       "Range",         "Spread",
        "Type",           "BlocksAiming", "IsLauncher",     "ReloadSound",   "ReLockSound",
        "MuzzleFlash",    "Casing",       "SingleFireTime", "BurstFireTime", "PrepareTime",
        "Balance",        "FieldOfView",  "SightRange",     "SightLight"};
    return std::find(Keys.begin(), Keys.end(), key) != Keys.end();
}

bool IsGrenadeKey(const std::string& key) {
    static constexpr std::array<std::string_view, 8> Keys = {
        "Fuse",      "Delay",         "Radius",     "WaveForce",
        "Fragments", "FragmentForce", "BlastSound", "Smoke"};
    return std::find(Keys.begin(), Keys.end(), key) != Keys.end();
}

// "Explosive <type>" opens the record; its keys follow.
bool ReadGrenadeKey(TextReader& reader, const std::string& key, GrenadeData& grenade) {
    static constexpr std::array<std::string_view, 9> Types = {
        "HStdDefense", "HStdOffensive", "HSmoke",  "HFlash", "LVHighExplosive",
        "LVAirBurst",  "LVFlare",       "LVSmoke", "RPG"};
    auto number = [&](float& value, float low, float high) {
        value = reader.GetFloat();
        return value >= low && value <= high;
    };
    if (key == "Explosive") {
        int type = 0;
        if (!IndexOfWord(reader.ReadWord(), Types, type)) return false;
        grenade.Present = true;
        grenade.Type = static_cast<ExplosiveType>(type);
        return true;
    }
    if (key == "Fuse")
        return number(grenade.FuseMin, 0, 60) && number(grenade.FuseMax, grenade.FuseMin, 60);
    if (key == "Delay")
        return number(grenade.DelayMin, -1, 60) &&
               number(grenade.DelayMax, std::max(grenade.DelayMin, 0.0f), 60);
    if (key == "Radius") return number(grenade.Radius, 0, 100);
    if (key == "WaveForce") return number(grenade.WaveForce, 0, 100000);
    if (key == "FragmentForce") return number(grenade.FragmentForce, 0, 100);
    if (key == "Smoke") return number(grenade.Smoke, 0, 3600);
    if (key == "Fragments") {
        grenade.Fragments = reader.GetInt();
        return grenade.Fragments >= 0 && grenade.Fragments <= 255;
    }
    grenade.Sound = reader.ReadDelimited('"');
    return true;
}

// The keys of a mine record.
bool ReadMineKey(TextReader& reader, const std::string& key, MineData& mine, bool& known) {
    static constexpr std::array<std::string_view, 4> Types = {"Land", "RemoteActing", "String",
                                                              "Controlled"};
    known = true;
    auto number = [&](float& value, float low, float high) {
        value = reader.GetFloat();
        return value >= low && value <= high;
    };
    if (key == "Type") {
        int type = 0;
        if (!IndexOfWord(reader.ReadWord(), Types, type)) return false;
        mine.Type = static_cast<MineType>(type);
        return true;
    }
    if (key == "Hidden") return mine.Hidden = reader.GetInt() != 0, true;
    if (key == "ActivationTime") return number(mine.ActivationTime, 0, 3600);
    if (key == "ArmRadius") return number(mine.ArmRadius, 0, 100);
    if (key == "ExplWaveDist") return number(mine.ExplWaveDist, 0, 100);
    if (key == "ExplForce") return number(mine.ExplForce, 0, 100000);
    if (key == "ShiversDist") return number(mine.ShiversDist, 0, 1000);
    if (key == "BurstAngle") return number(mine.BurstAngle, 0, 360);
    if (key == "MaxStringLength") return number(mine.MaxStringLength, 0, 1000);
    if (key == "ShiversCount") {
        mine.ShiversCount = reader.GetInt();
        return mine.ShiversCount >= 0 && mine.ShiversCount <= 255;
    }
    std::string* text = key == "ActionSound"     ? &mine.ActionSound
                        : key == "LayingSound"   ? &mine.LayingSound
                        : key == "ClearingSound" ? &mine.ClearingSound
                                                 : nullptr;
    if (!text) return known = false;
    *text = reader.ReadDelimited('"');
    return true;
}

bool NumberWord(const std::string& word) {
    if (word.empty()) return false;
    std::size_t i = word[0] == '-' ? 1 : 0;
    bool digit = false;
    for (; i < word.size(); ++i) {
        if (word[i] >= '0' && word[i] <= '9')
            digit = true;
        else if (word[i] != '.')
            return false;
    }
    return digit;
}

}  // namespace

void ItemDatabase::Report(const TextReader& reader, std::string_view entry, std::string_view what) {
    FileError error =
        reader.ErrorHere(std::string(what) + " in entry \"" + std::string(entry) + "\"");
    LogMessage(LogLevel::Important, "{}", error.Text());
    m_Errors.push_back(std::move(error));
}

void ItemDatabase::LoadList(TextReader& reader) {
    reader.DefineItemClassNames();
    while (reader.HasMoreData()) {
        std::string name = reader.ReadDelimited('"');
        if (name.empty()) break;
        std::string kindWord = reader.ReadWord();
        const NamedConstant* kind = reader.FindConstant(kindWord);
        std::string numbers[4];
        for (std::string& word : numbers) word = reader.ReadWord();
        bool numeric = true;
        for (const std::string& word : numbers) numeric = numeric && NumberWord(word);
        if (!kind || !std::holds_alternative<int>(*kind) || !ValidKind(std::get<int>(*kind))) {
            Report(reader, name, "unknown item kind \"" + kindWord + "\"");
            continue;
        }
        if (!numeric) {
            Report(reader, name, "weight, cells and price must be numbers");
            continue;
        }
        auto type = std::make_unique<ItemType>();
        type->Name = name;
        type->Kind = static_cast<ItemKind>(std::get<int>(*kind));
        type->Weight = std::atoi(numbers[0].c_str());
        type->CellsWide = std::atoi(numbers[1].c_str());
        type->CellsHigh = std::atoi(numbers[2].c_str());
        type->Price = std::atoi(numbers[3].c_str());
        if (type->Weight < 0 || type->CellsWide < 1 || type->CellsWide > 16 ||
            type->CellsHigh < 1 || type->CellsHigh > 16 || type->Price < 0) {
            Report(reader, name, "weight, cells or price out of range");
            continue;
        }
        if (Find(name)) {
            Report(reader, name, "item type named twice");
            continue;
        }
        if (Count() >= MaxItemTypes) {
            Report(reader, name, "more than 2048 item types");
            break;
        }
        type->Index = Count();
        m_Types.push_back(std::move(type));
    }
}

bool ItemDatabase::ReadKey(TextReader& reader, const std::string& key, ItemType& type) {
    if (type.Kind == ItemKind::Mine) {
        bool known = false;
        bool good = ReadMineKey(reader, key, type.Mine, known);
        if (known) return good;
    }
    if (key == "Calibre") {
        type.Calibre = reader.ReadDelimited('"');
    } else if (key == "Capacity") {
        type.Capacity = reader.GetInt();
        return type.Capacity >= 0 && type.Capacity <= MaxStackRounds * 16;
    } else if (key == "Clip") {
        type.Clips.push_back(reader.ReadDelimited('"'));
    } else if (key == "Chain") {
        type.ChainModel = reader.ReadDelimited('"');
    } else if (key == "Addon" || key == "AddonKind") {
        AttachmentKind kind{};
        if (!AttachmentKindFromWord(reader.ReadWord(), kind)) return false;
        if (key == "Addon")
            type.Attachments.push_back(kind);
        else
            type.AttachmentKindOf = kind;
    } else if (key == "Resource") {
        type.Resource = reader.GetFloat();
    } else if (key == "DirtResource") {
        type.DirtResource = reader.GetFloat();
    } else if (key == "Category") {
        type.Category = reader.GetInt();
    } else if (key == "Silencing") {
        type.Silencing = reader.GetFloat();
    } else if (key == "Report") {
        type.Report = reader.ReadDelimited('"');
    } else if (key == "ModelName") {
        type.ModelName = reader.ReadDelimited('"');
    } else if (key == "HandType" || key == "AltHandType") {
        int hand = reader.GetInt();
        if (hand < 0 || hand > int(NoHandType)) return false;
        (key == "HandType" ? type.HandType : type.AltHandType) = HandsClass(hand);
    } else if (key == "Slots") {
        for (int& capacity : type.SlotCapacity) {
            capacity = reader.GetInt();
            if (capacity < 0 || capacity > MaxStackRounds) return false;
        }
    } else if (key == "TechLevel") {
        type.TechLevel = reader.GetInt();
        return type.TechLevel >= 0 && type.TechLevel <= 100;
    } else if (key == "FirstForm" || key == "SecondForm" || key == "OtherForm") {
        (key == "FirstForm"    ? type.FirstForm
         : key == "SecondForm" ? type.SecondForm
                               : type.OtherForm) = reader.ReadDelimited('"');
    } else if (key == "PartnerClip") {
        type.PartnerClip = reader.ReadDelimited('"');
    } else if (key == "ForceDouble") {
        type.ForceDouble = reader.GetInt() != 0;
    } else if (key == "Distance") {
        type.Reach = reader.GetFloat();
        return type.Reach >= 0 && type.Reach <= 1000;
    } else if (key == "Visible") {
        type.BeamVisible = reader.GetInt() != 0;
    } else if (key == "Converts") {
        std::string from = reader.ReadDelimited('"');
        std::string into = reader.ReadDelimited('"');
        if (from.empty() || into.empty()) return false;
        type.Conversions.emplace_back(std::move(from), std::move(into));
    } else if (key == "Container") {
        // The layout of "Pockets.ini" that the pockets of what the item holds follow.
        const NamedConstant* slot = reader.FindConstant(reader.ReadWord());
        if (!slot || !std::holds_alternative<int>(*slot) || std::get<int>(*slot) <= 1) return false;
        type.ContainerLayout = std::get<int>(*slot);
    } else if (key == "Subtype") {
        type.Subtype = reader.GetInt();
    } else if (key == "CardClass") {
        type.CardClass = reader.GetInt();
    } else if (key == "Icon") {
        type.Icon = reader.ReadDelimited('"');
    } else if (key == "Description") {
        // One quoted text; '^' parts its lines.
        std::string text = reader.ReadDelimited('"');
        type.Description.clear();
        for (std::size_t start = 0;;) {
            std::size_t end = text.find('^', start);
            type.Description.push_back(text.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    } else if (key == "Zone") {
        return ReadArmourZone(reader, type);
    } else if (key == "Medikit") {
        type.Medicine.Medikit = reader.GetInt() != 0;
    } else if (key == "Heal" || key == "EnergyFraction" || key == "EffectTime") {
        float value = reader.GetFloat();
        if (!(value >= 0 && value <= 1000)) return false;
        (key == "Heal"             ? type.Medicine.Heal
         : key == "EnergyFraction" ? type.Medicine.EnergyFraction
                                   : type.Medicine.EffectTime) = value;
    } else if (key == "StopsBleeding") {
        type.Medicine.StopsBleeding = reader.GetInt() != 0;
    } else if (key == "Explosive" || (type.Grenade.Present && IsGrenadeKey(key))) {
        return ReadGrenadeKey(reader, key, type.Grenade);
    } else if (IsFiringKey(key)) {
        return ReadFiringKey(reader, key, type.Firing);
    } else {
        return ReadAmmoKey(reader, key, type.Ammo);
    }
    return true;
}

bool ItemDatabase::ReadAmmoKey(TextReader& reader, const std::string& key, AmmoData& ammo) {
    if (key == "Speed") {
        ammo.MuzzleSpeed = reader.GetFloat();
        return ammo.MuzzleSpeed > 0;
    } else if (key == "SpeedLoss") {
        ammo.SpeedLoss = reader.GetFloat();
    } else if (key == "Mass") {
        ammo.Mass = reader.GetFloat();
    } else if (key == "Model") {
        ammo.Model = reader.ReadDelimited('"');
    } else if (key == "Deformation") {
        ammo.Deformation = reader.GetFloat();
    } else if (key == "Ricochet") {
        ammo.RicochetChance = reader.GetFloat();
    } else if (key == "KnockBack") {
        ammo.KnockBack = reader.GetInt();
    } else if (key == "Pellets") {
        ammo.Pellets = reader.GetInt();
        return ammo.Pellets >= 1 && ammo.Pellets <= 255;
    } else if (key == "Damage") {
        ammo.DamageFactor = reader.GetFloat();
    } else if (key == "Shock") {
        ammo.ShockFactor = reader.GetFloat();
    } else if (key == "Piercing") {
        ammo.PiercingFactor = reader.GetFloat();
    } else if (key == "SilencedReport") {
        ammo.SilencedReport = reader.ReadDelimited('"');
    } else {
        return false;
    }
    return true;
}

bool ItemDatabase::ReadFiringKey(TextReader& reader, const std::string& key, FiringData& firing) {
    auto number = [&](float& value, float low, float high) {
        value = reader.GetFloat();
        return value >= low && value <= high;
    };
    auto whole = [&](int& value, int low, int high) {
        value = reader.GetInt();
        return value >= low && value <= high;
    };
    if (key == "Class") {
        int weaponClass = 0;
        bool known = whole(weaponClass, int(WeaponClass::Pistol), int(WeaponClass::Other));
        firing.Class = WeaponClass(weaponClass);
        return known;
    }
    if (key == "Single") return firing.Single = reader.GetInt() != 0, true;
    if (key == "Burst") return firing.Burst = reader.GetInt() != 0, true;
    if (key == "CutOff") return whole(firing.CutOff, 0, MaxStackRounds);
    if (key == "FireTime") return number(firing.FireTime, 0.001f, 10);
    if (key == "SingleFireTime") return number(firing.SingleFireTime, 0.001f, 10);
    if (key == "BurstFireTime") return number(firing.BurstFireTime, 0.001f, 10);
    if (key == "PrepareTime") return number(firing.PrepareTime, 0, 10);
    if (key == "Balance") return number(firing.Balance, 0, 1);
    if (key == "BurstHitStart") return whole(firing.BurstHitStart, 1, MaxStackRounds);
    if (key == "HeatCapacity") return number(firing.HeatCapacity, 0, 1000000);
    if (key == "MisfireProb") return number(firing.MisfireProb, 0, 1);
    if (key == "SpeedModifier") return number(firing.SpeedModifier, 0.01f, 10);
    if (key == "EffectiveRange") return number(firing.EffectiveRange, 0, 100000);
    if (key == "RangeCurvature") return number(firing.RangeCurvature, 0, 100);
    if (key == "MaxRange") return number(firing.MaxRange, 0, 100000);
    if (key == "ShotHeat") return number(firing.ShotHeat, 0, 1000);
    if (key == "Range") return whole(firing.Range, 1, 100000);
    if (key == "Spread") {
        // The pellets' spread across and up, in degrees.
        bool good = number(firing.SpreadAcross, 0, 45) && number(firing.SpreadUp, 0, 45);
        firing.SpreadAcross *= 0.017453292f;
        firing.SpreadUp *= 0.017453292f;
        return good;
    }
    if (key == "Type") return whole(firing.ScopeType, 0, 2);
    if (key == "FieldOfView") return number(firing.FieldOfView, 0.1f, 180);
    if (key == "SightRange") return number(firing.SightRange, 0, 100000);
    if (key == "SightLight") return number(firing.SightLight, 0, 1);
    if (key == "BlocksAiming") return firing.BlocksAiming = reader.GetInt() != 0, true;
    if (key == "IsLauncher") return firing.IsLauncher = reader.GetInt() != 0, true;
    std::string* text = key == "ReloadSound"   ? &firing.ReloadSound
                        : key == "ReLockSound" ? &firing.ReLockSound
                        : key == "MuzzleFlash" ? &firing.MuzzleFlash
                        : key == "Casing"      ? &firing.Casing
                                               : nullptr;
    if (!text) return false;
    *text = reader.ReadDelimited('"');
    return true;
}

void ItemDatabase::LoadInfo(TextReader& reader) {
    reader.DefineBodySlotNames();
    while (reader.HasMoreData()) {
        std::string name = reader.ReadDelimited('"');
        if (name.empty()) break;
        ItemType* known = const_cast<ItemType*>(Find(name));
        ItemType scratch;
        ItemType& type = known ? *known : scratch;
        if (!known) Report(reader, name, "no such item type");
        ItemType read = type;
        bool good = true;
        bool ended = false;
        while (reader.HasMoreData()) {
            std::string key = reader.ReadWord();
            if (key.empty()) break;
            if (key == EndWord) {
                ended = true;
                break;
            }
            if (good && !ReadKey(reader, key, read)) {
                Report(reader, name, "bad key or value \"" + key + "\"");
                good = false;
            }
        }
        if (!ended && good) {
            Report(reader, name, "no END");
            good = false;
        }
        if (good && known) type = std::move(read);
    }
}

const ItemType* ItemDatabase::Find(std::string_view name) const {
    auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) !=
                std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    for (const auto& type : m_Types)
        if (same(type->Name, name)) return type.get();
    return nullptr;
}

const ItemType* ItemDatabase::At(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return m_Types[static_cast<std::size_t>(index)].get();
}

void ItemDatabase::Clear() {
    m_Types.clear();
    m_Errors.clear();
}

const ItemType* FindItemTypeByName(std::string_view name) { return ItemTypes().Find(name); }

const ItemType* FirstAmmoForClip(const ItemType& clip) {
    const ItemDatabase& types = ItemTypes();
    for (int i = 0; i < types.Count(); ++i)
        if (const ItemType* ammo = types.At(i); ammo && AmmoFitsClip(clip, *ammo)) return ammo;
    return nullptr;
}

void FillWithDefaultRounds(Item& item) {
    switch (item.Kind()) {
        case ItemKind::Ammunition:
            if (item.GetRounds() == 0) item.SetRounds(item.Type().Capacity);
            return;
        case ItemKind::Clip:
            if (item.GetRounds() > 0) return;
            if (const ItemType* ammo = FirstAmmoForClip(item.Type()))
                item.SetRounds(item.Type().Capacity, ammo);
            return;
        case ItemKind::Weapon: {
            if (Item* clip = item.Clip()) return FillWithDefaultRounds(*clip);
            const ItemDatabase& types = ItemTypes();
            for (int i = 0; i < types.Count(); ++i) {
                const ItemType* clipType = types.At(i);
                if (!clipType || clipType->Kind != ItemKind::Clip ||
                    !ClipFitsWeapon(item.Type(), *clipType))
                    continue;
                auto clip = std::make_unique<Item>(*clipType);
                FillWithDefaultRounds(*clip);
                LoadClipIntoWeapon(item, clip);
                return;
            }
            return;
        }
        default: return;
    }
}

ItemDatabase LoadItemDatabase() {
    ItemDatabase database;
    TextReader list(GamePath("INI\\Items\\Items."));
    database.LoadList(list);
    for (const char* info :
         {"INI\\Items\\WeaponInfo.", "INI\\Items\\ClipInfo.", "INI\\Items\\AmmoInfo.",
          "INI\\Items\\AddonInfo.", "INI\\Items\\ArmourInfo.", "INI\\Items\\ItemInfo.",
          "INI\\Items\\MineInfo."}) {
        TextReader reader{GamePath(info)};
        if (reader.HasSource()) database.LoadInfo(reader);
    }
    return database;
}

}  // namespace w9
