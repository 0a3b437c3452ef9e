// Variables, local frames, the current-object stack and the host's view of the variables.
#include <cstdint>

#include "script/script_engine.h"

namespace w9 {

std::int32_t& ScriptEngine::IntVar(int id) {
    if (id >= 0) {
        if (id < static_cast<int>(m_IntVariables.size())) {
            return m_IntVariables[static_cast<std::size_t>(id)];
        }
        Report(ScriptErrorLevel::Range, "Variable ID is out of range.");
    } else {
        std::size_t local = static_cast<std::size_t>(~id);
        if (!m_Frames.empty() && local < m_Frames.back().Ints.size()) {
            return m_Frames.back().Ints[local];
        }
        Report(ScriptErrorLevel::Range, "Local variable ID is out of range.");
    }
    if (m_IntVariables.empty()) return m_ScratchInt = 0;
    return m_IntVariables[0];
}

std::string& ScriptEngine::TextVar(int id) {
    if (id >= 0) {
        if (id < static_cast<int>(m_TextVariables.size())) {
            return m_TextVariables[static_cast<std::size_t>(id)];
        }
        Report(ScriptErrorLevel::Range, "String variable ID is out of range.");
    } else {
        std::size_t local = static_cast<std::size_t>(~id);
        if (!m_Frames.empty() && local < m_Frames.back().Texts.size()) {
            return m_Frames.back().Texts[local];
        }
        Report(ScriptErrorLevel::Range, "Local variable ID is out of range.");
    }
    if (m_TextVariables.empty()) {
        m_ScratchText.clear();
        return m_ScratchText;
    }
    return m_TextVariables[0];
}

void ScriptEngine::WriteText(std::string& slot, std::string_view text) {
    slot.assign(text.substr(0, MaxTextVariableLength));
}

std::optional<int> ScriptEngine::ArrayElementId(const ScriptNode& node, int count) {
    const ScriptNode* base = node.Child(0);
    std::int64_t index = CalculateInt(node.Child(1));
    if (base) {
        std::int64_t lower = base->Child(0) ? base->Child(0)->Value : 0;
        std::int64_t id = index + base->Value - lower;
        if (id >= 0 && id < count) return static_cast<int>(id);
    }
    Report(ScriptErrorLevel::Range, "Subscript out of range!");
    return std::nullopt;
}

void ScriptEngine::PushFrame(const ScriptNode& bodyRoot) {
    int ints = std::max(0, bodyRoot.Value >> 8);
    int texts = bodyRoot.Value & 255;
    LocalFrame& frame = m_Frames.emplace_back();
    frame.Ints.assign(static_cast<std::size_t>(ints) + 1, 0);
    frame.Texts.assign(static_cast<std::size_t>(texts) + 1, std::string());
}

void ScriptEngine::PopFrame() {
    if (!m_Frames.empty()) m_Frames.pop_back();
}

std::int32_t& ScriptEngine::ObjectVariable(int slot) {
    if (slot >= 0 && slot < static_cast<int>(m_ObjectVariables.size())) {
        return m_ObjectVariables[static_cast<std::size_t>(slot)];
    }
    Report(ScriptErrorLevel::Range, "Object variable ID is out of range.");
    if (m_ObjectVariables.empty()) return m_ScratchInt = 0;
    return m_ObjectVariables[0];
}

void ScriptEngine::PushObject(std::int32_t id) {
    std::int32_t& current = ObjectVariable(0);
    m_ObjectStack.push_back(current);
    current = id;
}

void ScriptEngine::PopObject() {
    std::int32_t& current = ObjectVariable(0);
    if (m_ObjectStack.empty()) {
        current = 0;
        return;
    }
    current = m_ObjectStack.back();
    m_ObjectStack.pop_back();
}

std::int32_t* ScriptEngine::FindIntVariable(int id) {
    if (id < 0 || id >= static_cast<int>(m_IntVariables.size())) return nullptr;
    return &m_IntVariables[static_cast<std::size_t>(id)];
}

const std::string* ScriptEngine::FindTextVariable(int id) const {
    if (id < 0 || id >= static_cast<int>(m_TextVariables.size())) return nullptr;
    return &m_TextVariables[static_cast<std::size_t>(id)];
}

bool ScriptEngine::SetTextVariable(int id, std::string_view text) {
    if (id < 0 || id >= static_cast<int>(m_TextVariables.size())) return false;
    WriteText(m_TextVariables[static_cast<std::size_t>(id)], text);
    return true;
}

}  // namespace w9
