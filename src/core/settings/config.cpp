#include "core/settings/config.h"

#include <string_view>
#include <variant>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"

namespace w9 {

namespace {

struct CutText {
    std::string Config::*Field;
    std::size_t MaxLength;
};

using Field = std::variant<bool Config::*, int Config::*, float Config::*, CutText>;

struct Key {
    std::string_view Name;
    Field Target;
};

// Every key of the file. The special ones (MusicEnable, RestrictedPathfinding, TextureFormat) are
// read here like the others and then given their own meaning in Read.
const Key Keys[] = {
    {"FullScreen", &Config::FullScreen},
    {"ScreenSizeX", &Config::ScreenSizeX},
    {"ScreenSizeY", &Config::ScreenSizeY},
    {"MinDepthBits", &Config::MinDepthBits},
    {"MinStencilBits", &Config::MinStencilBits},
    {"TextureFormat", &Config::TextureFormat},
    {"CompressedTextures", &Config::CompressedTextures},
    {"ShadowDetails", &Config::ShadowDetails},
    {"PhrasesEnable", &Config::PhrasesEnable},
    {"MusicVolume", &Config::MusicVolume},
    {"GammaValue", &Config::GammaValue},
    {"SpecularMaps", &Config::SpecularMaps},
    {"Highlights", &Config::Highlights},
    {"TransparentBrokenWindows", &Config::TransparentBrokenWindows},
    {"Filtering", &Config::Filtering},
    {"HiResTextures", &Config::HiResTextures},
    {"OneBitAlphaTrees", &Config::OneBitAlphaTrees},
    {"FXSoundEnable", &Config::FXSoundEnable},
    {"FXSoundVolume", &Config::FXSoundVolume},
    {"AmbientSoundEnable", &Config::AmbientSoundEnable},
    {"AmbientSoundVolume", &Config::AmbientSoundVolume},
    {"MusicEnable", &Config::MusicEnable},
    {"StartMainMenu", &Config::StartMainMenu},
    {"ShowVideo", &Config::ShowVideo},
    {"ShouldPlayPromo", &Config::ShouldPlayPromo},
    {"FastStartEnabled", &Config::FastStartEnabled},
    {"DrawActionIcons", &Config::DrawActionIcons},
    {"PlayPauseSound", &Config::PlayPauseSound},
    {"PromptForUpdate", &Config::PromptForUpdate},
    {"RestrictedPathfinding", &Config::RestrictedPathfinding},
    {"ShowWeaponOnShoulder", &Config::ShowWeaponOnShoulder},
    {"UseForceMiss", &Config::UseForceMiss},
    {"UseSilencerDamage", &Config::UseSilencerDamage},
    {"UseOpticsDamage", &Config::UseOpticsDamage},
    {"AlternativeControl", &Config::AlternativeControl},
    {"PositionCameraImmediately", &Config::PositionCameraImmediately},
    {"ASEnable", &Config::ASEnable},
    {"ASOnCombatStart", &Config::ASOnCombatStart},
    {"ASOnCombatEnd", &Config::ASOnCombatEnd},
    {"ASHourly", &Config::ASHourly},
    {"SlomoEnabled", &Config::SlomoEnabled},
    {"MaxCivilians", &Config::MaxCivilians},
    {"SynchPosInterval", &Config::SynchPosInterval},
    {"LastScenario", CutText{&Config::LastScenario, Config::MaxScenarioLength}},
    {"LastProvider", &Config::LastProvider},
    {"LastDeviceIndex", &Config::LastDeviceIndex},
    {"LastAddress", CutText{&Config::LastAddress, Config::MaxAddressLength}},
    {"LastPort", &Config::LastPort},
    {"LastPlayerName", CutText{&Config::LastPlayerName, Config::MaxPlayerNameLength}},
    {"NetDefaultPort", &Config::NetDefaultPort},
    {"NetApplicationId", &Config::NetApplicationId},
};

// The sections of the file, each with its comment and keys in their stored order. The key list
// above is in the same order, so a section is a run of it.
struct Section {
    std::string_view Comment;
    std::string_view FirstKey;
};

const Section Sections[] = {
    {"// Video parameters", "FullScreen"},
    {"// Music & sound parameters", "FXSoundEnable"},
    {"// UI parameters", "StartMainMenu"},
    {"// Control parameters", "AlternativeControl"},
    {"// Camera parameters", "PositionCameraImmediately"},
    {"// AutoSave parameters", "ASEnable"},
    {"// Slomo parameters", "SlomoEnabled"},
    {"// Multiplayer parameters", "SynchPosInterval"},
};

const Key* FindKey(std::string_view word) {
    for (const Key& key : Keys) {
        if (key.Name == word) return &key;
    }
    return nullptr;
}

void ReadValue(Config& config, const Field& target, TextReader& reader) {
    std::visit(
        [&](auto field) {
            using T = decltype(field);
            if constexpr (std::is_same_v<T, bool Config::*>) {
                config.*field = reader.GetBool();
            } else if constexpr (std::is_same_v<T, int Config::*>) {
                config.*field = reader.GetInt();
            } else if constexpr (std::is_same_v<T, float Config::*>) {
                config.*field = reader.GetFloat();
            } else {
                std::string text = reader.ReadDelimited('"');
                config.*field.Field = text.substr(0, field.MaxLength);
            }
        },
        target);
}

void WriteValue(const Config& config, std::string_view name, const Field& target,
                TextStream& stream) {
    stream.WriteKeyword(name);
    if (name == "TextureFormat") {
        // The value stands alone on the next line; only these two formats are ever written.
        bool full = config.TextureFormat == static_cast<int>(TextureFormatCode::A8R8G8B8);
        stream.WriteKeyword(full ? "D3DFMT_A8R8G8B8" : "D3DFMT_A4R4G4B4");
        return;
    }
    std::visit(
        [&](auto field) {
            using T = decltype(field);
            if constexpr (std::is_same_v<T, bool Config::*>) {
                stream.WriteInt(config.*field ? 1 : 0);
            } else if constexpr (std::is_same_v<T, int Config::*>) {
                stream.WriteInt(config.*field);
            } else if constexpr (std::is_same_v<T, float Config::*>) {
                stream.WriteFloat(config.*field);
            } else {
                stream.WriteQuoted(config.*field.Field);
            }
        },
        target);
}

}  // namespace

bool Config::Load(const GamePath& name) {
    if (Hooks.LoadCameraRules) Hooks.LoadCameraRules();
    TextReader reader(name);
    if (!reader.HasSource()) return false;
    reader.DefineBoolWords();
    reader.DefineInt("D3DFMT_A8R8G8B8", static_cast<int>(TextureFormatCode::A8R8G8B8));
    reader.DefineInt("D3DFMT_X8R8G8B8", static_cast<int>(TextureFormatCode::X8R8G8B8));
    reader.DefineInt("D3DFMT_R5G6B5", static_cast<int>(TextureFormatCode::R5G6B5));
    reader.DefineInt("D3DFMT_A4R4G4B4", static_cast<int>(TextureFormatCode::A4R4G4B4));
    reader.DefineInt("D3DFMT_X4R4G4B4", static_cast<int>(TextureFormatCode::X4R4G4B4));
    return Read(reader);
}

bool Config::Read(TextReader& reader) {
    if (!reader.HasSource()) return false;
    while (reader.HasMoreData()) {
        std::string word = reader.ReadWord();
        const Key* key = FindKey(word);
        if (!key) continue;  // an unknown word, or the blanks at the end
        bool music = MusicEnable;
        ReadValue(*this, key->Target, reader);
        if (key->Name == "MusicEnable" && MusicEnable != music) {
            if (Hooks.MusicEnabledChanged) Hooks.MusicEnabledChanged(MusicEnable);
        } else if (key->Name == "RestrictedPathfinding") {
            RestrictedPathfinding = true;
        }
    }
    return true;
}

std::optional<FileError> Config::Save(const GamePath& name) const {
    TextStream stream(name, false);
    Write(stream);
    return stream.Close();
}

void Config::Write(TextStream& stream) const {
    bool first = true;
    for (const Key& key : Keys) {
        for (const Section& section : Sections) {
            if (section.FirstKey != key.Name) continue;
            stream.WriteNewLine();
            if (!first) stream.WriteNewLine();  // an empty line before each later section
            first = false;
            stream.WriteKeyword(section.Comment, false);
        }
        WriteValue(*this, key.Name, key.Target, stream);
    }
}

void Config::SetMusicEnabled(bool on) {
    if (on == MusicEnable) return;
    MusicEnable = on;
    if (Hooks.MusicEnabledChanged) Hooks.MusicEnabledChanged(on);
}

void Config::SetOneBitAlphaTrees(bool on) {
    if (on == OneBitAlphaTrees) return;
    OneBitAlphaTrees = on;
    if (Hooks.ResetDevice) Hooks.ResetDevice();
}

}  // namespace w9
