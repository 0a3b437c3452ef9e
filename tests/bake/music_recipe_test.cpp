// Scores read into notes at the right pitches and times, render to a WAV of the track's length
// with the notes where the score puts them, and name the line of a fault.
#include "bake/music_recipe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace w9::bake {
namespace {

constexpr const char* TwoNotes = R"(track MP3/Test.wav
tempo 120   # half a second a beat; C#5 below is no comment
beats 4
voice lead wave=sine level=0.5 attack=0 release=0.01
play lead A4:2 r C#5+E5:1
)";

TEST(MusicRecipe, ReadsNotesChordsAndRests) {
    MusicScore score = ParseMusicScore(TwoNotes, "music/test.txt");
    EXPECT_EQ(score.Output, "MP3/Test.wav");
    ASSERT_EQ(score.Voices.size(), 1u);
    const MusicVoice& lead = score.Voices[0];
    ASSERT_EQ(lead.Phrase.size(), 3u);
    EXPECT_DOUBLE_EQ(lead.PhraseBeats, 4);
    EXPECT_NEAR(lead.Phrase[0].Hertz.at(0), 440, 1e-9);
    EXPECT_TRUE(lead.Phrase[1].Hertz.empty());
    EXPECT_DOUBLE_EQ(lead.Phrase[2].Start, 3);
    ASSERT_EQ(lead.Phrase[2].Hertz.size(), 2u);
    EXPECT_NEAR(lead.Phrase[2].Hertz[0], 554.365, 0.01);  // four semitones above A4
    EXPECT_NEAR(lead.Phrase[2].Hertz[1], 659.255, 0.01);
}

// The peak of the samples between two times in seconds.
int Peak(const std::vector<std::uint8_t>& wav, double from, double to) {
    int peak = 0;
    for (auto i = std::size_t(from * 22050); i < std::size_t(to * 22050); ++i) {
        std::int16_t sample;
        std::memcpy(&sample, wav.data() + 44 + i * 2, 2);
        peak = std::max(peak, std::abs(int(sample)));
    }
    return peak;
}

TEST(MusicRecipe, RendersTheTracksLengthWithSilenceInItsRests) {
    MusicScore score = ParseMusicScore(TwoNotes, "music/test.txt");
    std::vector<std::uint8_t> wav = RenderMusic(score, 1);
    ASSERT_EQ(wav.size(), 44u + 2 * 22050 * 2);  // four beats of half a second
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_GT(Peak(wav, 0.1, 0.9), 8000);   // the A
    EXPECT_EQ(Peak(wav, 1.1, 1.45), 0);     // the rest, after the A's release
    EXPECT_GT(Peak(wav, 1.6, 1.9), 8000);   // the chord
    EXPECT_EQ(RenderMusic(score, 1), wav);  // the same bytes on every bake
}

TEST(MusicRecipe, ShortPhrasesRepeatToTheEnd) {
    MusicScore score = ParseMusicScore(
        "track a.wav\ntempo 60\nbeats 4\nvoice v level=0.5 attack=0 release=0.01\nplay v A4:0.5 "
        "r:1.5\n",
        "music/a.txt");
    std::vector<std::uint8_t> wav = RenderMusic(score, 1);
    EXPECT_GT(Peak(wav, 2.1, 2.4), 8000);  // the second time round
    EXPECT_EQ(Peak(wav, 2.6, 3.9), 0);
}

TEST(MusicRecipe, FaultsNameTheirLine) {
    struct Case {
        const char* Text;
        int Line;
    };
    const Case cases[] = {
        {"track a.wav\nbeats 4\nvoice v wave=organ\n", 3},
        {"track a.wav\nbeats 4\nvoice v\nplay v H4\n", 4},
        {"track a.wav\nbeats 4\nplay v A4\n", 3},
        {"track a.wav\nbeats 4\nvoice v\nplay v A4:0\n", 4},
        {"track a.wav\ntempo -3\n", 2},
        {"track a.wav\nvoice v\nvoice v\n", 3},
        {"track a.wav\nvoice v\n", 0},  // no length
        {"beats 4\n", 0},               // no file
    };
    for (const Case& c : cases) {
        try {
            ParseMusicScore(c.Text, "music/bad.txt");
            ADD_FAILURE() << c.Text;
        } catch (const SourceError& error) {
            EXPECT_EQ(error.File(), "music/bad.txt");
            EXPECT_EQ(error.Line(), c.Line) << c.Text << error.what();
        }
    }
}

}  // namespace
}  // namespace w9::bake
