#include "monster/records/received_messages.h"

#include <cmath>
#include <optional>

#include "core/files/byte_reader.h"
#include "monster/actions/action_packing.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/records/network_state.h"
#include "monster/vitals/stuck_knives.h"
#include "multiplayer/item_messages.h"
#include "multiplayer/message_node.h"
#include "multiplayer/network_game.h"
#include "scene/effects/ground_explosives.h"

namespace w9 {
namespace {

// The payload of the action messages: the character, then the node or its network id.
struct ActionStep {
    Monster* Character = nullptr;
    std::optional<ActionNode> Node;
    std::int32_t ActionId = -1;
};

std::optional<ActionStep> ReadActionStep(const MessageNode& node) {
    ByteReader in(node.Payload, "action message");
    ActionStep step;
    step.Character = FindMonsterById(MonsterId{in.I32()});
    if (in.U8() != 0) {
        step.Node = UnpackActionNode(in);
        if (step.Node) step.ActionId = step.Node->NetworkId;
    } else {
        step.ActionId = in.I32();
    }
    if (!in.Ok() || !step.Character) return std::nullopt;
    return step;
}

bool ApplyAnnouncement(const MessageNode& node) {
    // Only the deciding machine confirms, and only what a side says of its own characters.
    if (CurrentNetworkRole() == NetworkRole::Client) return false;
    std::optional<ActionStep> step = ReadActionStep(node);
    if (!step || !step->Node || step->Character->SideIndex() != node.Sender) return false;
    ConfirmReceivedAction(*step->Character, std::move(*step->Node));
    return true;
}

bool ApplyConfirmation(const MessageNode& node) {
    std::optional<ActionStep> step = ReadActionStep(node);
    if (!step) return false;
    OnActionConfirmed(*step->Character, step->Node ? &*step->Node : nullptr, step->ActionId);
    return true;
}

// What a client says of a character that another side plays is not believed.
bool FromOwnSideOrServer(const MessageNode& node, const Monster& character) {
    if (CurrentNetworkRole() != NetworkRole::Server || node.Sender == LocalSideIndex()) return true;
    return IsComputerSideIndex(node.Sender) || character.SideIndex() == node.Sender;
}

bool ApplyFinish(const MessageNode& node) {
    std::optional<ActionStep> step = ReadActionStep(node);
    if (!step || step->Node) return false;
    OnActionFinished(*step->Character, step->ActionId);
    return true;
}

bool ApplyTiming(const MessageNode& node) {
    ByteReader in(node.Payload, "action timing");
    Monster* character = FindMonsterById(MonsterId{in.I32()});
    std::int32_t actionId = in.I32();
    float remaining = in.F32();
    if (!in.Ok() || !character) return false;
    OnActionTiming(*character, actionId, remaining);
    return true;
}

bool ApplyCancellation(const MessageNode& node) {
    std::optional<ActionStep> step = ReadActionStep(node);
    if (!step || !FromOwnSideOrServer(node, *step->Character)) return false;
    OnActionCancelled(*step->Character, step->ActionId);
    return true;
}

bool ApplyBlastHit(const MessageNode& node) {
    ByteReader in(node.Payload, "blast hit");
    std::int32_t character = in.I32();
    std::int32_t wave = in.I32();
    std::uint32_t seed = in.U32();
    return in.Ok() && ApplyCharacterBlastHit(character, wave, seed);
}

bool ApplyKnifeHitMessage(const MessageNode& node) {
    ByteReader in(node.Payload, "knife hit");
    Monster* character = FindMonsterById(MonsterId{in.I32()});
    KnifeHitRecord record;
    record.Seed = in.U32();
    record.Angle = in.F32();
    record.Knife = in.I32();
    record.Speed = in.F32();
    record.Point = {in.F32(), in.F32(), in.F32()};
    if (!in.Ok() || !character) return false;
    for (float value : {record.Angle, record.Speed, record.Point.X, record.Point.Y, record.Point.Z})
        if (!std::isfinite(value)) return false;
    character->ApplyKnifeHit(record);
    return true;
}

}  // namespace

bool ApplyCharacterMessage(const MessageNode& node) {
    switch (node.Kind) {
        case MessageKind::ActionStarted: return ApplyAnnouncement(node);
        case MessageKind::ActionConfirmed: return ApplyConfirmation(node);
        case MessageKind::ActionFinished: return ApplyFinish(node);
        case MessageKind::ActionTiming: return ApplyTiming(node);
        case MessageKind::ActionCancelled: return ApplyCancellation(node);
        case MessageKind::BlastHitCharacter: return ApplyBlastHit(node);
        case MessageKind::ObjectPushed: return ApplyKnifeHitMessage(node);
        case MessageKind::ItemMoved: return ApplyItemMovedMessage(node);
        default: return false;
    }
}

}  // namespace w9
