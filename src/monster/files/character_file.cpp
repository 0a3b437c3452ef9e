#include "monster/files/character_file.h"

#include <algorithm>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "monster/display/appearance.h"

namespace w9 {

namespace {

constexpr std::string_view Folder = "ActorsINI\\";
constexpr std::string_view Extension = ".ini";
constexpr std::size_t MaxMembers = 64;

struct Fault {
    TextReader& Reader;
    std::vector<FileError>& Errors;
    bool Failed = false;

    void operator()(std::string_view what) {
        Errors.push_back(Reader.ErrorHere(what));
        Failed = true;
    }
};

// A quoted name, or alternatives joined by OR of which one is drawn.
std::string ReadChoice(TextReader& reader, Fault& fault, std::string_view keyword) {
    std::string word = reader.ScanWord();
    reader.Rewind();
    if (!word.starts_with('"')) {
        fault(std::string(keyword) + " needs a name in double quotes");
        return {};
    }
    return reader.ReadRandomChoice();
}

// A picture or file base name that goes into a path.
std::string ReadBaseName(TextReader& reader, Fault& fault, std::string_view keyword) {
    std::string name = ReadChoice(reader, fault, keyword);
    if (!fault.Failed && (name.empty() || !IsSafeResourceName(name))) {
        fault(std::string(keyword) + " \"" + name + "\" is no name below the game folder");
    }
    return name;
}

void ReadPictures(TextReader& reader, Fault& fault, CharacterRecord& record) {
    if (reader.TestKeyword("Name")) record.Name = ReadChoice(reader, fault, "Name");
    if (reader.TestKeyword("Face")) record.Face = ReadBaseName(reader, fault, "Face");
    if (reader.TestKeyword("LargeFace"))
        record.LargeFace = ReadBaseName(reader, fault, "LargeFace");
    if (reader.TestKeyword("Body")) record.Body = ReadBaseName(reader, fault, "Body");
}

// ActorFile is read without comparing the keyword: the file must have it in this place.
void ReadActorFile(TextReader& reader, Fault& fault, CharacterRecord& record) {
    if (reader.ScanWord() != "ActorFile") {
        reader.Rewind();
        fault("ActorFile expected");
        return;
    }
    reader.Commit();
    record.ActorFile = ReadBaseName(reader, fault, "ActorFile");
}

// After the skills: the inventory, the death event, the room, the biography or the end.
void ExpectTail(TextReader& reader, std::vector<FileError>& errors) {
    std::string word = reader.ScanWord();
    reader.Rewind();
    for (std::string_view expected : {"Inventory", "Death", "Room", "Biography", "Position", ""}) {
        if (word == expected) return;
    }
    errors.push_back(reader.ErrorHere("\"" + word + "\" is no skill and no part of a character"));
}

std::string TrimBlanks(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
}

void WriteVector(TextStream& stream, const Vector3& v) {
    stream.WriteFloat(v.X);
    stream.WriteFloat(v.Y);
    stream.WriteFloat(v.Z);
}

void WriteName(TextStream& stream, std::string_view keyword, std::string_view name) {
    if (name.empty()) return;
    stream.WriteKeyword(keyword);
    stream.WriteQuoted(name);
}

// Where the character stands and looks, its model, name and pictures.
void WriteHead(TextStream& stream, const CharacterRecord& record) {
    stream.WriteKeyword("Position");
    WriteVector(stream, record.Position);
    if (record.Target) {
        stream.WriteKeyword("Target");
        WriteVector(stream, *record.Target);
    }
    stream.WriteKeyword("ActorFile");
    stream.WriteQuoted(record.ActorFile);
    WriteName(stream, "Name", record.Name);
    WriteName(stream, "Face", record.Face);
    WriteName(stream, "LargeFace", record.LargeFace);
    WriteName(stream, "Body", record.Body);
}

void WriteTail(TextStream& stream, const CharacterRecord& record, bool withBiography) {
    record.Skills.WriteIni(stream);
    WriteInventory(stream, record.Inventory);
    if (record.Death) {
        stream.WriteKeyword("Death");
        stream.WriteQuoted(*record.Death);
    }
    if (record.Room) {
        stream.WriteKeyword("Room");
        stream.WriteQuoted(*record.Room);
    }
    if (withBiography && !record.Biography.empty()) {
        std::string text = record.Biography;
        std::replace(text.begin(), text.end(), '\n', ' ');
        std::replace(text.begin(), text.end(), '\r', ' ');
        stream.WriteKeyword("Biography");
        stream.WriteKeyword(text, false);
    }
}

}  // namespace

void DefineActorIniSymbols(TextReader& reader) {
    reader.DefineInt("NoReaction", GroupBehaviour::NoReaction);
    reader.DefineInt("Stand", GroupBehaviour::Stand);
    reader.DefineInt("Patrol", GroupBehaviour::Patrol);
    reader.DefineInt("Search", GroupBehaviour::Search);
    reader.DefineInt("Defend", GroupBehaviour::Defend);
    reader.DefineInt("ForceSearch", GroupBehaviour::ForceSearch);
    reader.DefineInt("MoveSearch", GroupBehaviour::MoveSearch);
    reader.DefineInt("Basic", AiLevel::Basic);
    reader.DefineInt("Intermediate", AiLevel::Intermediate);
    reader.DefineInt("Smart", AiLevel::Smart);
}

std::optional<std::string> CharacterFilePath(std::string_view name) {
    if ((name.empty() || !IsSafeResourceName(name))) return std::nullopt;
    return std::string(Folder) + std::string(name) + std::string(Extension);
}

bool ReadCharacterDetails(TextReader& reader, const CharacterReadContext& context,
                          CharacterRecord& record, std::vector<FileError>& errors) {
    std::size_t before = errors.size();
    record.Skills.LoadFromIni(reader, context.GameLevel, &errors);
    if (context.Strict) ExpectTail(reader, errors);
    if (context.SkipInventory) {
        SkipInventory(reader);
    } else {
        record.Inventory = ReadInventory(reader, context.Inventory, errors);
    }
    if (reader.TestKeyword("Death")) record.Death = reader.ReadDelimited('"');
    if (reader.TestKeyword("Room")) record.Room = reader.ReadDelimited('"');
    if (reader.TestKeyword("Biography", false)) record.Biography = ReadBiography(reader);
    return errors.size() == before;
}

std::string ReadBiography(TextReader& reader) {
    if (!reader.FindKeyword("Biography")) return {};
    std::string line = reader.ReadLine();
    if (std::size_t end = line.find('\n'); end != std::string::npos) line.resize(end);
    if (line.size() > CharacterRecord::MaxBiographyLength) {
        line.resize(CharacterRecord::MaxBiographyLength);
    }
    return TrimBlanks(std::move(line));
}

std::optional<CharacterRecord> ReadCharacterRecord(TextReader& reader,
                                                   const CharacterReadContext& context,
                                                   std::vector<FileError>& errors) {
    CharacterRecord record;
    Fault fault{reader, errors};
    if (!reader.HasSource()) {
        fault("the character file is missing");
        return std::nullopt;
    }
    if (reader.TestKeyword("Sector")) record.Sector = reader.ReadDelimited('"');
    if (reader.TestKeyword("Position")) record.Position = reader.GetVector3();
    if (reader.TestKeyword("Target")) record.Target = reader.GetVector3();
    ReadActorFile(reader, fault, record);
    if (fault.Failed) return std::nullopt;
    ReadPictures(reader, fault, record);
    if (fault.Failed) return std::nullopt;
    if (!ReadCharacterDetails(reader, context, record, errors)) return std::nullopt;
    return record;
}

void WriteCharacterRecord(TextStream& stream, const CharacterRecord& record) {
    WriteName(stream, "Sector", record.Sector);
    WriteHead(stream, record);
    WriteTail(stream, record, true);
}

int AiLevelForDifficulty(int difficulty) {
    return std::clamp(difficulty, AiLevel::Basic, AiLevel::Smart);
}

std::optional<GroupRecord> ReadGroupRecord(TextReader& reader, const CharacterReadContext& context,
                                           std::vector<FileError>& errors) {
    GroupRecord group;
    Fault fault{reader, errors};
    if (!reader.HasSource()) {
        fault("the group file is missing");
        return std::nullopt;
    }
    reader.SkipKeyword("PlayersInGroup");
    int count = reader.GetInt();
    if (count < 0 || static_cast<std::size_t>(count) > MaxMembers) {
        fault("a group has 0 to 64 members");
        return std::nullopt;
    }
    if (reader.TestKeyword("DefaultBehaviour")) group.Behaviour = reader.GetInt();
    // Only a patrol follows a route; the points of other groups are passed over.
    while (reader.TestKeyword("Point")) {
        Vector3 point = reader.GetVector3();
        if (group.Behaviour == GroupBehaviour::Patrol) group.Route.push_back(point);
    }
    if (reader.TestKeyword("AILevel")) {
        group.AiLevel = std::clamp(reader.GetInt(), AiLevel::Basic, AiLevel::Smart);
    }
    for (int i = 0; i < count; ++i) {
        CharacterRecord member;
        if (reader.ScanWord() != "Position") {
            reader.Rewind();
            fault("a group member starts with Position");
            return std::nullopt;
        }
        reader.Commit();
        member.Position = reader.GetVector3();
        if (reader.TestKeyword("Target")) member.Target = reader.GetVector3();
        ReadActorFile(reader, fault, member);
        if (!fault.Failed) ReadPictures(reader, fault, member);
        if (fault.Failed) return std::nullopt;

        std::size_t before = errors.size();
        member.Skills.LoadFromIni(reader, context.GameLevel, &errors);
        if (context.Strict) ExpectTail(reader, errors);
        member.Inventory = ReadInventory(reader, context.Inventory, errors);
        if (reader.TestKeyword("Death")) {
            member.Death = reader.ReadDelimited('"');
            if (member.Death->empty()) member.Death = std::string(CharacterRecord::GroupDeathEvent);
        }
        if (reader.TestKeyword("Room")) member.Room = reader.ReadDelimited('"');
        if (errors.size() != before) return std::nullopt;
        group.Members.push_back(std::move(member));
    }
    return group;
}

void WriteGroupRecord(TextStream& stream, const GroupRecord& group) {
    stream.WriteKeyword("PlayersInGroup");
    stream.WriteInt(static_cast<int>(group.Members.size()));
    stream.WriteKeyword("DefaultBehaviour");
    stream.WriteInt(group.Behaviour);
    if (group.Behaviour == GroupBehaviour::Patrol) {
        for (const Vector3& point : group.Route) {
            stream.WriteKeyword("Point");
            WriteVector(stream, point);
        }
    }
    if (group.AiLevel) {
        stream.WriteKeyword("AILevel");
        stream.WriteInt(*group.AiLevel);
    }
    for (const CharacterRecord& member : group.Members) {
        WriteHead(stream, member);
        WriteTail(stream, member, false);
    }
}

}  // namespace w9
