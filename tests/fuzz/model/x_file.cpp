// A ".x" model file, text or binary, read as a model or a level piece is read and turned into
// the game's mesh.
#include "model/mesh/x_file.h"
#include "fuzz/support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    XFileResult file = ReadXFile(fuzz::Bytes(data, size), "fuzz.x");
    if (file.Mesh) MeshFromXFile(*file.Mesh);
    return 0;
}
