// A game record's camera path (".rcm"), read whole and played back as the replay panel plays it:
// once following the path, once laying a new path over it.
#include <algorithm>

#include "fuzz/support/fuzz_input.h"
#include "multiplayer/replay/camera_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    CameraRecordsResult read = UnpackCameraRecords(fuzz::Bytes(data, size), "Fuzz.rcm");
    if (read.Error && !read.Records.empty()) __builtin_trap();  // refused, yet kept in part
    // A frame of a quarter second, for twice as many frames as the path has records.
    const int frames = 2 * int(std::min<std::size_t>(read.Records.size(), 200)) + 4;
    CameraTrack track;
    track.SetRecords(read.Records);
    for (int frame = 0; frame < frames; ++frame) track.Advance(0.25f, false, true);
    track.SetRecords(std::move(read.Records));
    CameraPose camera{{1, 2, 3}, {0.1f, 3.1f, -3.1f}};
    for (int frame = 0; frame < frames; ++frame) {
        track.Sample(camera, 0.25f, frame == 0, true);
        track.Advance(0.25f, true, true);
        camera.Position.X += 1.5f;
    }
    return 0;
}
