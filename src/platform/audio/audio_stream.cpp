#include "platform/audio/audio_stream.h"

#include "platform/audio/audio_format.h"

namespace w9 {

void AudioStream::SetVolume(int hundredthsDb) { SetGain(GainFromHundredthsDb(hundredthsDb)); }

}  // namespace w9
