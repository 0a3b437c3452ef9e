#include "bake/people_recipe.h"

#include <fmt/format.h>

#include <algorithm>
#include <sstream>

#include "bake/text_recipes.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "monster/files/character_file.h"
#include "monster/files/inventory_file.h"
#include "monster/stats/nick_names.h"
#include "platform/system/text_1251.h"

namespace w9::bake {

namespace {

constexpr std::string_view Table = "people/people.txt";
constexpr std::string_view Folder = "people/";
constexpr std::string_view ItemList = "items/Items";
constexpr int CandidateCount = 6;
constexpr int ProfileCount = 5;

constexpr std::string_view SkillConstants[] = {
    "skHP",         "skEnergy",     "skEyeSight",  "skHearing",     "skLarkness",     "skTemper",
    "skStrength",   "skStamina",    "skDexterity", "skAgility",     "skReaction",     "skIntellect",
    "skExperience", "skShooting",   "skSniping",   "skGunfighting", "skHeavyWeapons", "skThrowing",
    "skHandToHand", "skCamouflage", "skSapper",    "skMedicine",    "skStealth",      "skLeader",
    "skCharm",      "skTrade"};

struct Check {
    std::string_view Text;
    const std::string& Name;
    TextReader& Reader;

    [[noreturn]] void Fail(const std::string& what) {
        throw SourceError(Name, LineOfWordAfter(Reader.Offset()), what);
    }
    // The reader's faults name the line of their last commit; the fault is the word after it.
    [[noreturn]] void Fail(const FileError& error) {
        std::string_view what = error.What;
        if (what.starts_with("line "))
            what.remove_prefix(std::min(what.size(), what.find(": ") + 2));
        throw SourceError(Name, LineOfWordAfter(error.Offset), std::string(what));
    }
    int LineOfWordAfter(std::size_t offset) const {
        while (offset < Text.size()) {
            char c = Text[offset];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++offset;
            } else if (Text.substr(offset, 2) == "//") {
                offset = std::min(Text.size(), Text.find('\n', offset));
            } else {
                break;
            }
        }
        return LineAt(Text, offset);
    }
    void Keyword(std::string_view keyword) {
        if (!Reader.TestKeyword(keyword)) Fail(fmt::format("\"{}\" expected", keyword));
    }
    void Quoted(std::string_view what) {
        std::string word = Reader.ScanWord();
        Reader.Rewind();
        if (!word.starts_with('"')) Fail(fmt::format("{} in double quotes expected", what));
        Reader.ReadDelimited('"');
    }
    void Integer(std::string_view what) {
        std::string word = Reader.ScanWord();
        Reader.Rewind();
        bool number = !word.empty() && (Reader.FindConstant(word) ||
                                        std::all_of(word.begin(), word.end(), [](char c) {
                                            return (c >= '0' && c <= '9') || c == '-';
                                        }));
        if (!number) Fail(fmt::format("{} expected, found \"{}\"", what, word));
        Reader.GetInt();
    }
    // The 26 skills, each its constant in quotes and a number, in their fixed order.
    void SkillBlock() {
        for (std::string_view skill : SkillConstants) {
            std::string word = Reader.ScanWord();
            Reader.Rewind();
            if (word != fmt::format("\"{}\"", skill)) {
                Fail(fmt::format("\"{}\" expected, found {}", skill, word));
            }
            Reader.ReadDelimited('"');
            Integer(skill);
        }
    }
    void End() {
        std::string word = Reader.ScanWord();
        Reader.Rewind();
        if (!word.empty()) Fail(fmt::format("\"{}\" after the end", word));
    }
    void Items(const std::vector<InventoryPick>& picks, const std::vector<std::string>& types) {
        for (const InventoryPick& pick : picks) {
            auto known = [&types](const std::string& type) {
                return std::find(types.begin(), types.end(), type) != types.end();
            };
            std::vector<std::string> named{pick.Item.Type};
            if (!pick.Item.Ammo.empty()) named.push_back(pick.Item.Ammo);
            named.insert(named.end(), pick.Item.Addons.begin(), pick.Item.Addons.end());
            for (const std::string& type : named) {
                if (!known(type)) {
                    throw SourceError(Name, pick.Line, fmt::format("no starter item \"{}\"", type));
                }
            }
        }
    }
};

// A fixed reading: no damage is drawn and nothing depends on the game's level.
CharacterReadContext FixedContext() {
    CharacterReadContext context;
    context.Inventory.Multiplayer = true;
    context.Strict = true;
    return context;
}

std::vector<std::uint8_t> Written(const TextStream& stream) { return Scrambled(stream.Text()); }

// The first quoted name of each line of the item list that is not a comment.
std::vector<std::string> ItemTypeNames(const std::string& list) {
    std::vector<std::string> names;
    std::istringstream in(list);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t open = line.find('"');
        if (open == std::string::npos || line.find("//") < open) continue;
        std::size_t close = line.find('"', open + 1);
        if (close != std::string::npos) names.push_back(line.substr(open + 1, close - open - 1));
    }
    return names;
}

}  // namespace

std::vector<std::uint8_t> BakePeopleFile(std::string_view form, std::string_view source,
                                         const std::string& name,
                                         const std::vector<std::string>& itemTypes) {
    const std::string text = Utf8To1251(source);
    TextReader reader = TextReader::OverMemory(text, name);
    DefineActorIniSymbols(reader);
    Check check{text, name, reader};
    std::vector<FileError> errors;

    if (form == "character") {
        std::optional<CharacterRecord> record = ReadCharacterRecord(reader, FixedContext(), errors);
        if (!record) check.Fail(errors.front());
        check.End();
        check.Items(record->Inventory, itemTypes);
        TextStream out = TextStream::Deferred();
        WriteCharacterRecord(out, *record);
        return Written(out);
    }
    if (form == "group") {
        std::optional<GroupRecord> group = ReadGroupRecord(reader, FixedContext(), errors);
        if (!group) check.Fail(errors.front());
        check.End();
        for (const CharacterRecord& member : group->Members)
            check.Items(member.Inventory, itemTypes);
        TextStream out = TextStream::Deferred();
        WriteGroupRecord(out, *group);
        return Written(out);
    }
    if (form == "candidates") {
        reader.DefineInt("Male", 1);
        reader.DefineInt("Female", 0);
        for (int i = 0; i < CandidateCount; ++i) {
            check.Keyword("Character");
            check.Keyword("Name");
            check.Quoted("a name");
            check.Keyword("Images");
            check.Quoted("a picture name");
            check.Keyword("ActorFile");
            check.Quoted("a model name");
            check.Keyword("Sex");
            check.Integer("Male or Female");
            check.Keyword("Age");
            check.Integer("an age");
            check.Keyword("Country");
            check.Quoted("a country");
            check.Keyword("History");
            check.Quoted("a history");
            check.Keyword("BeforeTestSkills");
            check.SkillBlock();
        }
        check.End();
        return Scrambled(text);
    }
    if (form == "profiles") {
        for (int i = 0; i < ProfileCount; ++i) {
            check.Keyword("Skills");
            check.SkillBlock();
        }
        check.End();
        return Scrambled(text);
    }
    if (form == "inventories") {
        for (int i = 0; i < CandidateCount; ++i) {
            std::vector<InventoryPick> picks =
                ReadInventory(reader, FixedContext().Inventory, errors);
            if (!errors.empty()) check.Fail(errors.front());
            if (picks.empty()) check.Fail(fmt::format("the kit of candidate {} is missing", i + 1));
            check.Items(picks, itemTypes);
        }
        check.End();
        return Scrambled(text);
    }
    if (form == "nicknames") {
        NickNameRules rules;
        errors = rules.Read([&text, &name] { return TextReader::OverMemory(text, name); });
        if (!errors.empty()) check.Fail(errors.front());
        if (rules.Empty()) throw SourceError(name, 1, "no nickname rules");
        return Scrambled(text);
    }
    throw SourceError(name, 0, fmt::format("\"{}\" is no form of a people file", form));
}

void AddPeopleJobs(const BakeSources& sources, std::vector<BakeJob>& jobs) {
    if (!sources.Exists(Table)) return;
    std::istringstream in(sources.Text(Table));
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (std::size_t comment = line.find('#'); comment != std::string::npos) line.erase(comment);
        std::istringstream fields(line);
        std::string form, output, source, extra;
        if (!(fields >> form)) continue;
        if (!(fields >> output >> source) || (fields >> extra)) {
            throw SourceError(std::string(Table), number, "a row is: form, game path, source");
        }
        std::string path = std::string(Folder) + source;
        BakeJob job;
        job.Name = output;
        job.Recipe = "people/1 " + form;
        job.Sources = {path, std::string(ItemList)};
        job.Outputs = {output};
        job.Run = [form, output, path](const BakeSources& sources) {
            std::vector<std::string> types = ItemTypeNames(sources.Text(ItemList));
            std::lock_guard reading(GameReaderLock());
            return std::vector<BakeOutput>{
                {output, BakePeopleFile(form, sources.Text(path), path, types)}};
        };
        jobs.push_back(std::move(job));
    }
}

}  // namespace w9::bake
