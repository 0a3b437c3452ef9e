// The sight laid over a hostile character when the pointer finds him: a turning sequence in the
// picture of the main character's way of aiming, at what he fires at, while his weapon can fire;
// a still sight on the body when it cannot; the picture of the way of aiming at a point.
#include <memory>

#include "control/controller/cursor_markers.h"
#include "control/controller/player_controller.h"
#include "control/orders/player_orders.h"
#include "core/base/installed.h"
#include "gui/gui_window.h"
#include "items/container.h"
#include "items/item.h"
#include "monster/character_fixture.h"
#include "monster/character_passes.h"
#include "monster/selection.h"
#include "multiplayer/side_manager.h"
#include "scene/effect_test_world.h"
#include "scene/effects/effect_blocks.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

using M = ControllerMode;

// Flat ground at height 0 under the cursor: pixel (x, y) lies at (x / 10, 0, y / 10).
class GroundHost : public ControllerHost {
public:
    GuiWindow Window{0};

    int PointerX() override { return 40; }
    int PointerY() override { return 60; }
    void SetPointer(int, int) override {}
    bool KeyDown(int) override { return false; }
    GuiWindow* Screen() override { return &Window; }
    bool InMainScreen() override { return true; }
    bool TraceScreenPoint(int x, int y, std::uint32_t, std::int32_t, TraceResult& r) override {
        r.Hit = true;
        r.Point = {x * 0.1f, 0, y * 0.1f};
        return true;
    }
};

class AimMarkerTest : public CharacterTest {
protected:
    AimMarkerTest() {
        m_Mode->SetScreenDirectly(ScreenId::MainHud);
        m_Ammo.Kind = ItemKind::Ammunition;
        m_Ammo.Calibre = "5.6";
        m_Clip.Kind = ItemKind::Clip;
        m_Clip.Calibre = "5.6";
        m_Clip.Capacity = 30;
        m_Rifle.Kind = ItemKind::Weapon;
        m_Rifle.Calibre = "5.6";
        m_Rifle.Resource = 1000;
        m_Rifle.Firing.Class = WeaponClass::Rifle;
    }
    ~AimMarkerTest() override { ClearMainSelection(); }

    Monster& Shooter(int rounds) {
        Monster& main = Make({0, 0, 0});
        main.SetSideIndex(m_Sides->LocalSide());
        auto inventory = std::make_unique<ItemContainer>();
        inventory->AddPocket({PocketKind::Hands, 1, 1, true, {}});
        auto weapon = std::make_unique<Item>(m_Rifle);
        auto clip = std::make_unique<Item>(m_Clip);
        clip->SetRounds(rounds, &m_Ammo);
        LoadClipIntoWeapon(*weapon, clip);
        inventory->FindPocket(PocketKind::Hands)->Put(weapon, 0, 0);
        main.SetInventory(std::move(inventory));
        SelectMainCharacter(&main);
        return main;
    }
    // The attack mode entered on the character, as a saved attack mode is given back.
    const BillboardParticle* AttackMarkerOn(const Monster& target) {
        ModeParams saved;
        saved.Target.Character = target.Id();
        m_Controller.SetMode(M::Attack, &saved, true);
        auto* marker =
            m_Effects.world->ResolveAs<ParticleEffect>(m_Controller.Params().Target.Marker);
        return marker ? &marker->Particle() : nullptr;
    }

    test::EffectTestWorld m_Effects;
    Installed<GameMode> m_Mode;
    Installed<SideManager> m_Sides;
    Installed<CommandIcons> m_Icons;
    ItemType m_Ammo, m_Clip, m_Rifle;
    GroundHost m_Host;
    PlayerController m_Controller{m_Host};
};

TEST_F(AimMarkerTest, EachWayOfAimingTurnsItsOwnSightOverWhatItFiresAt) {
    Monster& main = Shooter(10);
    Monster& enemy = Make({6, 0, 6});
    const Vector3 body = enemy.ModelBoxCentre();
    const Vector3 cursorPoint{4, 0, 6};  // pixel (40, 60)
    struct Case {
        int AimKind;
        std::size_t Frames;
        float Size;
        Vector3 At;
    };
    // Snap and rough aim fire at the body as it shows (all of it, with no camera to hide it);
    // the aimed and optical shots and the launcher where the pointer is.
    for (const Case& c : {Case{1, 18, 0.00975f, body}, Case{2, 18, 0.00975f, body},
                          Case{3, 18, 0.00975f, cursorPoint}, Case{4, 15, 0.01f, cursorPoint},
                          Case{5, 15, 0.02f, cursorPoint}}) {
        main.CursorAimingType = FireMode(c.AimKind);
        const BillboardParticle* marker = AttackMarkerOn(enemy);
        ASSERT_NE(marker, nullptr) << c.AimKind;
        EXPECT_EQ(marker->Textures.size(), c.Frames) << c.AimKind;
        EXPECT_FLOAT_EQ(marker->WidthScale, c.Size) << c.AimKind;
        ExpectNear(marker->Position, c.At);
        EXPECT_EQ(marker->FrameMode, ParticleFrameMode::Loop);
        m_Controller.SetMode(M::None);
    }
}

TEST_F(AimMarkerTest, AnEmptyWeaponShowsAStillSightOnTheBody) {
    Monster& main = Shooter(0);
    main.CursorAimingType = FireMode::AimFire;
    Monster& enemy = Make({6, 0, 6});
    const BillboardParticle* marker = AttackMarkerOn(enemy);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->Textures.size(), 1u);
    ExpectNear(marker->Position, enemy.ModelBoxCentre());
}

TEST_F(AimMarkerTest, TheAimPictureFollowsTheWayOfAimingAndTheUnderBarrelWeaponsShowTheLaunchers) {
    EXPECT_EQ(GetFireModeCursorPicture(false).Picture, nullptr);  // nobody selected
    Monster& main = Shooter(10);
    struct Case {
        FireMode Aim;
        TriggerMode Trigger;
        int PointIcon, TargetIcon;
    };
    for (const Case& c : {Case{FireMode::SnapFire, TriggerMode::Single, 11, 6},
                          Case{FireMode::RoughFire, TriggerMode::WeaponBurst, 10, 5},
                          Case{FireMode::AimFire, TriggerMode::Single, 9, 4},
                          Case{FireMode::AimOptFire, TriggerMode::TunedBurst, 8, 3},
                          Case{FireMode::Launcher, TriggerMode::Single, 12, 7},
                          Case{FireMode::SnapFire, TriggerMode::UnderBarrel, 12, 7},
                          Case{FireMode::AimFire, TriggerMode::GrenadeLauncher, 12, 7},
                          Case{FireMode::RoughFire, TriggerMode::Bayonet, 12, 7}}) {
        main.CursorAimingType = c.Aim;
        main.CursorBurstType = c.Trigger;
        const CommandIcon& point = m_Icons->Icons[std::size_t(c.PointIcon)];
        const CommandIcon& target = m_Icons->Icons[std::size_t(c.TargetIcon)];
        EXPECT_EQ(GetFireModeCursorPicture(false).Picture, point.Picture) << int(c.Aim);
        EXPECT_FLOAT_EQ(GetFireModeCursorPicture(false).Scale, point.Scale) << int(c.Aim);
        EXPECT_FLOAT_EQ(GetFireModeCursorPicture(true).Scale, target.Scale) << int(c.Aim);
    }
    // The point aim lays the picture of the way of aiming: rough aim's, 0.6 x 0.0375 x 0.5.
    main.CursorAimingType = FireMode::RoughFire;
    main.CursorBurstType = TriggerMode::Single;
    m_Controller.SetMode(M::AimAtPoint);
    auto* aim = m_Effects.world->ResolveAs<ParticleEffect>(m_Controller.Params().Aim.AimMarker);
    ASSERT_NE(aim, nullptr);
    EXPECT_FLOAT_EQ(aim->Particle().WidthScale, 0.6f * 0.0375f * 0.5f);
}

TEST_F(AimMarkerTest, AReloadTurnsTheStillSightOverTheTargetIntoTheTurningOne) {
    Monster& main = Shooter(0);
    main.CursorAimingType = FireMode::AimFire;
    Monster& enemy = Make({6, 0, 6});
    const BillboardParticle* still = AttackMarkerOn(enemy);
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->Textures.size(), 1u);
    main.ItemInHand()->Clip()->SetRounds(10, &m_Ammo);
    RefreshAimMarker(m_Controller);
    auto* turning = m_Effects.world->ResolveAs<ParticleEffect>(m_Controller.Params().Target.Marker);
    ASSERT_NE(turning, nullptr);
    EXPECT_EQ(turning->Particle().Textures.size(), 18u);
}

}  // namespace
}  // namespace w9
