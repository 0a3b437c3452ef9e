// Thousands of random orders of every kind, given to the characters of three sides on a yard with
// a house of two storeys, its door and its ladder, while some of them die of their wounds and
// some are taken out of the level. No position or heading may turn into a number that is not
// finite, the registry keeps only living characters and corpses, and once the orders stop every
// queue runs out.
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/math/random.h"
#include "items/item.h"
#include "items/item_database.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "monster/animation/animation_numbers.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "physics/ground_object.h"
#include "scenarios/arena_fixture.h"
#include "world/command_queue.h"

namespace w9 {
namespace {

// The yard of the squad AI's scenarios with a house of two storeys in the middle, its floors
// joined by a ladder, its door to the south.
constexpr std::string_view StressRecipe = R"(# a yard for random orders
level Tutorial extent 40 height 14 lightmap 128 spacing 4
ground size 84 cell 6 colour 7f7a4c
house at 4 4 size 8 6 floors 2 walls c2ab7e roof 6f6a3c door front 0
box at -20 0 size 1 3 30 colour 8c7a55 material Ground
box at 8 -18 size 10 2.5 1 colour 8c7a55 material Ground
sandbags from -8 20 to -2 20
crate at 12 -8
tree at -30 -30 height 6
)";

constexpr int OrderFrames = 1500;  // 25 s of game time
constexpr int OrdersPerFrame = 2;  // 3000 orders
constexpr int EventEvery = 120;    // frames between a death and a removal
// Without orders the frames are the longest the game steps by, for three minutes of game time.
constexpr float DrainFrameSeconds = 0.1f;
constexpr int DrainFrames = 1800;
constexpr int CorpseFrames = 3;  // frames a dead character may wait for its death to run

const std::vector<std::unique_ptr<AiGroup>> NoGroups;

bool Finite(const Vector3& v) {
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

class RandomOrdersTest : public ArenaTest, public testing::WithParamInterface<std::uint32_t> {
protected:
    std::string_view Recipe() const override { return StressRecipe; }

    void SetUp() override {
        ArenaTest::SetUp();
        if (HasFatalFailure()) return;
        m_Random.Seed(GetParam());
        // Two hostile computer sides and a neutral one, each with rifles and a grenade.
        std::vector<Monster*> west =
            Spawn(Behaviour::Defend, Smart, {{{-12, 0, -6}}, {{-14, 0, 2}}, {{-10, 0, 10}}},
                  Relation::Enemy, int(GlobalSide::Side5));
        std::vector<Monster*> east =
            Spawn(Behaviour::Search, Intermediate, {{{16, 0, -4}}, {{18, 0, 6}}, {{14, 0, 14}}},
                  Relation::Enemy, int(GlobalSide::Side6));
        std::vector<Monster*> calm = Spawn(Behaviour::NoReaction, Basic,
                                           {{{0, 0, -14}}, {{-4, 0, -16}, false}, {{6, 0, 12}}},
                                           Relation::Neutral, int(GlobalSide::Side7));
        MakeEnemies(west, east);
        for (const std::vector<Monster*>* group : {&west, &east, &calm})
            for (Monster* character : *group) m_Ids.push_back(character->Id());
        m_Ids.push_back(hero->Id());
        ASSERT_EQ(m_Ids.size(), 10u);
    }

    // A random point of the yard or out of it, above or below the ground.
    Vector3 AnyPoint() {
        if (m_Random.Int(8) == 0) return {Coordinate(200), Coordinate(50), Coordinate(200)};
        float x = Coordinate(45);
        float z = Coordinate(45);
        return Ground(x, z) + Vector3{0, m_Random.Int(6) == 0 ? Coordinate(3) : 0, 0};
    }
    float Coordinate(float range) { return (m_Random.Unit() * 2 - 1) * range; }

    // Any id the characters had (the dead's and the removed' too), or one never given.
    MonsterId AnyId() {
        if (m_Random.Int(10) == 0) return MonsterId{9000 + m_Random.Int(5)};
        return m_Ids[m_Random.Int(int(m_Ids.size()))];
    }
    // The character of such an id, corpses included; null for one that has gone.
    Monster* AnyTarget() { return FindMonsterById(AnyId(), true); }

    // The door's middle, or a door that is not there.
    int AnyDoor() {
        int count = CurrentLevel()->DoorCount();
        return m_Random.Int(count + 2) - 1;
    }
    // A ladder end: the ground floor at its foot or the upper floor at its top.
    Vector3 LadderEnd() {
        const std::vector<LevelLadder>& ladders = CurrentLevel()->Ladders();
        if (ladders.empty()) return AnyPoint();
        const LevelLadder& ladder = ladders[m_Random.Int(int(ladders.size()))];
        Vector3 end = m_Random.Int(2) ? ladder.Upper->Position : ladder.Lower->Position;
        return end + Vector3{Coordinate(1.5f), 0, Coordinate(1.5f)};
    }
    std::int32_t AnyGroundObject() {
        BodyLists* lists = FindBodyLists();
        if (!lists || lists->GroundObjects.Count() == 0 || m_Random.Int(5) == 0)
            return m_Random.Int(50) - 1;
        auto bodies = lists->GroundObjects.Bodies();
        return bodies[m_Random.Int(int(bodies.size()))]->Id();
    }
    Pose AnyPose() { return static_cast<Pose>(m_Random.Int(3)); }
    MoveMode AnyMode() {
        static constexpr MoveMode Modes[] = {MoveMode::Walk, MoveMode::Run, MoveMode::Sprint,
                                             MoveMode::Creep, MoveMode::RunCreep};
        return Modes[m_Random.Int(5)];
    }

    // Nodes as the order builders put them together, with the ids and indices drawn: a planned
    // walk (through the door or up the ladder as the way leads), or one node of another kind.
    ActionList AnyNodes(Monster& character) {
        Vector3 from = character.GetQueuedEndPosition();
        Vector3 to = AnyPoint();
        float time = m_Random.Int(4) == 0 ? -1 : m_Random.Unit() * 3;
        ActionNode node;
        switch (m_Random.Int(11)) {
            case 0: {
                Vector3 goal = m_Random.Int(2) ? LadderEnd() : to;
                return character.PlanMove(goal, int(AnyMode()), m_Random.Int(2) == 0, 0);
            }
            case 1:
                node = ActionNode{action::Turn{int(Anim::Turnl15Stand), 0, {}},
                                  {0, Coordinate(7), 0},
                                  {0, Coordinate(7), 0},
                                  0.5f};
                break;
            case 2:
                node = ActionNode{action::SetPose{AnyPose(), AnyMode(), PoseCheck::TestFirst}};
                break;
            case 3:
                node = ActionNode{action::Wait{FireMode(m_Random.Int(6)), false}, from, to, time};
                break;
            case 4:  // a walker asks the character to wait for it to pass
                if (Monster* walker = AnyTarget()) walker->AddBlocker(character, m_Random.Unit());
                node = ActionNode{action::Wait{}, from, from, time};
                break;
            case 5:
                node = ActionNode{action::FireAtCharacter{AnyId(), std::nullopt}, to, to, 0};
                break;
            case 6: {
                MeleeAttackRecord melee;
                melee.Variant = m_Random.Int(3);
                melee.Zone = m_Random.Int(6);
                melee.Target = AnyId();
                node = ActionNode{action::MeleeAttack{melee}, from, to, 0};
                break;
            }
            case 7: node = ActionNode{action::Revive{AnyId(), true}, from, from, 0}; break;
            case 8:
                node = ActionNode{action::UseDoor{AnyDoor(), m_Random.Int(2)}, from, to, 0};
                break;
            case 9: node = ActionNode{action::TalkTo{AnyId(), 1 + m_Random.Int(3)}}; break;
            default:
                node = ActionNode{action::WeaponCommand{1 + m_Random.Int(3)}, from, from, 0};
                break;
        }
        if (node.Remaining <= 0) character.SetActionDuration(node);
        ActionList list;
        list.push_back(std::move(node));
        return list;
    }

    // Something to throw, stab, plant or heal with, now and then.
    void Refill(Monster& character) {
        static constexpr const char* Kinds[] = {"RG-4 Grenade",  "KN-1 Knife",  "Field Medikit",
                                                "M-3 Mine",      "AR-7 Rifle",  "P-9 Pistol",
                                                "AR-7 Magazine", "No Such Item"};
        character.GiveItemByName(Kinds[m_Random.Int(8)]);
    }

    void GiveRandomOrder(Monster& c) {
        Vector3 point = AnyPoint();
        c.CursorAimingType = FireMode(1 + m_Random.Int(5));
        c.CursorBurstType = TriggerMode(m_Random.Int(7));
        bool flag = m_Random.Int(2) == 0;
        switch (m_Random.Int(32)) {
            case 0: c.AppendMoveTo(point, int(AnyMode()), 0); break;
            case 1: c.OrderMoveTo(point, int(AnyMode()), 0); break;
            case 2: c.OrderMoveTo(point, int(MoveMode::Run), 1); break;
            case 3: c.QueueSetPose(AnyPose(), AnyMode(), flag); break;
            case 4: c.QueueTurnTo(point, flag, AnyMode()); break;
            case 5: c.QueueAimAtPoint(point); break;
            case 6: c.QueueAimAhead(FireMode(m_Random.Int(6))); break;
            case 7: c.SetPreparedAimPoint(point); break;
            case 8: {
                Monster* target = AnyTarget();
                Vector3 at = target ? target->Position() : point;
                c.QueueFireAction(target, at, flag, m_Random.Int(4) == 0, m_Random.Int(2) == 0,
                                  GameRandom());
                break;
            }
            case 9: c.QueueFireAction(nullptr, point, flag, false, false, GameRandom()); break;
            case 10:
                c.QueueFireActionAt(AnyTarget(), point, AnyPoint(), flag, m_Random.Int(8) - 1,
                                    GameRandom());
                break;
            case 11: c.QueueReload(flag, m_Random.Int(4) == 0); break;
            case 12: c.QueueLauncherReload(flag); break;
            case 13: c.QueueReLock(flag); break;
            case 14: c.QueueGrenadeThrow(point, flag, m_Random.Int(3) == 0, GameRandom()); break;
            case 15: c.QueueLaunchGrenade(point, flag, GameRandom()); break;
            case 16:
                if (const ItemType* type = FindItemTypeByName("Field Medikit"))
                    c.QueueThrowItem(std::make_unique<Item>(*type), point, flag,
                                     m_Random.Int(2) == 0, GameRandom());
                break;
            case 17:
                if (Monster* target = AnyTarget())
                    c.QueueThrowKnife(*target, {Coordinate(0.5f), Coordinate(1), 0}, flag);
                break;
            case 18:
                if (Monster* target = AnyTarget())
                    c.QueueMeleeAttack(*target, m_Random.Int(3), m_Random.Int(6), flag);
                break;
            case 19: c.QueuePickUp(AnyGroundObject(), point, AnyMode()); break;
            case 20: c.QueuePlaceMine(point, AnyPoint(), flag); break;
            case 21: c.QueueDisarmMine(m_Random.Int(10) - 1); break;
            case 22: c.QueueTalkTo(AnyTarget(), flag, m_Random.Unit() * 4, m_Random.Int(4)); break;
            case 23: c.QueueLookAround(m_Random.Unit() * 3, Coordinate(3)); break;
            case 24: c.QueueVictory(m_Random.Unit() * 3); break;
            case 25: c.AppendMoveTo(LadderEnd(), int(AnyMode()), 0); break;
            case 26:
                c.CancelActions(flag ? CancelScope::All : CancelScope::KeepUncancellable);
                break;
            case 27: {
                ActionList list;
                for (int n = 1 + m_Random.Int(3); n > 0; --n) list.splice(list.end(), AnyNodes(c));
                if (flag)
                    c.EnqueueActions(std::move(list));
                else
                    c.InsertActions(std::move(list));
                break;
            }
            case 28:
                if (Monster* partner = AnyTarget()) c.QueueMeeting(*partner, point);
                break;
            case 29: c.QueueResumeActionGraph(); break;
            case 30: c.QueueThrowAwayNearestExplosive(); break;
            default: Refill(c); break;
        }
    }

    // In turn a death of wounds through the body's own update, a slow one, a character left
    // lying without strength, and one taken out of the level by the command that the squad AI posts
    // for one that has walked out.
    void DeathOrRemoval() {
        std::vector<Monster*> living;
        for (MonsterId id : m_Ids)
            if (Monster* character = FindMonsterById(id); character && character != hero)
                living.push_back(character);
        if (living.size() <= 3) return;
        Monster& victim = *living[m_Random.Int(int(living.size()))];
        MonsterBody& body = victim.Body();
        switch (m_Events++ % 4) {
            case 0: body.ApplyWound(-1, 5, BodyPart::Torso, body.Health + 5, 0); break;
            case 1:  // bleeds to death over a few seconds, unless someone gives first aid
                body.ApplyWound(int(AnyId().Value), 5, BodyPart::Legs, body.Health * 0.95f, 200);
                break;
            case 2:  // down, but alive
                body.ApplyWound(-1, HitType::Melee, BodyPart::Head, body.Health * 0.95f, 0);
                break;
            default:
                Installed<CommandQueue>::Find()->Post(CommandType::RemoveCharacter).Payload =
                    victim.Id().Value;
                m_Removed.push_back(victim.Id());
                break;
        }
    }

    // The checks after a frame.
    void CheckCharacters(int frame) {
        MonsterRegistry& registry = *Characters();
        ASSERT_EQ(registry.InOrder().size(), registry.Count());
        for (Monster* character : registry.InOrder()) {
            MonsterId id = character->Id();
            ASSERT_EQ(registry.Find(id), character) << "frame " << frame;
            ASSERT_TRUE(Finite(character->Position())) << character->Name() << " frame " << frame;
            ASSERT_TRUE(Finite(character->Orientation()))
                << character->Name() << " frame " << frame;
            if (character->IsDead() && !registry.IsCorpse(id)) {
                int& since = m_DeadSince[id.Value];
                if (since == 0) since = frame;
                ASSERT_LE(frame - since, CorpseFrames)
                    << character->Name() << " is dead but no corpse";
            }
        }
        for (MonsterId id : m_Removed) ASSERT_EQ(registry.Find(id), nullptr) << "frame " << frame;
        for (int side = 0; side < AiSideCount; ++side) {
            const SideAiState* ai = SquadAi()->Side(side);
            for (const std::unique_ptr<AiGroup>& group : ai ? ai->Groups : NoGroups) {
                if (!group) continue;
                for (const GroupMember& member : group->Members())
                    ASSERT_NE(registry.Find(member.Character), nullptr)
                        << "a group of side " << side << " lists a character that has gone";
            }
        }
        for (MonsterId id : registry.Corpses()) {
            Monster* corpse = registry.Find(id);
            ASSERT_NE(corpse, nullptr) << "a corpse the registry does not own";
            ASSERT_TRUE(corpse->IsDead());
            ASSERT_FALSE(corpse->HasActions()) << corpse->Name() << " has " << KindsOf(*corpse);
        }
    }

    static std::string KindsOf(const Monster& character) {
        std::string kinds;
        for (const ActionNode& node : character.Actions())
            kinds += std::string(ActionKindName(node.Kind())) + (node.Cancellable ? " " : "! ");
        return kinds;
    }

    // An idle that is meant to last: an endless watch, or the last wait of a character of the
    // local side, which it holds until it is given something else to do.
    static bool OnlyLastingIdle(const Monster& character) {
        for (const ActionNode& node : character.Actions()) {
            const auto* wait = node.As<action::Wait>();
            bool held = character.IsLocalSide() && character.Actions().size() == 1;
            if (!wait || !(wait->Endless || held)) return false;
        }
        return true;
    }

    // A climber waits at the ladder for as long as an idle character of the player's stands in
    // its way there, until the player moves it.
    static bool WaitsForThePlayerAtALadder(const Monster& climber) {
        const ActionNode* head = climber.Head();
        if (!head || !(head->Is(ActionKind::LadderUp) || head->Is(ActionKind::LadderDown)))
            return false;
        for (Monster* other : Characters()->InOrder()) {
            if (other == &climber || !other->IsLocalSide() || other->IsDead()) continue;
            if (!other->HasActions() || OnlyLastingIdle(*other))
                for (const Vector3& spot : {climber.Position(), head->Destination})
                    if (Length(other->Position() - spot) < 2.0f) return true;
        }
        return false;
    }

    static bool Settled(const Monster& character) {
        return character.IsDead() || OnlyLastingIdle(character) ||
               WaitsForThePlayerAtALadder(character);
    }

    Random m_Random;
    std::vector<MonsterId> m_Ids;
    std::vector<MonsterId> m_Removed;
    int m_Events = 0;
    std::map<std::int32_t, int> m_DeadSince;
};

TEST_P(RandomOrdersTest, NoOrderBreaksACharacterAndEveryQueueRunsOut) {
    int frame = 0;
    int orders = 0;
    for (; frame < OrderFrames; ++frame) {
        for (int n = 0; n < OrdersPerFrame; ++n) {
            if (Monster* character = FindMonsterById(AnyId(), true)) {
                GiveRandomOrder(*character);
                ++orders;
            }
        }
        if (frame % EventEvery == EventEvery - 1) DeathOrRemoval();
        Play(1);
        ASSERT_NO_FATAL_FAILURE(CheckCharacters(frame));
    }
    EXPECT_GT(orders, OrderFrames);
    EXPECT_FALSE(m_Removed.empty());
    EXPECT_FALSE(Characters()->Corpses().empty());

    // No more orders: the living are made friends and their groups are left to the orders of
    // others, so that the squad AI gives none either.
    std::vector<Monster*> living;
    for (MonsterId id : m_Ids)
        if (Monster* character = FindMonsterById(id)) living.push_back(character);
    for (Monster* a : living)
        for (Monster* b : living) a->SetAttitudeToSide(b->QuestSide(), Relation::Friend);
    RebuildTeams();
    SetAiEventPosting(false);
    for (Monster* character : living)
        if (AiGroup* group = GroupOf(*character)) {
            group->SetBehaviourInfo({int(BehaviourKind::OwnOrders), {}});
            group->DestroyPlans();
        }
    bool drained = false;
    const auto extra = std::int64_t((DrainFrameSeconds - 1.0 / 60) * 1e9);
    for (int n = 0; n < DrainFrames && !drained; ++n, ++frame) {
        game.Clock().Advance(extra);
        Play(1);
        ASSERT_NO_FATAL_FAILURE(CheckCharacters(frame));
        drained = true;
        for (Monster* character : Characters()->InOrder())
            if (!Settled(*character)) drained = false;
    }
    for (Monster* character : Characters()->InOrder()) {
        if (Settled(*character)) continue;
        ADD_FAILURE() << character->Name() << " still has " << KindsOf(*character);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomOrdersTest, testing::Values(1u, 7u, 18u, 19u));

}  // namespace
}  // namespace w9
