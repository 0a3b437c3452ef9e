// The starter figures' clips: every animation a character can be asked for plays a clip of the
// figure, a pose change ends where the idle of the new pose begins (so no pose jumps when the idle
// takes over), and the motions read as what they are. With W9_PICTURE_DIR set a sheet of the
// motions caught in their middle is written there to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/application.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "model/actor/actor_type.h"
#include "model/animation/animation_set.h"
#include "model/mesh/mesh.h"
#include "model/mesh_set.h"
#include "model/model_instance.h"
#include "monster/animation/character_animation.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"
#include "platform/gfx/device.h"
#include "scene/scene_frame.h"
#include "support/baked_game.h"
#include "support/harness.h"
#include "support/saved_picture.h"
#include "support/scene_picture.h"
#include "support/starter_level.h"

namespace w9 {
namespace {

constexpr float Still = 0.001f;

// Every bone's place in the figure's own space.
std::vector<Vector3> BonePlaces(Monster& character) {
    ModelInstance& model = *character.Model();
    std::vector<Vector3> places;
    for (int bone = 0; bone < int(model.BoneMatrices.size()); ++bone)
        places.push_back(model.BoneMatrices[std::size_t(bone)].Translation());
    return places;
}

std::vector<Vector3> PoseAt(Monster& character, Anim animation, float time) {
    MonsterAnimation::PoseForAMoment posed(character, animation, time);
    EXPECT_TRUE(posed.Posed()) << int(animation);
    return BonePlaces(character);
}

float Farthest(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
    float farthest = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        farthest = std::max(farthest, Length(a[i] - b[i]));
    return farthest;
}

// The clip names a set plays, whatever is in the hands.
std::vector<std::string> ClipsOf(const AnimationSet& set) {
    std::vector<std::string> names;
    for (const AnimModifier& modifier : set.Modifiers) {
        if (const auto* name = std::get_if<std::string>(&modifier.Argument)) names.push_back(*name);
        if (const auto* list = std::get_if<ChoiceList>(&modifier.Argument))
            for (const ChoiceItem& item : list->Items)
                if (!item.Nested()) names.push_back(std::get<0>(item.Choice));
    }
    return names;
}

class ClipPoses : public ::testing::Test {
protected:
    void SetUp() override {
        HarnessOptions options;
        options.Source = BakedStarterData();
        m_Game = std::make_unique<GameHarness>(options);
        ASSERT_TRUE(m_Game->Start());
    }
    void TearDown() override {
        if (MonsterRegistry* registry = Characters()) {
            for (Monster* character : m_Made) registry->RequestDelete(character->Id());
            registry->DeleteRequested();
        }
    }
    Monster& Make(const char* figure, const Vector3& at = {}) {
        Monster& character = Characters()->Create(at, figure);
        m_Made.push_back(&character);
        return character;
    }

    std::unique_ptr<GameHarness> m_Game;
    std::vector<Monster*> m_Made;
};

TEST_F(ClipPoses, EveryAnimationOfEachFigurePlaysAClipOfTheFigure) {
    for (const char* figure : {"Merc", "MercF", "Soldier", "Civilian"}) {
        Monster& character = Make(figure);
        ModelInstance* model = character.Model();
        ASSERT_TRUE(model && model->Actor) << figure;
        const AnimationSetTable& sets = model->Actor->Type().AnimationSets;
        for (int slot = 0; slot < AnimCount; ++slot) {
            const AnimationSet* set = sets.Get(slot);
            ASSERT_NE(set, nullptr) << figure << " " << AnimationSlotName(slot);
            std::vector<std::string> clips = ClipsOf(*set);
            EXPECT_FALSE(clips.empty()) << AnimationSlotName(slot);
            for (const std::string& clip : clips)
                EXPECT_NE(model->FindAnimation(clip, slot, false), nullptr)
                    << figure << " " << AnimationSlotName(slot) << " plays \"" << clip << "\"";
        }
    }
}

TEST_F(ClipPoses, PoseChangesAndGettingUpMeetTheIdlesTheyLeadFromAndTo) {
    struct Meeting {
        Anim Before;
        bool BeforeEnd;  // the end of Before meets the start of After
        Anim After;
    };
    const Meeting meetings[] = {
        {Anim::IdleStand, false, Anim::DoSit},
        {Anim::DoSit, true, Anim::IdleSit},
        {Anim::IdleSit, false, Anim::DoLay},
        {Anim::DoLay, true, Anim::IdleLay},
        {Anim::IdleLay, false, Anim::DoSitLay},
        {Anim::DoSitLay, true, Anim::IdleSit},
        {Anim::IdleSit, false, Anim::DoStand},
        {Anim::DoStand, true, Anim::IdleStand},
        {Anim::DeathStand5, true, Anim::StandfdStand},
        {Anim::StandfdStand, true, Anim::IdleStand},
        {Anim::DeathSit4, true, Anim::StandfdSit},
        {Anim::StandfdSit, true, Anim::IdleSit},
        {Anim::DeathLay, true, Anim::StandfdLay},
        {Anim::StandfdLay, true, Anim::IdleLay},
        {Anim::SleepToStand, true, Anim::IdleStand},
        {Anim::ClimbUpFinalStand, true, Anim::IdleSit},
    };
    Monster& character = Make("Merc");
    for (const Meeting& m : meetings) {
        float end = character.GetAnimationLength(m.Before);
        std::vector<Vector3> before = PoseAt(character, m.Before, m.BeforeEnd ? end : Still);
        std::vector<Vector3> after = PoseAt(character, m.After, Still);
        if (m.Before == Anim::ClimbUpFinalStand) {
            // Over the top the climber ends at the upper end of the ladder, ahead.
            int pelvis = character.Model()->FindPoint("Bip01 Pelvis");
            Vector3 shift = before[std::size_t(pelvis)] - after[std::size_t(pelvis)];
            for (Vector3& p : before) p = p - shift;
            EXPECT_GT(shift.Z, 0.5f);
        }
        EXPECT_LT(Farthest(before, after), 0.03f)
            << AnimationSlotName(int(m.Before)) << (m.BeforeEnd ? " ends" : " holds")
            << " away from where " << AnimationSlotName(int(m.After)) << " starts";
    }
}

TEST_F(ClipPoses, TheFiguresHaveCoarserMeshesForTheDistance) {
    for (const char* figure : {"Merc", "MercF", "Soldier", "Civilian"}) {
        Monster& character = Make(figure);
        std::array<std::uint32_t, MeshDetailLevels> faces{};
        for (ActorPart& part : character.Model()->Actor->Type().Parts) {
            if (!part.Meshes) continue;
            for (int level = 0; level < MeshDetailLevels; ++level) {
                ASSERT_TRUE(part.Meshes->HasLevel(level)) << figure << " level " << level;
                faces[std::size_t(level)] += part.Meshes->DrawMesh(level)->FaceCount();
            }
        }
        // About 1,100 triangles near by; each level from afar has well under the one before.
        EXPECT_GT(faces[0], 1000u) << figure;
        EXPECT_LT(faces[1], faces[0] * 2 / 3) << figure;
        EXPECT_LT(faces[2], faces[1] * 3 / 4) << figure;
    }
}

TEST(ClipPicture, ThrowsFallsLaddersAndBlowsReadAsWhatTheyAre) {
    GameHarness game(RealDeviceOptions());
    ASSERT_TRUE(game.Start());
    if (!EnterRangeInDaylight(game)) GTEST_SKIP() << "no starter range";
    ASSERT_NE(CurrentLevel(), nullptr);
    Application& app = game.App();

    // Each figure is caught in its motion's telling moment (seconds from its start).
    struct Moment {
        Anim Animation;
        float Time;
    };
    const Moment moments[] = {
        {Anim::ThrowStand, 0.3f},
        {Anim::ThrowSit, 0.45f},
        {Anim::ThrowLay, 0.33f},
        {Anim::DoLay, 0.4f},
        {Anim::DoSit, 0.33f},
        {Anim::DoStand, 0.33f},
        {Anim::ClimbUpStand, 0.1f},
        {Anim::ClimbUpFinalStand, 0.33f},
        {Anim::ClimbDownFinalStand, 0.4f},
        {Anim::PunchStandStand, 0.33f},
        {Anim::TakeStand, 0.4f},
        {Anim::DeathSit4, 0.6f},
        {Anim::DeathStand2, 0.6f},
        {Anim::HurtLay, 0.1f},
        {Anim::StandfdStand, 0.8f},
        {Anim::UseStand, 0.35f},
    };
    MonsterRegistry* registry = Characters();
    ASSERT_NE(registry, nullptr);
    std::vector<Monster*> figures;
    for (std::size_t i = 0; i < std::size(moments); ++i) {
        Vector3 at{-15.0f + 2.0f * float(i), 0, -10.0f - 2.0f * float(i)};
        // The three figures take turns.
        const char* name = i % 3 == 0 ? "Merc" : i % 3 == 1 ? "MercF" : "Soldier";
        Monster& figure = registry->Create(at, name);
        figure.SetSideIndex(LocalSideIndex());
        figure.PlaceModel(true);
        figure.PlayAnimation(moments[i].Animation);
        figure.UpdateAnimation(moments[i].Time, moments[i].Time, true);
        figures.push_back(&figure);
    }

    auto point = [](Monster& figure, const char* name) {
        Matrix4 m;
        figure.Model()->GetPointMatrix(figure.Model()->FindPoint(name), m);
        return m.Translation() - figure.Position();
    };
    // The grenade is cocked above and behind the head; the climber reaches above the head; the
    // one picking up reaches near the ground; the struck-down one lies.
    EXPECT_GT(point(*figures[0], "Bip01 R Hand").Y, point(*figures[0], "Bip01 Head").Y);
    EXPECT_GT(point(*figures[6], "Bip01 L Hand").Y, point(*figures[6], "Bip01 HeadNub").Y);
    EXPECT_LT(point(*figures[10], "Bip01 R Hand").Y, 0.35f);
    EXPECT_LT(point(*figures[12], "Bip01 Head").Y, 1.0f);

    gfx::Device& device = app.Device();
    int width = device.BackBufferWidth(), height = device.BackBufferHeight();
    // Each figure from the front, a little to its right.
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const Vector3 at = figures[i]->Position() + Vector3{0, 0.7f, 0};
        std::vector<gfx::Color> pixels =
            DrawScenePicture(device, at + Vector3{2.0f, 0.6f, 3.0f}, at, 0.8f);
        std::string name(AnimationSlotName(int(moments[i].Animation)));
        SavePicture(pixels, width, height, name.c_str());
    }
    for (Monster* figure : figures) registry->RequestDelete(figure->Id());
    registry->DeleteRequested();
}

}  // namespace
}  // namespace w9
