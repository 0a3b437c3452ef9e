#include "control/controller/cursor_targets.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "control/controller/game_controller_host.h"
#include "control/inventory/carried_item.h"
#include "items/item.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/character_passes.h"
#include "monster/combat/combat.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "monster/world_facts.h"
#include "multiplayer/network_game.h"
#include "physics/ground_object.h"

namespace w9 {
namespace {

Monster* Find(MonsterId character) { return FindMonsterById(character); }

MonsterId IdOf(const Monster* character) { return character ? character->Id() : MonsterId{}; }

Relation LocalRelationToward(const Monster& character) {
    return RelationBetweenSides(LocalSideIndex(), character.SideIndex());
}

// Ground objects are picked by their box grown by this much on every side.
constexpr float PickBoxGrowth = 0.05f;
// A wall switch is pointed at within this of the point the cursor meets, a ladder within this
// of the line between its ends.
constexpr float WallSwitchReach = 0.5f;
constexpr float LadderReach = 0.6f;
// An item is handed to a teammate standing closer than this to the main character.
constexpr float GiveReach = 2.0f;

MonsterId CharacterAtCursor(int x, int y, const CharacterFilter& accept) {
    std::optional<ScreenRay> ray = ScreenRayAt(x, y);
    return ray ? PickCharacterOnRay(*ray, accept) : MonsterId{};
}

// The door or the piece with a quest's name that the ray through the screen point meets first,
// else the wall switch or the ladder by the point it meets.
std::optional<ScreenTarget> LevelObjectAt(int x, int y) {
    Level* level = CurrentLevel();
    std::optional<ScreenRay> ray = ScreenRayAt(x, y);
    if (!level || !ray) return std::nullopt;
    TraceResult hit;
    if (!level->TraceSegment(ray->Start, ray->End, CursorPointMask, trace_mode::None, hit))
        return std::nullopt;
    // The trace names the collision piece of a state; the level piece owns both states.
    if (const LevelPiece* piece = level->PieceOfTriangle(hit.Triangle)) {
        if (piece->Door >= 0) return ScreenTarget{ScreenTargetKind::Switch, piece->Door, hit.Point};
        if (!piece->Record.QuestText.empty()) {
            int index = static_cast<int>(piece - level->Pieces().data());
            return ScreenTarget{ScreenTargetKind::QuestObject, index, hit.Point};
        }
    }
    std::vector<Vector3> switches;
    for (const LevelSwitchRecord& wallSwitch : level->WallSwitches())
        switches.push_back(wallSwitch.Point);
    if (int found = NearestWithin(switches, hit.Point, WallSwitchReach); found >= 0)
        return ScreenTarget{ScreenTargetKind::LevelPiece, found, hit.Point};
    const std::vector<LevelLadder>& ladders = level->Ladders();
    for (std::size_t i = 0; i < ladders.size(); ++i) {
        if (!ladders[i].Upper || !ladders[i].Lower) continue;
        Vector3 foot = ladders[i].Lower->Position;
        Vector3 way = ladders[i].Upper->Position - foot;
        if (DistanceToSegment(hit.Point, foot, way).DistanceSquared <= LadderReach * LadderReach)
            return ScreenTarget{ScreenTargetKind::Passage, static_cast<int>(i), hit.Point};
    }
    return std::nullopt;
}

}  // namespace

int NearestWithin(const std::vector<Vector3>& points, const Vector3& at, float reach) {
    int found = -1;
    float best = reach * reach;
    for (std::size_t i = 0; i < points.size(); ++i) {
        float d = DistanceSquared(points[i], at);
        if (found < 0 ? d <= best : d < best) {
            best = d;
            found = static_cast<int>(i);
        }
    }
    return found;
}

MonsterId PickCharacterOnRay(const ScreenRay& ray, const CharacterFilter& accept) {
    MonsterRegistry* registry = Characters();
    if (!registry) return {};
    MonsterId best;
    float nearest = std::numeric_limits<float>::max();
    for (MonsterId id : registry->Ids()) {
        Monster* character = FindMonsterById(id);
        if (!character || !accept(*character)) continue;
        // His body's box stops at the head's bone; the head above it has a box of its own.
        const Vector3& feet = character->Position();
        const BoundingBox& box = character->CollisionBox();
        std::optional<float> at =
            SegmentEntersBox(ray.Start, ray.End, feet + box.Min, feet + box.Max);
        if (const std::optional<BoundingBox>& head = character->HeadBox()) {
            std::optional<float> atHead =
                SegmentEntersBox(ray.Start, ray.End, feet + head->Min, feet + head->Max);
            if (atHead && (!at || *atHead < *at)) at = atHead;
        }
        if (at && *at < nearest) {
            nearest = *at;
            best = id;
        }
    }
    return best;
}

bool IsOwnSide(const Monster& character) { return character.IsLocalSide(); }

bool IsHostileToLocalSide(const Monster& character) {
    return character.HasSide() && LocalRelationToward(character) == Relation::Enemy;
}

MonsterId MainCharacter() { return IdOf(MainSelectedCharacter()); }

bool CharacterExists(MonsterId character) { return Find(character) != nullptr; }

Vector3 CharacterAnchorPoint(MonsterId character) {
    Monster* found = Find(character);
    return found ? found->ModelBoxCentre() : Vector3{};
}

Vector3 FindVisibleTargetPoint(MonsterId character) {
    // What the level and the models stop, as the camera would see it.
    constexpr std::uint32_t SightMask = trace_mask::SolidClasses | trace_mask::Models;
    constexpr std::int32_t SightMode = 1;
    constexpr int MaxSteps = 100;
    constexpr float StepPast = 0.05f;
    Monster* target = Find(character);
    if (!target) return {};
    Vector3 point = target->ModelBoxCentre();
    const Camera* camera = FindCamera();
    Level* level = CurrentLevel();
    if (!camera || !level) return point;
    // From inside the body toward the eye: while the ray leaves through the body itself, the
    // point moves out past that spot, until it is one the camera sees or the level hides.
    for (int step = 0; step < MaxSteps; ++step) {
        Vector3 toEye = camera->Position() - point;
        if (IsZeroVector(toEye)) break;
        TraceResult hit;
        if (!level->TraceSegment(point, camera->Position(), SightMask, SightMode, hit) ||
            CharacterHitBy(hit) != target)
            break;
        point = hit.Point + Normalize(toEye) * StepPast;
    }
    return point;
}

Vector3 CharacterPosition(MonsterId character) {
    Monster* found = Find(character);
    return found ? found->Position() : Vector3{};
}

MonsterId OwnCharacterAt(int x, int y) { return CharacterAtCursor(x, y, IsOwnSide); }

MonsterId HostileCharacterAt(int x, int y) { return CharacterAtCursor(x, y, IsHostileToLocalSide); }

MonsterId NonHostileCharacterAt(int x, int y) {
    return CharacterAtCursor(x, y, [](const Monster& c) { return !IsHostileToLocalSide(c); });
}

MonsterId NamedNonHostileCharacterAt(int x, int y) {
    return CharacterAtCursor(x, y, [](const Monster& c) {
        return !IsHostileToLocalSide(c) && !IsOwnSide(c) && !c.Name().empty();
    });
}

MonsterId OtherSideCharacterAt(int x, int y) {
    return CharacterAtCursor(x, y, [](const Monster& c) { return !IsOwnSide(c); });
}

int GroundObjectAt(int x, int y) {
    std::optional<ScreenRay> ray = ScreenRayAt(x, y);
    BodyLists* lists = FindBodyLists();
    if (!ray || !lists) return -1;
    int best = -1;
    float nearest = std::numeric_limits<float>::max();
    // Placed mines that are shown can be pointed at too (to be disarmed).
    for (const GroundObjectList* list : {&lists->GroundObjects, &lists->PlacedCharges}) {
        for (const std::unique_ptr<PhysicsBody>& body : list->Bodies()) {
            if (!body || body->RemoveMark || !body->IsGroundObject()) continue;
            auto& object = static_cast<GroundObject&>(*body);
            if (object.Hidden || !object.GetItem() || !object.IsPickable()) continue;
            // Small items are hard to point at: the box is at least a hand wide. The pick box
            // taken from the model lies in the world; without one the box is the body's own.
            Vector3 grow{PickBoxGrowth, PickBoxGrowth, PickBoxGrowth};
            Vector3 base = object.BoundBoxSet ? Vector3{} : object.Position;
            std::optional<float> at = SegmentEntersBox(
                ray->Start, ray->End, base + object.Box.Min - grow, base + object.Box.Max + grow);
            if (at && *at < nearest) {
                nearest = *at;
                best = object.Id();
            }
        }
    }
    return best;
}

std::optional<ScreenTarget> ClassifyCharacter(const Monster& character) {
    ScreenTarget target;
    target.Object = character.Id().Value;
    target.Point = character.ModelBoxCentre();
    if (IsOwnSide(character)) {
        target.Kind = ScreenTargetKind::OwnCharacter;
    } else if (IsHostileToLocalSide(character)) {
        target.Kind = ScreenTargetKind::Hostile;
    } else if (!character.Name().empty()) {
        target.Kind = ScreenTargetKind::TalkableHostile;
    } else {
        return std::nullopt;
    }
    return target;
}

std::optional<ScreenTarget> ClassifyScreenTargetAt(int x, int y) {
    MonsterId character = CharacterAtCursor(x, y, [](const Monster&) { return true; });
    if (Monster* found = Find(character)) return ClassifyCharacter(*found);
    int object = GroundObjectAt(x, y);
    BodyLists* lists = FindBodyLists();
    if (const PhysicsBody* body =
            lists && object >= 0 ? lists->GroundObjects.FindById(object) : nullptr)
        return ScreenTarget{ScreenTargetKind::GroundItem, object, body->Position};
    return LevelObjectAt(x, y);
}

bool IsCharacterHighlighted(MonsterId character) {
    Monster* found = Find(character);
    return found && found->Selected();
}

void HighlightCharacter(MonsterId character, bool on) {
    Monster* found = Find(character);
    if (!found) return;
    if (on) {
        found->ApplySelectionHighlight();
    } else {
        found->ClearSelectionHighlight();
    }
}

bool OtherMemberHighlighted() {
    const Monster* main = MainSelectedCharacter();
    for (const Monster* character : SelectedCharacters())
        if (character != main) return true;
    return false;
}

std::vector<Monster*> SelectedCharacters() {
    std::vector<Monster*> selected;
    for (Monster* character : CharactersInSideOrder())
        if (character->IsLocalSide() && character->Selected() && !character->IsDead())
            selected.push_back(character);
    return selected;
}

std::vector<Monster*> LocalSideMembers() {
    std::vector<Monster*> members;
    for (Monster* character : CharactersInSideOrder())
        if (character->IsLocalSide() && !character->IsDead()) members.push_back(character);
    return members;
}

void SelectCharacterAsMain(MonsterId character) { SelectAsMainCharacter(character); }

void FocusCharacter(MonsterId character) {
    Level* level = CurrentLevel();
    if (!level || !CharacterExists(character)) return;
    level->FocusCharacter(character, character == MainCharacter(), RealFrameTime());
}

void FocusCharacterOnPiece(MonsterId character) {
    Monster* found = Find(character);
    if (found && found->GetPlaceIndex(true) != -1) FocusCharacter(character);
}

int MainThrowingSkill() {
    const Monster* main = MainSelectedCharacter();
    return main ? main->Skills().Values[static_cast<int>(Skill::THR)] : 0;
}

HeldItemFacts MainHeldItem() {
    HeldItemFacts facts;
    const Monster* main = MainSelectedCharacter();
    const Item* item = main ? main->ItemInHand() : nullptr;
    if (!item) return facts;
    facts.Anything = true;
    facts.Weapon = main->HoldsWeapon();
    facts.UnarmedMine = main->HoldsNewMine();
    if (facts.UnarmedMine && item->Type().Mine.Type == MineType::String) {
        facts.StringMine = true;
        facts.StringLength = item->Type().Mine.MaxStringLength;
    }
    facts.MedicalWithCharges = main->HoldsUsableMedikit(true);
    facts.Detonator = main->HoldsMineController();
    facts.GrenadeClass = main->HoldsGrenade();
    facts.LoadedLauncher = main->IsLauncherLoaded();
    facts.Knife = main->HoldsKnife();
    return facts;
}

FireMode MainAimKind() {
    const Monster* main = MainSelectedCharacter();
    return main ? main->CursorAimingType : FireMode::None;
}

TriggerMode MainTriggerMode() {
    const Monster* main = MainSelectedCharacter();
    return main ? main->CursorBurstType : TriggerMode::Single;
}

void SetMainFireSettings(FireMode aimKind, TriggerMode fireMode) {
    Monster* main = MainSelectedCharacter();
    if (!main) return;
    main->CursorAimingType = aimKind;
    main->CursorBurstType = fireMode;
}

float MainWeaponHeight() {
    const Monster* main = MainSelectedCharacter();
    return main ? main->GetWeaponPoint().Y - main->Position().Y : 0;
}

float CharacterPoseHeight(MonsterId character) {
    Monster* found = Find(character);
    return found ? found->CollisionBox().Height : 0;
}

bool MainCanFire(bool& blocked, bool screensOnly) {
    blocked = false;
    const Monster* main = MainSelectedCharacter();
    return main && main->CanFireHeldWeapon(screensOnly, &blocked);
}

bool MainLauncherHasAmmo(bool& empty) {
    empty = false;
    const Monster* main = MainSelectedCharacter();
    return main && main->HeldLauncherHasAmmo(&empty);
}

bool MainWeaponReady() {
    const Monster* main = MainSelectedCharacter();
    return main && main->IsHeldWeaponReady();
}

bool MainAimPitchAllowed(const Vector3& point) {
    const Monster* main = MainSelectedCharacter();
    return main && main->CanAimAt(point);
}

bool FallBackToAvailableFireMode(Monster& character) {
    const FireMode aim = character.CursorAimingType;
    const TriggerMode fire = character.CursorBurstType;
    if (character.IsFireModeAvailable(aim, fire)) return true;
    // The nearest choices first: a shorter burst, a single shot, a plain aim instead of the
    // optical one, then the rough aim.
    struct Choice {
        FireMode Aim;
        TriggerMode Fire;
    };
    std::vector<Choice> tries;
    if (fire == TriggerMode::WeaponBurst) tries.push_back({aim, TriggerMode::ShortBurst});
    if (fire != TriggerMode::Single) tries.push_back({aim, TriggerMode::Single});
    if (aim == FireMode::AimOptFire) tries.push_back({FireMode::AimFire, fire});
    tries.push_back({FireMode::RoughFire, fire});
    for (const Choice& choice : tries) {
        if (!character.IsFireModeAvailable(choice.Aim, choice.Fire)) continue;
        character.CursorAimingType = choice.Aim;
        character.CursorBurstType = choice.Fire;
        return true;
    }
    return false;
}

bool MainHasUsableFireMode() {
    Monster* main = MainSelectedCharacter();
    return main && FallBackToAvailableFireMode(*main);
}

bool SelectedControlled() { return IsSelectedControlled(); }

bool GiveTargetAt(int x, int y) {
    const Monster* main = MainSelectedCharacter();
    const Monster* mate = Find(OwnCharacterAt(x, y));
    return main && mate && mate != main &&
           VectorDistance(main->Position(), mate->Position()) < GiveReach;
}

std::optional<ShotGeometry> MainThrowGeometry(const Vector3& target, float height,
                                              int carriedItem) {
    Monster* main = MainSelectedCharacter();
    if (!main) return std::nullopt;
    // The carried item is thrown from the cursor, not the one in the hands.
    const Item* item = carriedItem >= 0 ? ItemOnCursor() : main->ItemInHand();
    if (!item) return std::nullopt;
    ThrowSolution solution;
    solution.Target = target;
    LobRecord lob;
    if (!std::isnan(height)) lob.Height = height;
    Pose pose = main->CurrentPose() == Pose::Lay ? Pose::Sit : main->CurrentPose();
    ComputeShotGeometry(*main, solution, &lob, pose, item);
    return ShotGeometry{solution.Release, solution.Velocity, solution.Target, lob.Height,
                        solution.Angle};
}

std::optional<ShotGeometry> MainLauncherGeometry(const Vector3& target, bool snap) {
    Monster* main = MainSelectedCharacter();
    if (!main) return std::nullopt;
    ThrowSolution solution;
    solution.Target = target;
    if (!main->ComputeLaunch(solution, main->CurrentPose(), main->ItemInHand(), snap))
        return std::nullopt;
    return ShotGeometry{solution.Release, solution.Velocity, solution.Target, 0, solution.Angle};
}

}  // namespace w9
