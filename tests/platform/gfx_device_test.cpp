// The device's own logic on the silent back end: state, state blocks, merging, resources and
// the lost-device cycle.
#include <gtest/gtest.h>

#include <array>

#include "gfx_vertices.h"
#include "platform/gfx/device.h"
#include "platform/gfx/present_layout.h"

namespace w9::gfx {
namespace {

std::unique_ptr<Device> SilentDevice() {
    std::string error;
    auto device = Device::Create({.Kind = BackendKind::Silent, .Width = 64, .Height = 48}, error);
    EXPECT_TRUE(device) << error;
    return device;
}

void DrawQuad(Device& device, Primitive kind = Primitive::TriangleStrip) {
    std::array<ScreenVertex, 4> quad{};
    device.DrawUser(kind, ScreenFormat, std::span<const ScreenVertex>(quad));
}

TEST(GfxDevice, MergesEqualStateDrawsAndSplitsOnChange) {
    auto device = SilentDevice();
    ASSERT_TRUE(device->BeginScene());
    for (int i = 0; i < 100; ++i) {
        DrawQuad(*device);
        device->Enable(State::DepthWrite, false);  // set and put back: still one state
        device->Enable(State::DepthWrite, true);
    }
    device->Enable(State::Blend, true);
    device->Enable(State::Blend, true);  // unchanged: no split
    DrawQuad(*device, Primitive::TriangleFan);
    DrawQuad(*device, Primitive::LineStrip);  // another list kind
    device->EndScene();
    const GfxStats& stats = device->Stats();
    EXPECT_EQ(stats.SubmittedDraws, 102u);
    EXPECT_EQ(stats.DrawCalls, 3u);
    EXPECT_EQ(stats.StateChanges, 201u);
    EXPECT_EQ(stats.Triangles, 202u);
}

TEST(GfxDevice, DropsDrawsOutsideSceneAndBadIndices) {
    auto device = SilentDevice();
    DrawQuad(*device);
    ASSERT_TRUE(device->BeginScene());
    std::array<ScreenVertex, 3> triangle{};
    std::array<std::uint16_t, 3> bad{0, 1, 3};
    device->DrawUserIndexed(Primitive::TriangleList, ScreenFormat,
                            std::span<const ScreenVertex>(triangle), bad);
    device->EndScene();
    EXPECT_EQ(device->Stats().SubmittedDraws, 0u);
}

TEST(GfxDevice, StateBlocksRecordCaptureAndApply) {
    auto device = SilentDevice();
    DeviceState initial = device->CurrentState();
    device->BeginStateBlock();
    device->SetState(State::CullMode, CullMode::None);
    device->Enable(State::DepthWrite, false);
    device->SetStageState(0, StageState::ColorOp, TextureOp::SelectArg2);
    StateBlock pass = device->EndStateBlock();
    // Recording leaves the device alone.
    EXPECT_EQ(device->CurrentState().Get(State::CullMode),
              std::uint32_t(CullMode::CounterClockwise));

    StateBlock saved = pass;
    device->Capture(saved);
    device->Apply(pass);
    EXPECT_EQ(device->CurrentState().Get(State::CullMode), std::uint32_t(CullMode::None));
    EXPECT_EQ(device->CurrentState().Get(0, StageState::ColorOp),
              std::uint32_t(TextureOp::SelectArg2));
    device->Apply(saved);
    EXPECT_EQ(device->CurrentState(), initial);
    EXPECT_EQ(device->CurrentState().Get(State::DepthWrite), 1u);
}

TEST(GfxDevice, HandlesOfDestroyedTexturesResolveToNothing) {
    auto device = SilentDevice();
    TextureId first = device->CreateTexture({.Width = 4, .Height = 2, .Levels = 0});
    ASSERT_TRUE(first);
    EXPECT_EQ(device->Info(first)->Levels, 3);  // 4x2, 2x1, 1x1
    device->EditPixels(first).At(3, 1) = 0xFF112233;
    EXPECT_EQ(device->Pixels(first).At(3, 1), 0xFF112233u);
    device->Destroy(first);
    TextureId second = device->CreateTexture({.Width = 4, .Height = 4});
    EXPECT_EQ(first.Index(), second.Index());
    EXPECT_FALSE(device->Info(first));
    EXPECT_FALSE(device->Pixels(first));
    EXPECT_TRUE(device->Info(second));
}

TEST(GfxDevice, LostDeviceDrawsNothingUntilReset) {
    auto device = SilentDevice();
    device->SetState(State::CullMode, CullMode::None);
    device->SimulateLoss();
    EXPECT_EQ(device->Status(), DeviceStatus::Lost);
    EXPECT_FALSE(device->BeginScene());
    EXPECT_EQ(device->Status(), DeviceStatus::NotReset);
    std::string error;
    ASSERT_TRUE(device->Reset(error)) << error;
    EXPECT_EQ(device->Status(), DeviceStatus::Ready);
    EXPECT_EQ(device->CurrentState().Get(State::CullMode),
              std::uint32_t(CullMode::CounterClockwise));
    EXPECT_TRUE(device->BeginScene());
}

TEST(GfxDevice, CreationWithoutWindowGivesAnErrorText) {
    std::string error;
    EXPECT_FALSE(Device::Create({.Kind = BackendKind::OpenGl, .Window = nullptr}, error));
    EXPECT_FALSE(error.empty());
}

TEST(GfxDevice, BackBufferFitsTheWindowKeepingItsShape) {
    struct Case {
        int WindowWidth, WindowHeight, Width, Height;
        Rect Expected;
    };
    const Case cases[] = {
        {800, 600, 800, 600, {0, 0, 800, 600}},         // the same size
        {1920, 1080, 800, 600, {240, 0, 1680, 1080}},   // bars left and right
        {800, 1000, 800, 600, {0, 200, 800, 800}},      // bars above and below
        {3840, 2160, 1024, 768, {480, 0, 3360, 2160}},  // a high-density screen
        {0, 0, 800, 600, {}},                           // minimised
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitKeepingAspect(c.WindowWidth, c.WindowHeight, c.Width, c.Height), c.Expected)
            << c.WindowWidth << " x " << c.WindowHeight;
    }
}

}  // namespace
}  // namespace w9::gfx
