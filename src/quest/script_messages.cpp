#include "quest/script_messages.h"

#include <algorithm>

#include "gui/message_box.h"
#include "gui/text_list.h"

namespace w9 {

namespace {

void AppendBounded(std::string& line, std::string_view text) {
    std::size_t room =
        ScriptMessages::MaxLineLength - std::min(line.size(), ScriptMessages::MaxLineLength);
    line.append(text.substr(0, room));
}

}  // namespace

ScriptMessages::ScriptMessages() = default;
ScriptMessages::~ScriptMessages() = default;

void ScriptMessages::StartBox(int buttons) {
    m_Box = CreateMessageBox(buttons);
    m_Pending.clear();
    m_HasPending = false;
}

void ScriptMessages::MakeOkBox() {
    m_Box = CreateMessageBox(BoxAnswer::Ok);
    Commit("");
}

void ScriptMessages::Commit(std::string_view text) {
    if (!m_Box) return;
    if (m_Box->Text().LineCount() == 0) m_History.clear();
    m_Box->Text().AddLine(text, LineColour, m_Box->Text().FontSlot);
    m_History.emplace_front(text);
}

void ScriptMessages::NewLine(std::string_view text) {
    if (!m_Box) {
        MakeOkBox();
    } else if (m_HasPending) {
        Commit(m_Pending);
    }
    m_Pending.clear();
    AppendBounded(m_Pending, text);
    m_HasPending = true;
}

void ScriptMessages::AppendToLine(std::string_view text) {
    if (!m_HasPending) m_Pending.clear();
    AppendBounded(m_Pending, text);
    m_HasPending = true;
}

int ScriptMessages::ShowBox() {
    if (!m_Box) MakeOkBox();
    if (m_HasPending) Commit(m_Pending);
    m_Pending.clear();
    m_HasPending = false;
    std::unique_ptr<MessageBoxWindow> box = std::move(m_Box);
    return box->RunModal();
}

void ScriptMessages::AddLine(std::string_view text) { Commit(text); }

bool ScriptMessages::ShowHistory() {
    if (m_Box || m_History.empty()) return false;
    std::unique_ptr<MessageBoxWindow> box = CreateMessageBox(BoxAnswer::Ok);
    TextList& text = box->Text();
    for (auto line = m_History.rbegin(); line != m_History.rend(); ++line) {
        text.AddLine(*line, LineColour, text.FontSlot);
    }
    box->RunModal();
    return true;
}

}  // namespace w9
