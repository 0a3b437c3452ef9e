// Neutral bodies of what the audio layer does not do yet.
#include "platform/audio/audio_device.h"

namespace w9 {

AudioDeviceResult OpenAudioDevice() {
    return {CreateSilentAudioDevice(), "Sound is off: the sound device is not supported yet"};
}

std::unique_ptr<LoopbackAudioDevice> OpenLoopbackAudioDevice(int, std::string& message) {
    message = "The loopback sound device is not supported yet";
    return nullptr;
}

}  // namespace w9
