// The recorder of games: a start save and the timed events that follow it, kept as one package
// "Saves\GamePlay\<name>.rsv" with the entries ".nsv" (the start save), ".evt" (the events) and
// ".dsc" (the description that the load window lists).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "multiplayer/replay/recorded_events.h"

namespace w9 {

enum class RecorderState : int { Idle = 0, Recording = 1, Playing = 2, Paused = 3 };

class GameplayRecorder {
public:
    RecorderState State() const { return m_State; }
    const std::string& Name() const { return m_Name; }
    float Position() const { return m_Position; }
    float Length() const { return m_Length; }
    const std::vector<RecordedEvent>& Events() const { return m_Events; }

    // Takes the name, or with none (or one that is not a plain file name) the next free
    // numbered name of the records' folder.
    void SetName(std::optional<std::string_view> name);
    // Writes the start save and begins the events with the start marker.
    void StartRecording();
    // Ends a recording (writing it when asked) or a playback.
    void Stop(bool write);
    // Appends one packed event while recording; an event longer than the length field holds
    // is dropped.
    void Append(std::vector<std::uint8_t> packed);
    // The frame step, with the real frame time and the game's time scale.
    void Update(float frameTime, float timeScale);
    // Writes the package of the record; answers whether it was written.
    bool WriteFiles();
    void Free();

private:
    RecorderState m_State = RecorderState::Idle;
    float m_Position = 0.0f;
    float m_Length = 0.0f;
    float m_SinceLastEvent = 0.0f;
    std::vector<RecordedEvent> m_Events;
    std::vector<std::uint8_t> m_StartSave;
    std::string m_Name;
};

GameplayRecorder& Recorder();

// "<title> [<minutes>.<seconds>]" for a record of the length in seconds.
std::string RecordTitle(std::string_view title, float length);
// The ".dsc" text of a record: its title, the real date and no money.
std::string RecordDescription(std::string_view title, float length, std::string_view date);
// Whether a name may name a record: a plain file name, no folder, no dots alone.
bool IsPlainRecordName(std::string_view name);

// The frame step of the recorder: called last in the network frame step.
void UpdateRecorder(float realFrameTime);

}  // namespace w9
