// The silent audio device: voices and streams keep the game's time without a sound device.
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/audio_device.h"

namespace w9 {
namespace {

// One second of 8-bit mono silence at 1000 Hz.
std::vector<std::byte> OneSecond() { return std::vector<std::byte>(1000, std::byte{128}); }

const PcmFormat Mono8{1, 1000, 8};

TEST(SilentAudio, VoiceEndsAfterItsLengthOnTheGameClock) {
    auto device = CreateSilentAudioDevice();
    std::vector<std::byte> data = OneSecond();
    AudioBufferId buffer = device->CreateBuffer(Mono8, data, BufferUse::Plain);
    ASSERT_TRUE(buffer);
    EXPECT_DOUBLE_EQ(device->BufferLength(buffer), 1.0);

    VoiceId once = device->CreateVoice(buffer);
    VoiceId looped = device->CreateVoice(buffer);
    device->Play(once, false);
    device->Play(looped, true);

    device->Update(0.75);
    EXPECT_EQ(device->Status(once).State, VoiceState::Playing);
    EXPECT_DOUBLE_EQ(device->Status(once).Offset, 0.75);

    device->Update(0.5);
    EXPECT_EQ(device->Status(once).State, VoiceState::Stopped);
    VoiceStatus loop = device->Status(looped);
    EXPECT_EQ(loop.State, VoiceState::Playing);
    EXPECT_NEAR(loop.Offset, 0.25, 1e-9);
}

TEST(SilentAudio, PauseHoldsAndPitchSpeedsUp) {
    auto device = CreateSilentAudioDevice();
    std::vector<std::byte> data = OneSecond();
    AudioBufferId buffer = device->CreateBuffer(Mono8, data, BufferUse::Plain);
    VoiceId paused = device->CreateVoice(buffer);
    VoiceId fast = device->CreateVoice(buffer);
    device->Play(paused, false);
    device->Play(fast, false);
    device->SetFrequency(fast, 4000);  // four times the buffer's rate
    device->Update(0.125);
    device->Pause(paused);
    device->Update(0.5);
    EXPECT_EQ(device->Status(paused).State, VoiceState::Paused);
    EXPECT_DOUBLE_EQ(device->Status(paused).Offset, 0.125);
    EXPECT_EQ(device->Status(fast).State, VoiceState::Stopped);
    device->Play(paused, false);
    device->Update(0.125);
    EXPECT_DOUBLE_EQ(device->Status(paused).Offset, 0.25);

    // A stopped voice plays from the offset it is given.
    device->Stop(paused);
    EXPECT_EQ(device->Status(paused).Offset, 0.0);
    device->SetOffset(paused, 0.5);
    device->Play(paused, false);
    device->Update(0.125);
    EXPECT_DOUBLE_EQ(device->Status(paused).Offset, 0.625);
}

TEST(SilentAudio, DestroyedIdsNameNothing) {
    auto device = CreateSilentAudioDevice();
    std::vector<std::byte> data = OneSecond();
    AudioBufferId buffer = device->CreateBuffer(Mono8, data, BufferUse::Positional);
    VoiceId voice = device->CreateVoice(buffer);
    device->DestroyBuffer(buffer);
    device->Play(voice, true);
    EXPECT_EQ(device->Status(voice).State, VoiceState::Stopped);
    EXPECT_FALSE(device->CreateVoice(buffer));
    // The slot is reused under a new generation: the old ids stay dead.
    AudioBufferId again = device->CreateBuffer(Mono8, data, BufferUse::Plain);
    EXPECT_NE(again, buffer);
    EXPECT_DOUBLE_EQ(device->BufferLength(buffer), 0.0);
    EXPECT_FALSE(device->CreateBuffer(Mono8, std::span<const std::byte>{}, BufferUse::Plain));
}

TEST(SilentAudio, PoolHoldsAFixedNumberOfVoices) {
    auto device = CreateSilentAudioDevice();
    std::vector<std::byte> data = OneSecond();
    AudioBufferId buffer = device->CreateBuffer(Mono8, data, BufferUse::Plain);
    std::vector<VoiceId> voices;
    for (int i = 0; i < MaxVoices; ++i) voices.push_back(device->CreateVoice(buffer));
    EXPECT_TRUE(voices.back());
    EXPECT_FALSE(device->CreateVoice(buffer));
    device->DestroyVoice(voices.front());
    EXPECT_TRUE(device->CreateVoice(buffer));
}

TEST(SilentAudio, PlacedVoiceBeyondMaxDistanceIsOutOfRange) {
    auto device = CreateSilentAudioDevice();
    std::vector<std::byte> data = OneSecond();
    AudioBufferId placed = device->CreateBuffer(Mono8, data, BufferUse::Positional);
    AudioBufferId plain = device->CreateBuffer(Mono8, data, BufferUse::Plain);
    VoiceId near = device->CreateVoice(placed);
    VoiceId flat = device->CreateVoice(plain);
    for (VoiceId voice : {near, flat}) {
        device->SetPosition(voice, {30.0f, 0.0f, 0.0f});
        device->SetDistances(voice, 1.0f, 20.0f);
    }
    AudioListener listener;
    listener.Position = {5.0f, 0.0f, 0.0f};
    device->SetListener(listener);
    EXPECT_FALSE(device->Status(near).InRange);
    EXPECT_TRUE(device->Status(flat).InRange);
    listener.Position = {10.0f, 0.0f, 0.0f};
    device->SetListener(listener);
    EXPECT_TRUE(device->Status(near).InRange);
}

}  // namespace
}  // namespace w9
