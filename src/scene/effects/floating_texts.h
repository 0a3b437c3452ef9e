// Short texts that rise over the level and fade out, such as the "0" over a hit that did
// nothing: 32 small pictures reused in turn, each shown as a camera-facing billboard that keeps
// its size on the screen for 2.5 seconds.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "core/math/colour.h"
#include "core/math/vector.h"
#include "scene/effects/effect_world.h"

namespace w9 {

class FontTable;
class TextureResource;

class FloatingTextPool {
public:
    static constexpr int SlotCount = 32;
    static constexpr float Life = 2.5f;        // seconds
    static constexpr float RiseSpeed = 0.75f;  // metres per second
    static constexpr int MeasureFont = 3;      // the pictures fit "-9999" in this font
    static constexpr int TextFont = 9;

    FloatingTextPool();
    ~FloatingTextPool();
    FloatingTextPool(const FloatingTextPool&) = delete;
    FloatingTextPool& operator=(const FloatingTextPool&) = delete;

    // The slot a new text takes: the first free one from the start index on, else the first
    // free one before it, else the one at the start index (its text makes way). The start index
    // moves on by one whichever is taken.
    int TakeSlot();
    bool Busy(int slot) const { return bool(m_Slots[slot].Entry); }
    int StartIndex() const { return m_Start; }

    // Shows the text at the point in the world's game time; nothing without pictures or fonts.
    void Spawn(EffectWorld& world, const FontTable& fonts, std::string_view text,
               const Vector3& point, Argb colour);
    void Hold(int slot, EffectHandle entry) { m_Slots[slot].Entry = entry; }
    // The text of that entry has gone: its slot is free.
    void Free(int slot, EffectHandle entry);
    // Every text's entry goes and every slot is free.
    void RemoveAll(EffectWorld& world);
    // Lets the pictures go (the texts' entries go with the world's sweeps).
    void Release();

private:
    bool MakePictures(TextureCache& textures, const FontTable& fonts);

    struct Slot {
        std::unique_ptr<TextureResource> Picture;
        EffectHandle Entry;
    };
    std::array<Slot, SlotCount> m_Slots;
    TextureCache* m_Textures = nullptr;  // that made the pictures
    int m_Width = 0;
    int m_Height = 0;
    int m_Start = 0;
};

}  // namespace w9
