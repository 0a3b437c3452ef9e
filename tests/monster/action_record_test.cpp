// Queued actions in saves: nodes of every kind that carries something come back as they were
// written, and the readers of the older forms and of damaged records.
#include "save/records/action_record.h"

#include <gtest/gtest.h>

#include <string>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "monster/actions/action_node.h"
#include "monster/animation/animation_numbers.h"
#include "support/damaged_files.h"

namespace w9 {
namespace {

std::string Write(const ActionNode& node) {
    TextStream out = TextStream::Deferred();
    WriteActionRecord(node, out);
    return std::string(out.Text());
}

std::optional<ActionNode> Read(std::string_view text) {
    TextReader in = TextReader::OverMemory(text, "Saves\\Test.nsv");
    ActionNode node;
    if (!ReadActionRecord(node, in, nullptr)) return std::nullopt;
    return node;
}

ActionNode Node(ActionData data) {
    ActionNode node(std::move(data), {1, 0, 2.5f}, {4, 0.25f, -3}, 1.5f);
    node.Remaining = 0.75f;
    node.Cancellable = false;
    return node;
}

TEST(ActionRecord, NodesOfEveryKindComeBackAsTheyWereWritten) {
    FireRecord fire;
    fire.PointMode = false;
    fire.Mode = FireMode::AimFire;
    fire.Target = MonsterId(7);
    fire.AimPoint = {1, 2, 3};
    fire.Repeat = true;
    fire.SawTarget = false;
    ItemThrowRecord thrown;
    thrown.Velocity = {0, 3, 4};
    thrown.GroundObjectId = 12;
    thrown.Seed = 0xDEADBEEF;
    const ActionData cases[] = {
        action::Move{int(Anim::WalkStand), 2, MonsterId(3)},
        action::PlayMotion{9, DirectionPair{{0, 1, 0}, {0, 2, 0}}},
        action::PlayMotion{9, std::nullopt},
        action::SetPose{Pose::Sit, MoveMode::Creep, PoseCheck::TestFirst},
        action::Wait{FireMode::AimFire, true},
        action::Pause{MonsterId(4)},
        action::FireAt{fire},
        action::FireAtCharacter{MonsterId(5), ShotPlan{false, 6, {0.5f, 0, 0}}},
        action::ThrowGrenade{ThrowOrder{{1, 5, 1}, 1}},
        action::LaunchGrenade{LaunchRecord{0.3f, -1, true}, true},
        action::PickUp{15, 16},
        action::ThrowItem{thrown},
        action::LadderDown{false, 2},
        action::MeleeAttack{MeleeAttackRecord{2, 11, 3, MonsterId(8), false}},
        action::ThrowKnife{MonsterId(9), 21},
        action::Speak{"Cover me!"},
        action::Revive{MonsterId(6), false},
        action::TalkTo{MonsterId(2), 3},
        action::CustomAction{44},
        action::MoveItem{MoveItemRecord{3, 1, true, 2, 62}},
        action::WeaponCommand{weapon_command::ReplayMenuCommand, MenuCommandRecord{2, 5, 31, 1}},
        action::Victory{},
    };
    for (const ActionData& data : cases) {
        ActionNode node = Node(data);
        SCOPED_TRACE(ActionKindName(node.Kind()));
        const std::string text = Write(node);
        std::optional<ActionNode> read = Read(text);
        ASSERT_TRUE(read);
        EXPECT_EQ(Write(*read), text);
        EXPECT_EQ(read->Kind(), node.Kind());
        EXPECT_FLOAT_EQ(read->Remaining, 0.75f);
        EXPECT_FLOAT_EQ(read->Total, 1.5f);
        EXPECT_FALSE(read->Cancellable);
    }
}

TEST(ActionRecord, WhatTheNodesCarryIsKept) {
    std::optional<ActionNode> speak = Read(Write(Node(action::Speak{"Cover me!"})));
    ASSERT_TRUE(speak);
    EXPECT_EQ(speak->As<action::Speak>()->Text, "Cover me!");

    std::optional<ActionNode> fire =
        Read(Write(Node(action::FireAtCharacter{MonsterId(5), ShotPlan{false, 6, {0.5f, 0, 0}}})));
    ASSERT_TRUE(fire && fire->As<action::FireAtCharacter>()->Plan);
    EXPECT_EQ(fire->As<action::FireAtCharacter>()->Target, MonsterId(5));
    EXPECT_EQ(fire->As<action::FireAtCharacter>()->Plan->Option, 6);

    std::optional<ActionNode> launch =
        Read(Write(Node(action::LaunchGrenade{LaunchRecord{0.3f, 40, true}, false})));
    ASSERT_TRUE(launch && launch->As<action::LaunchGrenade>()->Launch);
    EXPECT_TRUE(launch->As<action::LaunchGrenade>()->Launch->Ricochet);
    EXPECT_EQ(launch->As<action::LaunchGrenade>()->Launch->GroundObjectId, -1);

    // A menu command given while planning: its four integers after "Options1".
    const std::string menuText = Write(Node(
        action::WeaponCommand{weapon_command::ReplayMenuCommand, MenuCommandRecord{56, 7, 31, 2}}));
    EXPECT_NE(menuText.find("Options1  56 7 31 2"), std::string::npos) << menuText;
    std::optional<ActionNode> menu = Read(menuText);
    ASSERT_TRUE(menu && menu->As<action::WeaponCommand>()->Menu);
    const MenuCommandRecord& record = *menu->As<action::WeaponCommand>()->Menu;
    EXPECT_EQ(record.Command, 56);
    EXPECT_EQ(record.PocketKind, 7);
    EXPECT_EQ(record.ItemId, 31);
    EXPECT_EQ(record.ItemSerial, 2);
    EXPECT_EQ(record.Conversion, -1);
    // A conversion names the type it makes by a fifth integer.
    const std::string convertText = Write(Node(action::WeaponCommand{
        weapon_command::ReplayMenuCommand, MenuCommandRecord{60, 5, 31, 0, 1}}));
    EXPECT_NE(convertText.find("Options1  60 5 31 0 1"), std::string::npos) << convertText;
    std::optional<ActionNode> convert = Read(convertText);
    ASSERT_TRUE(convert && convert->As<action::WeaponCommand>()->Menu);
    EXPECT_EQ(convert->As<action::WeaponCommand>()->Menu->Conversion, 1);
    // A reload step has no record.
    std::optional<ActionNode> reload =
        Read(Write(Node(action::WeaponCommand{weapon_command::ReloadNow, std::nullopt})));
    ASSERT_TRUE(reload);
    EXPECT_FALSE(reload->As<action::WeaponCommand>()->Menu);
}

TEST(ActionRecord, OlderAndOddFormsAreReadTheirOwnWay) {
    const std::string tail = " InitTime 1 Breakable 0 Deletable 1";
    // A pose that is none of the three is standing.
    std::optional<ActionNode> pose =
        Read("WType 3 Time 1 Origin 0 0 0 Destination 0 0 0 Options 1 Pose -1 WalkType 1 Check 0" +
             tail);
    ASSERT_TRUE(pose);
    EXPECT_EQ(pose->As<action::SetPose>()->Wanted, Pose::Stand);
    EXPECT_EQ(pose->As<action::SetPose>()->Mode, MoveMode::Run);
    // A knife throw without its target's key has none.
    std::optional<ActionNode> knife =
        Read("WType 24 Time 1 Origin 0 0 0 Destination 0 0 0 Options 1 9 21" + tail);
    ASSERT_TRUE(knife);
    EXPECT_FALSE(knife->As<action::ThrowKnife>()->Target);
    EXPECT_EQ(knife->As<action::ThrowKnife>()->GroundObject, 21);
    // An empty first slot leaves the kind's defaults.
    std::optional<ActionNode> wait =
        Read("WType 4 Time 1 Origin 0 0 0 Destination 0 0 0 Options 0" + tail);
    ASSERT_TRUE(wait);
    EXPECT_EQ(wait->As<action::Wait>()->WatchMode, FireMode::None);

    for (const char* bad : {"WType 40",
                            "WType 3 Time 1 Origin 0 0 0 Destination 0 0 0 Options 1 "
                            "Pose 1 WalkType 9 Check 0",
                            "WType 4 Time 1 Origin 0 0 0 Destination 0 0 0 Options 1 9 0",
                            "WType 4 Time nan Origin 0 0 0 Destination 0 0 0 Options 0"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Read(std::string(bad) + tail));
    }
}

TEST(ActionRecord, DamagedCopiesAreRefusedOrRead) {
    FireRecord fire;
    fire.Target = MonsterId(7);
    fire.Repeat = true;
    std::string good = Write(Node(action::FireAt{fire})) +
                       Write(Node(action::PlayMotion{9, DirectionPair{{0, 1, 0}, {0, 2, 0}}}));
    test::FeedDamagedCopies(good, [](std::span<const std::uint8_t> bytes) {
        TextReader in = TextReader::OverMemory(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        ActionNode node;
        return ReadActionRecord(node, in, nullptr) && ReadActionRecord(node, in, nullptr);
    });
}

}  // namespace
}  // namespace w9
