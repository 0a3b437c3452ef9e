// Reading waves, the sound cache and the sound manager's categories, on the silent device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "audio/sound_effect.h"
#include "audio/sound_manager.h"
#include "audio/wave_file.h"
#include "core/files/file_io.h"
#include "core/settings/config.h"
#include "scene/effects/effect_world.h"
#include "support/damaged_files.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xff);
}
void Put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}

struct WaveRecipe {
    int Tag = 1;
    int Channels = 1;
    int Rate = 1000;
    int Bits = 16;
    std::string Samples;
    std::uint32_t FmtSize = 16;
    std::string Extra;           // behind the format of another tag
    std::int64_t DataSize = -1;  // stored size of "data"; -1 for the real one
    bool WithData = true;
};

std::string MakeWave(const WaveRecipe& r) {
    std::string body = "WAVE";
    body += "fmt ";
    std::string fmt;
    Put16(fmt, static_cast<std::uint16_t>(r.Tag));
    Put16(fmt, static_cast<std::uint16_t>(r.Channels));
    Put32(fmt, static_cast<std::uint32_t>(r.Rate));
    int align = r.Channels * r.Bits / 8;
    Put32(fmt, static_cast<std::uint32_t>(r.Rate * align));
    Put16(fmt, static_cast<std::uint16_t>(align));
    Put16(fmt, static_cast<std::uint16_t>(r.Bits));
    if (r.Tag != 1) {
        Put16(fmt, static_cast<std::uint16_t>(r.Extra.size()));
        fmt += r.Extra;
    }
    fmt.resize(r.Tag != 1 ? fmt.size() : r.FmtSize);
    Put32(body, static_cast<std::uint32_t>(fmt.size()));
    body += fmt;
    body += "LIST";  // a chunk the reader passes over
    Put32(body, 3);
    body += "abc";
    body += '\0';
    if (r.WithData) {
        body += "data";
        Put32(body, static_cast<std::uint32_t>(r.DataSize < 0 ? r.Samples.size() : r.DataSize));
        body += r.Samples;
    }
    std::string wave = "RIFF";
    Put32(wave, static_cast<std::uint32_t>(body.size()));
    return wave + body;
}

std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Wave, ReadsEightAndSixteenBitMonoAndStereo) {
    struct Case {
        int Channels;
        int Bits;
        std::size_t Bytes;
        float Seconds;
    };
    for (Case c : {Case{1, 8, 500, 0.5f}, Case{1, 16, 1000, 0.5f}, Case{2, 16, 4000, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << c.Channels << " channels, " << c.Bits << " bits");
        WaveRecipe recipe;
        recipe.Channels = c.Channels;
        recipe.Bits = c.Bits;
        recipe.Samples.assign(c.Bytes, '\x40');
        std::optional<WaveFile> wave = ReadWave(Bytes(MakeWave(recipe)));
        ASSERT_TRUE(wave);
        EXPECT_TRUE(wave->IsPlayable());
        EXPECT_EQ(wave->Format.Channels, c.Channels);
        EXPECT_EQ(wave->Format.BitsPerSample, c.Bits);
        EXPECT_EQ(wave->Format.SampleRate, 1000);
        EXPECT_EQ(wave->Samples.size(), c.Bytes);
        EXPECT_FLOAT_EQ(wave->Length(), c.Seconds);
    }
}

TEST(Wave, RefusesBrokenHeadersAndCutsAnOverlongDataChunk) {
    WaveRecipe shortFmt;
    shortFmt.FmtSize = 15;
    shortFmt.Samples = "ab";
    EXPECT_FALSE(ReadWave(Bytes(MakeWave(shortFmt))));

    WaveRecipe noData;
    noData.WithData = false;
    EXPECT_FALSE(ReadWave(Bytes(MakeWave(noData))));

    std::string notWave = MakeWave(WaveRecipe{});
    notWave.replace(8, 4, "WAVX");
    EXPECT_FALSE(ReadWave(Bytes(notWave)));

    WaveRecipe overlong;
    overlong.Samples = "abcd";
    overlong.DataSize = 1 << 20;
    std::optional<WaveFile> wave = ReadWave(Bytes(MakeWave(overlong)));
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->Samples.size(), 4u);

    WaveRecipe other;
    other.Tag = 2;
    other.Extra = "xyz!";
    other.Samples = "ab";
    wave = ReadWave(Bytes(MakeWave(other)));
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->ExtraFormat.size(), 4u);
    EXPECT_FALSE(wave->IsPlayable());
}

TEST(Wave, SurvivesDamagedCopies) {
    WaveRecipe recipe;
    recipe.Channels = 2;
    recipe.Samples.assign(64, '\x10');
    std::string good = MakeWave(recipe);
    test::FeedDamagedCopies(Bytes(good), [](std::span<const std::uint8_t> bytes) {
        std::optional<WaveFile> wave = ReadWave(bytes);
        if (wave) {
            EXPECT_LE(wave->Samples.size(), bytes.size());
        }
        return wave.has_value();
    });
}

class SoundsTest : public testing::Test {
protected:
    SoundsTest() {
        WaveRecipe second;  // one second of 16-bit stereo
        second.Channels = 2;
        second.Samples.assign(4000, '\x01');
        m_Folder.Write("Sounds/GUI/Click.wav", MakeWave(second));
        m_Folder.Write("Sounds/GUI/click.wav", MakeWave(second));
        m_Folder.Write("Sounds/MissingSound.wav", MakeWave(second));
        m_Folder.InstallGameFolder();
        m_Manager.Conditions.Screen = ScreenId::MainHud;
        AudioListener listener;
        m_Manager.SetListener(&listener);
    }

    void Step(double seconds) {
        m_Device->Update(seconds);
        m_Effects.StartFrame();
        m_Effects.Update(static_cast<float>(seconds), static_cast<float>(seconds));
        m_Manager.Update({});
    }

    test::TempFolder m_Folder;
    Installed<Config> m_Config;
    std::unique_ptr<AudioDevice> m_Device = CreateSilentAudioDevice();
    SoundCache m_Cache{*m_Device};
    EffectSurroundings m_Tactical;
    EffectWorld m_Effects{m_Tactical};
    SoundManager m_Manager{m_Cache, &m_Effects};
};

TEST_F(SoundsTest, CacheSharesOneBufferAndTellsCasesApart) {
    AudioBufferId flat = m_Cache.GetBuffer("Sounds\\GUI\\Click.wav", false);
    EXPECT_TRUE(flat);
    EXPECT_EQ(m_Cache.GetBuffer("Sounds\\GUI\\Click.wav", false), flat);
    // Stereo is mixed to one channel for a placed buffer.
    EXPECT_TRUE(m_Cache.GetBuffer("Sounds\\GUI\\Click.wav", true));
    m_Cache.GetBuffer("Sounds\\GUI\\click.wav", false);
    EXPECT_EQ(m_Cache.Size(), 2u);
    EXPECT_FALSE(m_Cache.GetBuffer("Sounds\\..\\..\\Click.wav", false));
    // A missing sound plays the stand-by under its own name.
    const WaveFile* standBy = m_Cache.FindWave("Sounds\\GUI\\NoSuchSound.wav");
    ASSERT_NE(standBy, nullptr);
    EXPECT_EQ(standBy->Samples.size(), 4000u);
    EXPECT_TRUE(m_Cache.GetBuffer("Sounds\\GUI\\NoSuchSound.wav", false));
}

TEST_F(SoundsTest, TheDumpAddsEveryCategoryUnderItsDateToWhatTheFileHeld) {
    m_Manager.Conditions.Paused = true;
    m_Manager.OnPauseChanged();
    ASSERT_TRUE(m_Manager.Dump("29.12.2026 10:00:00"));
    ASSERT_TRUE(m_Manager.Dump("29.12.2026 10:00:05"));
    std::optional<std::vector<std::uint8_t>> bytes = ReadGameFile(GamePath("SoundMgrInfo.Dump"));
    ASSERT_TRUE(bytes.has_value());
    std::string text(bytes->begin(), bytes->end());
    std::string block = m_Manager.DumpText("29.12.2026 10:00:05");
    EXPECT_EQ(text, m_Manager.DumpText("29.12.2026 10:00:00") + block);
    // The date, five categories and an empty line.
    EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 7);
    EXPECT_EQ(block.rfind("29.12.2026 10:00:05\nList: 0  Stopped: ", 0), 0u);
    std::string world =
        "List: 2  Stopped: " + std::string(m_Manager.IsMuted(SoundCategory::World) ? "1" : "0") +
        ", Volume: " + std::to_string(m_Manager.Volume(SoundCategory::World));
    EXPECT_NE(block.find(world + "\n"), std::string::npos);
}

TEST_F(SoundsTest, InterfaceSoundsEndAndHandlesCount) {
    SoundHandle first = m_Manager.PlayInterfaceSound("GUI\\Click.wav");
    SoundHandle second = m_Manager.PlayInterfaceSound("GUI\\Click.wav");
    EXPECT_EQ(first.Key, 1);
    EXPECT_EQ(second.Key, 2);
    EXPECT_EQ(first.Category, 1);
    EXPECT_TRUE(m_Manager.PlayInterfaceSound("").IsEmpty());
    Step(0.5);
    EXPECT_EQ(m_Manager.Count(SoundCategory::Interface), 2u);
    Step(0.6);
    EXPECT_EQ(m_Manager.Count(SoundCategory::Interface), 0u);
    m_Manager.StopSound(first);  // stale: harmless
    m_Manager.StopSound({});

    m_Config->AmbientSoundEnable = false;
    EXPECT_TRUE(m_Manager.PlayInterfaceSound("GUI\\Click.wav").IsEmpty());
}

TEST_F(SoundsTest, PauseHoldsOnlyTheSoundsThatStopOnPause) {
    m_Manager.OnGameModeChanged();
    m_Manager.PlayWorldSound("GUI\\Click.wav", {1, 0, 0}, 1, 30, 0, nullptr, false, true);
    m_Manager.PlayWorldSound("GUI\\Click.wav", {1, 0, 0}, 1, 30, 0, nullptr, false, false);
    m_Manager.EmitSoundAt("GUI\\Click.wav", {1, 0, 0}, 30, 0, nullptr);
    EXPECT_EQ(m_Effects.Count(), 1u);
    Step(0.5);
    m_Manager.Conditions.Paused = true;
    m_Manager.OnPauseChanged();
    // A world sound asked for while paused is dropped.
    EXPECT_TRUE(
        m_Manager.PlayWorldSound("GUI\\Click.wav", {}, 1, 30, 0, nullptr, false, true).IsEmpty());
    Step(0.75);
    EXPECT_EQ(m_Manager.Count(SoundCategory::World), 1u);  // the held one waits
    EXPECT_EQ(m_Effects.Count(), 1u);
    m_Manager.Conditions.Paused = false;
    m_Manager.OnPauseChanged();
    Step(0.4);
    EXPECT_EQ(m_Manager.Count(SoundCategory::World), 1u);
    Step(0.2);
    EXPECT_EQ(m_Manager.Count(SoundCategory::World), 0u);
    EXPECT_EQ(m_Effects.Count(), 0u);
}

TEST_F(SoundsTest, LeavingTheGameScreenHoldsWorldSoundsAndDistanceLimitsThem) {
    m_Manager.OnGameModeChanged();
    m_Manager.PlaySoundAt("GUI\\Click.wav", {30.1f, 0, 0}, 1, 30, 0, nullptr, false, false);
    EXPECT_EQ(m_Manager.Count(SoundCategory::World), 0u);
    m_Manager.PlaySoundAt("GUI\\Click.wav", {30.0f, 0, 0}, 1, 30, 0, nullptr, false, false);
    EXPECT_EQ(m_Manager.Count(SoundCategory::World), 1u);
    m_Manager.Conditions.Screen = ScreenId::StrategicMap;
    m_Manager.OnGameModeChanged();
    EXPECT_TRUE(m_Manager.IsMuted(SoundCategory::World));
    Step(5.0);
    EXPECT_EQ(m_Manager.Count(SoundCategory::World), 1u);
    m_Manager.ClearLevelSounds();
    EXPECT_EQ(m_Manager.Count(SoundCategory::World), 0u);
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

struct Loudness {
    double Left = 0;
    double Right = 0;
};

TEST(SoundsLoopback, AShotIsHeardFromItsSideAndThePauseSilencesIt) {
    std::string message;
    std::unique_ptr<LoopbackAudioDevice> device = OpenLoopbackAudioDevice(22050, message);
    ASSERT_TRUE(device) << message;
    WaveRecipe tone;  // two seconds of a 16-bit 441 Hz square wave
    tone.Rate = 22050;
    for (int i = 0; i < 2 * 22050; ++i) {
        std::int16_t s = (i / 25) % 2 ? 8000 : -8000;
        Put16(tone.Samples, static_cast<std::uint16_t>(s));
    }
    test::TempFolder folder;
    folder.Write("Sounds/Shot.wav", MakeWave(tone));
    folder.Write("Sounds/MissingSound.wav", MakeWave(tone));
    folder.InstallGameFolder();
    Installed<Config> config;
    SoundCache cache(*device);
    EffectSurroundings tactical;
    EffectWorld effects(tactical);
    SoundManager sounds(cache, &effects);
    sounds.Conditions.Screen = ScreenId::MainHud;
    sounds.OnGameModeChanged();
    AudioListener listener;  // at the origin, looking along +z: +x is to the right
    device->SetListener(listener);
    sounds.SetListener(&listener);

    auto listen = [&] {
        std::vector<std::int16_t> frames(2 * 2048);
        Loudness loudness;
        for (int pass = 0; pass < 2; ++pass) {  // the first lets the mixer settle
            device->Update(2048.0 / 22050.0);
            device->Render(frames);
            effects.StartFrame();
            effects.Update(0.05f, 0.05f);
            sounds.Update({});
        }
        for (std::size_t i = 0; i < frames.size(); i += 2) {
            loudness.Left += double(frames[i]) * frames[i];
            loudness.Right += double(frames[i + 1]) * frames[i + 1];
        }
        loudness.Left = std::sqrt(loudness.Left / 2048);
        loudness.Right = std::sqrt(loudness.Right / 2048);
        return loudness;
    };

    sounds.EmitSoundAt("Shot.wav", {3, 0, 0}, 30, 0, nullptr);
    Loudness playing = listen();
    EXPECT_GT(playing.Right, 500.0);
    EXPECT_GT(playing.Right, 2.0 * playing.Left);

    sounds.Conditions.Paused = true;
    sounds.OnPauseChanged();
    Loudness paused = listen();
    EXPECT_LT(paused.Right, 50.0);

    sounds.Conditions.Paused = false;
    sounds.OnPauseChanged();
    EXPECT_GT(listen().Right, 500.0);
}

}  // namespace
}  // namespace w9
