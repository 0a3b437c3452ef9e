// Nicknames earned from combat statistics. The rules file holds a tree of bounds on statistics,
// word rules whose conditions pick the words of a nickname in order, and weighted synonyms of
// whole nicknames; the reason shown with a nickname lists the statistics that earned it.
#pragma once

#include <bitset>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/sound_tables.h"
#include "core/files/file_error.h"
#include "monster/stats/commentator.h"

namespace w9 {

class TextReader;

// The code of a statistic by its name in the rules file (compared without case), -1 when none
// has it.
int FindStatisticCode(std::string_view name);
// The local text that names a statistic in a reason.
int StatisticTextId(int code);

using UsedStatistics = std::bitset<StatisticCodeCount>;

struct NickBound {
    int NextStatistic = -1;
    std::string Text;
    int Limit = 0;
};

struct NickNode {
    int Statistic = -1;
    std::vector<NickBound> Bounds;
};

struct NickCondition {
    int Statistic = -1;
    int Minimum = 0;
    int Maximum = 0;
};

struct NickRule {
    std::vector<NickCondition> Conditions;
    std::string Text;
    int Word = 0;
};

struct NickSynonyms {
    std::string NickName;
    WeightedNameList Synonyms;
};

struct NickNameResult {
    std::string NickName;
    std::string Reason;
};

class NickNameRules {
public:
    static constexpr std::string_view FileName = "INI\\NickNames";
    static constexpr int Infinity = 2147483647;
    static constexpr std::size_t MaxTextLength = 255;

    // Reads the three sections, each in its own pass from the start of a fresh reader. Texts
    // given by number are taken from the local texts. A malformed block ends its section and is
    // reported; what was read before it stays.
    std::vector<FileError> Read(const std::function<TextReader()>& open);
    void Clear();
    bool Empty() const { return m_Nodes.empty() && m_Rules.empty(); }

    // The nickname and its reason for the statistics, or none when no rule and no bound gives a
    // word (the character keeps what it had). With synonyms, a nickname that has some is replaced
    // by one drawn by weight.
    std::optional<NickNameResult> Compute(const MonsterCommentator& stats, bool useSynonyms) const;

    const std::vector<NickNode>& Nodes() const { return m_Nodes; }
    const std::vector<NickRule>& Rules() const { return m_Rules; }
    const std::vector<NickSynonyms>& Synonyms() const { return m_Synonyms; }

private:
    void ReadNodes(TextReader& reader, std::vector<FileError>& errors);
    void ReadRules(TextReader& reader, std::vector<FileError>& errors);
    void ReadSynonyms(TextReader& reader, std::vector<FileError>& errors);
    void WalkTree(const MonsterCommentator& stats, std::string& nickName,
                  UsedStatistics& used) const;

    std::vector<NickNode> m_Nodes;
    std::vector<NickRule> m_Rules;
    std::vector<NickSynonyms> m_Synonyms;  // newest block first
};

// "name: value; " for each used statistic, the last ";" made a "."; empty when none is used.
std::string BuildNickReason(const MonsterCommentator& stats, const UsedStatistics& used);
// The synonym drawn for a nickname, or the nickname itself when it has none.
std::string FindNickSynonym(std::string_view nickName, const std::vector<NickSynonyms>& synonyms);

// The rules of the game folder; what is damaged is logged.
NickNameRules ReadNickNames();
// The game's rules, a member of the world from set-up to shutdown; null outside it.
const NickNameRules* FindNickNameRules();
// Recomputes a record's nickname with the game's rules.
void ComputeNickName(MonsterCommentator& stats, bool useSynonyms);

}  // namespace w9
