// The questionnaire of a new hero: each answer adds facts that choose which question follows and
// how it is worded, scales the hero's skills by the percentages of "INI\\Test\\Tables", and the
// last answer chooses the faction the hero starts with. The questions are "INI\\Test\\Test".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "menus/character_creation.h"

namespace w9 {

class TextReader;

struct Fact {
    std::string Name;
    std::string Value;
};

// Facts without duplicates (compared ignoring case); newest first.
class FactSet {
public:
    void Add(const Fact& fact);
    void AddAll(const FactSet& other);
    bool Contains(const Fact& fact) const;
    // Every fact of the condition is known (an empty condition always holds).
    bool Holds(const FactSet& condition) const;
    const std::vector<Fact>& Facts() const { return m_Facts; }

private:
    std::vector<Fact> m_Facts;
};

struct AnswerVariant {
    std::string Text;
    int Code = 0;
    FactSet Adds;
    int Goto = -1;
};

struct AnswerSet {
    FactSet Condition;
    std::vector<AnswerVariant> Variants;
};

struct QuestionText {
    FactSet Condition;
    std::string Text;
};

struct Question {
    int Id = 0;
    bool MultipleChoice = false;
    std::vector<QuestionText> Texts;
    std::vector<AnswerSet> AnswerSets;
};

struct SkillTable {
    int Number = 0;
    std::vector<CreationSkills> Rows;  // row c belongs to the answer code c
};

class Questionnaire {
public:
    // The files' limits: what lies beyond them is not read.
    static constexpr int MaxQuestions = 64;
    static constexpr int MaxTexts = 15;
    static constexpr int MaxAnswerSets = 15;
    static constexpr int MaxVariants = 16;
    static constexpr int MaxRows = 15;
    static constexpr std::size_t MaxTextLength = 495;
    static constexpr std::size_t MaxFactLength = 31;

    void Load(TextReader& questions, TextReader& tables);
    // Seeds the facts from the hero's sex and country and a random branch, and shows question 0.
    // False when there is no question to show.
    bool Start(const MainActorRecord& record);
    // Records the chosen codes and moves to the next question; true when the pass has ended (the
    // last question was answered, or the next one cannot be shown).
    bool Advance(const std::vector<int>& chosenCodes);
    void ApplySkillTables(CreationSkills& skills) const;

    // What the dialog shows now.
    const std::string& CurrentText() const { return m_Text; }
    const std::vector<AnswerVariant>& CurrentVariants() const;
    bool CurrentIsMultipleChoice() const;
    int CurrentIndex() const { return m_Current; }
    // The faction choice the last answer gave (-1 until then).
    int Faction() const { return m_Faction; }
    const FactSet& Facts() const { return m_Facts; }
    int QuestionCount() const { return static_cast<int>(m_Questions.size()); }

private:
    struct AnswerRecord {
        int Question = 0;
        std::vector<int> Codes;
    };
    bool Show(int index);

    std::vector<Question> m_Questions;
    std::vector<SkillTable> m_Tables;
    std::vector<AnswerRecord> m_Answers;
    FactSet m_Facts;
    int m_Current = 0;
    std::string m_Text;
    const AnswerSet* m_AnswerSet = nullptr;
    int m_Faction = -1;
};

}  // namespace w9
