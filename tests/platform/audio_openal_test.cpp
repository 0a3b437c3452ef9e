// The OpenAL back end, listened to through its loopback device: no sound card is needed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "platform/audio/audio_device.h"

namespace w9 {
namespace {

constexpr int Rate = 44100;
// The mixer dithers its 16-bit output, so silence reads as a level of about one step.
constexpr double Silence = 2.0;

// Half a second of a 16-bit 440 Hz tone at half level, in the given number of channels.
std::vector<std::byte> Tone(int channels) {
    std::vector<std::byte> bytes;
    for (int i = 0; i < Rate / 2; ++i) {
        double value = 16000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * i / Rate);
        auto sample = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
        for (int c = 0; c < channels; ++c) {
            bytes.push_back(static_cast<std::byte>(sample & 0xff));
            bytes.push_back(static_cast<std::byte>(sample >> 8));
        }
    }
    return bytes;
}

// Endless full-level square wave, 100 Hz, mono.
class SquareWave final : public PcmSource {
public:
    int Channels() const override { return 1; }
    int SampleRate() const override { return Rate; }
    double Duration() const override { return 0.0; }
    std::size_t Read(std::span<std::int16_t> samples) override {
        for (std::int16_t& s : samples) s = (m_Frame++ / (Rate / 200)) % 2 ? 8000 : -8000;
        return samples.size();
    }
    bool Seek(double) override { return false; }

private:
    long m_Frame = 0;
};

struct Loudness {
    double Left = 0.0;
    double Right = 0.0;
};

class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string message;
        m_Device = OpenLoopbackAudioDevice(Rate, message);
        ASSERT_TRUE(m_Device) << message;
    }

    // Root mean square of each channel over the next frames, after a short lead-in that lets
    // the mixer settle (it ramps a change of gain over about a thousand frames).
    Loudness Listen(int frames = 4096) {
        std::vector<std::int16_t> lead(2 * 2048), samples(2 * static_cast<std::size_t>(frames));
        m_Device->Render(lead);
        m_Device->Render(samples);
        Loudness loud;
        for (int i = 0; i < frames; ++i) {
            loud.Left += samples[2 * i] * double(samples[2 * i]);
            loud.Right += samples[2 * i + 1] * double(samples[2 * i + 1]);
        }
        loud.Left = std::sqrt(loud.Left / frames);
        loud.Right = std::sqrt(loud.Right / frames);
        return loud;
    }

    std::unique_ptr<LoopbackAudioDevice> m_Device;
};

TEST_F(LoopbackTest, PlacedVoiceIsLouderOnItsOwnSide) {
    std::vector<std::byte> tone = Tone(2);  // stereo, mixed to mono for placing
    AudioBufferId buffer = m_Device->CreateBuffer({2, Rate, 16}, tone, BufferUse::Positional);
    ASSERT_TRUE(buffer);

    struct Case {
        const char* Name;
        Vector3 Front;
        Vector3 Voice;
        bool Right;
    };
    // Left-handed, y up: looking down +z, +x is to the right; looking down +x, -z is.
    const Case cases[] = {
        {"right of a listener looking down +z", {0, 0, 1}, {4, 0, 0}, true},
        {"left of a listener looking down +z", {0, 0, 1}, {-4, 0, 0}, false},
        {"right of a listener looking down +x", {1, 0, 0}, {0, 0, -4}, true},
        {"left of a listener looking down +x", {1, 0, 0}, {0, 0, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        VoiceId voice = m_Device->CreateVoice(buffer);
        m_Device->SetDistances(voice, 1.0f, 50.0f);
        m_Device->SetPosition(voice, c.Voice);
        AudioListener listener;
        listener.Front = c.Front;
        m_Device->SetListener(listener);
        m_Device->Play(voice, true);
        Loudness loud = Listen();
        double near = c.Right ? loud.Right : loud.Left;
        double far = c.Right ? loud.Left : loud.Right;
        EXPECT_GT(near, 200.0);
        EXPECT_GT(near, 2.0 * far);
        m_Device->DestroyVoice(voice);
    }
}

TEST_F(LoopbackTest, PlacedVoiceIsSilentBeyondItsMaximumDistance) {
    std::vector<std::byte> tone = Tone(1);
    AudioBufferId buffer = m_Device->CreateBuffer({1, Rate, 16}, tone, BufferUse::Positional);
    VoiceId voice = m_Device->CreateVoice(buffer);
    m_Device->SetDistances(voice, 1.0f, 10.0f);
    m_Device->SetPosition(voice, {0, 0, 12});
    m_Device->SetListener({});
    m_Device->Play(voice, true);
    Loudness beyond = Listen();
    EXPECT_LT(beyond.Left + beyond.Right, Silence);
    EXPECT_FALSE(m_Device->Status(voice).InRange);

    // The listener comes within range: heard again, quieter than at the minimum distance.
    AudioListener closer;
    closer.Position = {0, 0, 4};
    m_Device->SetListener(closer);
    Loudness inRange = Listen();
    m_Device->SetPosition(voice, {0, 0, 5});
    Loudness atMinimum = Listen();
    EXPECT_GT(inRange.Left, 100.0);
    EXPECT_GT(atMinimum.Left, 3.0 * inRange.Left);
}

TEST_F(LoopbackTest, PlainVoicePlaysOnBothSidesAtItsGain) {
    std::vector<std::byte> tone = Tone(1);
    AudioBufferId buffer = m_Device->CreateBuffer({1, Rate, 16}, tone, BufferUse::Plain);
    VoiceId voice = m_Device->CreateVoice(buffer);
    m_Device->SetPosition(voice, {100, 0, 0});  // ignored: the voice is not placed
    m_Device->Play(voice, true);
    Loudness full = Listen();
    EXPECT_GT(full.Left, 1000.0);
    EXPECT_NEAR(full.Left, full.Right, full.Left * 0.05);

    m_Device->SetVolume(voice, -2000);  // 20 dB down: a tenth
    Loudness quiet = Listen();
    EXPECT_NEAR(quiet.Left / full.Left, 0.1, 0.02);
    m_Device->SetVolume(voice, SilentHundredthsDb);
    EXPECT_LT(Listen().Left, Silence);
}

TEST_F(LoopbackTest, VoiceStopsAtItsEndUnlessLooped) {
    std::vector<std::byte> tone = Tone(1);  // half a second
    AudioBufferId buffer = m_Device->CreateBuffer({1, Rate, 16}, tone, BufferUse::Plain);
    VoiceId once = m_Device->CreateVoice(buffer);
    VoiceId looped = m_Device->CreateVoice(buffer);
    m_Device->Play(once, false);
    m_Device->Play(looped, true);
    std::vector<std::int16_t> samples(2 * Rate / 4);
    m_Device->Render(samples);
    EXPECT_EQ(m_Device->Status(once).State, VoiceState::Playing);
    EXPECT_NEAR(m_Device->Status(once).Offset, 0.25, 0.02);
    m_Device->Render(samples);
    m_Device->Render(samples);
    EXPECT_EQ(m_Device->Status(once).State, VoiceState::Stopped);
    EXPECT_EQ(m_Device->Status(looped).State, VoiceState::Playing);
    EXPECT_NEAR(m_Device->Status(looped).Offset, 0.25, 0.02);

    m_Device->Pause(looped);
    m_Device->Render(samples);
    EXPECT_EQ(m_Device->Status(looped).State, VoiceState::Paused);
    EXPECT_NEAR(m_Device->Status(looped).Offset, 0.25, 0.02);

    // A stopped voice plays from the offset it is given.
    m_Device->Stop(looped);
    EXPECT_EQ(m_Device->Status(looped).State, VoiceState::Stopped);
    m_Device->SetOffset(looped, 0.375);
    m_Device->Play(looped, false);
    std::vector<std::int16_t> tenth(2 * Rate / 10);
    m_Device->Render(tenth);
    EXPECT_NEAR(m_Device->Status(looped).Offset, 0.475, 0.02);
}

TEST_F(LoopbackTest, WholePoolAndAStreamFitOnTheDevice) {
    std::vector<std::byte> tone = Tone(2);
    AudioBufferId buffer = m_Device->CreateBuffer({2, Rate, 16}, tone, BufferUse::Plain);
    for (int i = 0; i < MaxVoices; ++i) ASSERT_TRUE(m_Device->CreateVoice(buffer)) << i;
    EXPECT_FALSE(m_Device->CreateVoice(buffer));

    std::unique_ptr<AudioStream> stream = m_Device->OpenStream(std::make_unique<SquareWave>());
    stream->Play();
    EXPECT_GT(Listen().Left, 2000.0);
}

// OpenAL chooses its back ends once in a process, from the environment, so each of these runs in
// a fresh process of its own.
class OpenAudioDevice : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(OpenAudioDevice, FallsBackToSilenceWithOneMessage) {
    // Standard error holds that one line and none of the libraries' own noise.
    EXPECT_EXIT(
        {
            // ALSA without its configuration finds no card and has much to say about it.
            setenv("ALSOFT_DRIVERS", "alsa", 1);
            setenv("ALSA_CONFIG_PATH", "/nonexistent/alsa.conf", 1);
            AudioDeviceResult result = w9::OpenAudioDevice();
            bool silent = result.Device && result.Device->IsSilent();
            std::exit(silent && result.Message.starts_with("Sound is off") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^Sound is off: [^\n]*\n$");
}

TEST_F(OpenAudioDevice, StreamsPlayOnADeviceThatFeedsThemItself) {
    EXPECT_EXIT(
        {
            // The null back end plays in real time into nothing.
            setenv("ALSOFT_DRIVERS", "null", 1);
            AudioDeviceResult result = w9::OpenAudioDevice();
            if (!result.Message.empty() || result.Device->IsSilent()) std::exit(1);
            std::unique_ptr<AudioStream> kept =
                result.Device->OpenStream(std::make_unique<SquareWave>());
            std::unique_ptr<AudioStream> dropped =
                result.Device->OpenStream(std::make_unique<SquareWave>());
            kept->Play();
            dropped->Play();
            result.Device->Update(0.02);
            bool playing = kept->State() == StreamState::Playing && kept->Position() >= 0.0;
            dropped.reset();
            result.Device.reset();
            kept->Seek(1.0);  // harmless once the device is gone
            std::exit(playing && kept->State() != StreamState::Playing ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace w9
