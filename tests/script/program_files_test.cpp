// The five files of a compiled program: how their records read, and that damaged copies are
// refused whole.
#include <gtest/gtest.h>

#include <limits>

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "core/files/scrambler.h"
#include "script_test_support.h"
#include "support/damaged_files.h"

namespace w9::test {
namespace {

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> bytes;
    for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

// A program that reaches every file: strings, procedures, handlers with a group, rooms.
ProgramSource RichProgram() {
    ProgramSource source = SmallProgram();
    source.Strings = {{0, "zero"}, {3, "three"}};
    source.EnterProgram = Block({Set(IntVar(40), Binary(NodeKind::Add, IntVar(40), Int(1)))});
    source.Procedures.push_back(
        Body({Set(IntVar(1), Int(5)), Node(NodeKind::Return, 0, {Int(9)})}, 2, 1));
    source.Procedures.push_back(
        Body({Named(NodeKind::AppendText, "", {Node(NodeKind::StringReference)})}));
    ProgramHandlerSource group;
    group.IsGroup = true;
    group.GroupEnd = 1;
    group.Condition = Binary(NodeKind::Equal, IntVar(2), Int(0));
    ProgramHandlerSource talk;
    talk.Id = -7;
    talk.Condition = Event("T1");
    talk.Body = Body({Node(NodeKind::EndDialogueNow)});
    source.Handlers = {group, talk};
    AddStartupAndClosing(source, Body({CallProcedure(0)}));
    source.Rooms = {{"Bar", 1, {{"Owner", 3, true}}}, {"Inn", 2, {}}};
    return source;
}

TEST(ProgramFiles, LeastProgramLoads) {
    ScriptProgramFiles files;
    ByteWriter gen;
    for (int count : {4059, 788, 0, 0, 0}) gen.I32(count);
    for (int i = 0; i < 4; ++i) gen.U32(0);  // enter, exit and the two bodies
    files.Gen = gen.Take();
    ByteWriter cht;
    cht.I16(2);
    for (std::uint32_t offset : {28u, 32u}) {
        cht.I16(1);
        cht.U32(offset);
        cht.U8(0);
        cht.Bytes(Bytes({0x26, 0, 0, 0}));
    }
    files.Cht = cht.Take();
    files.Rht = Bytes({0, 0});

    FakeHost host;
    ScriptEngine engine(host);
    ASSERT_TRUE(engine.LoadProgram(files, true));
    EXPECT_EQ(engine.Sizes().IntVariables, 4060);
    EXPECT_EQ(engine.Sizes().TextVariables, 789);
    EXPECT_NE(engine.FindIntVariable(4059), nullptr);
    EXPECT_EQ(engine.FindIntVariable(4060), nullptr);
    EXPECT_EQ(engine.RunDialogue(), 0);
    EXPECT_TRUE(host.Errors.empty());
}

TEST(ProgramFiles, RecordsReadAsWritten) {
    ScriptProgramFiles files = WriteProgramFiles(RichProgram());
    FileError error;
    auto program = ScriptProgram::Parse(files, &error);
    ASSERT_TRUE(program) << error.Text();
    EXPECT_EQ(program->Sizes.IntVariables, 65);
    ASSERT_EQ(program->Procedures.size(), 2u);
    EXPECT_EQ(program->Procedures[0]->Value, 2 * 256 + 1);
    // A string reference without its marker reads string 0.
    const ScriptNode& text = program->Procedures[1]->Children[0].Children[0].Children[0];
    EXPECT_EQ(text.Kind, NodeKind::TextConstant);
    EXPECT_EQ(text.Text, "zero");
    ASSERT_EQ(program->Handlers.size(), 4u);
    EXPECT_TRUE(program->Handlers[0].IsGroup);
    EXPECT_EQ(program->Handlers[1].Id, -7);
    EXPECT_EQ(program->Handlers[1].Condition.Text, "T1");
    ASSERT_EQ(program->Rooms.size(), 2u);
    EXPECT_EQ(program->Rooms[0].Name, "Inn");  // the file's last room first
    EXPECT_EQ(program->Rooms[1].Entries[0].Name, "Owner");
    EXPECT_EQ(program->GetString(3), "three");
    EXPECT_EQ(program->GetString(4), "ERROR");
}

TEST(ProgramFiles, TextRules) {
    // Node texts are upper-cased except for the room kinds; a marked string id is looked up.
    ByteWriter out;
    WriteNodeRecord(out, Named(NodeKind::RoomEntry, "Owner"));
    WriteNodeRecord(out, Named(NodeKind::ReadAttribute, "Owner"));
    out.I16(static_cast<std::int16_t>(NodeKind::StringReference));
    out.I16(-1);
    out.I16(3);
    out.I16(0);
    WriteNodeRecord(out, Text(""));
    ProgramSource source;
    source.Strings = {{3, "first"}};
    ScriptProgramFiles files = WriteProgramFiles(source);
    // A later text of the same id does not replace the first.
    std::string strings = "3 \"first\"\n3 \"second\"\n9000 \"far\"\n";
    files.Txt.assign(strings.begin(), strings.end());
    ScrambleBuffer(files.Txt, DataFileKey);
    auto program = ScriptProgram::Parse(files, nullptr);
    ASSERT_TRUE(program);
    ByteReader in(out.Data(), "nodes");
    ScriptNode nodes[4];
    for (ScriptNode& node : nodes) ASSERT_TRUE(ReadNodeRecord(in, *program, node));
    EXPECT_EQ(nodes[0].Text, "Owner");
    EXPECT_EQ(nodes[1].Text, "OWNER");
    EXPECT_EQ(nodes[2].Text, "first");
    EXPECT_TRUE(nodes[3].HasText);
    EXPECT_EQ(nodes[3].Text, "");
    EXPECT_TRUE(in.AtEnd());
}

TEST(ProgramFiles, DamagedFilesAreRefusedWhole) {
    ProgramSource source = RichProgram();
    const ScriptProgramFiles good = WriteProgramFiles(source);
    FakeHost host;
    ScriptEngine engine(host);
    ASSERT_TRUE(engine.LoadProgram(good, false));
    const ScriptProgram* loaded = engine.Program();

    std::vector<std::uint8_t> ScriptProgramFiles::*parts[] = {
        &ScriptProgramFiles::Gen, &ScriptProgramFiles::Cht, &ScriptProgramFiles::Rht,
        &ScriptProgramFiles::Pht, &ScriptProgramFiles::Txt};
    for (auto part : parts) {
        DamageOptions options;
        options.FlippedCopies = 600;
        FeedDamagedCopies(
            good.*part,
            [&](std::span<const std::uint8_t> bytes) {
                ScriptProgramFiles files = good;
                (files.*part).assign(bytes.begin(), bytes.end());
                FileError error;
                bool accepted = ScriptProgram::Parse(files, &error) != nullptr;
                if (!accepted) {
                    EXPECT_FALSE(error.What.empty());
                }
                return accepted;
            },
            options);
    }
    // A refused program leaves the loaded one in place.
    ScriptProgramFiles cut = good;
    cut.Gen.resize(cut.Gen.size() - 3);
    FileError error;
    EXPECT_FALSE(engine.LoadProgram(cut, false, &error));
    EXPECT_EQ(engine.Program(), loaded);
    EXPECT_NE(error.Text().find("program.gen"), std::string::npos);
}

TEST(ProgramFiles, TableCountsOutOfRangeAreRefused) {
    for (std::int32_t count :
         {ScriptProgram::MaxTableSize, std::numeric_limits<std::int32_t>::max(), -1,
          std::numeric_limits<std::int32_t>::min()}) {
        ByteWriter gen;
        gen.I32(count);
        for (int i = 0; i < 4; ++i) gen.I32(0);
        for (int i = 0; i < 4; ++i) gen.U32(0);
        ScriptProgramFiles files;
        files.Gen = gen.Take();
        FileError error;
        EXPECT_EQ(ScriptProgram::Parse(files, &error), nullptr) << count;
        EXPECT_NE(error.What.find("table count"), std::string::npos) << error.What;
    }
}

TEST(ProgramFiles, NothingRunsWithoutAProgram) {
    FakeHost host;
    ScriptEngine engine(host);
    EXPECT_EQ(engine.RunDialogue(), 0);
    engine.PostQuestEventText("x");
    engine.PostQuestEventText(std::nullopt);
    engine.ScriptClockTick(1, 0);
    engine.ScriptClockUnit(2, 1);
    engine.EnterRoomByName("Bar");
    ByteWriter out;
    engine.SaveScriptState(out);
    EXPECT_EQ(out.Offset(), 0u);
    ByteReader in(out.Data(), "state");
    EXPECT_FALSE(engine.LoadScriptState(in));
    EXPECT_EQ(host.Exports + host.Imports, 0);
    EXPECT_EQ(engine.GetString(1), "ERROR");
}

}  // namespace
}  // namespace w9::test
