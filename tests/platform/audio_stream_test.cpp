// Music streams: a decoded file played through either back end keeps time, seeks and tells its
// end.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/media/audio_file.h"
#include "platform/media_encoder.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

std::unique_ptr<PcmSource> OneSecondTone(const char* container, const char* codec) {
    test::TempFolder folder;
    std::filesystem::path path = folder.Path() / "music";
    std::string error =
        testing::WriteMedia(path, testing::ToneRecipe(container, codec, 22050, 2, 1.0));
    EXPECT_EQ(error, "");
    AudioFileResult opened = OpenAudioFile(path);
    EXPECT_TRUE(opened.Source) << opened.Error;
    return std::move(opened.Source);
}

TEST(SilentStream, KeepsTimeOnTheGameClockAndEnds) {
    auto device = CreateSilentAudioDevice();
    std::unique_ptr<AudioStream> stream = device->OpenStream(OneSecondTone("wav", "pcm_s16le"));
    ASSERT_TRUE(stream);
    EXPECT_NEAR(stream->Duration(), 1.0, 0.001);
    device->Update(0.5);
    EXPECT_EQ(stream->State(), StreamState::Stopped);
    EXPECT_EQ(stream->Position(), 0.0);

    stream->Play();
    device->Update(0.6);
    EXPECT_DOUBLE_EQ(stream->Position(), 0.6);
    stream->Seek(0.2);
    stream->Pause();
    device->Update(0.5);
    EXPECT_DOUBLE_EQ(stream->Position(), 0.2);
    stream->Play();
    device->Update(0.7);
    EXPECT_FALSE(stream->TakeEnded());
    device->Update(0.2);
    EXPECT_EQ(stream->State(), StreamState::Ended);
    EXPECT_TRUE(stream->TakeEnded());
    EXPECT_FALSE(stream->TakeEnded());

    // A seek on the end notice loops the track.
    stream->Seek(0.0);
    EXPECT_EQ(stream->State(), StreamState::Playing);
    device->Update(0.25);
    EXPECT_DOUBLE_EQ(stream->Position(), 0.25);
    stream->Stop();
    EXPECT_EQ(stream->Position(), 0.0);
}

TEST(Stream, OutlivingItsDeviceFallsStill) {
    std::string message;
    std::unique_ptr<AudioDevice> devices[] = {CreateSilentAudioDevice(),
                                              OpenLoopbackAudioDevice(22050, message)};
    for (std::unique_ptr<AudioDevice>& device : devices) {
        ASSERT_TRUE(device) << message;
        std::unique_ptr<AudioStream> stream = device->OpenStream(OneSecondTone("wav", "pcm_s16le"));
        stream->Play();
        device->Update(0.25);
        device.reset();
        stream->Seek(0.5);
        stream->Play();
        EXPECT_NE(stream->State(), StreamState::Playing);
        EXPECT_FALSE(stream->TakeEnded());
    }
}

class LoopbackStream : public ::testing::Test {
protected:
    void SetUp() override {
        std::string message;
        m_Device = OpenLoopbackAudioDevice(44100, message);
        ASSERT_TRUE(m_Device) << message;
    }

    // Renders in steps of a twentieth of a second, as frames would, until the stream ends or
    // the time is up; returns the seconds rendered and the loudest sample heard.
    std::pair<double, int> PlayOut(AudioStream& stream, double limit) {
        std::vector<std::int16_t> samples(2 * 2205);
        double seconds = 0.0;
        int loudest = 0;
        while (seconds < limit && !stream.TakeEnded()) {
            m_Device->Render(samples);
            m_Device->Update(0.05);
            seconds += 0.05;
            for (std::int16_t s : samples) loudest = std::max(loudest, std::abs(int(s)));
        }
        return {seconds, loudest};
    }

    std::unique_ptr<LoopbackAudioDevice> m_Device;
};

TEST_F(LoopbackStream, PlaysToTheEndAndSeeks) {
    std::unique_ptr<AudioStream> stream = m_Device->OpenStream(OneSecondTone("ogg", "libvorbis"));
    ASSERT_TRUE(stream);
    EXPECT_NEAR(stream->Duration(), 1.0, 0.03);
    stream->Play();
    auto [seconds, loudest] = PlayOut(*stream, 3.0);
    EXPECT_NEAR(seconds, 1.0, 0.15);
    EXPECT_GT(loudest, 8000);
    EXPECT_EQ(stream->State(), StreamState::Ended);

    stream->Seek(0.5);
    EXPECT_EQ(stream->State(), StreamState::Playing);
    std::vector<std::int16_t> samples(2 * 4410);  // a tenth of a second
    m_Device->Render(samples);
    EXPECT_NEAR(stream->Position(), 0.6, 0.05);
    auto [rest, heard] = PlayOut(*stream, 3.0);
    EXPECT_NEAR(rest, 0.4, 0.15);
    EXPECT_GT(heard, 8000);
}

TEST_F(LoopbackStream, PausedAndQuietStreamsAreSilent) {
    std::unique_ptr<AudioStream> stream = m_Device->OpenStream(OneSecondTone("wav", "pcm_s16le"));
    ASSERT_TRUE(stream);
    stream->Play();
    stream->SetVolume(SilentHundredthsDb);
    std::vector<std::int16_t> samples(2 * 4410);
    m_Device->Render(samples);
    m_Device->Render(samples);
    int loudest = 0;
    for (std::int16_t s : samples) loudest = std::max(loudest, std::abs(int(s)));
    EXPECT_LE(loudest, 1);  // dither

    stream->SetGain(1.0f);
    stream->Pause();
    double held = stream->Position();
    m_Device->Render(samples);
    EXPECT_EQ(stream->State(), StreamState::Paused);
    EXPECT_DOUBLE_EQ(stream->Position(), held);
}

}  // namespace
}  // namespace w9
