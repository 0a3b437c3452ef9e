// Remembers, for each character and skill whose value differs from the value the character
// started with, the value last seen and when it was first seen, so that a display can mark a skill
// that changed lately. The records are kept with a saved game.
#pragma once

#include <optional>
#include <vector>

namespace w9 {

class Monster;
class TextReader;
class TextStream;

class SkillHighlighter {
public:
    struct Record {
        int Skill = 0;
        int MonsterId = 0;
        float RealTime = 0;  // seconds of the game timer's real clock when Value was first seen
        float GameTime = 0;  // seconds of its game clock
        int Value = 0;
    };

    // Whether the skill's value changed within the window (seconds of real time, or of game
    // time). A value equal to the reference records nothing and is never recent. The value less
    // the reference goes to difference when given. now* are the clocks' times.
    bool IsRecent(int monsterId, int skill, int value, int reference, float window, bool realTime,
                  float nowReal, float nowGame, int* difference = nullptr);
    // The same for a character, with the timer's clocks.
    bool IsRecent(const Monster* character, int skill, float window, bool realTime,
                  int* difference = nullptr);

    void Save(TextStream& stream) const;
    // Replaces the records with the block at the reader; a save without one leaves none.
    void Load(TextReader& reader);
    void Clear() { m_Records.clear(); }

    // Newest first.
    const std::vector<Record>& Records() const { return m_Records; }

private:
    std::vector<Record> m_Records;
};

// The one highlighter, or null outside a world.
// The world's highlighter, null before world set-up and after shutdown.
SkillHighlighter* Highlighter();

}  // namespace w9
