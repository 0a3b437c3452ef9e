// Scopes the interpreter opens around a run: the entry scope that puts a running program's call
// state aside for a nested entry, and the nesting count that keeps deep recursion off the stack.
#pragma once

#include "script/script_engine.h"

namespace w9 {

class ScriptEngine::EntryScope {
public:
    explicit EntryScope(ScriptEngine& engine)
        : m_Engine(engine), m_Program(engine.m_Program), m_Nested(engine.m_EntryDepth > 0) {
        if (m_Nested) {
            m_Flags = engine.m_Flags;
            m_CallStack = std::move(engine.m_CallStack);
            m_RestartTarget = engine.m_RestartTarget;
        }
        engine.m_Flags = {};
        engine.m_CallStack.clear();
        engine.m_RestartTarget = -1;
        ++engine.m_EntryDepth;
    }
    ~EntryScope() {
        --m_Engine.m_EntryDepth;
        m_Engine.m_CallStack.clear();
        m_Engine.m_RestartTarget = -1;
        if (m_Nested) {
            m_Engine.m_Flags = m_Flags;
            m_Engine.m_CallStack = std::move(m_CallStack);
            m_Engine.m_RestartTarget = m_RestartTarget;
        }
    }
    EntryScope(const EntryScope&) = delete;
    EntryScope& operator=(const EntryScope&) = delete;

    bool IsNested() const { return m_Nested; }

private:
    ScriptEngine& m_Engine;
    std::shared_ptr<const ScriptProgram> m_Program;  // the trees stay while they run
    bool m_Nested;
    RunFlags m_Flags;
    std::vector<CallRecord> m_CallStack;
    int m_RestartTarget = -1;
};

class ScriptEngine::NestingScope {
public:
    explicit NestingScope(ScriptEngine& engine) : m_Engine(engine) { ++engine.m_Nesting; }
    ~NestingScope() { --m_Engine.m_Nesting; }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;

    bool TooDeep() const { return m_Engine.m_Nesting > MaxNesting; }

private:
    ScriptEngine& m_Engine;
};

}  // namespace w9
