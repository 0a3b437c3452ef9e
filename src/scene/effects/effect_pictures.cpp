#include "scene/effects/effect_pictures.h"

#include <fmt/format.h>

#include "render/textures/texture_cache.h"
#include "scene/effects/effect_blocks.h"

namespace w9 {

void EffectPictures::Load(TextureCache& textures) {
    auto picture = [&](std::string_view name) { return textures.GetTexture(name, {}, true); };
    Red = picture("bmp\\fx\\red.bmp");
    Green = picture("bmp\\fx\\green.bmp");
    Yellow = picture("bmp\\fx\\yellow.bmp");
    Black = picture("bmp\\fx\\black.bmp");
    Blue = picture("bmp\\fx\\blue.bmp");

    BloodDrop.clear();
    for (int i = 0; i < BloodDropFrames; ++i)
        BloodDrop.push_back(picture(fmt::format("bmp\\FX\\Blood\\Normal{}.tga", i)));
    // The stain sequences are found in the cache by name when a drop lands.
    for (std::string_view stain :
         {"Blood_Spot_1_", "Blood_Spot_2_", "Blood_Wall_1_", "Blood_Wall_2_"})
        for (int i = BloodStainFrames - 1; i >= 0; --i)
            picture(fmt::format("bmp\\FX\\Blood\\{}{}.tga", stain, i));

    Spark = picture("bmp\\Spark\\Spark0000.bmp");
    Trail = picture("bmp\\bullets\\NewTrailNarrow.tga");
    Explosion = LoadTextureSequence(textures, "bmp\\Explode\\fx_", ".tga", ExplosionFrames);
    Smoke = picture("BMP\\FX\\Smoke2.tga");
    MineMarker = textures.GetTexture("bmp\\FX\\Mine.tga");
}

}  // namespace w9
