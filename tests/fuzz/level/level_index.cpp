// The level's index text, read as a level load reads it, and its rooms built from its pieces.
#include "level/format/level_index.h"
#include "core/files/text_reader.h"
#include "fuzz/support/fuzz_input.h"
#include "level/rooms/level_rooms.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    TextReader reader = TextReader::OverMemory(fuzz::Text(data, size), "fuzz\\Level.");
    LevelIndex index;
    if (ReadLevelIndex(reader, index)) return 0;
    std::vector<RoomPiece> pieces;
    for (const LevelPieceRecord& piece : index.Pieces)
        pieces.push_back({piece.Room, piece.Building, piece.Floor, piece.Group, {}});
    LevelRooms rooms;
    rooms.Build(index, std::move(pieces));
    std::vector<bool> cutAway;
    rooms.UpdateFloorCutaway(Vector3{0, 0, 0}, cutAway);
    return 0;
}
