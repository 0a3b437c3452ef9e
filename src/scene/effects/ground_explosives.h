// Grenades and launcher rounds lying or flying in the level as ground objects: arming one hangs
// its live state (fuse and blast timers, smoke, flight sound) on the object, and when it goes off
// the blast is played through the level's explosion site: the object is gone, fragments fly as
// projectiles of its thrower and the wave pushes what lies around.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "scene/effects/explosion.h"

namespace w9 {

class BlastSite;
class GroundObject;

// Arms the explosive the object carries: its fuse runs, its contacts may set it off. Nothing for
// an object without an explosive item; arming again only renews the contact handling.
void DetonateThrownItem(GroundObject& object);
// After a load: every object of the ground list whose armed explosive names it carries its live
// state again, with the timers that the effect world kept for it and its contact handling; the
// timers of explosives that no object carries any more go.
void RestoreArmedExplosives();
// Whether the object carries an armed explosive.
bool IsArmedExplosive(const GroundObject& object);

// The blast values of an explosive item type; none for an item without its explosive record.
std::optional<ExplosiveValues> ExplosiveValuesOf(const ItemType& type);

// A peer that does not decide blasts is told what the wave of the id reached: a character or a
// level object takes it with the generator seeded as on the deciding peer, a lamp (by its
// number) breaks. False when the wave or the target is not there.
bool ApplyCharacterBlastHit(std::int32_t character, std::int32_t waveId, std::uint32_t seed);
bool ApplyObjectBlastHit(std::int32_t object, std::int32_t waveId, std::uint32_t seed);
void ApplyLampBlastHit(std::int32_t lamp);

// The site explosions of the game's level happen at, which keeps what it learns of the blast
// under way until it has gone off.
class LevelBlastSite {
public:
    LevelBlastSite();
    ~LevelBlastSite();
    LevelBlastSite(const LevelBlastSite&) = delete;
    LevelBlastSite& operator=(const LevelBlastSite&) = delete;

    ExplosionSite& Site() { return *m_Site; }
    BlastSite& Waves();

private:
    std::unique_ptr<ExplosionSite> m_Site;
};

// The world's site; null while there is none.
ExplosionSite* FindLevelExplosionSite();
// What the blast waves of the world's site reach; null while there is none.
BlastSite* FindLevelWaveSite();

}  // namespace w9
