#include "script/script_program.h"

#include <algorithm>
#include <map>

#include "core/base/log.h"
#include "core/files/byte_reader.h"
#include "core/files/file_io.h"
#include "core/files/scrambler.h"
#include "core/files/text_reader.h"

namespace w9 {

namespace {

constexpr std::int16_t ValuePrefix = -1;
constexpr std::int16_t TextPrefix = -2;
constexpr std::int16_t StringIdMarker = -1;

std::string TakeProgramText(ByteReader& in, std::size_t length) {
    auto bytes = in.Bytes(length);
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    if (!copy.empty()) ScrambleBuffer(copy, QuestProgramKey);
    std::string text(copy.begin(), copy.end());
    if (auto zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
    return text;
}

bool KeepsCase(NodeKind kind) {
    return kind == NodeKind::RoomSearch || kind == NodeKind::RoomAssign ||
           kind == NodeKind::RoomEntry;
}

}  // namespace

const ScriptRoomEntry* ScriptRoom::FindEntry(std::string_view name) const {
    for (const ScriptRoomEntry& entry : Entries) {
        if (entry.Name == name) return &entry;
    }
    return nullptr;
}

bool ReadNodeRecord(ByteReader& in, const ScriptProgram& strings, ScriptNode& out, int depth) {
    if (depth > ScriptProgram::MaxTreeDepth) {
        in.Fail("program tree nested too deeply");
        return false;
    }
    out = ScriptNode(static_cast<NodeKind>(in.I16()));
    if (!in.Ok()) return false;
    switch (out.Kind) {
        case NodeKind::ArrayBase:
        case NodeKind::TextArrayBase: {
            out.Value = in.I16();
            out.Add(ScriptNode(NodeKind::Empty, in.I16()));
            return in.Ok();
        }
        case NodeKind::IntConstant:
        case NodeKind::DisableHandler:
        case NodeKind::EnableHandler: out.Value = in.I32(); return in.Ok();
        case NodeKind::TextConstant: {
            std::int16_t size = in.I16();
            if (in.Ok() && size < 1) in.Fail("text constant without its terminator");
            if (!in.Ok()) return false;
            out.SetText(TakeProgramText(in, static_cast<std::size_t>(size - 1)));
            return in.Ok();
        }
        case NodeKind::StringReference: {
            int id = 0;
            if (in.I16() == StringIdMarker) {
                id = in.I16();
                in.I16();
            }
            if (!in.Ok()) return false;
            out = ScriptNode(NodeKind::TextConstant, 0, strings.GetString(id));
            return true;
        }
        default: break;
    }
    std::int16_t count = in.I16();
    while (in.Ok() && (count == ValuePrefix || count == TextPrefix)) {
        if (count == ValuePrefix) {
            out.Value = in.I16();
        } else {
            std::uint16_t length = in.U16();
            if (!in.Ok()) return false;
            std::string text = TakeProgramText(in, length);
            out.SetText(KeepsCase(out.Kind) ? text : FoldCase(text));
        }
        count = in.I16();
    }
    if (!in.Ok()) return false;
    if (count > 0) {
        if (!in.Fits(static_cast<std::uint64_t>(count), 2)) return false;
        out.Children.resize(static_cast<std::size_t>(count));
        for (ScriptNode& child : out.Children) {
            if (!ReadNodeRecord(in, strings, child, depth + 1)) return false;
        }
    }
    return in.Ok();
}

const std::string& ScriptProgram::GetString(int id) const {
    static const std::string error = "ERROR";
    if (id >= 0 && id < StringTableSize && m_Strings[static_cast<std::size_t>(id)]) {
        return *m_Strings[static_cast<std::size_t>(id)];
    }
    SetLogging(true);
    LogMessage(LogLevel::Serious, "Undefined string ID={}", id);
    return error;
}

bool ScriptProgram::HasString(int id) const {
    return id >= 0 && id < StringTableSize && m_Strings[static_cast<std::size_t>(id)].has_value();
}

const ScriptHandler* ScriptProgram::StartupHandler() const {
    return Handlers.size() >= 2 ? &Handlers[Handlers.size() - 2] : nullptr;
}

const ScriptHandler* ScriptProgram::ClosingHandler() const {
    return Handlers.size() >= 2 ? &Handlers[Handlers.size() - 1] : nullptr;
}

// Parses the bodies that the tables point at, once each, sharing a tree between equal offsets.
class ScriptProgramParser {
public:
    ScriptProgramParser(ScriptProgram& program, std::span<const std::uint8_t> gen,
                        const std::string& name)
        : m_Program(program), m_Gen(gen, name + ".gen") {}

    ByteReader& Gen() { return m_Gen; }

    std::shared_ptr<const ScriptNode> BodyAt(std::int64_t offset) {
        if (auto found = m_Bodies.find(offset); found != m_Bodies.end()) return found->second;
        if (offset < 0 || !m_Gen.Seek(static_cast<std::size_t>(offset))) {
            m_Gen.Fail("a body offset lies outside the program");
            return nullptr;
        }
        auto body = std::make_shared<ScriptNode>();
        if (!ReadNodeRecord(m_Gen, m_Program, *body)) return nullptr;
        m_Bodies.emplace(offset, body);
        return body;
    }

    void ReadStrings(std::span<const std::uint8_t> txt, const std::string& name) {
        if (txt.empty()) return;
        TextReader reader = TextReader::OverScrambledMemory(
            std::string_view(reinterpret_cast<const char*>(txt.data()), txt.size()), name);
        while (reader.HasMoreData()) {
            bool hasWord = !reader.ScanWord().empty();
            reader.Rewind();
            if (!hasWord) break;
            int id = reader.GetInt();
            std::string text = reader.ReadDelimited('"');
            if (id < 0 || id >= ScriptProgram::StringTableSize) continue;
            auto& slot = m_Program.m_Strings[static_cast<std::size_t>(id)];
            if (!slot) slot = std::move(text);
        }
    }

private:
    ScriptProgram& m_Program;
    ByteReader m_Gen;
    std::map<std::int64_t, std::shared_ptr<const ScriptNode>> m_Bodies;
};

namespace {

bool ReadHeader(ByteReader& gen, ScriptProgram& program) {
    int* slots[] = {&program.Sizes.IntVariables, &program.Sizes.TextVariables,
                    &program.Sizes.Objects, &program.Sizes.ObjectVariables, &program.Sizes.Lists};
    for (int* slot : slots) {
        std::int32_t count = gen.I32();
        if (gen.Ok() && (count < 0 || count >= ScriptProgram::MaxTableSize)) {
            gen.Fail("a table count out of range");
        }
        *slot = gen.Ok() ? count + 1 : 0;
    }
    return gen.Ok() && ReadNodeRecord(gen, program, program.EnterProgram) &&
           ReadNodeRecord(gen, program, program.ExitProgram);
}

std::string ReadRoomName(ByteReader& in) {
    std::uint32_t length = in.U32();
    if (in.Ok() && length > ScriptProgram::MaxNameLength) in.Fail("a room name too long");
    if (!in.Ok()) return {};
    return TakeProgramText(in, length);
}

bool ReadRooms(std::span<const std::uint8_t> rht, const std::string& name,
               std::vector<ScriptRoom>& rooms, FileError* error) {
    if (rht.empty()) return true;
    ByteReader in(rht, name + ".rht");
    std::int16_t count = in.I16();
    if (in.Ok() && count < 0) in.Fail("a negative room count");
    for (int i = 0; in.Ok() && i < count; ++i) {
        ScriptRoom room;
        room.Name = ReadRoomName(in);
        room.ListId = in.I16();
        std::uint32_t entries = in.U32();
        if (!in.Ok() || !in.Fits(entries, 12)) break;
        room.Entries.resize(entries);
        for (ScriptRoomEntry& entry : room.Entries) {
            entry.Name = ReadRoomName(in);
            entry.VariableId = in.I32();
            entry.IsText = in.I32() != 0;
        }
        rooms.push_back(std::move(room));
    }
    if (!in.Ok()) {
        if (error) *error = in.Error();
        return false;
    }
    std::reverse(rooms.begin(), rooms.end());
    return true;
}

bool ReadHandlers(std::span<const std::uint8_t> cht, const std::string& name,
                  ScriptProgram& program, ScriptProgramParser& parser, FileError* error) {
    std::vector<ScriptHandler> handlers;
    if (!cht.empty()) {
        ByteReader in(cht, name + ".cht");
        std::int16_t count = in.I16();
        if (in.Ok() && (count < 0 || count > ScriptProgram::MaxHandlers)) {
            in.Fail("a handler count out of range");
        }
        for (int i = 0; in.Ok() && i < count; ++i) {
            ScriptHandler handler;
            handler.Id = in.I16();
            handler.Number = in.I32();
            handler.IsGroup = in.U8() != 0;
            if (!in.Ok() || !ReadNodeRecord(in, program, handler.Condition)) break;
            handlers.push_back(std::move(handler));
        }
        if (!in.Ok()) {
            if (error) *error = in.Error();
            return false;
        }
    }
    for (ScriptHandler& handler : handlers) {
        if (handler.IsGroup) continue;
        handler.Body = parser.BodyAt(handler.Number);
        if (!handler.Body) {
            if (error) *error = parser.Gen().Error();
            return false;
        }
    }
    program.Handlers = std::move(handlers);
    return true;
}

}  // namespace

std::unique_ptr<ScriptProgram> ScriptProgram::Parse(const ScriptProgramFiles& files,
                                                    FileError* error) {
    auto program = std::make_unique<ScriptProgram>();
    ScriptProgramParser parser(*program, files.Gen, files.Name);
    parser.ReadStrings(files.Txt, files.Name + ".txt");

    auto fail = [&](const FileError& what) {
        if (error) *error = what;
        return nullptr;
    };
    if (!ReadHeader(parser.Gen(), *program)) return fail(parser.Gen().Error());

    ByteReader pht(files.Pht, files.Name + ".pht");
    if (files.Pht.size() % 4 != 0) pht.FailAt(files.Pht.size(), "not a whole number of offsets");
    if (!pht.Ok()) return fail(pht.Error());
    for (std::size_t i = 0; i < files.Pht.size() / 4; ++i) {
        auto body = parser.BodyAt(pht.U32());
        if (!body) return fail(parser.Gen().Error());
        program->Procedures.push_back(std::move(body));
    }

    FileError tableError;
    if (!ReadHandlers(files.Cht, files.Name, *program, parser, &tableError) ||
        !ReadRooms(files.Rht, files.Name, program->Rooms, &tableError)) {
        return fail(tableError);
    }
    return program;
}

bool ScriptProgram::ReadHandlerTable(std::span<const std::uint8_t> cht,
                                     std::span<const std::uint8_t> gen, const std::string& name,
                                     FileError* error) {
    ScriptProgramParser parser(*this, gen, name);
    return ReadHandlers(cht, name, *this, parser, error);
}

std::optional<ScriptProgramFiles> ReadScriptProgramFiles(const GamePath& path) {
    GamePath parent = path.Parent();
    std::string name(path.Name());
    auto companion = [&](const char* extension) { return parent / GamePath(name + extension); };
    auto gen = ReadGameFile(companion(".gen"));
    if (!gen) return std::nullopt;
    ScriptProgramFiles files;
    files.Name = path.Text();
    files.Gen = std::move(*gen);
    files.Pht = ReadGameFile(companion(".pht")).value_or(std::vector<std::uint8_t>());
    files.Txt = ReadGameFile(companion(".txt")).value_or(std::vector<std::uint8_t>());
    files.Cht = ReadGameFile(companion(".cht")).value_or(std::vector<std::uint8_t>());
    files.Rht = ReadGameFile(companion(".rht")).value_or(std::vector<std::uint8_t>());
    return files;
}

}  // namespace w9
