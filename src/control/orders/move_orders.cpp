// The move and turn orders of a click on the ground.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>
#include <optional>

#include "ai/check_point_queries.h"
#include "control/controller/cursor_targets.h"
#include "control/controller/player_controller.h"
#include "control/input/key_bindings.h"
#include "control/orders/order_effects.h"
#include "control/orders/order_targets.h"
#include "control/orders/player_orders.h"
#include "items/item.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/orders/order_remarks.h"
#include "monster/selection.h"
#include "monster/world_facts.h"
#include "physics/ground_object.h"
#include "scene/effects/placed_mines.h"

namespace w9 {
namespace {

// A move order that finds nothing to do is tried again in the preview after this long.
constexpr float PreviewRetry = 0.5f;
// A character this close to a point it finds no way to walks there straight, unless it stands
// on the navigation graph.
constexpr float StraightStepReach = 2.0f;
constexpr float MoveLift = 0.02f;
constexpr const char* GoingStartedText = "Going started";
// Hand type of a trophy carried in both arms: it is never run with.
constexpr HandsClass TrophyHandType = HandsClass::Trophy;
// A pick-up point is looked for this far above the cursor's point, and its ground may lie
// this far above or below it.
constexpr float PickUpPointHeight = 0.0375f;
constexpr float PickUpProbeLift = 0.1f;
constexpr float PickUpGroundReach = 1.2f;

// A ground object still moving faster than this (squared, m/s) cannot be picked up yet.
constexpr float StillMovingSpeedSquared = 0.4f;
// The main character is put this high above the cursor's point by the console.
constexpr float PlacedHeight = 0.15f;

// A door is worked from this far in front of the side of its box (which takes in the leaf's
// swing), and walked to from farther.
constexpr float DoorStandOff = 1.0f;
constexpr float DoorReach = 1.5f;
// A patient farther than this is walked to, up to a little short of it; the spot there must be
// free of the level in a box of the carer's pose a little raised and a hand wide.
constexpr float TreatReach = 1.5f;
constexpr float TreatStandOff = 0.3f * 0.9f;
constexpr float TreatBoxLift = 0.2f;
constexpr float TreatBoxHalfWidth = 0.1f;
// The aim mode of the aim a creeping character takes up again after working a door.
constexpr FireMode DoorAimMode = FireMode::RoughFire;
// A click on low cover that no way leads onto (sandbags, a fence) sends the character to its foot
// on his side, and a click on the ground hard beside such cover, where his body does not fit, to
// the nearest spot there where it does. Spots are looked for in rings about the click, nearest
// first, up to a reach that takes in the far side of a wall of sandbags from a lying man's
// spot; such cover is no higher than a man crouching behind it, and a step is what a foot
// climbs without a ladder.
constexpr float BesideCoverStep = 0.1f;
constexpr int BesideCoverRings = 20;
constexpr float BesideCoverProbeLift = 0.1f;
constexpr float LowCoverHeight = 1.2f;
constexpr float FloorStep = 0.3f;
// A click lower than this above the spots around it was on the floor, not on cover.
constexpr float CoverDrop = 0.1f;
// The foot of cover is open floor: the ground about it, as seen from above the cover, lies as
// high. Neither a layer of bags that stands out from the one above it nor a gap between two bags
// of a layer is.
constexpr float FloorAround = 0.3f;
constexpr float FloorUnevenness = 0.15f;
// Directions tried on a ring, turning away from the one toward the character on both hands: the
// foot on his side lies within a quarter turn of it; beside cover on the floor, any way.
constexpr float RingTurn = std::numbers::pi_v<float> / 12;
constexpr int FootTurns = 5;
constexpr int FloorTurns = 12;

bool HoldsTrophy(const Monster& character) {
    const Item* held = character.ItemInHand();
    return held && held->Type().GetHandType() == TrophyHandType;
}

MoveMode FasterGait(MoveMode mode) {
    switch (mode) {
        case MoveMode::Walk: return MoveMode::Run;
        case MoveMode::Run: return MoveMode::Sprint;
        case MoveMode::Creep: return MoveMode::RunCreep;
        default: return mode;
    }
}

// The queue keeps its running part and the pose changes that lead what was waiting.
void KeepRunningPart(Monster& character) {
    ActionList kept, rest;
    character.SplitQueueAt(0, kept, rest);
    auto poses = rest.begin();
    while (poses != rest.end() && poses->Is(ActionKind::SetPose)) ++poses;
    kept.splice(kept.end(), rest, rest.begin(), poses);
    character.ForgetNodes(rest);
    character.EnqueueActions(std::move(kept));
}

// No way was found to a point close by: a character off the navigation graph steps there
// straight; one on it has nowhere to go.
bool StepStraightOffGraph(Monster& character, const Vector3& point) {
    if (const CheckPoint* holding = FindCheckPointAt(character.Position(), true)) {
        Vector3 stand = holding->StandPoint(character.CollisionSize());
        if (!character.PlanMove(stand, int(MoveMode::Walk), true, 0).empty()) return false;
    }
    action::Move move;
    move.Animation =
        ChooseAnimationForPose(MotionMove, character.CurWalkType(), character.CurrentPose());
    ActionNode step(move, character.Position(), point, TimeFromAnimation);
    character.SetActionDuration(step);
    ActionList list;
    list.push_back(std::move(step));
    character.EnqueueActions(std::move(list));
    return true;
}

// The nearest ground about a clicked point that the test takes, no deeper below it than low cover
// is high. The rings are walked from the direction toward the character, turning up to a number
// of steps on both hands.
template <typename Takes>
std::optional<Vector3> NearestSpotAbout(PlayerController& controller, const Monster& c,
                                        const Vector3& point, int turns, Takes takes) {
    Vector3 from = c.GetQueuedEndPosition();
    float toward = std::atan2(from.Z - point.Z, from.X - point.X);
    for (int ring = 1; ring <= BesideCoverRings; ++ring) {
        float radius = float(ring) * BesideCoverStep;
        for (int turn = 0; turn <= turns; ++turn) {
            for (int hand : {1, -1}) {
                if (hand == -1 && (turn == 0 || turn == FloorTurns)) continue;
                float angle = toward + float(hand * turn) * RingTurn;
                Vector3 probe{point.X + radius * std::cos(angle), point.Y + BesideCoverProbeLift,
                              point.Z + radius * std::sin(angle)};
                Vector3 ground = controller.GetGroundPointBelow(probe, MoveLift);
                if (ground.Y > probe.Y || point.Y - ground.Y > LowCoverHeight) continue;
                if (takes(ground)) return ground;
            }
        }
    }
    return std::nullopt;
}

// Whether the ground about a spot lies as high as the spot, seen from above low cover.
bool IsOpenFloor(PlayerController& controller, const Vector3& spot) {
    for (Vector3 side :
         {Vector3{1, 0, 0}, Vector3{-1, 0, 0}, Vector3{0, 0, 1}, Vector3{0, 0, -1}}) {
        Vector3 above = spot + side * FloorAround;
        above.Y = spot.Y + LowCoverHeight;
        Vector3 ground = controller.GetGroundPointBelow(above, MoveLift);
        if (std::fabs(ground.Y - spot.Y) > FloorUnevenness) return false;
    }
    return true;
}

// Where a click that the character cannot stand at, or walk to, sends him: the foot of the low
// cover clicked on, on his side of it; or, for a click on the floor hard beside cover, the
// nearest spot of that floor where he fits. None when the point lies on nothing of the kind,
// such as a high wall.
std::optional<Vector3> SpotBesideCover(PlayerController& controller, const Monster& c,
                                       const Vector3& point) {
    auto fits = [&](const Vector3& ground) { return c.CanStandAt(ground, false, c.CurrentPose()); };
    auto atTheFoot = [&](const Vector3& ground) {
        return point.Y - ground.Y >= CoverDrop && fits(ground) && IsOpenFloor(controller, ground);
    };
    if (std::optional<Vector3> foot = NearestSpotAbout(controller, c, point, FootTurns, atTheFoot))
        return foot;
    // A spot taken by another man is refused, not walked up to.
    if (!c.IsClearOfCharacters(point, false)) return std::nullopt;
    auto besideOnTheFloor = [&](const Vector3& ground) {
        return ground.Y - point.Y <= FloorStep && fits(ground);
    };
    return NearestSpotAbout(controller, c, point, FloorTurns, besideOnTheFloor);
}

// Plans the way to the point, or else a straight step off the graph, or else the way to the foot
// of the low cover clicked on, which then becomes the point; whether anything was queued.
bool QueueMoveOrBesideCover(PlayerController& controller, Monster& c, Vector3& point,
                            const Vector3& clicked, MoveMode gait, bool besideTried) {
    if (c.AppendMoveTo(point, int(gait), 0)) return true;
    if (DistanceSquared(point, c.Position()) < StraightStepReach * StraightStepReach &&
        StepStraightOffGraph(c, point))
        return true;
    if (besideTried) return false;
    std::optional<Vector3> beside = SpotBesideCover(controller, c, clicked);
    if (!beside || !c.AppendMoveTo(*beside, int(gait), 0)) return false;
    point = *beside;
    return true;
}

void MoveOne(PlayerController& controller, Monster& c, const Vector3& clicked, bool faster,
             OrderEffects& effects) {
    // The preview shows the way again to where the character goes already, and while it finds
    // no way it looks again only now and then.
    bool preview = c.TrialKind() == OrderTrialKind::Preview;
    MoveMode m = c.GetQueuedMoveMode();
    MoveMode w = m;
    if (faster) {
        if (!HoldsTrophy(c)) w = FasterGait(m);
    } else if (!preview && c.GetQueuedEndPosition() == clicked) {
        return;
    }
    Vector3 point = clicked;
    bool ok = c.CanStandAt(point, false, c.CurrentPose());
    bool besideTried = false;
    if (!ok) {
        besideTried = true;
        if (std::optional<Vector3> beside = SpotBesideCover(controller, c, clicked)) {
            point = *beside;
            ok = true;
        }
    }
    // Only a move that was queued is confirmed: a point that no way leads to is refused.
    bool queued = ok;
    if (ok) {
        if (IsSelectedControlled()) {
            Pose pose = c.GetQueuedPose();
            if (w != m) c.QueueSetPose(pose, w, true);
            c.AppendMoveTo(point, int(w), 0);
            // The old gait returns after the move.
            if (w != m) c.QueueSetPose(pose, m, true);
        } else {
            if (preview) {
                controller.MoveRepeatTimer -= RealFrameTime();
                if (controller.MoveRepeatTimer > 0) return;
                controller.MoveRepeatTimer = 0;
            }
            KeepRunningPart(c);
            Pose pose = c.GetQueuedPose();
            // The faster gait is the character's own while it goes, so that lowering the weapon
            // on the way keeps its steps at that gait.
            if (w != m) c.QueueSetPose(pose, w, true);
            queued = QueueMoveOrBesideCover(controller, c, point, clicked, w, besideTried);
            if (w != m && c.HasActions()) c.QueueSetPose(pose, m, true);
            if (preview && !c.HasActions()) controller.MoveRepeatTimer = PreviewRetry;
        }
        if (controller.Host().Tutorial())
            effects.Add(order_effect::TutorialWord{&c, GoingStartedText});
    }
    if (queued) {
        effects.Add(order_effect::Sight{&c, point, RememberedViewKind::None});
        effects.Add(order_effect::Confirm{OrderRemark::Move, &c, point});
    } else {
        effects.Add(order_effect::Refuse{OrderRemark::Move, &c});
    }
    effects.Add(order_effect::StopGraph{&c});
}

}  // namespace

void OrderMove(PlayerController& controller, bool faster) {
    ClickEffects effects(controller);
    OrderMove(controller, faster, effects);
}

void OrderMove(PlayerController& controller, bool faster, OrderEffects& effects) {
    Vector3 point = controller.GetCursorWorldPoint(MoveLift);
    for (Monster* character : OrderedCharacters())
        MoveOne(controller, *character, point, faster, effects);
}

void OrderGroundClick(PlayerController& controller, bool shift, bool alt, OrderEffects& effects) {
    if (shift) {
        OrderTurnToCursor(controller, effects);
    } else if (alt) {
        StepOrTurn(controller, false, effects);
    } else {
        OrderMove(controller, false, effects);
    }
}

void OrderTurnToCursor(PlayerController& controller) {
    ClickEffects effects(controller);
    OrderTurnToCursor(controller, effects);
}

void OrderTurnToCursor(PlayerController& controller, OrderEffects& effects) {
    Vector3 point = controller.GetCursorWorldPoint();
    bool mainControlled = IsSelectedControlled();
    for (Monster* c : OrderedCharacters()) {
        if (controller.Host().InMainScreen()) effects.Add(order_effect::HoldGraph{c});
        if (mainControlled) {
            ActionList& queue = c->Actions();
            auto trailing = queue.end();
            while (trailing != queue.begin() && std::prev(trailing)->Is(ActionKind::Turn))
                --trailing;
            ActionList turns;
            turns.splice(turns.end(), queue, trailing, queue.end());
            c->ForgetNodes(turns);
        }
        ActionNode turn = c->MakeTurnToPoint(point, MoveMode::Walk, true);
        bool fits = true;
        if (PoseClass(int(c->GetQueuedPose())) == Pose::Lay) {
            // The body lying turned must still fit where it lies.
            Vector3 before = c->Orientation();
            c->SetOrientation(turn.Destination);
            fits = c->CanStandAt(c->Position(), false, Pose::Lay);
            c->SetOrientation(before);
        }
        if (fits) {
            ActionList list;
            list.push_back(std::move(turn));
            if (mainControlled) {
                c->EnqueueActions(std::move(list));
            } else {
                if (!c->HasActions())
                    effects.Add(order_effect::Sight{c, c->Position(), RememberedViewKind::None});
                c->InsertActions(std::move(list));
            }
        }
        effects.Add(order_effect::ResumeGraph{c});
    }
}

void OrderPickUp(PlayerController& controller) {
    ClickEffects effects(controller);
    OrderPickUp(controller, effects);
}

void OrderPickUp(PlayerController& controller, OrderEffects& effects) {
    Monster* c = MainSelectedCharacter();
    if (!c) return;
    c->CancelActions(CancelScope::KeepUncancellable);
    ControllerMode mode = controller.Mode();
    int object = -1;
    std::optional<Vector3> point;
    if (mode == ControllerMode::PickUp || mode == ControllerMode::Interact) {
        object = GroundObjectAt(controller.CursorX(), controller.CursorY());
        if (GroundObject* mine = object >= 0 ? FindPlacedMine(object) : nullptr) {
            MineState* state = MineStateOf(*mine);
            if (state && (state->Stage == MineStage::Arming || state->Stage == MineStage::Armed)) {
                c->QueueDisarmMine(object);
                return;
            }
        }
        BodyLists* lists = FindBodyLists();
        if (const PhysicsBody* body =
                lists && object >= 0 ? lists->GroundObjects.FindById(object) : nullptr) {
            // What still rolls or flies is picked up once it has come to rest.
            if (body->Moving && LengthSquared(body->Velocity) > StillMovingSpeedSquared) return;
            point = body->Position;
        }
    }
    if (!point) point = controller.GetCursorWorldPoint(PickUpPointHeight, true);
    Vector3 ground = controller.GetGroundPointBelow(*point + Vector3{0, PickUpProbeLift, 0});
    if (std::fabs(point->Y - ground.Y) > PickUpGroundReach) return;
    c->QueuePickUp(object, *point, c->CurWalkType());
    effects.Add(order_effect::Sight{c, ground, RememberedViewKind::None});
}

void OrderTreatCharacter(PlayerController& controller) {
    Monster* c = MainSelectedCharacter();
    if (!c) return;
    c->CancelActions(CancelScope::KeepUncancellable);
    Monster* patient = nullptr;
    if (!IsCommandKeyDown(KeyCommand::ForceAttack))
        patient =
            FindMonsterById(NonHostileCharacterAt(controller.CursorX(), controller.CursorY()));
    if (!patient) return;
    Vector3 ground = controller.GetGroundPointBelow(patient->Position());
    if (std::fabs(patient->Position().Y - ground.Y) > PickUpGroundReach) return;

    Vector3 end = c->GetQueuedEndPosition();
    bool far = VectorDistance(end, ground) > TreatReach &&
               VectorDistance(end, patient->GetEyePoint()) > TreatReach;
    Vector3 spot = far ? ground + Normalize(end - ground) * TreatStandOff : ground;
    if (patient != c) c->QueueTurnTo(spot, false);
    if (far) {
        Level* level = CurrentLevel();
        const BoundingBox& pose = c->CollisionBox();
        BoundingBox room;
        room.Set({spot.X - TreatBoxHalfWidth, spot.Y + pose.Min.Y + TreatBoxLift,
                  spot.Z - TreatBoxHalfWidth},
                 {spot.X + TreatBoxHalfWidth, spot.Y + pose.Max.Y + TreatBoxLift,
                  spot.Z + TreatBoxHalfWidth});
        if (level && level->Geometry().FindTriangleInBox(OrientedBox::FromBox(room))) return;
        ActionList plan = c->PlanMove(spot, int(ApproachGait(*c)), false, 0);
        if (plan.empty()) return;
        c->EnqueueActions(std::move(plan));
    }
    Vector3 here = c->Position();
    ActionList list;
    ActionNode treat{action::Revive{patient->Id()}, spot, spot, 0};
    c->SetActionDuration(treat);
    list.push_back(std::move(treat));
    if (c->GetQueuedPose() == Pose::Stand) {
        ActionNode stand{action::SetPose{Pose::Stand, c->CurWalkType(), PoseCheck::Plain}, here,
                         here, 0};
        c->SetActionDuration(stand);
        list.push_back(std::move(stand));
    }
    c->EnqueueActions(std::move(list));
    c->UpdateCameraSight(spot, RememberedViewKind::None);
}

void OrderUseSwitch(PlayerController& controller, int door) {
    Monster* c = MainSelectedCharacter();
    Level* level = CurrentLevel();
    if (!c || !level || door < 0 || door >= level->DoorCount()) return;
    // A creeping character had its weapon up: it takes its aim again once the door is worked.
    bool creeping = IsCreeping(c->CurWalkType());
    Vector3 aimPoint = c->AimPoint();
    c->CancelActions(CancelScope::KeepUncancellable);
    const LevelDoor& target = level->Door(door);
    // The door's box holds both of its states, so an open door is worked from the same spot.
    Vector3 centre = target.Box.Centre();
    // The door is worked from the side the character comes from.
    Vector3 end = c->GetQueuedEndPosition();
    Vector3 across = Vector3{end.X - centre.X, 0, end.Z - centre.Z};
    Vector3 front = centre;
    if (LengthSquared(across) > 0) {
        Vector3 way = Normalize(across);
        Vector3 half = (target.Box.Max - target.Box.Min) * 0.5f;
        float edge = std::numeric_limits<float>::max();
        if (way.X != 0) edge = std::min(edge, half.X / std::fabs(way.X));
        if (way.Z != 0) edge = std::min(edge, half.Z / std::fabs(way.Z));
        front = centre + way * (edge + DoorStandOff);
    }
    Vector3 spot = controller.GetGroundPointBelow(front);
    bool close = target.Open;

    auto takeAimAgain = [&] {
        if (!creeping) return;
        Vector3 from = c->Position();
        ActionNode aim = c->MakeAimNode(from, aimPoint, DoorAimMode);
        if (auto* data = aim.As<action::Aim>()) data->Option = 1;
        ActionList list;
        list.push_back(std::move(aim));
        c->EnqueueActions(std::move(list));
    };
    if (VectorDistance(end, spot) > DoorReach) {
        if (!c->CanStandAt(spot, false)) return;
        ActionList plan = c->PlanMove(spot, int(ApproachGait(*c)), false, 0);
        if (plan.empty()) return;
        // A way through the door works it on the way: the walk ends there.
        auto through = std::find_if(plan.begin(), plan.end(), [door](const ActionNode& node) {
            const auto* use = node.As<action::UseDoor>();
            return use && use->Door == door;
        });
        bool worksOnTheWay = through != plan.end();
        if (worksOnTheWay) {
            if (close) through->As<action::UseDoor>()->WantedState = 1;
            plan.erase(std::next(through), plan.end());
        }
        c->EnqueueActions(std::move(plan));
        if (worksOnTheWay) return takeAimAgain();
    }
    c->QueueTurnTo(centre, false);
    Vector3 from = c->GetQueuedEndPosition();
    ActionNode use{action::UseDoor{door, close ? 1 : 0}, from, centre, 0};
    c->SetActionDuration(use);
    ActionList list;
    list.push_back(std::move(use));
    c->EnqueueActions(std::move(list));
    takeAimAgain();
}

void PlaceMainAtCursor(PlayerController& controller) {
    Monster* main = MainSelectedCharacter();
    if (!main) return;
    main->SetPosition(controller.GetCursorWorldPoint(PlacedHeight));
    main->CancelActions(CancelScope::KeepUncancellable);
    main->LowerWeapon(false);
}

}  // namespace w9
