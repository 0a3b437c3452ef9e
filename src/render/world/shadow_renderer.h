// Soft sun shadows of characters and the items they hold or that lie about: every frame the
// visible casters are drawn from the sun into a square shadow map (depth in red and green,
// lightness in alpha), and light-mapped level meshes that a shadow can reach are drawn with a
// receiver program that darkens their light map behind a caster. Soft edges come from eight
// passes at shrinking sizes; shadows fade towards the map's border and are off at night.
//
// The renderer knows nothing of the game: the scene hands it the casters of the frame (models
// behind `ShadowModel`), the sun and the camera.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/math/box.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "platform/gfx/device.h"
#include "render/world/shader_material.h"

namespace w9 {

class TextureResource;

// Where a character stands, as level meshes group themselves: a mesh of group -1 takes
// shadows only from characters whose three values are -1 as well.
struct ShadowZone {
    int Group = -1;
    int Location1 = -1;
    int Location2 = -1;
};

// A model that casts a shadow, as the scene wraps it for one frame.
class ShadowModel {
public:
    virtual ~ShadowModel() = default;
    virtual bool Shown() const = 0;
    virtual Matrix4 WorldMatrix() const = 0;
    // The model's box in world space.
    virtual BoundingBox WorldBox() const = 0;
    // The point the soft passes scale about.
    virtual Vector3 PassCentre() const = 0;
    // Draws the bare geometry; the model calls ShadowRenderer::SetCasterConstants with its
    // world matrix before its first subset.
    virtual void DrawGeometry(gfx::Device& device) = 0;
};

// One caster of the frame as the scene lists it.
struct ShadowCasterDesc {
    ShadowModel* Model = nullptr;  // lives at least until the frame is drawn
    // The caster whose visibility and lightness this one follows (an index into the same
    // list, given before this one), or -1 for a leader.
    int Leader = -1;
    // Belongs to a character: its zone filters receivers, and it is nearer for the map's size.
    std::optional<ShadowZone> Character;
};

// What a receiving mesh tells the renderer about itself.
struct ShadowReceiver {
    Vector3 Centre;
    Vector3 Size;  // full extents of its box
    bool HasFades = false;
    ShadowZone Zone;  // its group index and two state indices
};

// The facts of the frame that the sun and the camera give.
struct ShadowFrame {
    int Hour = 12;
    int Minute = 0;
    float SunLight = 1;   // the sun record's light value
    float Ambient = 0;    // the sky's ambient value at this time of day
    Vector3 SunPosition;  // the sun record's position (the light travels the other way)
    Vector3 CameraPosition;
    Vector3 CameraLook{0, 0, 1};  // unit length; see ShadowLookDirection
    Matrix4 Projection;           // the application's projection
    int FrameCounter = 0;         // the game timer's frame counter
};

// One caster's state for the frame.
struct ShadowCaster {
    ShadowModel* Model = nullptr;
    int Leader = -1;  // index in the renderer's list; its own index for a leader
    bool IsLeader = true;
    std::optional<ShadowZone> Character;
    Vector3 Position;
    int DrawnFrame = -1;
    float Lightness = 1;
    BoundingBox Box;
    Vector3 Centre;
    Vector3 HalfExtent;
    Vector3 NegativeHalfExtent;
    Vector3 SideAxis;
    Vector3 UpAxis;
    Vector3 LightDirection;
    float Radius = 0;
    float HalfHeight = 0;

    // Squared distance from the camera; doubled for casters without a character.
    float DistanceMetric(const Vector3& camera) const;
    // Whether this caster's shadow can fall on the mesh this frame.
    bool Shadows(const ShadowReceiver& mesh, int frameCounter) const;
};

// Lightness decay of a caster towards the map's border, and the divisors by hour 8 .. 20 that
// turn the sun's light into the lightness of full shadow.
inline constexpr float ShadowFadeRate = 5.0f;
inline constexpr float ShadowHourDivisors[13] = {2.0f, 2.2f, 2.5f,  3.0f,  4.0f,  4.0f, 4.0f,
                                                 5.0f, 7.0f, 12.0f, 15.0f, 18.0f, 20.0f};

// The lightness of full shadow at the time of day (hours 8 to 19).
float ShadowLightnessFloor(const ShadowFrame& frame);
// The direction the sunlight travels, never lower than 45 degrees.
Vector3 ShadowLightDirection(const Vector3& sunPosition);
// The look direction of a camera turned by its pitch about x, then by its yaw about y.
Vector3 ShadowLookDirection(float pitch, float yaw);
// The camera's view as the shadows rebuild it: from its position along the look, y up.
Matrix4 ShadowCameraView(const Vector3& position, const Vector3& look);
// The side of the square the map covers: from the smallest distance metric (none: 100).
float ShadowCoveredSide(std::optional<float> nearestMetric, int shadowDetails);
// The lightness of a caster whose two projected points have the given margin to the border.
float ShadowFadedLightness(float floor, float margin);

class ShadowRenderer {
public:
    // Null when the device cannot hold a map of the configured detail; a map that cannot be
    // made lowers shadowDetails step by step (the caller keeps the lowered value).
    static std::unique_ptr<ShadowRenderer> Create(gfx::Device& device, int& shadowDetails);
    ~ShadowRenderer();
    ShadowRenderer(const ShadowRenderer&) = delete;
    ShadowRenderer& operator=(const ShadowRenderer&) = delete;

    // Whether a map of that detail fits the device (for the options screens).
    static bool IsDetailSupported(const gfx::Device& device, int detail);

    // Once a frame before the level is drawn: takes the casters (in the order the scene
    // found them), places the shadow camera and draws the map. Nothing is drawn outside the
    // hours 8 to 19.
    void Update(gfx::Device& device, const ShadowFrame& frame,
                std::span<const ShadowCasterDesc> casters);

    bool Active() const { return m_Active; }
    bool AnyCasterShadows(const ShadowReceiver& mesh) const;
    // The receiver pass: constants, the shadow map on stage 0, the receiver programs (the
    // blended pair for meshes with vertex colours). EndReceiver takes the pixel program away.
    void BeginReceiver(gfx::Device& device, bool blended);
    void EndReceiver(gfx::Device& device);
    // While a caster is drawn into the map: its constants for the model's world matrix.
    void SetCasterConstants(gfx::Device& device, const Matrix4& world);

    // Around a device reset: the map and the programs go and come back.
    void OnDeviceLost(gfx::Device& device);
    bool OnDeviceReset(gfx::Device& device);

    TextureResource* Texture() const { return m_TextureResource.get(); }
    gfx::TextureId TextureId() const { return m_Texture; }
    int Size() const { return m_Size; }
    // The shadow detail setting the map was made for.
    int Detail() const { return m_Detail; }
    const std::vector<ShadowCaster>& Casters() const { return m_Casters; }
    const Matrix4& ShadowView() const { return m_ShadowView; }
    const Matrix4& ShadowProjection() const { return m_ShadowProjection; }
    const Vector3& LightDirection() const { return m_LightDirection; }
    float LightnessFloor() const { return m_LightnessFloor; }

private:
    ShadowRenderer() = default;
    bool MakeDeviceObjects(gfx::Device& device);
    void BuildCasters(const ShadowFrame& frame, std::span<const ShadowCasterDesc> casters);
    void UpdateCaster(ShadowCaster& caster) const;
    void PlaceShadowCamera(const ShadowFrame& frame);
    bool Prepare(std::size_t index);
    void DrawCaster(gfx::Device& device, std::size_t index, int frameCounter);
    void DrawMap(gfx::Device& device, int frameCounter);

    bool m_Active = false;
    int m_FrameCounter = -1;
    int m_Detail = 0;
    int m_Size = 0;
    Vector3 m_LightDirection{0, -1, 0};
    float m_LightnessFloor = 0.5f;
    std::vector<ShadowCaster> m_Casters;
    Matrix4 m_ShadowView;
    Matrix4 m_ShadowProjection;
    Matrix4 m_TextureAdjustment;
    Matrix4 m_CameraView;
    Matrix4 m_Projection;
    gfx::TextureId m_Texture;
    std::unique_ptr<TextureResource> m_TextureResource;
    VertexProgram m_CasterProgram;
    gfx::ProgramId m_Receiver;
    gfx::ProgramId m_BlendedReceiver;
    gfx::StateBlock m_PassBlock;
    gfx::StateBlock m_CasterBlock;
    Matrix4 m_PassMatrix;
    float m_PassValue = 1;
    gfx::Device* m_Device = nullptr;
};

}  // namespace w9
