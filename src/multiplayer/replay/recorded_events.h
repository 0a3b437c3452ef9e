// The events of a game record and their file form. While recording and after reading a file an
// event is kept packed: a type byte, then what the type carries (little-endian, no padding):
//   1 a packed message;            2 cursor x, y (ints);
//   3 action started: character id, flag 1, the packed action node;
//   4 action ended, 5 actions finished: character id, flag 0, an int that readers ignore;
//   6 the pause flags byte;        7 the start marker, nothing more;
//   8 a game function call: seed, u16 code, u16 count, u16 count again, two unused bytes,
//     then count packed values;
//   9 character position: character id, x, y, z (floats);
//  10 made in a character's step: character id; the message that follows took effect there, and
//     a replay applies it once that character's step has run; AfterStepsMark for a message made
//     after the characters' steps of the frame, which a replay applies at the frame's end;
//  11 a walk held by a character in the way: character id, the step's answer byte (0 or 1); a
//     replay holds that character's next step of the frame where it stood, with that answer;
//  12 what the strategic world's step left in a character's body, which a replay does not run:
//     character id, health, strategic energy (floats), asleep byte (0 or 1).
// The ".evt" file holds the events in order, each as {float delay to the next event, u16
// length, the packed event}. A file is untrusted: reading refuses it whole when any event is cut
// off, of an unknown type, not of its type's form, or has a delay that is not a finite number
// of seconds at or above 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/files/file_error.h"
#include "core/math/vector.h"
#include "script/script_value.h"

namespace w9 {

struct ActionNode;
struct MessageNode;

enum class RecordedEventType : std::uint8_t {
    Message = 1,
    Cursor = 2,
    ActionStarted = 3,
    ActionEnded = 4,
    ActionsFinished = 5,
    Pause = 6,
    StartMarker = 7,
    ScriptCall = 8,
    CharacterPosition = 9,
    MadeInStep = 10,
    HeldStep = 11,
    MapStep = 12,
};

// The pause flags of a type 6 event.
inline constexpr std::uint8_t PauseFlagPause = 1;
inline constexpr std::uint8_t PauseFlagHard = 2;
inline constexpr std::uint8_t PauseFlagAutomatic = 4;

// The character of a type 10 event that marks a message made after the characters' steps.
inline constexpr int AfterStepsMark = -2;

// The length field bounds one packed event.
inline constexpr std::size_t MaxRecordedEventBytes = 65535;

struct RecordedEvent {
    // Game seconds from this event to the next one (0 for the newest).
    float Delay = 0.0f;
    std::vector<std::uint8_t> Bytes;

    RecordedEventType Type() const { return static_cast<RecordedEventType>(Bytes.at(0)); }
};

std::vector<std::uint8_t> PackMessageEvent(const MessageNode& node);
std::vector<std::uint8_t> PackCursorEvent(int x, int y);
std::vector<std::uint8_t> PackActionStartedEvent(int character, const ActionNode& node);
std::vector<std::uint8_t> PackActionEndedEvent(int character);
std::vector<std::uint8_t> PackActionsFinishedEvent(int character);
std::vector<std::uint8_t> PackPauseEvent(std::uint8_t flags);
std::vector<std::uint8_t> PackStartMarker();
std::vector<std::uint8_t> PackScriptCallEvent(std::uint32_t seed, int code,
                                              std::span<const ScriptValue> arguments);
std::vector<std::uint8_t> PackPositionEvent(int character, const Vector3& position);
std::vector<std::uint8_t> PackMadeInStepEvent(int character);
std::vector<std::uint8_t> PackHeldStepEvent(int character, bool answer);
std::vector<std::uint8_t> PackMapStepEvent(int character, float health, float energy, bool asleep);

// The fields of a packed event that a player of the record needs; the message and the action
// node stay packed in Bytes (from PayloadOffset on) until they are played.
struct DecodedEvent {
    RecordedEventType Type = RecordedEventType::StartMarker;
    int Character = -1;
    int X = 0;
    int Y = 0;
    std::uint8_t PauseFlags = 0;
    bool Answer = false;
    float Health = 0;
    float Energy = 0;
    bool Asleep = false;
    std::uint32_t Seed = 0;
    int Code = 0;
    std::vector<ScriptValue> Arguments;
    Vector3 Position;
    std::size_t PayloadOffset = 0;
};

// Reads one packed event whole; none when it is not one (a message or action node inside is
// checked by reading it).
std::optional<DecodedEvent> DecodeEvent(std::span<const std::uint8_t> bytes);

// The ".evt" file form of the events.
std::vector<std::uint8_t> WriteEventFile(std::span<const RecordedEvent> events);

struct EventFileResult {
    std::vector<RecordedEvent> Events;
    std::optional<FileError> Error;
};

// Reads a ".evt" file; on a fault no events and the error, naming the file.
EventFileResult ReadEventFile(std::span<const std::uint8_t> bytes, const std::string& fileName);

}  // namespace w9
