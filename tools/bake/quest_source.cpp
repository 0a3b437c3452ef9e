#include "bake/quest_source.h"

#include <charconv>

#include "bake/bake_job.h"

namespace w9::bake {

namespace {

class FormReader {
public:
    FormReader(std::string_view text, const std::string& file) : m_Text(text), m_File(file) {}

    std::vector<QuestForm> All() {
        std::vector<QuestForm> forms;
        while (SkipBlanks()) {
            if (m_Text[m_At] == ')') throw SourceError(m_File, m_Line, "')' without its '('");
            forms.push_back(Form());
        }
        return forms;
    }

private:
    bool SkipBlanks() {
        while (m_At < m_Text.size()) {
            char c = m_Text[m_At];
            if (c == '\n') {
                ++m_Line;
                ++m_At;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++m_At;
            } else if (c == ';') {
                while (m_At < m_Text.size() && m_Text[m_At] != '\n') ++m_At;
            } else {
                return true;
            }
        }
        return false;
    }

    QuestForm Form() {
        QuestForm form;
        form.Line = m_Line;
        char c = m_Text[m_At];
        if (c == '(') {
            ++m_At;
            for (;;) {
                if (!SkipBlanks()) throw SourceError(m_File, form.Line, "'(' without its ')'");
                if (m_Text[m_At] == ')') {
                    ++m_At;
                    return form;
                }
                form.Items.push_back(Form());
            }
        }
        if (c == '"') return Quoted(form);
        std::size_t start = m_At;
        while (m_At < m_Text.size() && !IsBreak(m_Text[m_At])) ++m_At;
        form.Text = std::string(m_Text.substr(start, m_At - start));
        bool numeric = (form.Text[0] >= '0' && form.Text[0] <= '9') ||
                       (form.Text.size() > 1 && form.Text[0] == '-' && form.Text[1] >= '0' &&
                        form.Text[1] <= '9');
        if (!numeric) {
            form.Kind = QuestForm::Type::Symbol;
            return form;
        }
        form.Kind = QuestForm::Type::Number;
        const char* end = form.Text.data() + form.Text.size();
        auto [stop, error] = std::from_chars(form.Text.data(), end, form.Number);
        if (error != std::errc() || stop != end) {
            throw SourceError(m_File, m_Line, "not a number: " + form.Text);
        }
        return form;
    }

    QuestForm Quoted(QuestForm& form) {
        form.Kind = QuestForm::Type::Text;
        ++m_At;
        for (;;) {
            if (m_At >= m_Text.size()) throw SourceError(m_File, form.Line, "text without its end");
            char c = m_Text[m_At++];
            if (c == '"') return form;
            if (c == '\n') ++m_Line;
            if (c == '\\' && m_At < m_Text.size()) {
                char escaped = m_Text[m_At++];
                c = escaped == 'n' ? '\n' : escaped;
            }
            form.Text += c;
        }
    }

    static bool IsBreak(char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '(' || c == ')' ||
               c == '"' || c == ';';
    }

    std::string_view m_Text;
    const std::string& m_File;
    std::size_t m_At = 0;
    int m_Line = 1;
};

}  // namespace

std::vector<QuestForm> ReadQuestForms(std::string_view source, const std::string& file) {
    return FormReader(source, file).All();
}

}  // namespace w9::bake
