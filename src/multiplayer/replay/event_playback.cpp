// One recorded event played back into the running game. A record is a file from anywhere: only
// the message kinds that a recording keeps are applied, and only the game functions that it
// records are called, whatever else the file may name.
#include "multiplayer/replay/event_playback.h"

#include <algorithm>
#include <utility>

#include "core/base/log.h"
#include "core/files/byte_reader.h"
#include "monster/actions/action_packing.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/message_node.h"
#include "multiplayer/wire/message_processing.h"
#include "quest/game_functions.h"
#include "quest/quest_state.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

Monster* Character(int id) { return FindMonsterById(MonsterId{id}); }

void PlayMessage(const RecordedEvent& event, std::size_t offset) {
    std::optional<MessageNode> node = MessageNode::Unpack(event.Bytes, offset);
    if (!node) return;
    if (!IsRecordedKind(node->Kind)) {
        LogMessage(LogLevel::Note, "Replay: a message of kind {} is not played",
                   static_cast<int>(node->Kind));
        return;
    }
    ApplyMessage(*node);
}

void StartAction(const RecordedEvent& event, const DecodedEvent& decoded) {
    Monster* character = Character(decoded.Character);
    if (!character) return;
    ByteReader in(std::span(event.Bytes).subspan(decoded.PayloadOffset), "recorded action");
    std::optional<ActionNode> node = UnpackActionNode(in);
    if (!node) return;
    character->CancelActions(CancelScope::All);
    // The node carries the object ids and the seed chosen while recording.
    character->ReplaceActions(std::move(*node));
}

void EndAction(const DecodedEvent& decoded) {
    if (Monster* character = Character(decoded.Character))
        character->CancelActions(CancelScope::All);
}

// The head has run its course where the record was made: what is left of it is done at once.
void FinishHead(const DecodedEvent& decoded) {
    Monster* character = Character(decoded.Character);
    if (!character) return;
    if (ActionNode* head = character->Head()) {
        float left = std::max(head->Remaining, 0.0f);
        head->Remaining = 0;
        character->ExecuteAction(left, true);
        if (character->Head() == head) character->PopHeadAction();
        // The recorded game ran the rest of that frame on the next action.
        character->ReplayTimeAhead += left;
    }
}

// The rest on the road as the recorded game's strategic step gave it.
void TakeMapStep(const DecodedEvent& decoded) {
    Monster* character = Character(decoded.Character);
    if (!character) return;
    MonsterBody& body = character->Body();
    if (!body.Dead() && decoded.Health > 0) body.Health = std::min(decoded.Health, body.MaxHealth);
    body.StrategicEnergy = decoded.Energy;
    body.Sleeping = decoded.Asleep;
}

void SetPauseFlags(std::uint8_t flags) {
    PauseState* pause = FindPause();
    if (!pause) return;
    pause->SetPause((flags & PauseFlagPause) != 0);
    pause->SetHardPause((flags & PauseFlagHard) != 0);
    pause->SetAutoPause((flags & PauseFlagAutomatic) != 0);
}

void CallGameFunction(DecodedEvent& decoded) {
    if (!IsRecordedGameFunction(decoded.Code)) {
        LogMessage(LogLevel::Note, "Replay: the game function {} is not played", decoded.Code);
        return;
    }
    ReplayGameFunction(Quests(), decoded.Seed, decoded.Code, ScriptArguments(decoded.Arguments));
}

}  // namespace

void PlayRecordedEvent(const RecordedEvent& event) {
    std::optional<DecodedEvent> decoded = DecodeEvent(event.Bytes);
    if (!decoded) return;
    switch (decoded->Type) {
        case RecordedEventType::Message: return PlayMessage(event, decoded->PayloadOffset);
        // The pointer belongs to whoever watches the replay.
        case RecordedEventType::Cursor: return;
        case RecordedEventType::ActionStarted: return StartAction(event, *decoded);
        case RecordedEventType::ActionEnded: return EndAction(*decoded);
        case RecordedEventType::ActionsFinished: return FinishHead(*decoded);
        case RecordedEventType::Pause: return SetPauseFlags(decoded->PauseFlags);
        case RecordedEventType::StartMarker: return;
        // The recorder's player places what follows, and keeps the held steps for the steps.
        case RecordedEventType::MadeInStep:
        case RecordedEventType::HeldStep: return;
        case RecordedEventType::ScriptCall: return CallGameFunction(*decoded);
        case RecordedEventType::MapStep: return TakeMapStep(*decoded);
        case RecordedEventType::CharacterPosition:
            if (Monster* character = Character(decoded->Character))
                character->SetPosition(decoded->Position);
            return;
    }
}

}  // namespace w9
