#include "control/hud/skill_highlighter.h"

#include <memory>

#include "control/player_input.h"
#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "monster/monster.h"
#include "world/game_timer.h"

namespace w9 {

namespace {

constexpr std::string_view BlockKeyword = "SkillHighlighter";
constexpr std::string_view EndKeyword = "SkillHighlighter_end";

}  // namespace

void ClearSkillHighlighter() {
    if (SkillHighlighter* highlighter = Highlighter()) highlighter->Clear();
}

bool SkillHighlighter::IsRecent(int monsterId, int skill, int value, int reference, float window,
                                bool realTime, float nowReal, float nowGame, int* difference) {
    if (difference) *difference = value - reference;
    if (value == reference) return false;
    for (Record& record : m_Records) {
        if (record.MonsterId != monsterId || record.Skill != skill) continue;
        if (record.Value == value) {
            float elapsed = realTime ? nowReal - record.RealTime : nowGame - record.GameTime;
            return elapsed < window;
        }
        record.Value = value;
        record.RealTime = nowReal;
        record.GameTime = nowGame;
        return true;
    }
    m_Records.insert(m_Records.begin(), Record{skill, monsterId, nowReal, nowGame, value});
    return true;
}

bool SkillHighlighter::IsRecent(const Monster* character, int skill, float window, bool realTime,
                                int* difference) {
    if (!character || skill < 0 || skill >= SkillCount) {
        if (difference) *difference = 0;
        return false;
    }
    const SkillSet& skills = character->Skills();
    float nowReal = 0;
    float nowGame = 0;
    if (const GameTimer* timer = FindGameTimer()) {
        nowReal = static_cast<float>(timer->GlobalRealTime());
        nowGame = static_cast<float>(timer->GlobalTime());
    }
    return IsRecent(character->Id().Value, skill, skills.Values[skill], skills.InitialValues[skill],
                    window, realTime, nowReal, nowGame, difference);
}

void SkillHighlighter::Save(TextStream& stream) const {
    stream.WriteKeyword(BlockKeyword);
    for (const Record& record : m_Records) {
        stream.WriteKeyword("MonsterId", false);
        stream.WriteInt(record.MonsterId);
        stream.WriteKeyword("Skill", false);
        stream.WriteInt(record.Skill);
        stream.WriteKeyword("Value", false);
        stream.WriteInt(record.Value);
        stream.WriteKeyword("RealTime", false);
        stream.WriteFloat(record.RealTime);
        stream.WriteKeyword("GameTime", false);
        stream.WriteFloat(record.GameTime);
    }
    stream.WriteKeyword(EndKeyword);
}

void SkillHighlighter::Load(TextReader& reader) {
    m_Records.clear();
    if (!reader.TestKeyword(BlockKeyword)) return;
    // A block cut short ends with the data.
    while (reader.HasMoreData() && !reader.TestKeyword(EndKeyword)) {
        Record record;
        reader.SkipKeyword("MonsterId");
        record.MonsterId = reader.GetInt();
        reader.SkipKeyword("Skill");
        record.Skill = reader.GetInt();
        reader.SkipKeyword("Value");
        record.Value = reader.GetInt();
        reader.SkipKeyword("RealTime");
        record.RealTime = reader.GetFloat();
        reader.SkipKeyword("GameTime");
        record.GameTime = reader.GetFloat();
        m_Records.insert(m_Records.begin(), record);
    }
}

}  // namespace w9
