// The automatic camera's rules ("AutoCamera.cfg"), read as at configuration load.
#include "control/camera/auto_camera_queue.h"
#include "core/files/text_reader.h"
#include "fuzz/support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    TextReader reader = TextReader::OverMemory(fuzz::Text(data, size), "AutoCamera.cfg");
    AutoCameraRules rules;
    rules.Load(reader);
    return 0;
}
