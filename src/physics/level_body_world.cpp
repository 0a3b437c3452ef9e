#include "physics/level_body_world.h"

#include <cmath>

#include "audio/game_sounds.h"
#include "audio/sound_manager.h"
#include "audio/sound_tables.h"
#include "core/base/installed.h"
#include "items/item.h"
#include "level/geometry/oriented_box.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/network_game.h"
#include "physics/body_state.h"
#include "physics/body_world.h"
#include "physics/ground_object.h"
#include "physics/physics_body.h"
#include "world/game_timer.h"

namespace w9 {

namespace {

constexpr float ImpactHearingRange = 30.0f;

// The eyes of a member looking for objects on the ground.
constexpr float EyeHeight = 1.5f;

// Whether two boxes given by their corners meet, as Intersects tells of boxes.
bool BoxesOverlap(const Vector3& lowA, const Vector3& highA, const Vector3& lowB,
                  const Vector3& highB) {
    return lowA.X <= highB.X && lowB.X <= highA.X && lowA.Y <= highB.Y && lowB.Y <= highA.Y &&
           lowA.Z <= highB.Z && lowB.Z <= highA.Z;
}

// How far beyond a character's box a flying knife is tested against the body.
constexpr Vector3 KnifeReach{0.1f, 0.1f, 0.1f};
// An armed explosive that goes off on contact wounds the character it touches.
constexpr int ContactWoundHit = 7;
constexpr float ContactWoundDamage = 20.0f;
constexpr float ContactWoundBleeding = 100.0f;

PhysicsBody* GroundObjectById(std::int32_t id) {
    BodyLists* lists = FindBodyLists();
    return lists && id != -1 ? lists->GroundObjects.FindById(id) : nullptr;
}

}  // namespace

const LevelGeometry* LevelBodyWorld::Geometry() const {
    const Level* level = CurrentLevel();
    return level ? &level->Geometry() : nullptr;
}

std::int32_t LevelBodyWorld::WindowPieceOf(const CollisionTriangle& triangle) const {
    Level* level = CurrentLevel();
    if (!level || triangle.Class != TriangleClass::Pane) return -1;
    const LevelPiece* piece = level->PieceOfTriangle(&triangle);
    if (!piece) return -1;
    auto index = std::int32_t(piece - level->Pieces().data());
    for (const WindowPane& pane : level->Panes())
        if (pane.Piece == index) return index;
    return -1;
}

bool LevelBodyWorld::IsPaneBroken(std::int32_t piece) const {
    Level* level = CurrentLevel();
    return level && level->IsPaneBroken(piece);
}

bool LevelBodyWorld::HitPanes(std::int32_t piece, float damage) {
    Level* level = CurrentLevel();
    return level && level->HitPanes(piece, damage);
}

BoundingBox LevelBodyWorld::WindowBox(std::int32_t piece) const {
    Level* level = CurrentLevel();
    if (!level || piece < 0 || piece >= std::int32_t(level->Pieces().size())) return {};
    return level->Pieces()[std::size_t(piece)].Box;
}

TextureResource* LevelBodyWorld::PaneTexture(std::int32_t piece) const {
    Level* level = CurrentLevel();
    if (!level || piece < 0 || piece >= std::int32_t(level->Pieces().size())) return nullptr;
    const MeshNode* node = level->Pieces()[std::size_t(piece)].Node.get();
    if (!node) return nullptr;
    for (const MeshSubset& subset : node->Subsets)
        if (subset.Textures[0]) return subset.Textures[0];
    return nullptr;
}

std::span<ModelInstance* const> LevelBodyWorld::Models() const {
    Level* level = CurrentLevel();
    if (!level) return {};
    return level->Models().Instances();
}

float LevelBodyWorld::GameSpeed() const {
    GameTimer* timer = FindGameTimer();
    return timer ? timer->Velocity() : 1.0f;
}

bool LevelBodyWorld::HasImpactSound(int shapeKind) const {
    return shapeKind >= 1 && shapeKind < CollideSoundClassCount;
}
void LevelBodyWorld::PlayImpactSound(int shapeKind, int material, const Vector3& point,
                                     float volume) {
    SoundManager* sounds = CurrentSoundManager();
    if (!sounds) return;
    const std::string& name = CurrentSoundTables().PickCollideSound(shapeKind, material);
    if (name.empty()) return;
    sounds->PlaySoundAt(name, point, volume, ImpactHearingRange, 0, nullptr, false, false);
}
bool LevelBodyWorld::IsNetworkServer() const { return CurrentNetworkRole() == NetworkRole::Server; }

void LevelBodyWorld::SendBodyState(const PhysicsBody& body) {
    SendBodyStateMessage(BuildBodyStateMessage(body));
}

std::vector<BodyWatcher> LevelBodyWorld::LocalSideMembers() const {
    std::vector<BodyWatcher> members;
    for (int id : PlayerSideCharacters())
        if (const Monster* member = FindMonsterById(MonsterId(id)))
            members.push_back({MonsterId(id), member->Position()});
    return members;
}

bool LevelBodyWorld::HasLineOfFire(MonsterId member, const PhysicsBody& body) const {
    const Monster* character = FindMonsterById(member);
    const LevelGeometry* geometry = Geometry();
    if (!character || !geometry) return false;
    TraceResult result;
    Vector3 eye = character->Position() + Vector3{0, EyeHeight, 0};
    return !geometry->TraceSegment(eye, body.Obb.Centre, trace_mask::LevelOnly, trace_mode::None,
                                   result);
}

bool LevelBodyWorld::IsSelectedControlled() const { return w9::IsSelectedControlled(); }

bool LevelBodyWorld::CharacterContact(PhysicsBody& body, Vector3& point, Vector3& normal) {
    ModelInstance* own = body.Instance();
    const LevelGeometry* geometry = Geometry();
    if (!own || !geometry) return false;
    float bound = geometry->HalfExtent();
    if (std::abs(body.Position.X) > bound || std::abs(body.Position.Z) > bound) return false;
    auto* object = dynamic_cast<GroundObject*>(&body);
    Item* item = object ? object->GetItem() : nullptr;
    const bool knife = item && item->Kind() == ItemKind::Attachment &&
                       item->Type().AttachmentKindOf == AttachmentKind::Bayonet;
    // A client and a played-back game learn of hits by message.
    const bool decides =
        CurrentNetworkRole() != NetworkRole::Client && !IsReplayPlaying() && !IsReplayPaused();
    for (Monster* character : CharactersInSideOrder()) {
        if (!character->Model() || character->Model() == own) continue;
        const bool thrower = body.UncollidableActor && character->Id() == body.UncollidableActor;
        if (knife && object && !thrower && decides) {
            // A blade is tested from its tip against the posed body a little ahead of the
            // box, so that it can slow down to find the body before it touches.
            BoundingBox box = character->CollisionBox();
            box.Min = box.Min + character->Position() - KnifeReach;
            box.Max = box.Max + character->Position() + KnifeReach;
            if (!box.Contains(body.Obb.Centre)) continue;
            if (!character->OnThrownKnifeContact(*object, body.Velocity, point)) continue;
            Vector3 out = point - (box.Min + box.Max) * 0.5f;
            out.Y = 0;
            normal = LengthSquared(out) > 0 ? Normalize(out) : Vector3{0, 1, 0};
            return true;
        }
        const BoundingBox& local = character->CollisionBox();
        Vector3 low = local.Min + character->Position(), high = local.Max + character->Position();
        // Most characters are far from the body: their corners are compared before a box
        // with its derived sizes is made.
        if (!BoxesOverlap(low, high, body.Obb.Min, body.Obb.Max)) continue;
        BoundingBox box;
        box.Set(low, high);
        if (!MovingBoxTouches(OrientedBox::FromBox(box), body, point, normal)) continue;
        // What a character threw or dropped leaves it without touching it.
        if (thrower) return false;
        if (decides && item && IsItemFlagged(*item, 1) && item->Kind() == ItemKind::Ammunition &&
            IsRocket(item->Type())) {
            PhysicsBody* carrier = GroundObjectById(item->Explosive->GroundObjectId);
            auto* linked = dynamic_cast<GroundObject*>(carrier);
            int attacker = linked && linked->Master ? linked->Master.Value : -1;
            character->Body().ApplyWound(attacker, ContactWoundHit, BodyPart::Torso,
                                         ContactWoundDamage, ContactWoundBleeding);
        }
        return true;
    }
    return false;
}

bool BodyWorld::IsPassThrough(const CollisionTriangle& triangle) const {
    return triangle.Class == TriangleClass::PassThrough;
}

}  // namespace w9
