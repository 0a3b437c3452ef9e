#include "menus/questionnaire.h"

#include <algorithm>
#include <cctype>

#include "core/base/log.h"
#include "core/files/text_reader.h"
#include "core/math/random.h"

namespace w9 {

namespace {

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Cut(std::string text, std::size_t limit) {
    if (text.size() > limit) text.resize(limit);
    return text;
}

bool NextIs(TextReader& reader, std::string_view word) { return reader.TestKeyword(word, false); }

// "case" and pairs of quoted strings until one of the stop words is next.
FactSet ReadCondition(TextReader& reader, std::initializer_list<std::string_view> stops) {
    FactSet condition;
    if (!reader.TestKeyword("case")) return condition;
    while (reader.HasMoreData()) {
        bool stop = std::any_of(stops.begin(), stops.end(),
                                [&](std::string_view word) { return NextIs(reader, word); });
        if (stop) break;
        std::string name = reader.ReadDelimited();
        std::string value = reader.ReadDelimited();
        if (name.empty() && value.empty()) break;
        condition.Add(
            {Cut(name, Questionnaire::MaxFactLength), Cut(value, Questionnaire::MaxFactLength)});
    }
    return condition;
}

bool AtQuestionEnd(TextReader& reader) {
    return !reader.HasMoreData() || NextIs(reader, "Question") || NextIs(reader, "END");
}

Question ReadQuestion(TextReader& reader) {
    Question question;
    question.Id = reader.GetInt();
    question.MultipleChoice = reader.GetInt() == 1;
    while (reader.HasMoreData() && !NextIs(reader, "Answers")) {
        QuestionText text;
        text.Condition = ReadCondition(reader, {"Text", "Variants", "end"});
        text.Text = Cut(reader.ReadDelimited(), Questionnaire::MaxTextLength);
        if (question.Texts.size() < Questionnaire::MaxTexts) question.Texts.push_back(text);
    }
    reader.SkipWord();  // "Answers"
    while (!AtQuestionEnd(reader)) {
        AnswerSet set;
        set.Condition = ReadCondition(reader, {"Variants"});
        reader.SkipWord();  // "Variants"
        if (!NextIs(reader, "case")) {
            while (reader.HasMoreData() && !NextIs(reader, "case") && !NextIs(reader, "Question") &&
                   !NextIs(reader, "END")) {
                AnswerVariant variant;
                std::size_t before = reader.Offset();
                variant.Text = Cut(reader.ReadDelimited(), Questionnaire::MaxTextLength);
                variant.Code = reader.GetInt();
                if (reader.TestKeyword("begin")) {
                    variant.Adds = ReadCondition(reader, {"end"});
                    reader.SkipWord();  // "end"
                }
                if (reader.TestKeyword("goto")) variant.Goto = reader.GetInt();
                if (set.Variants.size() < Questionnaire::MaxVariants) {
                    set.Variants.push_back(std::move(variant));
                }
                if (reader.Offset() == before) break;
            }
        }
        if (question.AnswerSets.size() < Questionnaire::MaxAnswerSets) {
            question.AnswerSets.push_back(std::move(set));
        }
    }
    return question;
}

}  // namespace

void FactSet::Add(const Fact& fact) {
    if (!Contains(fact)) m_Facts.insert(m_Facts.begin(), fact);
}

void FactSet::AddAll(const FactSet& other) {
    for (auto it = other.m_Facts.rbegin(); it != other.m_Facts.rend(); ++it) Add(*it);
}

bool FactSet::Contains(const Fact& fact) const {
    return std::any_of(m_Facts.begin(), m_Facts.end(), [&](const Fact& known) {
        return SameText(known.Name, fact.Name) && SameText(known.Value, fact.Value);
    });
}

bool FactSet::Holds(const FactSet& condition) const {
    return std::all_of(condition.m_Facts.begin(), condition.m_Facts.end(),
                       [&](const Fact& fact) { return Contains(fact); });
}

void Questionnaire::Load(TextReader& questions, TextReader& tables) {
    for (TextReader* reader : {&questions, &tables}) {
        reader->DefineInt("single", 0);
        reader->DefineInt("multy", 1);
        DefineSkillConstants(*reader);
    }
    while (questions.HasMoreData() && !questions.TestKeyword("END")) {
        if (!questions.TestKeyword("Question")) {
            LogMessage(LogLevel::Note, "{}", questions.ErrorHere("\"Question\" expected").Text());
            break;
        }
        Question question = ReadQuestion(questions);
        if (m_Questions.size() < MaxQuestions) m_Questions.push_back(std::move(question));
    }
    while (tables.HasMoreData()) {
        std::size_t before = tables.Offset();
        tables.SkipWord();  // "Question"
        SkillTable table;
        table.Number = tables.GetInt();
        std::vector<int> columns;
        while (tables.HasMoreData() && !tables.TestKeyword("Answers"))
            columns.push_back(tables.GetInt());
        while (tables.HasMoreData() && !NextIs(tables, "Question")) {
            CreationSkills row{};
            for (int column : columns) {
                int value = tables.GetInt();
                if (column >= 0 && column < CreationSkillCount) row[column] = value;
            }
            if (table.Rows.size() < MaxRows) table.Rows.push_back(row);
            if (columns.empty()) break;
        }
        if (m_Tables.size() < MaxQuestions) m_Tables.push_back(std::move(table));
        if (tables.Offset() == before) break;
    }
}

bool Questionnaire::Start(const MainActorRecord& record) {
    m_Facts.Add({"default", "default"});
    m_Facts.Add({"Sex", record.Sex == 1 ? "Male" : "Female"});
    m_Facts.Add({"Country", record.Country});
    m_Facts.Add({"RND", std::to_string(RandomInt(3))});
    return Show(0);
}

bool Questionnaire::Show(int index) {
    if (index < 0 || index >= QuestionCount()) return false;
    const Question& question = m_Questions[index];
    auto text = std::find_if(question.Texts.begin(), question.Texts.end(),
                             [&](const QuestionText& t) { return m_Facts.Holds(t.Condition); });
    auto set = std::find_if(question.AnswerSets.begin(), question.AnswerSets.end(),
                            [&](const AnswerSet& s) { return m_Facts.Holds(s.Condition); });
    if (text == question.Texts.end() || set == question.AnswerSets.end()) return false;
    m_Current = index;
    m_Text = text->Text;
    m_AnswerSet = &*set;
    return true;
}

const std::vector<AnswerVariant>& Questionnaire::CurrentVariants() const {
    static const std::vector<AnswerVariant> none;
    return m_AnswerSet ? m_AnswerSet->Variants : none;
}

bool Questionnaire::CurrentIsMultipleChoice() const {
    return m_Current >= 0 && m_Current < QuestionCount() && m_Questions[m_Current].MultipleChoice;
}

bool Questionnaire::Advance(const std::vector<int>& chosenCodes) {
    std::vector<int> codes = chosenCodes;
    if (codes.size() > MaxVariants) codes.resize(MaxVariants);
    m_Answers.push_back({m_Current, codes});
    const std::vector<AnswerVariant>& variants = CurrentVariants();
    auto variantOf = [&](int code) {
        return std::find_if(variants.begin(), variants.end(),
                            [code](const AnswerVariant& v) { return v.Code == code; });
    };
    for (int code : codes) {
        if (auto variant = variantOf(code); variant != variants.end())
            m_Facts.AddAll(variant->Adds);
    }
    int first = codes.empty() ? -1 : codes.front();
    if (m_Current + 1 == QuestionCount()) {
        m_Faction = first;
        return true;
    }
    auto chosen = variantOf(first);
    int next = chosen != variants.end() ? chosen->Goto : -1;
    // A question that cannot be shown ends the pass with the answers given so far.
    if (!Show(next)) {
        LogMessage(LogLevel::Note, "The questionnaire ends at question {}: no question {} to show",
                   m_Current, next);
        return true;
    }
    return false;
}

void Questionnaire::ApplySkillTables(CreationSkills& skills) const {
    constexpr float Percent = 0.01f;
    for (const AnswerRecord& answer : m_Answers) {
        if (answer.Question < 0 || answer.Question >= static_cast<int>(m_Tables.size())) continue;
        const SkillTable& table = m_Tables[answer.Question];
        for (int code : answer.Codes) {
            if (code < 0 || code >= static_cast<int>(table.Rows.size())) continue;  // no row
            for (int j = 0; j < CreationSkillCount; ++j) {
                double factor = static_cast<double>(table.Rows[code][j]) * Percent + 1.0;
                skills[j] = static_cast<int>(static_cast<double>(skills[j]) * factor);
            }
        }
    }
}

}  // namespace w9
