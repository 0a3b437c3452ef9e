// The wire forms of a shot and of its impact, exchanged between peers: the deciding peer sends
// where each pellet goes and, when it ends, how its impact came out, so that every peer flies and
// resolves the same rounds. Both are read through a bounded reader; a short or damaged record is
// refused whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/math/vector.h"
#include "world/monster_id.h"

namespace w9 {

class ByteWriter;
class ItemDatabase;
struct ShotSpec;

// One pellet as sent.
struct ShotPellet {
    MonsterId CharacterHit;
    int BodyPart = 0;
    Vector3 Start;
    Vector3 End;
    float Distance = 0;
    bool OnSurface = false;
    Vector3 SurfacePoint;
    Vector3 SurfaceNormal;
    std::int32_t Triangle = -1;
};

struct ShotRecord {
    static constexpr std::size_t HeaderBytes = 15;
    static constexpr std::size_t MaxPellets = 255;

    float SpeedFactor = 1;
    int AmmoType = -1;  // index in the item database
    float Luck = 0;
    std::int32_t Category = 0;
    std::vector<ShotPellet> Pellets;

    // What the projectile of one pellet is made from; false for an index out of range or an
    // ammunition type that this peer does not know.
    bool GetPellet(ShotSpec& shot, int index) const;
    bool GetPellet(ShotSpec& shot, int index, const ItemDatabase& types) const;
    // Bytes written (at most 255 pellets are sent).
    std::size_t Pack(ByteWriter& out) const;
    // Null for a record that is cut short or names an unknown ammunition type; used tells how
    // many bytes it took.
    static std::optional<ShotRecord> Unpack(std::span<const std::uint8_t> bytes,
                                            std::size_t* used = nullptr);
    static std::optional<ShotRecord> Unpack(std::span<const std::uint8_t> bytes,
                                            const ItemDatabase& types, std::size_t* used);
};

// How an impact came out on the deciding peer.
struct ImpactRecord {
    std::uint32_t Seed = 0;
    bool ObstacleDeleted = false;
    bool Ricochet = false;
    std::int32_t Continuation = -1;  // effect id of the round that goes on, -1 none
    MonsterId ContinuationHit;       // the character the continuation will hit
    bool TraceHit = false;           // the probe behind a wall met a surface
    std::int32_t Triangle = -1;      // the triangle the continuation's probe met

    std::size_t Pack(ByteWriter& out) const;
    static std::optional<ImpactRecord> Unpack(std::span<const std::uint8_t> bytes,
                                              std::size_t* used = nullptr);
};

}  // namespace w9
