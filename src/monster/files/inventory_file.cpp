#include "monster/files/inventory_file.h"

#include <algorithm>
#include <initializer_list>

#include "core/base/assert.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "monster/display/appearance.h"

namespace w9 {

namespace {

constexpr std::string_view BlockStart = "Inventory";
constexpr std::string_view BlockEnd = "EndOfInventory";
constexpr std::string_view VariantStart = "VARIANT";
constexpr std::string_view VariantEnd = "END_VARIANT";
constexpr std::string_view LevelKeyword = "LEVEL";
constexpr std::string_view SectionKeyword = "var";
constexpr int MaxSections = 64;

// The words that may follow the items of a level block or section.
constexpr std::initializer_list<std::string_view> AfterItems = {SectionKeyword, VariantEnd,
                                                                LevelKeyword, BlockEnd};

// Skips words up to the target, reading it too; stops without reading at one of the stop words
// or the end of the data, answering false.
bool SkipPast(TextReader& reader, std::string_view target,
              std::initializer_list<std::string_view> stops) {
    while (reader.HasMoreData()) {
        std::string word = reader.ScanWord();
        if (word == target) {
            reader.Commit();
            return true;
        }
        if (std::find(stops.begin(), stops.end(), word) != stops.end()) {
            reader.Rewind();
            return false;
        }
        if (word.empty()) break;
        reader.Commit();
    }
    reader.Rewind();
    return false;
}

struct BlockReader {
    TextReader& Reader;
    const InventoryContext& Context;
    std::vector<FileError>& Errors;
    std::vector<InventoryPick> Picks;

    void Fail(std::string_view what) { Errors.push_back(Reader.ErrorHere(what)); }

    bool NextIsQuoted() {
        std::string word = Reader.ScanWord();
        Reader.Rewind();
        return word.starts_with('"');
    }

    std::optional<ItemLine> ReadItemLine() {
        if (!NextIsQuoted()) {
            Fail("an item is its type in double quotes");
            return std::nullopt;
        }
        ItemLine item;
        item.Type = Reader.ReadDelimited('"');
        if (Reader.TestKeyword("Loaded")) {
            item.Ammo = Reader.ReadDelimited('"');
            item.Rounds = Reader.GetInt();
        }
        if (Reader.TestKeyword("Plugged")) {
            do {
                item.Addons.push_back(Reader.ReadDelimited('"'));
            } while (Reader.TestKeyword("AND"));
        }
        return item;
    }

    bool ReadNotDamaged() {
        return Reader.TestKeyword("NotDamaged") || Reader.TestKeyword("NoDamaged");
    }

    // A piece of worn gear or the weapon: one item, never taken by chance.
    bool ReadSlot(std::string_view keyword, InventorySlot slot, bool mayBeDamaged) {
        if (!Reader.TestKeyword(keyword)) return true;
        InventoryPick pick;
        pick.Slot = slot;
        pick.File = Reader.Name();
        pick.Line = Reader.Line();
        std::optional<ItemLine> item = ReadItemLine();
        if (!item) return false;
        pick.Item = std::move(*item);
        if (mayBeDamaged) {
            pick.NotDamaged = ReadNotDamaged();
            if (!pick.NotDamaged && !Context.Multiplayer) {
                float first = 0.5f + 0.4f * RandomUnit();
                float second = 0.8f + 0.2f * RandomUnit();
                pick.Condition = {first, second};
            }
        } else {
            pick.NotDamaged = true;
        }
        Picks.push_back(std::move(pick));
        return true;
    }

    bool ReadItems() {
        if (!ReadSlot("Weapon", InventorySlot::Weapon, true)) return false;
        if (!ReadSlot("BodyArmour", InventorySlot::BodyArmour, false)) return false;
        if (!ReadSlot("HeadArmour", InventorySlot::HeadArmour, false)) return false;
        if (!ReadSlot("PNV", InventorySlot::NightVision, false)) return false;
        while (Reader.TestKeyword("Item")) {
            float chance = Reader.TestKeyword("rnd") ? Reader.GetFloat() : 1.0f;
            float draw = RandomUnit();
            InventoryPick pick;
            pick.File = Reader.Name();
            pick.Line = Reader.Line();
            std::optional<ItemLine> item = ReadItemLine();
            if (!item) return false;
            pick.Item = std::move(*item);
            pick.NotDamaged = ReadNotDamaged();
            if (!pick.NotDamaged && !Context.Multiplayer) {
                float first = 0.4f + 0.5f * RandomUnit();
                float second = 0.8f + 0.2f * RandomUnit();
                pick.Condition = {first, second};
            }
            if (Reader.TestKeyword("Into")) pick.IntoPocket = Reader.GetInt();
            if (draw <= chance) Picks.push_back(std::move(pick));
        }
        std::string next = Reader.ScanWord();
        Reader.Rewind();
        if (!next.empty() &&
            std::find(AfterItems.begin(), AfterItems.end(), next) == AfterItems.end()) {
            Fail("\"" + next + "\" is no item line of an inventory");
            return false;
        }
        return true;
    }

    // The level block to use, and the chances to fall back from it; false when none suits.
    bool ChooseLevel() {
        float quality = 1.0f;
        if (Reader.TestKeyword(LevelKeyword)) {
            int level = Reader.GetInt();
            while (level >= 1 && level + 1 > Context.GameLevel) {
                if (!SkipPast(Reader, LevelKeyword, {VariantEnd, BlockEnd})) return false;
                level = Reader.GetInt();
            }
            if (Context.GameLevel > 0 && Context.LevelProgress) {
                quality = LevelQuality(Context.LevelProgress());
            }
        }
        while (Reader.TestKeyword("LevelDownProb")) {
            float chance = Reader.GetFloat();
            float draw = RandomUnit();
            if (!(draw < chance + (1.0f - chance) * (1.0f - quality))) break;
            if (!SkipPast(Reader, LevelKeyword, {VariantEnd, BlockEnd})) return false;
            Reader.GetInt();
            quality = 1.0f;
        }
        return true;
    }

    // A weighted choice among the sections that follow; the reader is left at the chosen one.
    bool ChooseSection() {
        if (!Reader.TestKeyword("Random")) return true;
        int count = Reader.GetInt();
        if (count < 1 || count > MaxSections) {
            Fail("a weighted choice has 1 to 64 sections");
            return false;
        }
        Reader.SkipKeyword("val");
        std::vector<int> weights(static_cast<std::size_t>(count));
        for (int& weight : weights) {
            weight = Reader.GetInt();
            if (weight < 0) {
                Fail("a section's weight cannot be negative");
                return false;
            }
        }
        if (!Reader.TestKeyword("end_rnd")) {
            AssertFailed("Invalid INI!");
            Fail("the weights of a weighted choice end with end_rnd");
            Reader.FindKeyword("end_rnd");
        }
        int sum = 0;
        for (int weight : weights) sum += weight;
        int draw = RandomInt(sum);
        if (!Reader.TestKeyword(SectionKeyword)) {
            AssertFailed("Invalid INI!");
            Fail("a weighted choice's sections start with var");
            return false;
        }
        int section = PickWeightedSection(weights, draw);
        for (int i = 0; i < section; ++i) {
            if (!SkipPast(Reader, SectionKeyword, {VariantEnd, LevelKeyword, BlockEnd})) {
                Fail("a weighted choice has fewer sections than weights");
                return false;
            }
        }
        return true;
    }

    void ReadVariants() {
        int count = Reader.GetInt();
        if (count < 0) {
            Fail("the variant count cannot be negative");
            return;
        }
        int chosen = RandomInt(count);
        for (int i = 0; i < chosen; ++i) {
            if (!SkipPast(Reader, VariantEnd, {BlockEnd})) {
                Fail("the inventory has fewer variants than its count");
                return;
            }
        }
        if (!Reader.TestKeyword(VariantStart)) {
            Fail("a variant starts with VARIANT");
            return;
        }
        if (ChooseLevel() && ChooseSection()) ReadItems();
    }
};

}  // namespace

std::string ItemLine::Text() const {
    std::string text = "\"" + Type + "\"";
    if (!Ammo.empty()) text += " Loaded \"" + Ammo + "\" " + std::to_string(Rounds);
    const char* joiner = " Plugged ";
    for (const std::string& addon : Addons) {
        text += joiner;
        text += "\"" + addon + "\"";
        joiner = " AND ";
    }
    return text;
}

std::vector<InventoryPick> ReadInventory(TextReader& reader, const InventoryContext& context,
                                         std::vector<FileError>& errors) {
    reader.DefineDollPlaceNames();
    if (!reader.FindKeyword(BlockStart)) return {};
    std::vector<InventoryPick> picks;
    if (reader.TestKeyword("FromFile")) {
        std::string name = reader.ReadDelimited('"');
        if ((name.empty() || !IsSafeResourceName(name))) {
            errors.push_back(reader.ErrorHere("\"" + name + "\" is no file below the game"));
        } else {
            TextReader other =
                context.OpenFile ? context.OpenFile(name) : TextReader(GamePath(name), true);
            if (!other.HasSource()) {
                errors.push_back(
                    reader.ErrorHere("the inventory file \"" + name + "\" is missing"));
            } else {
                other.DefineDollPlaceNames();
                BlockReader block{other, context, errors, {}};
                block.ReadVariants();
                picks = std::move(block.Picks);
            }
        }
    } else {
        BlockReader block{reader, context, errors, {}};
        block.ReadVariants();
        picks = std::move(block.Picks);
    }
    if (!reader.FindKeyword(BlockEnd)) {
        errors.push_back(reader.ErrorHere("the inventory ends with EndOfInventory"));
    }
    return picks;
}

void SkipInventory(TextReader& reader) { reader.FindKeyword(BlockEnd); }

void WriteInventory(TextStream& stream, std::span<const InventoryPick> picks) {
    stream.WriteKeyword(BlockStart);
    stream.WriteInt(1);
    stream.WriteKeyword(VariantStart);
    for (const InventoryPick& pick : picks) {
        switch (pick.Slot) {
            case InventorySlot::Weapon: stream.WriteKeyword("Weapon"); break;
            case InventorySlot::BodyArmour: stream.WriteKeyword("BodyArmour"); break;
            case InventorySlot::HeadArmour: stream.WriteKeyword("HeadArmour"); break;
            case InventorySlot::NightVision: stream.WriteKeyword("PNV"); break;
            case InventorySlot::Anywhere: stream.WriteKeyword("Item"); break;
        }
        stream.WriteKeyword(pick.Item.Text(), false);
        bool worn = pick.Slot == InventorySlot::BodyArmour ||
                    pick.Slot == InventorySlot::HeadArmour ||
                    pick.Slot == InventorySlot::NightVision;
        if (pick.NotDamaged && !worn) stream.WriteKeyword("NotDamaged", false);
        if (pick.Slot == InventorySlot::Anywhere && pick.IntoPocket >= 0) {
            stream.WriteKeyword("Into", false);
            stream.WriteInt(pick.IntoPocket);
        }
    }
    stream.WriteKeyword(VariantEnd);
    stream.WriteKeyword(BlockEnd);
}

int PickWeightedSection(std::span<const int> weights, int draw) {
    int end = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        end += weights[i];
        if (draw < end) return static_cast<int>(i);
    }
    return weights.empty() ? 0 : static_cast<int>(weights.size()) - 1;
}

float LevelQuality(int progress) {
    return static_cast<float>(std::min(progress, 100)) * 0.009f + 0.1f;
}

}  // namespace w9
