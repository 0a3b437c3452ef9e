// A level piece's mesh chain, read with and without fades as the level reads its pieces; what is
// accepted is walked as drawing and collision walk it.
#include "model/mesh/mesh_chain.h"
#include "fuzz/support/fuzz_input.h"
#include "model/mesh/mesh_node.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    for (bool fades : {false, true}) {
        MeshNode node;
        if (ReadMeshChain(fuzz::Bytes(data, size), "mat_fuzz.bin", fades, node)) continue;
        for (const MeshNode* at = &node; at; at = at->Next.get()) {
            for (std::uint32_t index : at->Geometry.Indices())
                if (index >= at->Geometry.VertexCount()) __builtin_trap();
            for (std::uint32_t attribute : at->Geometry.Attributes())
                if (attribute >= at->SubsetCount()) __builtin_trap();
        }
    }
    return 0;
}
