#include "monster/stats/nick_names.h"

#include <array>

#include "core/base/log.h"
#include "core/files/text_reader.h"
#include "core/math/random.h"
#include "core/settings/local_strings.h"

namespace w9 {

namespace {

constexpr std::array<std::string_view, StatisticCodeCount> StatisticNames = {"NULL",
                                                                             "Civilians_Killed",
                                                                             "Soldiers_Killed",
                                                                             "Animals_Killed",
                                                                             "Total_Kills",
                                                                             "H2H_Kills",
                                                                             "Sniper_Kills",
                                                                             "Pistol_Kills",
                                                                             "Grenade_Kills",
                                                                             "Rifle_Kills",
                                                                             "Mine_Kills",
                                                                             "Other_Kills",
                                                                             "Shots_Made",
                                                                             "Hits_Made",
                                                                             "HitPercent",
                                                                             "IsSniper",
                                                                             "GrenadeThrow_Made",
                                                                             "Slight_Wounds",
                                                                             "Serious_Wounds",
                                                                             "Heavy_Wounds",
                                                                             "All_Wounds",
                                                                             "Luck"};

constexpr int FirstStatisticText = 755;
// Luck shares the wounds' text.
constexpr int LuckText = 775;

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool IsStatistic(int code) { return code >= 0 && code < StatisticCodeCount; }

// "infinity" or an integer.
int ReadLimit(TextReader& reader) {
    if (reader.TestKeyword("infinity")) return NickNameRules::Infinity;
    return reader.GetInt();
}

// "ID" and a local text number, or "Str" and a quoted text; false for anything else.
bool ReadNickText(TextReader& reader, std::string& text) {
    if (reader.TestKeyword("ID")) {
        text = std::string(GetLocalString(reader.GetInt()));
    } else if (reader.TestKeyword("Str")) {
        text = reader.ReadDelimited('"');
    } else {
        return false;
    }
    if (text.size() > NickNameRules::MaxTextLength) text.resize(NickNameRules::MaxTextLength);
    return true;
}

void AppendWord(std::string& nickName, std::string_view word) {
    if (word.empty()) return;
    if (!nickName.empty()) nickName += ' ';
    nickName += word;
}

}  // namespace

int FindStatisticCode(std::string_view name) {
    for (int i = 0; i < StatisticCodeCount; ++i) {
        if (EqualNoCase(StatisticNames[i], name)) return i;
    }
    return -1;
}

int StatisticTextId(int code) {
    return code == static_cast<int>(StatisticCode::Luck) ? LuckText : FirstStatisticText + code;
}

std::vector<FileError> NickNameRules::Read(const std::function<TextReader()>& open) {
    Clear();
    std::vector<FileError> errors;
    {
        TextReader reader = open();
        ReadNodes(reader, errors);
    }
    {
        TextReader reader = open();
        ReadRules(reader, errors);
    }
    {
        TextReader reader = open();
        ReadSynonyms(reader, errors);
    }
    return errors;
}

void NickNameRules::Clear() {
    m_Nodes.clear();
    m_Rules.clear();
    m_Synonyms.clear();
}

void NickNameRules::ReadNodes(TextReader& reader, std::vector<FileError>& errors) {
    while (reader.TestKeyword("node")) {
        NickNode node;
        node.Statistic = FindStatisticCode(reader.ReadWord());
        while (reader.TestKeyword("bound")) {
            NickBound bound;
            bound.Limit = ReadLimit(reader);
            if (!ReadNickText(reader, bound.Text)) {
                errors.push_back(reader.ErrorHere("a bound needs ID or Str and its text"));
                return;
            }
            bound.NextStatistic = FindStatisticCode(reader.ReadWord());
            node.Bounds.push_back(std::move(bound));
        }
        if (!reader.TestKeyword("end_node")) {
            errors.push_back(reader.ErrorHere("a node ends with end_node"));
            return;
        }
        m_Nodes.push_back(std::move(node));
    }
}

void NickNameRules::ReadRules(TextReader& reader, std::vector<FileError>& errors) {
    if (!reader.FindKeyword("set_nick", false)) return;
    while (reader.TestKeyword("set_nick")) {
        NickRule rule;
        reader.SkipKeyword("word#");
        rule.Word = reader.GetInt();
        if (!ReadNickText(reader, rule.Text)) {
            errors.push_back(reader.ErrorHere("a word rule needs ID or Str and its text"));
            return;
        }
        while (!reader.TestKeyword("end_set_nick")) {
            if (!reader.HasMoreData()) {
                errors.push_back(reader.ErrorHere("a word rule ends with end_set_nick"));
                return;
            }
            NickCondition condition;
            condition.Statistic = FindStatisticCode(reader.ReadWord());
            condition.Minimum = reader.GetInt();
            condition.Maximum = ReadLimit(reader);
            rule.Conditions.insert(rule.Conditions.begin(), condition);
        }
        m_Rules.push_back(std::move(rule));
    }
}

void NickNameRules::ReadSynonyms(TextReader& reader, std::vector<FileError>& errors) {
    if (!reader.FindKeyword("synonyms", false)) return;
    while (reader.TestKeyword("synonyms")) {
        NickSynonyms block;
        block.NickName = reader.ReadDelimited('"');
        while (!reader.TestKeyword("end_synonyms")) {
            if (!reader.HasMoreData()) {
                errors.push_back(reader.ErrorHere("a synonym block ends with end_synonyms"));
                return;
            }
            std::string synonym = reader.ReadDelimited('"');
            InsertWeightedName(block.Synonyms, std::move(synonym), reader.GetFloat());
        }
        m_Synonyms.insert(m_Synonyms.begin(), std::move(block));
    }
}

void NickNameRules::WalkTree(const MonsterCommentator& stats, std::string& nickName,
                             UsedStatistics& used) const {
    if (m_Nodes.empty()) return;
    const NickNode* node = &m_Nodes.front();
    // References may form a cycle; no walk visits more nodes than there are.
    for (std::size_t steps = 0; node && !node->Bounds.empty() && steps < m_Nodes.size(); ++steps) {
        int value = stats.GetValue(node->Statistic);
        const NickBound* bound = &node->Bounds.back();
        for (const NickBound& candidate : node->Bounds) {
            if (candidate.Limit >= value) {
                bound = &candidate;
                break;
            }
        }
        AppendWord(nickName, bound->Text);
        if (!bound->Text.empty() && IsStatistic(node->Statistic)) used.set(node->Statistic);
        const NickNode* next = nullptr;
        if (bound->NextStatistic >= 0) {
            for (const NickNode& candidate : m_Nodes) {
                if (candidate.Statistic == bound->NextStatistic) {
                    next = &candidate;
                    break;
                }
            }
        }
        node = next;
    }
}

std::optional<NickNameResult> NickNameRules::Compute(const MonsterCommentator& stats,
                                                     bool useSynonyms) const {
    std::vector<bool> tried(m_Rules.size(), false);
    UsedStatistics used;
    std::string nickName;
    bool anyRule = false;
    for (int word = 1;; ++word) {
        bool matched = false;
        for (std::size_t i = 0; i < m_Rules.size() && !matched; ++i) {
            const NickRule& rule = m_Rules[i];
            if (tried[i] || rule.Word != word) continue;
            tried[i] = true;
            bool holds = true;
            for (const NickCondition& condition : rule.Conditions) {
                int value = stats.GetValue(condition.Statistic);
                holds = holds && value >= condition.Minimum && value <= condition.Maximum;
            }
            if (!holds) continue;
            for (const NickCondition& condition : rule.Conditions) {
                if (IsStatistic(condition.Statistic)) used.set(condition.Statistic);
            }
            nickName += rule.Text;
            nickName += ' ';
            matched = true;
        }
        if (!matched) break;
        anyRule = true;
    }
    if (anyRule) nickName.pop_back();
    if (!anyRule) WalkTree(stats, nickName, used);
    if (nickName.empty()) return std::nullopt;

    if (useSynonyms) nickName = FindNickSynonym(nickName, m_Synonyms);
    NickNameResult result{nickName, BuildNickReason(stats, used)};
    if (result.Reason.empty()) result.Reason = result.NickName;
    return result;
}

std::string BuildNickReason(const MonsterCommentator& stats, const UsedStatistics& used) {
    std::string reason;
    for (int code = 0; code < StatisticCodeCount; ++code) {
        if (!used.test(code)) continue;
        reason += GetLocalString(StatisticTextId(code));
        reason += ": " + std::to_string(stats.GetValue(code)) + "; ";
    }
    if (reason.empty()) return reason;
    reason.pop_back();
    reason.back() = '.';
    return reason;
}

std::string FindNickSynonym(std::string_view nickName, const std::vector<NickSynonyms>& synonyms) {
    for (const NickSynonyms& block : synonyms) {
        if (!EqualNoCase(block.NickName, nickName)) continue;
        const std::string& drawn = PickWeightedName(block.Synonyms, GameRandom());
        return drawn.empty() ? std::string(nickName) : drawn;
    }
    return std::string(nickName);
}

NickNameRules ReadNickNames() {
    NickNameRules rules;
    std::vector<FileError> errors =
        rules.Read([] { return TextReader(GamePath(NickNameRules::FileName), true); });
    for (const FileError& error : errors) {
        LogMessage(LogLevel::Serious, "Nickname rules: {}", error.Text());
    }
    return rules;
}

void ComputeNickName(MonsterCommentator& stats, bool useSynonyms) {
    const NickNameRules* rules = FindNickNameRules();
    if (!rules) return;
    if (std::optional<NickNameResult> result = rules->Compute(stats, useSynonyms)) {
        stats.SetNickName(std::move(result->NickName), std::move(result->Reason));
    }
}

}  // namespace w9
