#include "support/scene_picture.h"

#include <gtest/gtest.h>

#include <utility>

#include "control/camera.h"
#include "core/math/matrix.h"
#include "model/model_instance.h"
#include "scene/scene_frame.h"
#include "support/baked_game.h"

namespace w9 {

HarnessOptions RealDeviceOptions(std::vector<std::string> expectedErrors) {
    HarnessOptions options;
    options.Device = gfx::BackendKind::OpenGl;
    options.Source = BakedStarterData();
    options.ExpectedErrors = std::move(expectedErrors);
    return options;
}

std::vector<gfx::Color> DrawScenePicture(gfx::Device& device, const Vector3& eye, const Vector3& at,
                                         float fieldOfView, bool readBack) {
    int width = device.BackBufferWidth(), height = device.BackBufferHeight();
    CameraView view = MakeCameraView(
        Matrix4::LookAtLH(eye, at, {0, 1, 0}),
        Matrix4::PerspectiveFovLH(fieldOfView, float(width) / float(height), 0.2f, 2000), width,
        height);
    KeepCameraView(view);
    device.SetTransform(gfx::Transform::View, ToDeviceMatrix(view.View));
    device.SetTransform(gfx::Transform::Projection, ToDeviceMatrix(view.Projection));
    UpdateLightLists();
    std::vector<gfx::Color> pixels;
    EXPECT_TRUE(device.BeginScene());
    unsigned clear = 0xFF000000u;
    SkyHorizonColour(view, clear);
    device.Clear(gfx::ClearFlags::Target | gfx::ClearFlags::Depth, clear | 0xFF000000u);
    DrawScenePass(view);
    if (readBack) {
        pixels.resize(std::size_t(width) * height);
        EXPECT_TRUE(device.ReadPixels({0, 0, width, height}, pixels));
    }
    device.EndScene();
    return pixels;
}

}  // namespace w9
