// The outros' file: blocks of frames with their optional sounds and music.
#include <gtest/gtest.h>

#include "core/files/text_reader.h"
#include "menus/endgame/outro_screen.h"

namespace w9 {
namespace {

TEST(OutroFile, EachBlockIsAnOutroOfFramesInFileOrder) {
    TextReader reader = TextReader::OverMemory(
        "outro\n"
        "frame\n"
        "delay 7\n"
        "picture Won 1.jpg  \n"
        "wav Wind.wav\n"
        "mp3 keep\n"
        "Comments The squad goes home. Slowly.\n"
        "end_frame\n"
        "frame\n"
        "delay -3\n"
        "picture Won2.jpg\n"
        "Comments\n"
        "end_frame\n"
        "end_outro\n"
        "outro\n"
        "end_outro\n"
        "something else\n");
    std::vector<OutroSequence> outros = ReadOutros(reader);
    ASSERT_EQ(outros.size(), 2u);
    ASSERT_EQ(outros[0].size(), 2u);
    const OutroFrame& first = outros[0][0];
    EXPECT_EQ(first.Delay, 7);
    EXPECT_EQ(first.Picture, "Won 1.jpg");
    EXPECT_EQ(first.Wav, "Wind.wav");
    EXPECT_TRUE(first.HasMp3);
    EXPECT_EQ(first.Comment, "The squad goes home. Slowly.");
    const OutroFrame& second = outros[0][1];
    EXPECT_EQ(second.Delay, 0);  // shown for one drawn frame
    EXPECT_TRUE(second.Wav.empty());
    EXPECT_FALSE(second.HasMp3);
    EXPECT_TRUE(second.Comment.empty());
    EXPECT_TRUE(outros[1].empty());
}

}  // namespace
}  // namespace w9
