#include "scene/effects/floating_texts.h"

#include <algorithm>
#include <utility>

#include "core/base/installed.h"
#include "render/overlay/font_table.h"
#include "render/textures/texture_cache.h"
#include "render/textures/texture_resource.h"
#include "scene/effects/effect_blocks.h"

namespace w9 {
namespace {

constexpr const char* MeasureText = "-9999";
// The billboard's scale for each metre between it and the camera: a constant size on screen.
constexpr float ScalePerMetre = 0.0006f;
constexpr float LeastScale = 0.01f;
constexpr int TextDepthBias = 5;

// One text: it rises, keeps its size on the screen and ends when its time is over.
class FloatingText final : public Effect {
public:
    FloatingText(FloatingTextPool& pool, int slot, BillboardParticle particle)
        : m_Pool(pool), m_Slot(slot), m_Particle(std::move(particle)) {}

    void SetHandle(EffectHandle handle) { m_Handle = handle; }

    bool Update(float dt) override {
        EffectWorld* world = CurrentEffectWorld();
        m_Life -= dt;
        if (!world || m_Life < 0) return false;
        m_Particle.Position.Y += FloatingTextPool::RiseSpeed * dt;
        float scale = std::max(
            LeastScale,
            Length(world->Surroundings().CameraPosition() - m_Particle.Position) * ScalePerMetre);
        m_Particle.WidthScale = m_Particle.HeightScale = scale;
        return m_Particle.Update(dt, world->Surroundings());
    }
    int SetPosition(const Vector3& point) override {
        m_Particle.Position = point;
        return 0;
    }
    void Leave(bool) override { m_Pool.Free(m_Slot, m_Handle); }

private:
    FloatingTextPool& m_Pool;
    int m_Slot;
    BillboardParticle m_Particle;
    EffectHandle m_Handle;
    float m_Life = FloatingTextPool::Life;
};

}  // namespace

FloatingTextPool::FloatingTextPool() = default;
FloatingTextPool::~FloatingTextPool() { Release(); }

int FloatingTextPool::TakeSlot() {
    int slot = m_Start;
    auto free = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            if (!Busy(i)) return i;
        return -1;
    };
    int found = free(m_Start, SlotCount);
    if (found < 0) found = free(0, m_Start);
    if (found >= 0) slot = found;
    m_Start = (m_Start + 1) % SlotCount;
    return slot;
}

bool FloatingTextPool::MakePictures(TextureCache& textures, const FontTable& fonts) {
    if (m_Textures == &textures && m_Slots[0].Picture) return true;
    Release();
    int width = fonts.TextWidth(MeasureText, MeasureFont);
    m_Width = width + 4 - width % 4;
    m_Height = fonts.TextHeight(MeasureText, MeasureFont) + 2;
    for (Slot& slot : m_Slots) {
        slot.Picture = textures.CreateBlank(m_Width, m_Height);
        if (!slot.Picture) {
            Release();
            return false;
        }
        textures.ClearPixels(slot.Picture.get());
    }
    m_Textures = &textures;
    return true;
}

void FloatingTextPool::Spawn(EffectWorld& world, const FontTable& fonts, std::string_view text,
                             const Vector3& point, Argb colour) {
    TextureCache* textures = world.Surroundings().Textures();
    if (!textures || !MakePictures(*textures, fonts)) return;
    int slot = TakeSlot();
    EffectHandle old = m_Slots[slot].Entry;
    if (old) world.Remove(old);
    m_Slots[slot].Entry = {};

    TextureResource* picture = m_Slots[slot].Picture.get();
    textures->ClearPixels(picture);
    RenderTextToTexture(*textures, fonts, (m_Width - fonts.TextWidth(text, TextFont)) / 2, 0, text,
                        colour, picture, TextFont);

    // The picture as it is, colour and alpha, over the scene.
    BillboardParticle particle;
    particle.ColourOp = gfx::TextureOp::SelectArg1;
    particle.AlphaOp = gfx::TextureOp::SelectArg1;
    particle.DepthBias = TextDepthBias;
    particle.Textures = {picture};
    particle.FrameTime = 0;
    particle.Position = point;
    particle.WidthScale = particle.HeightScale = LeastScale;
    particle.Orientation = ParticleOrientation::Facing;
    auto effect = std::make_unique<FloatingText>(*this, slot, std::move(particle));
    FloatingText* floating = effect.get();
    EffectEntry& entry = world.Add(EffectType::BillboardParticles, std::move(effect));
    entry.RealTime = false;
    floating->SetHandle(entry.Handle());
    m_Slots[slot].Entry = entry.Handle();
}

void FloatingTextPool::Free(int slot, EffectHandle entry) {
    if (slot >= 0 && slot < SlotCount && m_Slots[slot].Entry == entry) m_Slots[slot].Entry = {};
}

void FloatingTextPool::RemoveAll(EffectWorld& world) {
    for (Slot& slot : m_Slots) {
        EffectHandle entry = slot.Entry;
        slot.Entry = {};
        world.Remove(entry);
    }
}

void FloatingTextPool::Release() {
    for (Slot& slot : m_Slots) {
        if (slot.Picture) slot.Picture->Release();
        slot.Picture.reset();
    }
    m_Textures = nullptr;
}

void SpawnDynamicTextureEffect(std::string_view text, const Vector3& point, Argb colour) {
    EffectWorld* world = CurrentEffectWorld();
    const FontTable* fonts = Installed<FontTable>::Find();
    if (world && fonts) world->FloatingTexts().Spawn(*world, *fonts, text, point, colour);
}

}  // namespace w9
