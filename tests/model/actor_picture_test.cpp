// The starter mercenary drawn on a real device in the poses the game shows most, a rifle in the
// hands; with W9_PICTURE_DIR set the pictures are also written there as one JPEG to be looked at.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "core/base/installed.h"
#include "core/files/game_folder.h"
#include "model/actor/actor_type.h"
#include "model/animation/ik_transform.h"
#include "model/model_instance.h"
#include "platform/gfx/device.h"
#include "platform/gfx/image_encode.h"
#include "platform/gfx_gl_fixture.h"
#include "render/textures/texture_cache.h"
#include "support/baked_game.h"

namespace w9 {
namespace {

constexpr int Width = 200;
constexpr int Height = 300;

struct Shot {
    const char* Clip;
    float Time;
    bool Rifle;
};

constexpr Shot Shots[] = {
    {"stand", 0, false},    {"walk", 0.25f, false}, {"run", 0.15f, false},
    {"crouch", 0, true},    {"aim_stand", 0, true}, {"aim_crouch", 0, true},
    {"lie", 0, false},      {"aim_lie", 0, true},   {"crouch_walk", 0.3f, false},
    {"reload", 0.6f, true}, {"hit", 0.1f, false},   {"death", 2.0f, false},
};

class ActorPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        s_Window =
            SDL_CreateWindow("actor", 0, 0, Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!s_Window) return;
        std::string error;
        s_Device = gfx::Device::Create({.Kind = gfx::BackendKind::OpenGl,
                                        .Window = s_Window,
                                        .Width = Width,
                                        .Height = Height,
                                        .Vsync = false},
                                       error);
    }
    static void TearDownTestSuite() {
        gfx::KeepLibrariesLoaded();
        s_Device.reset();
        if (s_Window) SDL_DestroyWindow(s_Window);
        s_Window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void SetUp() override {
        if (!s_Device) GTEST_SKIP() << "no OpenGL device";
    }

    // Draws the figure posed by the clip at the time, seen from the front and to its right.
    std::vector<gfx::Color> Draw(ModelInstance& figure, ModelInstance& rifle, const Shot& shot,
                                 AnimationClip* adjusted = nullptr) {
        gfx::Device& device = *s_Device;
        AnimationClip* clip = adjusted ? adjusted : figure.FindAnimation(shot.Clip, -1, false);
        EXPECT_NE(clip, nullptr) << shot.Clip;
        if (clip) figure.Actor->Type().Bones.SetPose(*clip, figure.BoneMatrices, shot.Time);
        figure.UpdateBoneMatrices();
        figure.UpdateWorldBounds(false);
        if (shot.Rifle) {
            figure.AttachChild(&rifle, figure.Point(StandardPoint::RightHand));
            rifle.UpdateFromParent(false);
        } else {
            rifle.Detach();
        }
        Vector3 eye{1.9f, 1.5f, 2.9f};
        Matrix4 view = Matrix4::LookAtLH(eye, {0, 0.8f, 0}, {0, 1, 0});
        device.SetTransform(gfx::Transform::View, ToDeviceMatrix(view));
        device.SetTransform(
            gfx::Transform::Projection,
            ToDeviceMatrix(Matrix4::PerspectiveFovLH(0.75f, float(Width) / Height, 0.1f, 50)));
        gfx::Light sun;
        sun.Direction = {-0.4f, -0.8f, -0.45f};
        sun.Diffuse = {0.85f, 0.82f, 0.74f, 1};
        sun.Ambient = {0.35f, 0.35f, 0.38f, 1};
        device.SetLight(0, sun);
        device.EnableLight(0, true);
        device.SetState(gfx::State::Ambient, 0xFF404040u);
        EXPECT_TRUE(device.BeginScene());
        device.Clear(gfx::ClearFlags::Target | gfx::ClearFlags::Depth, 0xFF8A9AA6);
        figure.Draw(device);
        if (shot.Rifle) rifle.Draw(device);
        std::vector<gfx::Color> pixels(Width * Height);
        EXPECT_TRUE(device.ReadPixels({0, 0, Width, Height}, pixels));
        device.EndScene();
        return pixels;
    }

    static void Save(const std::vector<std::vector<gfx::Color>>& tiles,
                     const std::string& file = "mercenary.jpg") {
        const char* folder = std::getenv("W9_PICTURE_DIR");
        if (!folder) return;
        constexpr int Columns = 6;
        int rows = int(tiles.size() + Columns - 1) / Columns;
        int width = Width * Columns, height = Height * rows;
        std::vector<std::uint8_t> rgb(std::size_t(width * height * 3), 0);
        for (std::size_t t = 0; t < tiles.size(); ++t) {
            int x0 = int(t % Columns) * Width, y0 = int(t / Columns) * Height;
            for (int y = 0; y < Height; ++y)
                for (int x = 0; x < Width; ++x) {
                    gfx::Color c = tiles[t][std::size_t(y * Width + x)];
                    std::size_t at = std::size_t(((y0 + y) * width + x0 + x) * 3);
                    rgb[at] = std::uint8_t(gfx::RedOf(c));
                    rgb[at + 1] = std::uint8_t(gfx::GreenOf(c));
                    rgb[at + 2] = std::uint8_t(gfx::BlueOf(c));
                }
        }
        std::string error;
        auto jpeg = gfx::EncodeJpeg(rgb, width, height, 92, error);
        ASSERT_TRUE(jpeg) << error;
        std::ofstream(std::string(folder) + "/" + file, std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg->data()), std::streamsize(jpeg->size()));
    }

    static inline SDL_Window* s_Window = nullptr;
    static inline std::unique_ptr<gfx::Device> s_Device;
};

TEST_F(ActorPicture, MercenaryInEveryPoseCoversThePicture) {
    Installed<GameFolder> folder(BakedStarterData());
    Installed<TextureCache> textures(*s_Device, TextureSettings{});
    std::string name = "ACTORS\\MONSTERS\\MERC";
    ModelInstance figure(nullptr, name, nullptr);
    ASSERT_TRUE(figure.IsSkinned());
    PackageReader items = PackageReader::OpenGame("actors2");
    std::string rifleName = "ACTORS\\ITEMS\\AR7.ACT";
    ModelInstance rifle(&items, rifleName, nullptr);
    ASSERT_GT(rifle.Geometry.FaceCount(), 0u);

    std::vector<std::vector<gfx::Color>> tiles;
    for (const Shot& shot : Shots) {
        tiles.push_back(Draw(figure, rifle, shot));
        int covered = 0;
        for (gfx::Color c : tiles.back()) covered += (c & 0xFFFFFF) != 0x8A9AA6;
        // The figure fills a good part of the picture whatever its pose.
        EXPECT_GT(covered, Width * Height / 40) << shot.Clip;
    }
    rifle.Detach();
    Save(tiles);
}

// The aiming clip adjusted for targets to the side, above and below: the rifle turns onto the
// target and the left hand stays on its fore grip.
TEST_F(ActorPicture, MercenaryAimsTheRifleWithBothHands) {
    Installed<GameFolder> folder(BakedStarterData());
    Installed<TextureCache> textures(*s_Device, TextureSettings{});
    std::string name = "ACTORS\\MONSTERS\\MERC";
    ModelInstance figure(nullptr, name, nullptr);
    PackageReader items = PackageReader::OpenGame("actors2");
    std::string rifleName = "ACTORS\\ITEMS\\AR7.ACT";
    ModelInstance rifle(&items, rifleName, nullptr);
    AnimationClip* aim = figure.FindAnimation("aim_stand", -1, false);
    ASSERT_TRUE(aim);

    struct Holder : IkCharacter {
        ModelInstance& Figure;
        ModelInstance& Rifle;
        AimingInfo Aim;
        Holder(ModelInstance& f, ModelInstance& r) : Figure(f), Rifle(r) {}
        ModelInstance* BodyModel() override { return &Figure; }
        std::optional<Vector3> HeldWeaponPoint(std::string_view point) override {
            if (!Rifle.Parent()) Figure.AttachChild(&Rifle, Figure.Point(StandardPoint::RightHand));
            Rifle.UpdateFromParent(false);
            Matrix4 m;
            if (!Rifle.GetPointMatrix(Rifle.FindPoint(point), m)) return std::nullopt;
            return m.Translation();
        }
        int HeldHandType() const override { return 4; }
        std::uint64_t HeldItemIdentity() const override { return 1; }
        Vector3 Position() const override { return {}; }
        float CameraDistanceSquared() const override { return 0; }
        AimingInfo CurrentAim() const override { return Aim; }
        int Pose() const override { return 0; }
    } holder(figure, rifle);

    std::vector<std::vector<gfx::Color>> tiles;
    const Vector3 targets[] = {{0, 1.4f, 10}, {-5, 1.4f, 9}, {3, 4.5f, 9}, {2, -1.5f, 8}};
    for (const Vector3& target : targets) {
        holder.Aim.WorldPoint = target;
        holder.Aim.Mode = 3;
        auto data = std::make_unique<IKTransformData>();
        data->Setup(holder, IKType::Aim, holder.Aim);
        data->Active = true;
        std::unique_ptr<AnimationClip> adjusted = aim->MakeVariant(std::move(data));
        tiles.push_back(
            Draw(figure, rifle, {"aim_stand", adjusted->Length(), true}, adjusted.get()));
    }
    rifle.Detach();
    Save(tiles, "mercenary_aiming.jpg");
}

}  // namespace
}  // namespace w9
