// Reading and writing the text form of an item.
#include "items/item_ini.h"

#include "core/base/log.h"
#include "items/item_database.h"

namespace w9 {

namespace {

void Report(TextReader& reader, std::vector<FileError>* errors, const std::string& what) {
    FileError error = reader.ErrorHere(what);
    LogMessage(LogLevel::Important, "{}", error.Text());
    if (errors) errors->push_back(std::move(error));
}

const ItemType* ClipFor(const ItemDatabase& types, const ItemType& weapon, const ItemType& ammo) {
    for (int i = 0; i < types.Count(); ++i) {
        const ItemType* clip = types.At(i);
        if (ClipFitsWeapon(weapon, *clip) && AmmoFitsClip(*clip, ammo)) return clip;
    }
    return nullptr;
}

void Load(Item& item, const ItemType& ammo, int count, const ItemDatabase& types) {
    switch (item.Kind()) {
        case ItemKind::Ammunition: item.SetRounds(count); break;
        case ItemKind::Clip:
            if (AmmoFitsClip(item.Type(), ammo)) item.SetRounds(count, &ammo);
            break;
        case ItemKind::Weapon: {
            const ItemType* clipType = ClipFor(types, item.Type(), ammo);
            if (!clipType) break;
            auto clip = std::make_unique<Item>(*clipType);
            clip->SetRounds(count, &ammo);
            LoadClipIntoWeapon(item, clip);
            break;
        }
        default: break;
    }
}

}  // namespace

std::unique_ptr<Item> ReadItemIni(TextReader& reader, const ItemDatabase& types,
                                  std::vector<FileError>* errors) {
    const std::string name = reader.ReadDelimited('"');
    const ItemType* type = types.Find(name);
    if (!type) {
        Report(reader, errors, "no item type \"" + name + "\"");
        return nullptr;
    }
    auto item = std::make_unique<Item>(*type);
    if (type->Kind == ItemKind::Ammunition) item->SetRounds(type->Capacity);
    if (reader.TestKeyword("Loaded")) {
        const std::string ammoName = reader.ReadDelimited('"');
        const int count = reader.GetInt();
        if (const ItemType* ammo = types.Find(ammoName))
            Load(*item, *ammo, count, types);
        else
            Report(reader, errors, "no ammunition type \"" + ammoName + "\" for \"" + name + "\"");
    }
    if (reader.TestKeyword("Plugged")) {
        do {
            const std::string partName = reader.ReadDelimited('"');
            const ItemType* part = types.Find(partName);
            std::unique_ptr<Item> attachment = part ? std::make_unique<Item>(*part) : nullptr;
            if (!attachment || !AttachItem(*item, attachment))
                Report(reader, errors, "\"" + partName + "\" does not fit \"" + name + "\"");
        } while (reader.TestKeyword("AND"));
    }
    return item;
}

std::string WriteItemIni(const Item& item) {
    std::string text = "\"" + item.Type().Name + "\"";
    const Item* clip = item.Kind() == ItemKind::Weapon ? item.Clip() : &item;
    if (clip && !clip->Stacks().empty() && clip->Stacks().front().Ammo)
        text += " Loaded \"" + clip->Stacks().front().Ammo->Name + "\" " +
                std::to_string(clip->GetRounds());
    else if (item.Kind() == ItemKind::Ammunition)
        text += " Loaded \"" + item.Type().Name + "\" " + std::to_string(item.GetRounds());
    const char* joiner = " Plugged ";
    for (const auto& attachment : item.Attachments()) {
        text += joiner;
        text += "\"" + attachment->Type().Name + "\"";
        joiner = " AND ";
    }
    return text;
}

}  // namespace w9
