// Small lists of ready-made vertices that the level, effects, bodies and HUD hand the renderer
// during a frame: coloured lines and triangles, textured strips (laser beams among them) and
// coloured textured triangles. They are copied and kept for the scene's sorted transparent pass,
// which places each by its distance from the camera; they live for one frame.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "core/math/colour.h"
#include "core/math/vector.h"
#include "platform/gfx/handles.h"
#include "platform/gfx/states.h"
#include "platform/gfx/types.h"

namespace w9 {

class TextureCache;
class TextureResource;

namespace gfx {
class Device;
}

struct ColouredVertex {
    Vector3 Position;
    Argb Colour = 0;
};

struct TexturedVertex {
    Vector3 Position;
    float U = 0, V = 0;
};

struct ColouredTexturedVertex {
    Vector3 Position;
    Argb Colour = 0;
    float U = 0, V = 0;
};

// Stored values.
enum class PrimitiveKind : std::uint8_t { ColouredTextured = 0, Coloured = 1, Textured = 3 };

struct QueuedPrimitive {
    PrimitiveKind Kind = PrimitiveKind::Coloured;
    gfx::Primitive Type = gfx::Primitive::TriangleList;
    bool NoDepthWrite = false;
    bool NoDepthTest = false;
    // Coloured textured primitives: the stage-0 operations.
    gfx::TextureOp ColourOp = gfx::TextureOp::Modulate;
    gfx::TextureOp AlphaOp = gfx::TextureOp::Modulate;
    gfx::TextureId Texture;  // taken when queued
    std::vector<std::byte> Vertices;
    std::uint32_t VertexCount = 0;
    float Distance = 0;  // from the camera to the first vertex
};

class PrimitiveQueue {
public:
    // An empty list of vertices queues nothing.
    void QueueColored(std::span<const ColouredVertex> vertices, gfx::Primitive type,
                      bool noDepthWrite, bool noDepthTest);
    void QueueTextured(std::span<const TexturedVertex> vertices, gfx::Primitive type,
                       TextureCache& textures, TextureResource* resource, bool noDepthWrite,
                       bool noDepthTest);
    void QueueColoredTextured(std::span<const ColouredTexturedVertex> vertices, gfx::Primitive type,
                              TextureCache& textures, TextureResource* resource, bool noDepthWrite,
                              bool noDepthTest, gfx::TextureOp colourOp = gfx::TextureOp::Modulate,
                              gfx::TextureOp alphaOp = gfx::TextureOp::Modulate);

    void ComputeDistances(const Vector3& camera, float& maxDistance);
    void Clear();

    // Newest first within each kind.
    const std::deque<QueuedPrimitive>& Coloured() const { return m_Coloured; }
    const std::deque<QueuedPrimitive>& Textured() const { return m_Textured; }
    const std::deque<QueuedPrimitive>& ColouredTextured() const { return m_ColouredTextured; }

    // Draws one record; the transparent pass has saved the states of PassStateMask and set
    // SetPassStates before, and puts them back after.
    static void Draw(gfx::Device& device, const QueuedPrimitive& primitive);
    static gfx::StateMask PassStateMask();
    static void SetPassStates(gfx::Device& device);

private:
    std::deque<QueuedPrimitive>& ListOf(PrimitiveKind kind);
    void Queue(PrimitiveKind kind, std::span<const std::byte> vertices, std::uint32_t count,
               gfx::Primitive type, gfx::TextureId texture, bool noDepthWrite, bool noDepthTest,
               gfx::TextureOp colourOp, gfx::TextureOp alphaOp);

    std::deque<QueuedPrimitive> m_Coloured;
    std::deque<QueuedPrimitive> m_Textured;
    std::deque<QueuedPrimitive> m_ColouredTextured;
};

}  // namespace w9
