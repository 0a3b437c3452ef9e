// Characters' remarks: the code that notices a moment asks a character to say a phrase by its
// event name, and the phrase manager decides whether and when it is said, by the phrase's level,
// the time a request stays worth saying, the quiet time after the last phrase and towards related
// phrases, all read from "INI\\phrases". A phrase that passes becomes a quest event of the phrase
// name followed by the speaker's name; the quest scripts play the voice and show the text.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace w9 {

class TextReader;

struct PhraseInfo {
    std::string Name;
    int Level = -1;
    float ValidTime = 0.0f;
    float MinTime = 0.0f;
    float MinRelax = 0.0f;
    std::vector<bool> Related;  // by phrase index
};

struct PhraseTable {
    int Levels = 0;
    std::vector<PhraseInfo> Phrases;

    // The first phrase of that name, in any letter case; -1 when there is none.
    int Find(std::string_view name) const;
};

// Indexes outside the table and the end of the data end the reading there.
PhraseTable ReadPhrases(TextReader& reader);

// What the manager asks of the game.
struct PhraseSurroundings {
    // Real seconds since the start of the game.
    std::function<double()> Now;
    // The common quiet time between any two phrases.
    std::function<float()> CommonMinRelax;
    // The name of the character with that id, or none when it has gone.
    std::function<std::optional<std::string>(int)> SpeakerName;
    // Posts the quest event of the phrase said by the speaker.
    std::function<void(std::string_view phrase, std::string_view speaker)> Say;
};

class PhraseManager {
public:
    PhraseManager(PhraseTable table, PhraseSurroundings surroundings);

    const PhraseTable& Table() const { return m_Table; }
    // A request of the phrase by the speaker (a character's id); ignored for a phrase the table
    // does not define or one without a valid level.
    void Enqueue(int phrase, int speaker);
    void Say(std::string_view name, int speaker);
    // Says at most one phrase a frame.
    void Update();
    // Drops every request (level unload).
    void ClearQueues();
    // Forgets when phrases were said: a loaded game's clock may stand earlier.
    void ResetTimes();
    std::size_t Pending() const;

private:
    struct Request {
        double Time = 0.0;
        int Phrase = 0;
        int Speaker = -1;
    };

    PhraseTable m_Table;
    PhraseSurroundings m_World;
    std::vector<std::deque<Request>> m_Queues;
    std::vector<double> m_LastSaid;
    int m_LastPhrase = 0;
    double m_LastTime = 0.0;
};

}  // namespace w9
