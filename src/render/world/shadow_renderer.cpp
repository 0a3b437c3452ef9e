#include "render/world/shadow_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/base/log.h"
#include "render/textures/texture_resource.h"
#include "render/world/shadow_programs.h"

namespace w9 {

namespace {

using gfx::BlendFactor;
using gfx::StageState;
using gfx::State;
using gfx::TextureOp;

constexpr int FirstShadowHour = 8;
constexpr int LastShadowHour = 19;
constexpr float ShadowCameraBack = 20;  // metres from the camera towards the sun
constexpr float ShadowFar = 100;
constexpr float NoCasterMetric = 100;
constexpr float ProjectedLimit = 0.9f;
constexpr float FadeRaise = 0.2f;  // the projected y is measured from a little above the middle
constexpr float ReceiverDepthPush = 0.0055f;
constexpr float VolumeLength = 10;  // how far along the light a caster's volume reaches

// The eight soft passes: lightness multiplier and scale about the caster's centre.
struct SoftPass {
    float Value;
    float Scale;
};
constexpr std::array<SoftPass, 8> SoftPasses = {{{1.35f, 1.12f},
                                                 {1.3f, 1.11f},
                                                 {1.28f, 1.1f},
                                                 {1.25f, 1.09f},
                                                 {1.2f, 1.08f},
                                                 {1.1f, 1.04f},
                                                 {1.05f, 1.02f},
                                                 {1.0f, 1.0f}}};

int DetailSize(int detail) { return detail >= 3 ? 2048 : 1024; }

gfx::Float4 TransposedRow(const Matrix4& m, int column) {
    return {m.M[0][column], m.M[1][column], m.M[2][column], m.M[3][column]};
}

void SetTransposed(gfx::Device& device, int first, const Matrix4& m) {
    std::array<gfx::Float4, 4> rows = {TransposedRow(m, 0), TransposedRow(m, 1),
                                       TransposedRow(m, 2), TransposedRow(m, 3)};
    device.SetVertexConstants(first, rows);
}

void SetConstant(gfx::Device& device, int index, gfx::Float4 value) {
    device.SetVertexConstants(index, std::span<const gfx::Float4>(&value, 1));
}

Matrix4 TextureAdjustment(int size) {
    Matrix4 m;
    float offset = 0.5f + 0.5f / float(size);
    m.M[0][0] = 0.5f;
    m.M[1][1] = -0.5f;
    m.M[2][2] = 16777216.0f;
    m.M[3][0] = offset;
    m.M[3][1] = offset;
    m.M[3][2] = 100.0f;
    m.M[3][3] = 1.0f;
    return m;
}

gfx::StateBlock RecordPassBlock(gfx::Device& device) {
    gfx::StateMask mask;
    mask.Add(State::DepthTest).Add(State::Blend).Add(State::SrcBlend).Add(State::DestBlend);
    mask.Add(State::CullMode);
    return device.CaptureState(mask);
}

gfx::StateBlock RecordCasterBlock(gfx::Device& device) {
    gfx::StateMask mask;
    mask.Add(0, StageState::ColorOp).Add(0, StageState::AlphaOp);
    return device.CaptureState(mask);
}

// Whether all points lie beyond the same one of the box's faces +x, -x, +z, -z and bottom.
bool AllBeyondOneFace(const std::array<Vector3, 8>& points, const Vector3& half) {
    auto all = [&](auto beyond) { return std::ranges::all_of(points, beyond); };
    return all([&](const Vector3& p) { return p.X > half.X; }) ||
           all([&](const Vector3& p) { return p.X < -half.X; }) ||
           all([&](const Vector3& p) { return p.Z > half.Z; }) ||
           all([&](const Vector3& p) { return p.Z < -half.Z; }) ||
           all([&](const Vector3& p) { return p.Y < -half.Y; });
}

// Whether all points lie beyond `limit` on the same side along the axis.
bool AllBeyondAlong(const std::array<Vector3, 8>& points, const Vector3& axis, float limit) {
    return std::ranges::all_of(points, [&](const Vector3& p) { return Dot(p, axis) > limit; }) ||
           std::ranges::all_of(points, [&](const Vector3& p) { return Dot(p, axis) < -limit; });
}

}  // namespace

float ShadowLightnessFloor(const ShadowFrame& frame) {
    int hour = std::clamp(frame.Hour, FirstShadowHour, LastShadowHour);
    float low = ShadowHourDivisors[hour - FirstShadowHour];
    float high = ShadowHourDivisors[hour - FirstShadowHour + 1];
    float divisor = low + (high - low) * float(frame.Minute) / 60.0f;
    return frame.SunLight / divisor + frame.Ambient;
}

Vector3 ShadowLightDirection(const Vector3& sunPosition) {
    Vector3 light = -sunPosition;
    float horizontal = std::sqrt(light.X * light.X + light.Z * light.Z);
    if (horizontal > -light.Y) light.Y = -horizontal;
    return Normalize(light);
}

Vector3 ShadowLookDirection(float pitch, float yaw) {
    Matrix4 rotation = Matrix4::RotationX(pitch);
    RotateMatrixY(rotation, yaw);
    return rotation.Column(2);
}

Matrix4 ShadowCameraView(const Vector3& position, const Vector3& look) {
    return Matrix4::LookAtLH(position, position + look, {0, 1, 0});
}

float ShadowCoveredSide(std::optional<float> nearestMetric, int shadowDetails) {
    float metric = nearestMetric.value_or(NoCasterMetric);
    float k = shadowDetails >= 3 ? 6.0f : 3.0f;
    return std::sqrt(metric) * k + 5.0f;
}

float ShadowFadedLightness(float floor, float margin) {
    return floor + (1.0f - floor) * std::exp(-ShadowFadeRate * margin * margin);
}

float ShadowCaster::DistanceMetric(const Vector3& camera) const {
    Vector3 d = Position - camera;
    float metric = Dot(d, d);
    return Character ? metric : 2.0f * metric;
}

bool ShadowCaster::Shadows(const ShadowReceiver& mesh, int frameCounter) const {
    if (mesh.HasFades) return false;
    if (Character && mesh.Zone.Group != 0) {
        if (Character->Group != mesh.Zone.Group || Character->Location1 != mesh.Zone.Location1 ||
            Character->Location2 != mesh.Zone.Location2)
            return false;
    }
    if (!IsLeader || DrawnFrame != frameCounter) return false;

    Vector3 base = Centre - mesh.Centre;
    Vector3 side = SideAxis * Radius;
    Vector3 up = UpAxis * HalfHeight;
    Vector3 along = LightDirection * VolumeLength;
    std::array<Vector3, 8> volume = {base + side + up,         base + side - up,
                                     base - side + up,         base - side - up,
                                     base + side + up + along, base + side - up + along,
                                     base - side + up + along, base - side - up + along};
    Vector3 half = mesh.Size * 0.5f;
    if (AllBeyondOneFace(volume, half)) return false;

    std::array<Vector3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        Vector3 corner = {i & 1 ? half.X : -half.X, i & 2 ? half.Y : -half.Y,
                          i & 4 ? half.Z : -half.Z};
        corners[i] = mesh.Centre + corner - Centre;
    }
    if (AllBeyondAlong(corners, SideAxis, Radius)) return false;
    if (AllBeyondAlong(corners, UpAxis, HalfHeight)) return false;
    return std::ranges::any_of(corners,
                               [&](const Vector3& c) { return Dot(c, LightDirection) >= 0; });
}

bool ShadowRenderer::IsDetailSupported(const gfx::Device& /*device*/, int detail) {
    return detail > 0 && DetailSize(detail) <= gfx::Device::MaxTextureSide;
}

std::unique_ptr<ShadowRenderer> ShadowRenderer::Create(gfx::Device& device, int& shadowDetails) {
    if (shadowDetails <= 0 || !IsDetailSupported(device, shadowDetails)) return nullptr;
    std::unique_ptr<ShadowRenderer> renderer(new ShadowRenderer());
    renderer->m_Device = &device;
    renderer->m_Detail = shadowDetails;
    while (renderer->m_Detail > 0 && !renderer->MakeDeviceObjects(device)) {
        --renderer->m_Detail;
        shadowDetails = renderer->m_Detail;
    }
    if (renderer->m_Detail <= 0) return nullptr;
    renderer->m_PassBlock = RecordPassBlock(device);
    renderer->m_CasterBlock = RecordCasterBlock(device);
    return renderer;
}

ShadowRenderer::~ShadowRenderer() {
    if (m_Device) OnDeviceLost(*m_Device);
}

bool ShadowRenderer::MakeDeviceObjects(gfx::Device& device) {
    m_Size = std::min(gfx::Device::MaxTextureSide, DetailSize(m_Detail));
    gfx::TextureDesc desc;
    desc.Width = m_Size;
    desc.Height = m_Size;
    desc.Usage = gfx::TextureUsage::RenderTarget;
    m_Texture = device.CreateTexture(desc);
    if (!m_Texture) return false;
    m_TextureResource = std::make_unique<TextureResource>();
    m_TextureResource->Own(device, m_Texture);
    m_TextureResource->Pinned = true;
    m_TextureResource->Width = m_TextureResource->SourceWidth = float(m_Size);
    m_TextureResource->Height = m_TextureResource->SourceHeight = float(m_Size);

    std::string error;
    bool made = m_CasterProgram.Create(device, ShadowCasterProgram());
    m_Receiver = device.CreateProgram(ShadowReceiverProgram(false), error);
    if (!m_Receiver) LogMessage(LogLevel::Serious, "shadow receiver program: {}", error);
    m_BlendedReceiver = device.CreateProgram(ShadowReceiverProgram(true), error);
    if (!m_BlendedReceiver)
        LogMessage(LogLevel::Serious, "blended shadow receiver program: {}", error);
    m_TextureAdjustment = TextureAdjustment(m_Size);
    if (made && m_Receiver && m_BlendedReceiver) return true;
    OnDeviceLost(device);
    return false;
}

void ShadowRenderer::OnDeviceLost(gfx::Device& device) {
    m_TextureResource.reset();  // destroys the map it owns
    m_Texture = {};
    m_CasterProgram.OnDeviceLost();
    if (m_Receiver) device.Destroy(m_Receiver);
    if (m_BlendedReceiver) device.Destroy(m_BlendedReceiver);
    m_Receiver = {};
    m_BlendedReceiver = {};
}

bool ShadowRenderer::OnDeviceReset(gfx::Device& device) { return MakeDeviceObjects(device); }

void ShadowRenderer::Update(gfx::Device& device, const ShadowFrame& frame,
                            std::span<const ShadowCasterDesc> casters) {
    if (frame.Hour < FirstShadowHour || frame.Hour > LastShadowHour || !m_Texture) {
        m_Active = false;
        m_Casters.clear();
        return;
    }
    m_LightnessFloor = ShadowLightnessFloor(frame);
    m_Active = true;
    m_FrameCounter = frame.FrameCounter;
    m_CameraView = ShadowCameraView(frame.CameraPosition, frame.CameraLook);
    m_Projection = frame.Projection;
    m_LightDirection = ShadowLightDirection(frame.SunPosition);
    BuildCasters(frame, casters);
    for (ShadowCaster& caster : m_Casters) UpdateCaster(caster);
    PlaceShadowCamera(frame);
    DrawMap(device, frame.FrameCounter);
}

void ShadowRenderer::BuildCasters(const ShadowFrame& /*frame*/,
                                  std::span<const ShadowCasterDesc> casters) {
    // The list keeps the newest caster first, as followers were always added after their
    // leader: index i of the scene's list lands at n - 1 - i.
    std::size_t n = casters.size();
    m_Casters.assign(n, {});
    for (std::size_t i = 0; i < n; ++i) {
        const ShadowCasterDesc& desc = casters[i];
        ShadowCaster& caster = m_Casters[n - 1 - i];
        caster.Model = desc.Model;
        caster.Character = desc.Character;
        bool validLeader = desc.Leader >= 0 && std::size_t(desc.Leader) < i;
        caster.Leader = int(n - 1 - (validLeader ? std::size_t(desc.Leader) : i));
        caster.IsLeader = !validLeader;
    }
}

void ShadowRenderer::UpdateCaster(ShadowCaster& caster) const {
    caster.Position = TransformCoord({0, 0, 0}, caster.Model->WorldMatrix());
    caster.Box = caster.Model->WorldBox();
    caster.Centre = (caster.Box.Max + caster.Box.Min) * 0.5f;
    caster.HalfExtent = caster.Box.Max - caster.Centre;
    caster.NegativeHalfExtent = caster.Box.Min - caster.Centre;
    const Vector3& light = m_LightDirection;
    caster.LightDirection = light;
    caster.SideAxis = Normalize(Vector3{-light.Z, 0, light.X});
    caster.UpAxis = Normalize(Cross(caster.SideAxis, light));
    caster.Radius = std::sqrt(caster.HalfExtent.X * caster.HalfExtent.X +
                              caster.HalfExtent.Z * caster.HalfExtent.Z);
    caster.HalfHeight = caster.HalfExtent.Y;
}

void ShadowRenderer::PlaceShadowCamera(const ShadowFrame& frame) {
    Vector3 forward = {frame.CameraLook.X, 0, frame.CameraLook.Z};
    const Vector3& light = m_LightDirection;
    Vector3 x = Normalize(Cross(Cross(light, forward), light));
    Vector3 y = Normalize(Cross(light, x));
    Vector3 eye = frame.CameraPosition - light * ShadowCameraBack;
    Vector3 origin = eye - x;

    Matrix4 view;
    view.M[0][0] = y.X, view.M[1][0] = y.Y, view.M[2][0] = y.Z;
    view.M[0][1] = x.X, view.M[1][1] = x.Y, view.M[2][1] = x.Z;
    view.M[0][2] = light.X, view.M[1][2] = light.Y, view.M[2][2] = light.Z;
    view.M[3][0] = -Dot(origin, y);
    view.M[3][1] = -Dot(origin, x);
    view.M[3][2] = -Dot(origin, light);
    view.M[3][3] = 1;
    m_ShadowView = view;

    std::optional<float> nearest;
    for (const ShadowCaster& caster : m_Casters) {
        float metric = caster.DistanceMetric(frame.CameraPosition);
        if (!nearest || metric < *nearest) nearest = metric;
    }
    float side = ShadowCoveredSide(nearest, m_Detail);
    m_ShadowProjection = Matrix4::OrthoLH(side, side, 0, ShadowFar);
}

bool ShadowRenderer::Prepare(std::size_t index) {
    ShadowCaster& caster = m_Casters[index];
    if (std::size_t(caster.Leader) != index) {
        bool prepared = Prepare(std::size_t(caster.Leader));
        caster.Lightness = m_Casters[std::size_t(caster.Leader)].Lightness;
        return prepared;
    }
    Matrix4 toMap = m_ShadowView * m_ShadowProjection;
    Vector3 foot = caster.Model->WorldMatrix().Translation();
    Vector3 head = foot + Vector3{0, caster.Box.Max.Y - caster.Box.Min.Y, 0};
    float margin = ProjectedLimit;
    for (const Vector3& point : {foot, head}) {
        Vector3 p = TransformCoord(point, toMap);
        if (std::abs(p.X) > ProjectedLimit || std::abs(p.Y) > ProjectedLimit) return false;
        margin = std::min(
            {margin, ProjectedLimit - std::abs(p.X), ProjectedLimit - std::abs(p.Y - FadeRaise)});
    }
    caster.Lightness = ShadowFadedLightness(m_LightnessFloor, margin);
    return true;
}

void ShadowRenderer::DrawMap(gfx::Device& device, int frameCounter) {
    gfx::TextureId keptTarget = device.RenderTarget();
    gfx::Viewport keptViewport = device.CurrentState().View;
    device.SetRenderTarget(m_Texture, false);
    device.Clear(gfx::ClearFlags::Target, gfx::Color(0xFFFFFFFFu));

    device.Capture(m_PassBlock);
    device.Enable(State::DepthTest, false);
    device.Enable(State::Blend, true);
    device.SetState(State::SrcBlend, BlendFactor::One);
    device.SetState(State::DestBlend, BlendFactor::Zero);
    device.SetState(State::CullMode, gfx::CullMode::Clockwise);
    std::array<gfx::Float4, 2> depthScale = {gfx::Float4{100, 100, 0, 0},
                                             gfx::Float4{1, 0.01f, 0, 0}};
    m_CasterProgram.SetConstants(4, depthScale);
    device.SetProgram(m_CasterProgram.Handle());

    for (const SoftPass& pass : SoftPasses) {
        for (std::size_t i = 0; i < m_Casters.size(); ++i) {
            m_PassValue = pass.Value;
            Vector3 centre = m_Casters[i].Model->PassCentre();
            m_PassMatrix = Matrix4::Translation(-centre) *
                           Matrix4::Scaling({pass.Scale, pass.Scale, pass.Scale}) *
                           Matrix4::Translation(centre);
            float value = m_Casters[i].Lightness * m_PassValue;
            SetConstant(device, 9, {value, value, value, value});
            DrawCaster(device, i, frameCounter);
        }
    }

    device.SetProgram({});
    device.Apply(m_PassBlock);
    device.SetRenderTarget(keptTarget);
    device.SetViewport(keptViewport);
}

void ShadowRenderer::DrawCaster(gfx::Device& device, std::size_t index, int frameCounter) {
    if (!Prepare(index)) return;
    ShadowCaster& caster = m_Casters[index];
    if (!m_Casters[std::size_t(caster.Leader)].Model->Shown()) return;
    float value = caster.Lightness * m_PassValue;
    SetConstant(device, 9, {value, value, value, value});
    caster.DrawnFrame = frameCounter;
    device.Capture(m_CasterBlock);
    device.SetStageState(0, StageState::ColorOp, TextureOp::SelectArg2);
    device.SetStageState(0, StageState::AlphaOp, TextureOp::SelectArg2);
    caster.Model->DrawGeometry(device);
    device.Apply(m_CasterBlock);
}

void ShadowRenderer::SetCasterConstants(gfx::Device& device, const Matrix4& world) {
    SetTransposed(device, 0, world * m_PassMatrix * m_ShadowView * m_ShadowProjection);
}

bool ShadowRenderer::AnyCasterShadows(const ShadowReceiver& mesh) const {
    if (!m_Active) return false;
    return std::ranges::any_of(m_Casters, [&](const ShadowCaster& caster) {
        return caster.Shadows(mesh, m_FrameCounter);
    });
}

void ShadowRenderer::BeginReceiver(gfx::Device& device, bool blended) {
    SetTransposed(device, 0, m_CameraView * m_Projection);
    SetTransposed(device, 4, m_ShadowView * m_ShadowProjection * m_TextureAdjustment);
    Matrix4 push;
    push.M[3][2] = ReceiverDepthPush;
    SetTransposed(device, 8, m_ShadowView * m_ShadowProjection * push);
    SetConstant(device, 12, {1, 1, 1, 1});
    std::array<gfx::Float4, 4> pixel = {gfx::Float4{0.01f, 1, 0, 0}, gfx::Float4{0, 1, 0, 0},
                                        gfx::Float4{0, 0, 0, 1}, gfx::Float4{1, 1, 1, 1}};
    device.SetPixelConstants(0, pixel);
    device.SetTexture(0, m_Texture);
    device.SetProgram(blended ? m_BlendedReceiver : m_Receiver);
}

void ShadowRenderer::EndReceiver(gfx::Device& device) { device.SetProgram({}); }

}  // namespace w9
