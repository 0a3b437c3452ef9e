// The pictures the world effects draw with, loaded with the effect world and again with every
// level (the cache may have dropped them meanwhile). Missing ones come back as the cache's
// stand-by picture, never as null, once a cache exists.
#pragma once

#include <vector>

namespace w9 {

class TextureCache;
class TextureResource;

// The picture of a laser sight's beam, of the colour it was last loaded for.
struct LaserBeamPicture {
    TextureResource* Texture = nullptr;
    bool Red = true;
};

struct EffectPictures {
    // The solid colour pictures that markers and debug drawing use.
    TextureResource* Red = nullptr;
    TextureResource* Green = nullptr;
    TextureResource* Yellow = nullptr;
    TextureResource* Black = nullptr;
    TextureResource* Blue = nullptr;

    std::vector<TextureResource*> BloodDrop;  // the frames of a flying drop
    TextureResource* Spark = nullptr;
    TextureResource* Trail = nullptr;
    // The 20 frames of the explosion sprites, which smoke puffs and fuse smoke share.
    std::vector<TextureResource*> Explosion;
    TextureResource* Smoke = nullptr;
    TextureResource* MineMarker = nullptr;
    LaserBeamPicture LaserBeam;  // loaded when a beam of another colour is drawn

    void Load(TextureCache& textures);
    void Release() { *this = {}; }
};

// The frame counts of the sequences.
inline constexpr int BloodDropFrames = 11;
inline constexpr int BloodStainFrames = 6;
inline constexpr int ExplosionFrames = 20;

}  // namespace w9
