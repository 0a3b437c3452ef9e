// Decoding a sound file (MP3, Ogg Vorbis, WAVE and whatever else FFmpeg knows; the format is found
// from the content, not the name) into 16-bit PCM at its own rate, for a music stream.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/pcm_source.h"

namespace w9 {

struct AudioFileResult {
    std::unique_ptr<PcmSource> Source;  // null on failure
    std::string Error;                  // names the file and what went wrong
};

AudioFileResult OpenAudioFile(const std::filesystem::path& path);
// The same from bytes held in memory; name is used in errors only.
AudioFileResult OpenAudioMemory(std::vector<std::byte> bytes, const std::string& name);

}  // namespace w9
