// Textured rectangles that effects, characters and the level put into the 3D scene during a
// frame: camera-facing billboards and freely turned quads. They are only recorded here, grouped
// by texture; the scene's sorted transparent pass places each group by its distance from the
// camera and draws it. The records live for one frame.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/math/colour.h"
#include "core/math/vector.h"
#include "platform/gfx/states.h"

namespace w9 {

class TextureCache;
class TextureResource;

namespace gfx {
class Device;
}

// With the default operations a record takes colour and alpha from its texture alone.
struct BatchLook {
    gfx::TextureOp ColourOp = gfx::TextureOp::SelectArg1;
    gfx::TextureOp AlphaOp = gfx::TextureOp::SelectArg1;
    Argb Colour = 0xFFFFFFFFu;
    int DepthBias = 0;  // 0..16, pulls the record's pixels towards the viewer
    // A quad of another cull mode than none shows one side only.
    gfx::CullMode Cull = gfx::CullMode::None;
};

struct Billboard {
    Vector3 Centre;
    float HalfWidth = 0;  // minus half the width
    float HalfHeight = 0;
    bool NoDepth = false;
    BatchLook Look;
    gfx::CullMode Cull = gfx::CullMode::None;
    float Distance = 0;  // from the camera, set by ComputeDistances
    int DepthBias = 0;
};

// A corner of a world quad: position, colour, texture coordinates.
struct WorldVertex {
    Vector3 Position;
    Argb Colour = 0xFFFFFFFFu;
    float U = 0, V = 0;
};

struct WorldQuad {
    std::array<WorldVertex, 4> Corners;  // in triangle-strip order
    bool NoDepth = false;
    BatchLook Look;
    gfx::CullMode Cull = gfx::CullMode::None;
    float Distance = 0;
    int DepthBias = 0;
};

// Consecutive records of one texture.
template <class Record>
struct BatchGroup {
    TextureResource* Texture = nullptr;
    std::vector<Record> Records;
};

class WorldBatches {
public:
    void QueueBillboard(TextureResource* resource, const Vector3& centre, float width, float height,
                        bool noDepth);
    void QueueBillboardEx(TextureResource* resource, const Vector3& centre, float width,
                          float height, const BatchLook& look, bool noDepth);
    // The resource's size times the scale.
    void QueueBillboardScaled(TextureResource* resource, const Vector3& centre, float scale,
                              bool noDepth);

    // A quad spanned by two unit axes about its centre.
    void QueueOrientedQuad(TextureResource* resource, const Vector3& centre, const Vector3& axis1,
                           const Vector3& axis2, float width, float height, bool noDepth);
    void QueueOrientedQuadEx(TextureResource* resource, const Vector3& centre, const Vector3& axis1,
                             const Vector3& axis2, float width, float height, const BatchLook& look,
                             bool noDepth);
    void QueueOrientedQuadScaled(TextureResource* resource, const Vector3& centre,
                                 const Vector3& axis1, const Vector3& axis2, float scale,
                                 bool noDepth);
    // A quad turned by angles about x, z and y (radians).
    void QueueRotatedQuad(TextureResource* resource, const Vector3& centre, const Vector3& angles,
                          float width, float height, bool noDepth);
    void QueueRotatedQuadEx(TextureResource* resource, const Vector3& centre, const Vector3& angles,
                            float width, float height, const BatchLook& look, bool noDepth);
    void QueueRotatedQuadScaled(TextureResource* resource, const Vector3& centre,
                                const Vector3& angles, float scale, bool noDepth);

    // Stores each group's distance from the camera in its first record; maxDistance grows to
    // the largest one.
    void ComputeDistances(const Vector3& camera, float& maxDistance);
    void Clear();

    const std::vector<BatchGroup<Billboard>>& Billboards() const { return m_Billboards; }
    const std::vector<BatchGroup<WorldQuad>>& Quads() const { return m_Quads; }

    // Drawing a group, for the transparent pass, which saves the states of BatchStateMask
    // before and puts them back after. Billboards face the camera by its right and up vectors.
    static void DrawBillboards(gfx::Device& device, TextureCache& textures,
                               const BatchGroup<Billboard>& group, const Vector3& cameraRight,
                               const Vector3& cameraUp);
    static void DrawQuads(gfx::Device& device, TextureCache& textures,
                          const BatchGroup<WorldQuad>& group);
    static gfx::StateMask BatchStateMask();

private:
    void AddQuad(TextureResource* resource, const Vector3& centre, const Vector3& halfU,
                 const Vector3& halfV, const BatchLook& look, bool noDepth);

    std::vector<BatchGroup<Billboard>> m_Billboards;
    std::vector<BatchGroup<WorldQuad>> m_Quads;
};

}  // namespace w9
