// The commands that a machine hands the machine that runs a side's characters (message kind 12):
// a stun, a meeting to step aside for a walker, whether a character is shown, its energy, pause
// time given away, lying down for a character that cannot walk, and the steps of a melee attack
// that the deciding machine chose. A player of another machine only speaks of its own characters:
// whether they are shown, their energy, the walker of a meeting; and gives away its own pause
// time.
#include <cmath>

#include "core/base/log.h"
#include "core/files/byte_reader.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/motion/motion.h"
#include "multiplayer/network_game.h"
#include "multiplayer/wire/arrival.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

// The move table has no more rows than this.
constexpr int MaxMeleeRow = 1024;

bool ApplyStun(Monster& character, ByteReader& in) {
    float seconds = in.F32();
    bool cancel = in.U8() != 0;
    if (!in.Ok() || !std::isfinite(seconds) || seconds < 0) return false;
    character.StunLocal(seconds, cancel);
    return true;
}

bool ApplyVisibility(Monster& character, ByteReader& in) {
    bool visible = in.U8() != 0;
    if (!in.Ok()) return false;
    character.SetVisible(visible);
    return true;
}

// The attacker's head is a melee attack; its target answers with the row.
bool ApplyMeleeReaction(Monster& attacker, ByteReader& in) {
    int row = in.I32();
    const ActionNode* head = attacker.Head();
    const auto* melee = head ? head->As<action::MeleeAttack>() : nullptr;
    Monster* defender = melee ? FindMonsterById(melee->Melee.Target) : nullptr;
    if (!in.Ok() || !defender || row < 0 || row >= MaxMeleeRow) return false;
    defender->QueueMeleeReaction(attacker, row);
    return true;
}

bool ApplyMeleeHit(Monster& attacker, ByteReader& in) {
    float health = in.F32();
    float stamina = in.F32();
    int zone = in.U8();
    std::uint32_t seed = in.U32();
    if (!in.Ok() || !std::isfinite(health) || !std::isfinite(stamina)) return false;
    attacker.ApplyMeleeHit(health, stamina, zone, seed);
    return true;
}

// A side gives another part of its pause time: a player gives only its own, and only time.
bool ApplyPauseShare(const Arrival& arrival, ByteReader& in) {
    int giver = in.U8();
    int taker = in.U8();
    float seconds = in.F32();
    if (!in.Ok() || !std::isfinite(seconds) || seconds <= 0) return false;
    if (arrival.FromRemotePlayer && giver != arrival.Node.Sender) return false;
    if (giver == taker || giver >= SideCount() || taker >= SideCount()) return false;
    PauseState* pause = FindPause();
    if (!pause) return false;
    pause->TransferBudget(giver, taker, seconds);
    return true;
}

// The walker's machine asks the machine that runs the blocker to step it aside.
bool ApplyMeeting(const Arrival& arrival, ByteReader& in) {
    Monster* partner = CharacterOfSender(arrival, in.I32());
    Monster* mover = FindMonsterById(MonsterId{in.I32()});
    Vector3 point{in.F32(), in.F32(), in.F32()};
    if (!in.Ok() || !partner || !mover || !mover->IsRunHere()) return false;
    if (!std::isfinite(point.X) || !std::isfinite(point.Y) || !std::isfinite(point.Z)) return false;
    SendMeeting(*partner, *mover, point);
    return true;
}

// The machine that runs the character tells what its energy came to; the server passes on what
// a player tells of its own.
bool ApplyEnergy(const Arrival& arrival, Monster& character, ByteReader& in) {
    float energy = in.F32();
    if (!in.Ok() || !std::isfinite(energy) || character.IsRunHere()) return false;
    character.Body().ChangeEnergy(energy);
    if (arrival.FromRemotePlayer) SendToOtherRemotePlayers(arrival.Node);
    return true;
}

bool ApplyToCharacter(const Arrival& arrival, int subKind, ByteReader& in) {
    Monster* character = CharacterOfSender(arrival, in.I32());
    if (!in.Ok() || !character) return false;
    switch (subKind) {
        case StunMessage: return ApplyStun(*character, in);
        case VisibilityMessage: return ApplyVisibility(*character, in);
        case EnergyMessage: return ApplyEnergy(arrival, *character, in);
        case LieDownMessage: character->SetPose(Pose::Lay); return true;
        case MeleeReachMessage: character->RequeueMeleeAttack(); return true;
        case MeleeReactionMessage: return ApplyMeleeReaction(*character, in);
        case MeleeHitMessage: return ApplyMeleeHit(*character, in);
        default:
            LogMessage(LogLevel::Detail, "Network: character command {} is not handled here",
                       subKind);
            return false;
    }
}

}  // namespace

bool ApplyCharacterCommand(const Arrival& arrival) {
    ByteReader in(arrival.Node.Payload, "character command");
    int subKind = in.U8();
    std::size_t count = in.U8();
    std::span<const std::uint8_t> bytes = in.Bytes(count);
    if (!in.Ok()) return false;
    ByteReader command(bytes, "character command");
    if (subKind == PauseShareMessage) return ApplyPauseShare(arrival, command);
    if (subKind == MeetingMessage) return ApplyMeeting(arrival, command);
    // The deciding machine alone stuns and strikes.
    if (arrival.FromRemotePlayer && subKind != VisibilityMessage && subKind != EnergyMessage)
        return false;
    return ApplyToCharacter(arrival, subKind, command);
}

}  // namespace w9
