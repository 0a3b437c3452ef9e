#include "audio/heard_sounds.h"

#include <gtest/gtest.h>

#include "control/camera/auto_camera.h"
#include "level/loaded_levels.h"
#include "monster/character_fixture.h"
#include "multiplayer/side_manager.h"
#include "support/baked_level.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

class HeardSoundsTest : public CharacterTest {};

TEST_F(HeardSoundsTest, TheCameraLooksAtTheUnseenEnemyWhoMadeTheNoise) {
    test::TempFolder folder;
    Installed<LoadedLevels> levels;
    AdoptBakedLevel(R"(# a small field
level Field extent 20 height 10 lightmap 32 spacing 4
ground size 30 cell 5 colour 7f7a4c
)",
                    "Field", folder.Path(), *levels);
    Installed<SideManager> sides;
    Installed<AutoCameraState> camera;
    camera->Queue.Rules().Set(AutoCameraEvent::NewSound, camera_rule::DrawShortcut);
    Monster& listener = Make({0, 0, 0});
    listener.SetSideIndex(sides->LocalSide());
    Monster& enemy = Make({6, 0, 2});
    const int enemySide = sides->AddSide(true);
    sides->SetRelation(sides->LocalSide(), enemySide, Relation::Enemy);
    sides->SetRelation(enemySide, sides->LocalSide(), Relation::Enemy);
    enemy.SetSideIndex(enemySide);

    HearSoundAt({4, 0, 0}, 40, &enemy);  // well within earshot: heard for sure
    ASSERT_TRUE(HasAutoCameraEvent(AutoCameraEvent::NewSound, listener.Id().Value));
    const AutoCameraRecord& heard = camera->Queue.List().front();
    ASSERT_TRUE(heard.Point);
    ExpectNear(*heard.Point, {6, 1, 2});  // the source, not the noise, at chest height
    ClearAutoCameraQueue();
}

}  // namespace
}  // namespace w9
