#include "script/program_writer.h"

#include <fmt/format.h>

#include "core/files/byte_writer.h"
#include "core/files/scrambler.h"

namespace w9 {

namespace {

void WriteScrambled(ByteWriter& out, std::string_view text) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    if (!bytes.empty()) ScrambleBuffer(bytes, QuestProgramKey);
    out.Bytes(bytes);
}

bool FitsShort(std::int64_t value) { return value >= INT16_MIN && value <= INT16_MAX; }

void WriteName(ByteWriter& out, std::string_view name) {
    name = name.substr(0, ScriptProgram::MaxNameLength);
    out.U32(static_cast<std::uint32_t>(name.size()));
    WriteScrambled(out, name);
}

}  // namespace

bool WriteNodeRecord(ByteWriter& out, const ScriptNode& node) {
    bool fits = true;
    out.I16(static_cast<std::int16_t>(node.Kind));
    switch (node.Kind) {
        case NodeKind::ArrayBase:
        case NodeKind::TextArrayBase: {
            std::int32_t lower = node.Child(0) ? node.Child(0)->Value : 0;
            fits = FitsShort(node.Value) && FitsShort(lower);
            out.I16(static_cast<std::int16_t>(node.Value));
            out.I16(static_cast<std::int16_t>(lower));
            return fits;
        }
        case NodeKind::IntConstant:
        case NodeKind::DisableHandler:
        case NodeKind::EnableHandler: out.I32(node.Value); return true;
        case NodeKind::TextConstant: {
            std::string_view text = node.Text;
            if (text.size() > INT16_MAX - 1) {
                text = text.substr(0, INT16_MAX - 1);
                fits = false;
            }
            out.I16(static_cast<std::int16_t>(text.size() + 1));
            WriteScrambled(out, text);
            return fits;
        }
        default: break;
    }
    if (node.Value != 0) {
        fits = FitsShort(node.Value);
        out.I16(-1);
        out.I16(static_cast<std::int16_t>(node.Value));
    }
    if (node.HasText) {
        std::string_view text = node.Text;
        if (text.size() > UINT16_MAX) {
            text = text.substr(0, UINT16_MAX);
            fits = false;
        }
        out.I16(-2);
        out.U16(static_cast<std::uint16_t>(text.size()));
        WriteScrambled(out, text);
    }
    if (node.Children.size() > static_cast<std::size_t>(INT16_MAX)) fits = false;
    out.I16(static_cast<std::int16_t>(std::min<std::size_t>(node.Children.size(), INT16_MAX)));
    std::size_t count = std::min<std::size_t>(node.Children.size(), INT16_MAX);
    for (std::size_t i = 0; i < count; ++i) fits = WriteNodeRecord(out, node.Children[i]) && fits;
    return fits;
}

ScriptProgramFiles WriteProgramFiles(const ProgramSource& source, std::string name) {
    ScriptProgramFiles files;
    files.Name = std::move(name);

    ByteWriter gen;
    for (std::int32_t count : {source.IntVariables, source.TextVariables, source.Objects,
                               source.ObjectVariables, source.Lists}) {
        gen.I32(count);
    }
    WriteNodeRecord(gen, source.EnterProgram);
    WriteNodeRecord(gen, source.ExitProgram);

    ByteWriter pht;
    for (const ScriptNode& body : source.Procedures) {
        pht.U32(static_cast<std::uint32_t>(gen.Offset()));
        WriteNodeRecord(gen, body);
    }
    std::vector<std::uint32_t> bodyOffsets;
    for (const ProgramHandlerSource& handler : source.Handlers) {
        bodyOffsets.push_back(static_cast<std::uint32_t>(gen.Offset()));
        if (!handler.IsGroup) WriteNodeRecord(gen, handler.Body);
    }

    ByteWriter cht;
    cht.I16(static_cast<std::int16_t>(source.Handlers.size()));
    for (std::size_t i = 0; i < source.Handlers.size(); ++i) {
        const ProgramHandlerSource& handler = source.Handlers[i];
        cht.I16(handler.Id);
        cht.I32(handler.IsGroup ? handler.GroupEnd : static_cast<std::int32_t>(bodyOffsets[i]));
        cht.U8(handler.IsGroup ? 1 : 0);
        WriteNodeRecord(cht, handler.Condition);
    }

    ByteWriter rht;
    rht.I16(static_cast<std::int16_t>(source.Rooms.size()));
    for (const ProgramRoomSource& room : source.Rooms) {
        WriteName(rht, room.Name);
        rht.I16(room.ListId);
        rht.U32(static_cast<std::uint32_t>(room.Entries.size()));
        for (const ScriptRoomEntry& entry : room.Entries) {
            WriteName(rht, entry.Name);
            rht.I32(entry.VariableId);
            rht.I32(entry.IsText ? 1 : 0);
        }
    }

    std::string strings;
    for (const auto& [id, text] : source.Strings) strings += fmt::format("{} \"{}\"\n", id, text);
    std::vector<std::uint8_t> txt(strings.begin(), strings.end());
    if (!txt.empty()) ScrambleBuffer(txt, DataFileKey);

    files.Gen = gen.Take();
    files.Pht = pht.Take();
    files.Cht = cht.Take();
    files.Rht = rht.Take();
    files.Txt = std::move(txt);
    return files;
}

}  // namespace w9
