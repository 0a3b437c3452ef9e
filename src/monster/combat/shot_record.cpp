#include "monster/combat/shot_record.h"

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "core/files/vector_fields.h"
#include "items/item_database.h"
#include "monster/combat/projectile.h"

namespace w9 {
bool ShotRecord::GetPellet(ShotSpec& shot, int index) const {
    return GetPellet(shot, index, ItemTypes());
}

bool ShotRecord::GetPellet(ShotSpec& shot, int index, const ItemDatabase& types) const {
    if (index < 0 || index >= static_cast<int>(Pellets.size())) return false;
    const ItemType* ammo = types.At(AmmoType);
    if (!ammo || ammo->Kind != ItemKind::Ammunition) return false;
    const ShotPellet& pellet = Pellets[static_cast<std::size_t>(index)];
    shot = ShotSpec{};
    shot.SpeedFactor = SpeedFactor;
    shot.Ammo = ammo;
    shot.Start = pellet.Start;
    shot.End = pellet.End;
    shot.Distance = pellet.Distance;
    shot.OnSurface = pellet.OnSurface;
    shot.SurfacePoint = pellet.SurfacePoint;
    shot.SurfaceNormal = pellet.SurfaceNormal;
    shot.CharacterHit = pellet.CharacterHit;
    shot.BodyPart = pellet.BodyPart;
    shot.Triangle = pellet.OnSurface ? pellet.Triangle : -1;
    shot.Category = Category;
    return true;
}

std::size_t ShotRecord::Pack(ByteWriter& out) const {
    std::size_t begin = out.Offset();
    std::size_t count = std::min(Pellets.size(), MaxPellets);
    out.U8(static_cast<std::uint8_t>(count));
    out.F32(SpeedFactor);
    out.U16(static_cast<std::uint16_t>(AmmoType));
    out.F32(Luck);
    out.I32(Category);
    for (std::size_t i = 0; i < count; ++i) {
        const ShotPellet& pellet = Pellets[i];
        out.I32(pellet.CharacterHit.Value);
        if (pellet.CharacterHit.Value != -1) out.U8(static_cast<std::uint8_t>(pellet.BodyPart));
        WriteVector3(out, pellet.Start);
        WriteVector3(out, pellet.End);
        out.F32(pellet.Distance);
        out.U8(pellet.OnSurface ? 1 : 0);
        if (pellet.OnSurface) {
            WriteVector3(out, pellet.SurfacePoint);
            WriteVector3(out, pellet.SurfaceNormal);
            out.I32(pellet.Triangle);
        }
    }
    return out.Offset() - begin;
}

std::optional<ShotRecord> ShotRecord::Unpack(std::span<const std::uint8_t> bytes,
                                             std::size_t* used) {
    return Unpack(bytes, ItemTypes(), used);
}

std::optional<ShotRecord> ShotRecord::Unpack(std::span<const std::uint8_t> bytes,
                                             const ItemDatabase& types, std::size_t* used) {
    ByteReader in(bytes, "shot record");
    ShotRecord record;
    std::size_t count = in.U8();
    record.SpeedFactor = in.F32();
    record.AmmoType = in.U16();
    record.Luck = in.F32();
    record.Category = in.I32();
    if (!in.Ok()) return std::nullopt;
    const ItemType* ammo = types.At(record.AmmoType);
    if (!ammo || ammo->Kind != ItemKind::Ammunition) return std::nullopt;
    record.Pellets.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        ShotPellet pellet;
        pellet.CharacterHit = MonsterId(in.I32());
        if (pellet.CharacterHit.Value != -1) pellet.BodyPart = in.U8();
        pellet.Start = ReadVector3(in);
        pellet.End = ReadVector3(in);
        pellet.Distance = in.F32();
        pellet.OnSurface = in.U8() != 0;
        if (pellet.OnSurface) {
            pellet.SurfacePoint = ReadVector3(in);
            pellet.SurfaceNormal = ReadVector3(in);
            pellet.Triangle = in.I32();
        }
        if (!in.Ok()) return std::nullopt;
        record.Pellets.push_back(pellet);
    }
    if (used) *used = in.Offset();
    return record;
}

std::size_t ImpactRecord::Pack(ByteWriter& out) const {
    std::size_t begin = out.Offset();
    out.U32(Seed);
    out.U8(ObstacleDeleted ? 1 : 0);
    if (ObstacleDeleted) return out.Offset() - begin;
    out.U8(Ricochet ? 1 : 0);
    out.I32(Continuation);
    if (Continuation != -1) out.I32(ContinuationHit.Value);
    if (!Ricochet) out.U8(TraceHit ? 1 : 0);
    out.I32(Triangle);
    return out.Offset() - begin;
}

std::optional<ImpactRecord> ImpactRecord::Unpack(std::span<const std::uint8_t> bytes,
                                                 std::size_t* used) {
    ByteReader in(bytes, "impact record");
    ImpactRecord record;
    record.Seed = in.U32();
    record.ObstacleDeleted = in.U8() != 0;
    if (in.Ok() && !record.ObstacleDeleted) {
        record.Ricochet = in.U8() != 0;
        record.Continuation = in.I32();
        if (record.Continuation != -1) record.ContinuationHit = MonsterId(in.I32());
        if (!record.Ricochet) record.TraceHit = in.U8() != 0;
        record.Triangle = in.I32();
    }
    if (!in.Ok()) return std::nullopt;
    if (used) *used = in.Offset();
    return record;
}

}  // namespace w9
