// The chain file: one mesh node and the next node of its chain (the second state of a switch or
// door) in a compact little-endian form that loads with no text parsing. Level pieces are such
// files ("mat_" + piece name + ".bin"); the baker writes them with WriteMeshChain. Whether a file
// carries fade records is not stored in it: reader and writer are told.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/files/file_error.h"

namespace w9 {

class MeshNode;

// A chain holds a piece and at most the second state of its switch.
inline constexpr int MaxChainNodes = 2;
// Sixteen-bit indices.
inline constexpr std::uint32_t MaxChainVertices = 65536;
inline constexpr std::size_t MaxChainNameLength = 255;
// A stored depth bias of 16 reads as 1.
inline constexpr std::int32_t StoredZBiasFull = 16;
// Fades read from a file start at this base alpha unless they do not fade.
inline constexpr std::int32_t ReadFadeBaseAlpha = 60;

// Parses a whole chain file into the node (its Next filled from the following records). Every
// count, index, attribute id and fade range is checked; on any fault the node is left empty and
// the error says where. Textures are looked up through the installed texture cache when there is
// one.
std::optional<FileError> ReadMeshChain(std::span<const std::uint8_t> bytes,
                                       const std::string& fileName, bool withFades, MeshNode& node);

// The bytes of the node and its chain. Fade records are written when the node has them, and the
// reader must then be told withFades. A node with no adjacency gets one computed. Fails (and says
// why) for what the format cannot hold: more than 65536 vertices, names over 255 bytes, a
// chain longer than two nodes.
std::optional<FileError> WriteMeshChain(const MeshNode& node, const std::string& fileName,
                                        std::vector<std::uint8_t>& out);

}  // namespace w9
