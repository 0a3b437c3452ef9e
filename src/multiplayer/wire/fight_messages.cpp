// The messages of a running match that every peer applies alike: shots and their hits, world
// effects that end, explosions, blast waves on bodies and lamps, deaths, the walk and place of a
// character, who waits for whom, who sees it, and the effort it spends.
#include <cmath>

#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/files/byte_reader.h"
#include "items/health_state.h"
#include "monster/combat/projectile.h"
#include "monster/combat/shot_record.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/perception/perception.h"
#include "monster/weapon/belonging_throw.h"
#include "multiplayer/item_messages.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/network_game.h"
#include "multiplayer/wire/arrival.h"
#include "physics/body_state.h"
#include "scene/effects/effect_world.h"
#include "scene/effects/explosion.h"
#include "scene/effects/ground_explosives.h"
#include "scene/effects/throw_record.h"
#include "world/command_queue.h"

namespace w9 {
namespace {

// The kinds of effort are 0 to 4.
constexpr int MaxEffortKind = 4;
constexpr int AllSpottingFlags = spotting_flag::Sound | spotting_flag::Pause |
                                 spotting_flag::NewSighting | spotting_flag::Renewed;

bool ApplyShot(const Arrival& arrival) {
    std::span<const std::uint8_t> payload = arrival.Node.Payload;
    std::size_t used = 0;
    std::optional<ShotRecord> record = ShotRecord::Unpack(payload, &used);
    if (!record) return false;
    ByteReader in(payload.subspan(used), "shot");
    Monster* shooter = FindMonsterById(MonsterId{in.I32()});
    bool camera = in.U8() != 0;
    bool launcher = in.U8() != 0;
    std::int32_t targetId = in.I32();
    std::int32_t firstEffect = in.I32();
    Monster* target = targetId == -1 ? nullptr : FindMonsterById(MonsterId{targetId});
    if (!in.Ok() || !shooter || (targetId != -1 && !target)) return false;
    shooter->Shoot(*record, camera, launcher, target, firstEffect);
    return true;
}

bool ApplyProjectileHit(const Arrival& arrival) {
    ByteReader in(arrival.Node.Payload, "projectile hit");
    std::int32_t id = in.I32();
    std::optional<ImpactRecord> record =
        in.Ok() ? ImpactRecord::Unpack(std::span(arrival.Node.Payload).subspan(4)) : std::nullopt;
    EffectWorld* world = CurrentEffectWorld();
    EffectEntry* entry = world && id != -1 ? world->FindById(id) : nullptr;
    auto* projectile = entry ? dynamic_cast<Projectile*>(&entry->Behaviour()) : nullptr;
    if (!record || !projectile || !projectile->HitNotProcessed) return false;
    projectile->ApplyHit(&*record);
    // The round has its outcome and waits no longer.
    entry->Id = -1;
    return true;
}

bool ApplyEffectRemoved(const Arrival& arrival) {
    ByteReader in(arrival.Node.Payload, "effect removed");
    std::int32_t id = in.I32();
    EffectWorld* world = CurrentEffectWorld();
    EffectEntry* entry = in.Ok() && world && id != -1 ? world->FindById(id) : nullptr;
    if (!entry) return false;
    entry->Id = -1;
    return true;
}

bool ApplyBodyBlastHit(const Arrival& arrival) {
    ByteReader in(arrival.Node.Payload, "blast hit");
    std::int32_t body = in.I32();
    std::int32_t wave = in.I32();
    std::uint32_t seed = in.U32();
    return in.Ok() && ApplyObjectBlastHit(body, wave, seed);
}

// A character waits for a walker to pass, as the server decided; its queue changes only where it
// is run.
bool ApplyBlocker(const Arrival& arrival) {
    ByteReader in(arrival.Node.Payload, "blocker");
    Monster* walker = FindMonsterById(MonsterId{in.I32()});
    Monster* blocker = FindMonsterById(MonsterId{in.I32()});
    float seconds = in.F32();
    if (!in.Ok() || !walker || !blocker || !std::isfinite(seconds)) return false;
    walker->AddBlockerLocal(*blocker, seconds);
    return true;
}

bool ApplyBlockerEnd(const Arrival& arrival) {
    ByteReader in(arrival.Node.Payload, "blocker end");
    Monster* walker = FindMonsterById(MonsterId{in.I32()});
    MonsterId blocker{in.I32()};
    bool removePauses = in.U8() != 0;
    bool force = in.U8() != 0;
    if (!in.Ok() || !walker) return false;
    walker->RemoveBlocker(blocker, removePauses, force);
    return true;
}

// An explosive went off on the server: it goes off here with the same seed, and the fragments
// strike the characters that the server's fragments struck.
bool ApplyExplosionMessage(const Arrival& arrival) {
    EffectWorld* world = CurrentEffectWorld();
    ExplosionSite* site = FindLevelExplosionSite();
    if (!world || !site) return false;
    auto known = [](std::int32_t character, std::int32_t) {
        return FindMonsterById(MonsterId{character}) != nullptr;
    };
    std::optional<ExplosionRecord> record =
        UnpackExplosionRecord(std::as_bytes(std::span(arrival.Node.Payload)), known);
    if (!record || !std::isfinite(record->Position.X) || !std::isfinite(record->Position.Y) ||
        !std::isfinite(record->Position.Z))
        return false;
    ApplyExplosion(*world, *site, *record);
    return true;
}

bool ApplyLampHit(const Arrival& arrival) {
    ByteReader in(arrival.Node.Payload, "lamp hit");
    std::int32_t lamp = in.I32();
    if (!in.Ok()) return false;
    ApplyLampBlastHit(lamp);
    return true;
}

// A death that another peer decided: the character dies here with the same record, as the
// death command of a local one does. A player of another machine reports only its own side's.
bool ApplyDeath(const Arrival& arrival) {
    ByteReader in(arrival.Node.Payload, "death");
    std::int32_t id = in.I32();
    DeathRecord record{in.U32(), in.I32(), in.I32()};
    Monster* dying = in.Ok() ? CharacterOfSender(arrival, id) : nullptr;
    CommandQueue* commands = Installed<CommandQueue>::Find();
    MonsterRegistry* registry = Characters();
    if (!dying || !commands || (registry && registry->IsCorpse(dying->Id()))) return false;
    commands->Post(CommandType::CharacterDeath, id).Payload = record;
    return true;
}

bool ApplyMoveMode(const Arrival& arrival) {
    ByteReader in(arrival.Node.Payload, "move mode");
    std::int32_t id = in.I32();
    int mode = in.U8();
    Monster* character = in.Ok() ? CharacterOfSender(arrival, id) : nullptr;
    if (!character || mode > int(MoveMode::RunCreep)) return false;
    character->SetAltMoveMode(IsCreeping(MoveMode(mode)) ? 1 : 0, true);
    if (arrival.AtServer) SendToOtherRemotePlayers(arrival.Node);
    return true;
}

// A client lets the item in its character's hands go; the server throws its own copy, which every
// peer then sees in flight.
bool ApplyThrowRequest(const Arrival& arrival) {
    ByteReader in(arrival.Node.Payload, "throw request");
    std::int32_t id = in.I32();
    bool carriesItem = in.U8() != 0;
    Monster* thrower = in.Ok() ? CharacterOfSender(arrival, id) : nullptr;
    if (!thrower || !arrival.AtServer) return false;
    if (!carriesItem) return thrower->DropItemInHand(nullptr) != nullptr;
    // A belonging of a dead man: only what his body holds here is thrown, so that a player makes
    // no item of his own.
    PlacedItem named = UnpackItem(in);
    std::unique_ptr<Item> item = named.Held ? TakeItemLike(*thrower, *named.Held) : nullptr;
    if (!item) {
        LogMessage(LogLevel::Note, "Network: side {} throws an item that {} does not carry",
                   arrival.Node.Sender, thrower->Name());
        return false;
    }
    return ThrowBelonging(*thrower, std::move(item)) != nullptr;
}

// The machine that runs a character tells what care left of its body; care runs on every
// machine, each in its own frames, so the amounts it closed differ a little. A player tells only
// of its own side's characters, and the server passes it on.
bool ApplyHealthState(const Arrival& arrival) {
    ByteReader in(arrival.Node.Payload, "health state");
    std::int32_t id = in.I32();
    float maxHealth = in.F32();
    float health = in.F32();
    std::uint8_t flags = in.U8();
    Monster* character = in.Ok() ? CharacterOfSender(arrival, id) : nullptr;
    if (!character || character->IsRunHere() || character->IsDead()) return false;
    if (!SetHealthState(character->Body(), health, maxHealth, flags)) return false;
    if (arrival.FromRemotePlayer) SendToOtherRemotePlayers(arrival.Node);
    return true;
}

// The server puts a character where it stands there, as after a cancelled action or a blast.
bool ApplyPlacement(const Arrival& arrival) {
    ByteReader in(arrival.Node.Payload, "placement");
    std::int32_t id = in.I32();
    Vector3 position{in.F32(), in.F32(), in.F32()};
    Monster* character = in.Ok() ? CharacterOfSender(arrival, id) : nullptr;
    if (!character || !std::isfinite(position.X) || !std::isfinite(position.Y) ||
        !std::isfinite(position.Z))
        return false;
    character->SetPosition(position);
    character->LastSentPosition = position;
    return true;
}

// Which member of a side sees the character, for that side's machine; with nobody, the slot of
// the side this machine plays is cleared.
bool ApplySpotter(const Arrival& arrival) {
    ByteReader in(arrival.Node.Payload, "spotter");
    std::int32_t spotterId = in.I32();
    Monster* character = FindMonsterById(MonsterId{in.I32()});
    Monster* spotter = spotterId == -1 ? nullptr : FindMonsterById(MonsterId{spotterId});
    if (!in.Ok() || !character || (spotterId != -1 && !spotter)) return false;
    int side = spotter ? spotter->SideIndex() : LocalSideIndex();
    if (side < 0 || side >= MaxSides) return false;
    character->SetSpottedBy(side, spotter ? spotter->Id() : MonsterId{});
    return true;
}

// The server saw a member of this machine's side notice an enemy: the sound, pause and camera
// that the sighting asks for.
bool ApplySightingAlert(const Arrival& arrival) {
    ByteReader in(arrival.Node.Payload, "sighting alert");
    Monster* spotter = FindMonsterById(MonsterId{in.I32()});
    Monster* spotted = FindMonsterById(MonsterId{in.I32()});
    std::int32_t flags = in.I32();
    if (!in.Ok() || !spotter || !spotted || flags <= 0 || flags > AllSpottingFlags) return false;
    spotter->OnSpotted(*spotted, flags);
    return true;
}

bool ApplyEffort(const Arrival& arrival) {
    ByteReader in(arrival.Node.Payload, "effort");
    Monster* character = FindMonsterById(MonsterId{in.I32()});
    int kind = in.U8();
    float amount = in.F32();
    if (!in.Ok() || !character || kind > MaxEffortKind || !std::isfinite(amount)) return false;
    character->ApplyAdrenaline(kind, amount);
    return true;
}

// The item in the thrower's hands leaves them as the ground object of the id, in the flight that
// another peer gave it.
bool LaunchFromHands(Monster& thrower, std::int32_t object, const BodyState& state) {
    Item* held = thrower.ItemInHand();
    ItemContainer* inventory = thrower.Inventory();
    if (!held || !inventory) {
        LogMessage(LogLevel::Note, "Network: {} threw nothing that is in the hands here",
                   thrower.Name());
        return false;
    }
    std::unique_ptr<Item> item = inventory->Remove(held);
    thrower.AttachHandModel(nullptr);
    return thrower.LaunchThrownObject(std::move(item), object, state) != nullptr;
}

// The server threw the item in the thrower's hands, or the one the message carries: this peer's
// copy of it leaves the thrower's pockets, where it is still there.
bool ApplyThrowLaunched(const Arrival& arrival) {
    std::span<const std::uint8_t> payload = arrival.Node.Payload;
    ByteReader in(payload, "throw");
    Monster* thrower = FindMonsterById(MonsterId{in.I32()});
    bool carriesItem = in.U8() != 0;
    PlacedItem carried = carriesItem ? UnpackItem(in) : PlacedItem{};
    std::int32_t object = in.I32();
    std::optional<BodyState> state =
        in.Ok() ? BodyState::Decode(payload.subspan(in.Offset())) : std::nullopt;
    if (!thrower || !state || (carriesItem && !carried.Held)) return false;
    if (!carriesItem) return LaunchFromHands(*thrower, object, *state);
    std::unique_ptr<Item> own = TakeItemLike(*thrower, *carried.Held);
    return thrower->LaunchThrownObject(own ? std::move(own) : std::move(carried.Held), object,
                                       *state) != nullptr;
}

// A knife thrown from the hands; a player throws only its own characters' knives.
bool ApplyKnifeThrow(const Arrival& arrival) {
    std::span<const std::uint8_t> payload = arrival.Node.Payload;
    ByteReader in(payload, "knife throw");
    std::int32_t id = in.I32();
    std::int32_t object = in.I32();
    std::optional<BodyState> state =
        in.Ok() ? BodyState::Decode(payload.subspan(in.Offset())) : std::nullopt;
    Monster* thrower = state ? CharacterOfSender(arrival, id) : nullptr;
    return thrower && LaunchFromHands(*thrower, object, *state);
}

// A grenade throw worked out by the server leaves the thrower's hands here along the same record.
bool ApplyGrenadeThrow(const Arrival& arrival) {
    std::span<const std::uint8_t> payload = arrival.Node.Payload;
    ByteReader in(payload, "grenade throw");
    Monster* thrower = FindMonsterById(MonsterId{in.I32()});
    std::optional<ThrowRecord> record =
        in.Ok() ? UnpackThrowRecord(payload.subspan(in.Offset())) : std::nullopt;
    if (!thrower || !record) return false;
    for (float value : {record->ReleasePoint.X, record->ReleasePoint.Y, record->ReleasePoint.Z,
                        record->LandingPoint.X, record->LandingPoint.Y, record->LandingPoint.Z,
                        record->Velocity.X, record->Velocity.Y, record->Velocity.Z, record->Spin})
        if (!std::isfinite(value)) return false;
    thrower->ReleaseThrownItem(*record);
    return true;
}

}  // namespace

bool ApplyFightMessage(const Arrival& arrival) {
    switch (arrival.Node.Kind) {
        case MessageKind::ShotFired: return ApplyShot(arrival);
        case MessageKind::ProjectileHit: return ApplyProjectileHit(arrival);
        case MessageKind::EffectRemoved: return ApplyEffectRemoved(arrival);
        case MessageKind::BlastHitBody: return ApplyBodyBlastHit(arrival);
        case MessageKind::LevelObjectHit: return ApplyLampHit(arrival);
        case MessageKind::Explosion: return ApplyExplosionMessage(arrival);
        case MessageKind::WaitForCharacter: return ApplyBlocker(arrival);
        case MessageKind::StopWaitingFor: return ApplyBlockerEnd(arrival);
        case MessageKind::CharacterDied: return ApplyDeath(arrival);
        case MessageKind::MoveModeChanged: return ApplyMoveMode(arrival);
        case MessageKind::ThrowRequest: return ApplyThrowRequest(arrival);
        case MessageKind::SightingAlert: return ApplySightingAlert(arrival);
        case MessageKind::ThrowLaunched: return ApplyThrowLaunched(arrival);
        case MessageKind::StrikeApplied: return ApplyGrenadeThrow(arrival);
        case MessageKind::ItemDropped: return ApplyKnifeThrow(arrival);
        case MessageKind::CharacterPlacement: return ApplyPlacement(arrival);
        case MessageKind::SeenBySide: return ApplySpotter(arrival);
        case MessageKind::EffortSpent: return ApplyEffort(arrival);
        case MessageKind::MedikitUsed: return ApplyItemUseMessage(arrival.Node);
        case MessageKind::HealthChanged: return ApplyHealthState(arrival);
        default: return false;
    }
}

}  // namespace w9
