// The script state of a save game in its byte form and its text form: variables, objects, object
// variables, lists, the current room, procedure and handler, remembered choices and every
// waiting task with its trees. A state is read whole and checked before any of it replaces the
// running state, so a damaged one changes nothing.
#include <charconv>

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "script/script_engine.h"

namespace w9 {

namespace {

constexpr std::int32_t MissingObject = -1;
constexpr std::int32_t MissingList = -111;
constexpr std::int32_t EndOfChoices = -1;
constexpr std::int32_t EndOfTasks = 0;
constexpr std::int32_t EndOfChain = -1;
constexpr std::size_t MaxStoredText = 65534;  // a 16-bit size holds the terminator too
constexpr std::size_t MaxRecords = 1 << 20;
constexpr char TextDelimiter = '`';
constexpr std::string_view TicksKeyword = "Ticks";
constexpr std::string_view TimedFollowKeyword = "TickTasks";
constexpr std::string_view SecondCounterKeyword = "TickLeft1";

}  // namespace

// Where a state is written: the byte form or the text form.
class ScriptStateSink {
public:
    virtual ~ScriptStateSink() = default;
    virtual void Int(std::int32_t value) = 0;
    virtual void Marker(std::string_view keyword) = 0;
    virtual void Text(std::string_view text) = 0;
};

// Where a state is read from. Reads after a failure give 0 or nothing.
class ScriptStateSource {
public:
    virtual ~ScriptStateSource() = default;
    virtual std::int32_t Int() = 0;
    virtual bool Marker(std::string_view keyword) = 0;
    virtual std::optional<std::string> Text(std::size_t maxLength) = 0;
    virtual void Fail(std::string_view what) = 0;
    virtual bool Ok() const = 0;
    virtual FileError Error() const = 0;
};

namespace {

class ByteSink final : public ScriptStateSink {
public:
    explicit ByteSink(ByteWriter& out) : m_Out(out) {}
    void Int(std::int32_t value) override { m_Out.I32(value); }
    void Marker(std::string_view) override { m_Out.U8(1); }
    void Text(std::string_view text) override {
        text = text.substr(0, MaxStoredText);
        m_Out.U16(static_cast<std::uint16_t>(text.size() + 1));
        m_Out.ZeroTerminatedText(text);
    }

private:
    ByteWriter& m_Out;
};

class TextSink final : public ScriptStateSink {
public:
    explicit TextSink(TextStream& out) : m_Out(out) {}
    void Int(std::int32_t value) override { m_Out.WriteInt(value); }
    void Marker(std::string_view keyword) override { m_Out.WriteKeyword(keyword); }
    void Text(std::string_view text) override {
        m_Out.WriteQuoted(text.substr(0, MaxStoredText), TextDelimiter);
    }

private:
    TextStream& m_Out;
};

class ByteSource final : public ScriptStateSource {
public:
    explicit ByteSource(ByteReader& in) : m_In(in) {}
    std::int32_t Int() override { return m_In.I32(); }
    bool Marker(std::string_view) override {
        std::uint8_t marker = m_In.U8();
        if (marker > 1) m_In.Fail("a marker that is neither 0 nor 1");
        return marker == 1;
    }
    std::optional<std::string> Text(std::size_t maxLength) override {
        std::uint16_t size = m_In.U16();
        if (!m_In.Ok()) return std::nullopt;
        if (size == 0 || size > maxLength + 1) {
            m_In.Fail("a text size out of range");
            return std::nullopt;
        }
        auto bytes = m_In.Bytes(size);
        if (!m_In.Ok()) return std::nullopt;
        std::string text(bytes.begin(), bytes.end() - 1);
        if (auto zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
        return text;
    }
    void Fail(std::string_view what) override { m_In.Fail(what); }
    bool Ok() const override { return m_In.Ok(); }
    FileError Error() const override { return m_In.Error(); }

private:
    ByteReader& m_In;
};

class TextSource final : public ScriptStateSource {
public:
    explicit TextSource(TextReader& in) : m_In(in) {}
    std::int32_t Int() override {
        if (m_Failed) return 0;
        std::string word = m_In.ReadWord();
        std::int32_t value = 0;
        auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (word.empty() || error != std::errc() || end != word.data() + word.size()) {
            Fail("a number expected");
            return 0;
        }
        return value;
    }
    bool Marker(std::string_view keyword) override {
        return !m_Failed && m_In.TestKeyword(keyword);
    }
    std::optional<std::string> Text(std::size_t maxLength) override {
        if (m_Failed) return std::nullopt;
        std::string word = m_In.ScanWord();
        m_In.Rewind();
        if (word.empty() || word.front() != TextDelimiter) {
            Fail("a quoted text expected");
            return std::nullopt;
        }
        std::string text = m_In.ReadDelimited(TextDelimiter);
        if (text.size() > maxLength) {
            Fail("a text too long");
            return std::nullopt;
        }
        return text;
    }
    void Fail(std::string_view what) override {
        if (m_Failed) return;
        m_Failed = true;
        m_Error = m_In.ErrorHere(what);
    }
    bool Ok() const override { return !m_Failed; }
    FileError Error() const override { return m_Error; }

private:
    TextReader& m_In;
    bool m_Failed = false;
    FileError m_Error;
};

void WriteChain(ScriptStateSink& out, const std::vector<ScriptNode>& chain);

void WriteNode(ScriptStateSink& out, const ScriptNode& node) {
    out.Int(static_cast<std::uint16_t>(node.Kind));
    out.Int(node.Value);
    out.Int(node.HasText ? 1 : 0);
    if (node.HasText) out.Text(node.Text);
    WriteChain(out, node.Children);
}

void WriteChain(ScriptStateSink& out, const std::vector<ScriptNode>& chain) {
    for (const ScriptNode& node : chain) WriteNode(out, node);
    out.Int(EndOfChain);
}

void WriteTree(ScriptStateSink& out, const ScriptNode& root) {
    WriteNode(out, root);
    out.Int(EndOfChain);
}

void WriteCounters(ScriptStateSink& out, const TickCounts& counters) {
    out.Marker(TicksKeyword);
    for (std::int32_t counter : counters) out.Int(counter);
}

bool ReadChain(ScriptStateSource& in, std::vector<ScriptNode>& chain, int depth) {
    if (depth > ScriptProgram::MaxTreeDepth) {
        in.Fail("a tree nested too deeply");
        return false;
    }
    for (;;) {
        std::int32_t kind = in.Int();
        if (!in.Ok()) return false;
        if (kind == EndOfChain) return true;
        if (kind < 0 || kind > 0xFFFF) {
            in.Fail("a node kind out of range");
            return false;
        }
        if (chain.size() >= MaxRecords) {
            in.Fail("too many nodes");
            return false;
        }
        ScriptNode& node =
            chain.emplace_back(static_cast<NodeKind>(static_cast<std::uint16_t>(kind)));
        node.Value = in.Int();
        std::int32_t hasText = in.Int();
        if (hasText != 0) {
            auto text = in.Text(MaxStoredText);
            if (!text) return false;
            node.SetText(*text);
        }
        if (!ReadChain(in, node.Children, depth + 1)) return false;
    }
}

bool ReadTree(ScriptStateSource& in, ScriptNode& root) {
    std::vector<ScriptNode> chain;
    if (!ReadChain(in, chain, 1)) return false;
    if (chain.size() > 1) {
        in.Fail("a tree of more than one root");
        return false;
    }
    root = chain.empty() ? ScriptNode() : std::move(chain.front());
    return true;
}

void ReadCounters(ScriptStateSource& in, TickCounts& counters) {
    counters.fill(0);
    if (in.Marker(TicksKeyword)) {
        for (std::int32_t& counter : counters) counter = in.Int();
        return;
    }
    // An older record: the counters of units 0 and 1 only.
    counters[0] = in.Int();
    if (in.Marker(SecondCounterKeyword)) counters[1] = in.Int();
}

// A count from the state, refused when it is negative or beyond what any table holds.
int ReadCount(ScriptStateSource& in, std::size_t limit) {
    std::int32_t count = in.Int();
    if (in.Ok() && (count < 0 || static_cast<std::size_t>(count) > limit)) {
        in.Fail("a count out of range");
        return 0;
    }
    return in.Ok() ? count : 0;
}

}  // namespace

// Writes the engine's state in the order of the stored form.
class ScriptStateWriter {
public:
    ScriptStateWriter(ScriptEngine& engine, ScriptStateSink& out) : m_Engine(engine), m_Out(out) {}

    void Write() {
        ScriptEngine& e = m_Engine;
        m_Out.Int(static_cast<std::int32_t>(e.m_IntVariables.size()));
        m_Out.Int(static_cast<std::int32_t>(e.m_TextVariables.size()));
        m_Out.Int(static_cast<std::int32_t>(e.m_Objects.size()));
        m_Out.Int(static_cast<std::int32_t>(e.m_ObjectVariables.size()));
        m_Out.Int(static_cast<std::int32_t>(e.m_Lists.size()));
        m_Out.Int(e.m_CurrentRoom);
        m_Out.Int(e.m_CurrentProcedure);
        m_Out.Int(e.m_CurrentHandler);
        for (std::int32_t value : e.m_IntVariables) m_Out.Int(value);
        for (const std::string& text : e.m_TextVariables) m_Out.Text(text);
        for (const auto& object : e.m_Objects) WriteObject(object.get());
        for (std::int32_t value : e.m_ObjectVariables) m_Out.Int(value);
        for (const ScriptList& list : e.m_Lists) WriteList(list);
        for (const RememberedChoice& choice : e.m_RememberedChoices) {
            m_Out.Int(choice.Key);
            WriteCounters(m_Out, choice.Counters);
            m_Out.Int(choice.Index);
            WriteTree(m_Out, choice.Condition);
        }
        m_Out.Int(EndOfChoices);
        for (const auto& task : e.m_EventTasks) WriteTask(*task);
        m_Out.Int(EndOfTasks);
        m_Out.Marker(TimedFollowKeyword);
        for (const auto& task : e.m_TimedTasks) WriteTask(*task);
        m_Out.Int(EndOfTasks);
    }

private:
    void WriteObject(const ScriptObject* object) {
        if (!object) {
            m_Out.Int(MissingObject);
            return;
        }
        std::size_t attributes = 0;
        for (const auto& bucket : object->Attributes) attributes += bucket.size();
        m_Out.Int(static_cast<std::int32_t>(attributes));
        for (const auto& bucket : object->Attributes) {
            for (const ScriptAttribute& attribute : bucket) {
                m_Out.Text(attribute.Name);
                m_Out.Int(attribute.IsText ? 1 : 0);
                m_Out.Int(attribute.IsReference ? 1 : 0);
                m_Out.Int(attribute.ReferenceKind);
                if (attribute.IsText) {
                    m_Out.Text(attribute.Text);
                } else {
                    m_Out.Int(attribute.Value);
                }
            }
        }
        std::size_t methods = 0;
        for (const auto& bucket : object->Methods) methods += bucket.size();
        m_Out.Int(static_cast<std::int32_t>(methods));
        for (const auto& bucket : object->Methods) {
            for (const ScriptMethod& method : bucket) {
                m_Out.Text(method.Name);
                m_Out.Int(method.Value);
                m_Out.Int(method.CallType);
            }
        }
    }

    void WriteList(const ScriptList& list) {
        m_Out.Int(list.Cursor);
        m_Out.Int(static_cast<std::int32_t>(list.Elements.size()));
        for (const ListElement& element : list.Elements) {
            m_Out.Int(element.IsReference ? 1 : 0);
            m_Out.Int(element.IsText ? 1 : 0);
            m_Out.Int(element.ReferenceKind);
            m_Out.Int(element.ReferenceId);
            if (element.IsReference) continue;
            if (element.IsText) {
                m_Out.Text(element.Text);
            } else {
                m_Out.Int(element.Int);
            }
        }
    }

    void WriteTask(const ScriptTask& task) {
        m_Out.Int(task.Id);
        WriteCounters(m_Out, task.Counters);
        m_Out.Int(task.Repeat ? 1 : 0);
        WriteTree(m_Out, task.Condition);
        WriteTree(m_Out, task.Body);
        m_Out.Int(task.RepeatCount);
    }

    ScriptEngine& m_Engine;
    ScriptStateSink& m_Out;
};

// Reads a whole state, then puts it in the engine's place.
class ScriptStateReader {
public:
    ScriptStateReader(ScriptEngine& engine, ScriptStateSource& in) : m_Engine(engine), m_In(in) {}

    bool Read() {
        const std::size_t tableLimit = ScriptProgram::MaxTableSize;
        m_IntCount = ReadCount(m_In, tableLimit);
        m_TextCount = ReadCount(m_In, tableLimit);
        m_ObjectCount = ReadCount(m_In, tableLimit);
        m_ObjectVariableCount = ReadCount(m_In, tableLimit);
        m_ListCount = ReadCount(m_In, tableLimit);
        m_Room = m_In.Int();
        m_Procedure = m_In.Int();
        m_Handler = m_In.Int();
        for (int i = 0; i < m_IntCount && m_In.Ok(); ++i) m_Ints.push_back(m_In.Int());
        for (int i = 0; i < m_TextCount && m_In.Ok(); ++i) {
            auto text = m_In.Text(ScriptEngine::MaxTextVariableLength);
            if (text) m_Texts.push_back(std::move(*text));
        }
        for (int i = 0; i < m_ObjectCount && m_In.Ok(); ++i) m_Objects.push_back(ReadObject());
        for (int i = 0; i < m_ObjectVariableCount && m_In.Ok(); ++i) {
            m_ObjectVariables.push_back(m_In.Int());
        }
        for (int i = 0; i < m_ListCount && m_In.Ok(); ++i) m_Lists.push_back(ReadList());
        ReadChoices();
        ReadTasks(m_EventTasks);
        if (m_In.Ok() && m_In.Marker(TimedFollowKeyword)) ReadTasks(m_TimedTasks);
        return m_In.Ok();
    }

    void Apply() {
        ScriptEngine& e = m_Engine;
        e.m_CancelledTasks.clear();
        auto grow = [](auto& table, int count, int& size) {
            if (count > static_cast<int>(table.size()))
                table.resize(static_cast<std::size_t>(count));
            size = static_cast<int>(table.size());
        };
        grow(e.m_IntVariables, m_IntCount, e.m_Sizes.IntVariables);
        grow(e.m_TextVariables, m_TextCount, e.m_Sizes.TextVariables);
        grow(e.m_Objects, m_ObjectCount, e.m_Sizes.Objects);
        grow(e.m_ObjectVariables, m_ObjectVariableCount, e.m_Sizes.ObjectVariables);
        grow(e.m_Lists, m_ListCount, e.m_Sizes.Lists);
        e.m_CurrentRoom = m_Room;
        e.m_CurrentProcedure = m_Procedure;
        e.m_CurrentHandler = m_Handler;
        std::copy(m_Ints.begin(), m_Ints.end(), e.m_IntVariables.begin());
        std::move(m_Texts.begin(), m_Texts.end(), e.m_TextVariables.begin());
        for (auto& object : e.m_Objects) object.reset();
        std::move(m_Objects.begin(), m_Objects.end(), e.m_Objects.begin());
        std::copy(m_ObjectVariables.begin(), m_ObjectVariables.end(), e.m_ObjectVariables.begin());
        for (ScriptList& list : e.m_Lists) list = {};
        std::move(m_Lists.begin(), m_Lists.end(), e.m_Lists.begin());
        e.m_RememberedChoices = std::move(m_Choices);
        e.m_EventTasks = std::move(m_EventTasks);
        e.m_TimedTasks = std::move(m_TimedTasks);
    }

private:
    std::unique_ptr<ScriptObject> ReadObject() {
        std::int32_t attributes = m_In.Int();
        if (attributes == MissingObject || !m_In.Ok()) return nullptr;
        if (attributes < 0 || static_cast<std::size_t>(attributes) > MaxRecords) {
            m_In.Fail("an attribute count out of range");
            return nullptr;
        }
        auto object = std::make_unique<ScriptObject>();
        for (int i = 0; i < attributes && m_In.Ok(); ++i) {
            ScriptAttribute attribute;
            attribute.Name = m_In.Text(MaxStoredText).value_or(std::string());
            attribute.IsText = m_In.Int() != 0;
            attribute.IsReference = m_In.Int() != 0;
            attribute.ReferenceKind = m_In.Int();
            if (attribute.IsText) {
                attribute.Text = m_In.Text(MaxStoredText).value_or(std::string());
            } else {
                attribute.Value = m_In.Int();
            }
            object->PushAttribute(std::move(attribute));
        }
        int methods = ReadCount(m_In, MaxRecords);
        for (int i = 0; i < methods && m_In.Ok(); ++i) {
            ScriptMethod method;
            method.Name = m_In.Text(MaxStoredText).value_or(std::string());
            method.Value = m_In.Int();
            method.CallType = m_In.Int();
            object->PushMethod(std::move(method));
        }
        return object;
    }

    ScriptList ReadList() {
        ScriptList list;
        std::int32_t cursor = m_In.Int();
        if (cursor == MissingList || !m_In.Ok()) return list;
        int count = ReadCount(m_In, MaxRecords);
        for (int i = 0; i < count && m_In.Ok(); ++i) {
            ListElement element;
            element.IsReference = m_In.Int() != 0;
            element.IsText = m_In.Int() != 0;
            element.ReferenceKind = m_In.Int();
            element.ReferenceId = m_In.Int();
            if (!element.IsReference) {
                if (element.IsText) {
                    element.Text = m_In.Text(MaxStoredText).value_or(std::string());
                } else {
                    element.Int = m_In.Int();
                }
            }
            list.Elements.push_back(std::move(element));
        }
        return list;  // the cursor is not kept
    }

    void ReadChoices() {
        while (m_In.Ok()) {
            std::int32_t key = m_In.Int();
            if (!m_In.Ok() || key == EndOfChoices) return;
            if (m_Choices.size() >= MaxRecords) return m_In.Fail("too many remembered choices");
            RememberedChoice choice;
            choice.Key = key;
            ReadCounters(m_In, choice.Counters);
            choice.Index = m_In.Int();
            if (!ReadTree(m_In, choice.Condition)) return;
            m_Choices.insert(m_Choices.begin(), std::move(choice));
        }
    }

    void ReadTasks(std::vector<std::shared_ptr<ScriptTask>>& list) {
        while (m_In.Ok()) {
            std::int32_t id = m_In.Int();
            if (!m_In.Ok() || id == EndOfTasks) return;
            if (list.size() >= MaxRecords) return m_In.Fail("too many tasks");
            auto task = std::make_shared<ScriptTask>();
            task->Id = id;
            ReadCounters(m_In, task->Counters);
            task->Repeat = m_In.Int() != 0;
            if (!ReadTree(m_In, task->Condition) || !ReadTree(m_In, task->Body)) return;
            task->RepeatCount = m_In.Int();
            list.insert(list.begin(), std::move(task));
        }
    }

    ScriptEngine& m_Engine;
    ScriptStateSource& m_In;
    int m_IntCount = 0, m_TextCount = 0, m_ObjectCount = 0, m_ObjectVariableCount = 0;
    int m_ListCount = 0;
    std::int32_t m_Room = -1, m_Procedure = -1, m_Handler = -1;
    std::vector<std::int32_t> m_Ints;
    std::vector<std::string> m_Texts;
    std::vector<std::unique_ptr<ScriptObject>> m_Objects;
    std::vector<std::int32_t> m_ObjectVariables;
    std::vector<ScriptList> m_Lists;
    std::vector<RememberedChoice> m_Choices;
    std::vector<std::shared_ptr<ScriptTask>> m_EventTasks;
    std::vector<std::shared_ptr<ScriptTask>> m_TimedTasks;
};

namespace {

bool LoadFrom(ScriptEngine& engine, ScriptStateSource& source, FileError* error, bool loaded) {
    if (!loaded) {
        source.Fail("no quest program is loaded");
        if (error) *error = source.Error();
        return false;
    }
    ScriptStateReader reader(engine, source);
    if (!reader.Read()) {
        if (error) *error = source.Error();
        return false;
    }
    reader.Apply();
    return true;
}

}  // namespace

void ScriptEngine::SaveScriptState(ByteWriter& out) {
    if (!m_Program) return;
    ByteSink sink(out);
    ScriptStateWriter(*this, sink).Write();
}

void ScriptEngine::SaveScriptState(TextStream& out) {
    if (!m_Program) return;
    TextSink sink(out);
    ScriptStateWriter(*this, sink).Write();
}

bool ScriptEngine::LoadScriptState(ByteReader& in, FileError* error) {
    ByteSource source(in);
    return LoadFrom(*this, source, error, m_Program != nullptr);
}

bool ScriptEngine::LoadScriptState(TextReader& in, FileError* error) {
    TextSource source(in);
    return LoadFrom(*this, source, error, m_Program != nullptr);
}

}  // namespace w9
