// The recorder of games: a start save and the timed events that follow it, kept as one package
// "Saves\GamePlay\<name>.rsv" with the entries ".nsv" (the start save), ".evt" (the events),
// ".rcm" (the camera's path) and ".dsc" (the description that the load window lists). Its player
// loads the start save and feeds the events back into the game at their times, while the camera
// follows its recorded path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "multiplayer/replay/camera_records.h"
#include "multiplayer/replay/recorded_events.h"

namespace w9 {

enum class RecorderState : int { Idle = 0, Recording = 1, Playing = 2, Paused = 3 };

class GameplayRecorder {
public:
    RecorderState State() const { return m_State; }
    const std::string& Name() const { return m_Name; }
    // Seconds recorded so far, or the playback's position.
    float Position() const { return m_Position; }
    // Seconds recorded, or the whole length of the record played.
    float Length() const { return m_Length; }
    const std::vector<RecordedEvent>& Events() const { return m_Events; }
    CameraTrack& Camera() { return m_Camera; }
    const CameraTrack& Camera() const { return m_Camera; }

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
    // Appends a packed message, marked with the step it was made in.
    void AppendMessage(std::vector<std::uint8_t> packed);
    // From here to the end of the frame the characters' steps are over: while recording the
    // messages are marked so; while playing, those messages are applied at the frame's end.
    void MarkMessagesAfterSteps();
    void PlayMessagesAfterSteps();
    // The character whose step runs (-1 for none): while recording its messages are marked;
    // while playing, at its end the messages made in the same step are applied.
    void BeginCharacterStep(int character);
    void EndCharacterStep(int character);
    // While playing, the answer of the character's held walk step of this frame, once.
    std::optional<bool> TakeHeldStep(int character);
    // The frame step, with the real frame time, the game's time scale and, when there is one,
    // the camera's pose; answers the pose that playback gives the camera.
    std::optional<CameraPose> Update(float frameTime, float timeScale,
                                     std::optional<CameraPose> camera = std::nullopt);
    // Writes the package of the record; answers whether it was written.
    bool WriteFiles();
    // Writes the camera's path as the loose file "Saves\GamePlay\<name>.rcm", which a replay
    // of the record takes in place of the path in its package.
    bool SaveCameraRecords();
    void Free();

    // Opens the record of the name for playback. With loadStartSave its start save is loaded
    // (which comes back here without it); without, the events and the camera path are read
    // and playback begins on the replay panel. False, with the state as it was, for a record
    // that cannot be read.
    bool OpenRecording(bool loadStartSave);
    // Playback from events already in hand, as the second step of opening a record does.
    void BeginPlayback(std::vector<RecordedEvent> events, std::list<CameraRecord> camera);
    void Play();
    void Pause();
    // Runs frames until the playback reaches the position; a playback only goes forward.
    void SeekTo(float target);
    bool Seeking() const { return m_Seeking; }
    // Plays the record in hand to its end at the frame rate, frame by frame, writing each
    // picture as "<folder>\<frame>.bmp" (six digits from 000000) in the game folder; the folder
    // is a plain name. Answers the frames written.
    int RenderFrames(std::string_view folder, float framesPerSecond);

    float PlaybackSpeed() const { return m_PlaybackSpeed; }
    void SetPlaybackSpeed(float speed) { m_PlaybackSpeed = speed; }
    // Playback moves the camera along the record's path.
    bool CameraFollow() const { return m_CameraFollow; }
    void SetCameraFollow(bool on) { m_CameraFollow = on; }
    // Playback records a new camera path over the old one.
    bool CameraEdit() const { return m_CameraEdit; }
    void SetCameraEdit(bool on) { m_CameraEdit = on; }
    // Playback starts playing at once and begins again when it ends.
    bool Autoplay() const { return m_Autoplay; }
    void SetAutoplay(bool on) { m_Autoplay = on; }
    // While the game is paused, the events of the pause are played without waiting.
    bool SkipPausedStretches() const { return m_SkipPausedStretches; }
    void SetSkipPausedStretches(bool on) { m_SkipPausedStretches = on; }
    // Every character is drawn, also those the player's side does not see.
    bool ShowAll() const { return m_ShowAll; }
    void SetShowAll(bool on) { m_ShowAll = on; }
    bool ShowAllAllowed() const { return m_ShowAllAllowed; }
    // A fresh id for an action node of a recorded game; ids are not used again in a run.
    std::int32_t TakeActionId() { return ++m_LastActionId; }
    // The record being opened had its start save loaded.
    bool LoadingStartSave() const { return m_LoadingStartSave; }
    // Told by the load of every save: a record of a network match labels the men of the other
    // sides with their sides' names when its playback begins.
    void SetLoadedGameMultiplayer(bool multiplayer) { m_LoadedGameMultiplayer = multiplayer; }
    bool LoadedGameMultiplayer() const { return m_LoadedGameMultiplayer; }

private:
    void PlayEvents(float step, float& cameraStep);
    void PlayStepMessages(int character);
    void PlayNextEvent();
    void EndPlayback();

    RecorderState m_State = RecorderState::Idle;
    float m_Position = 0.0f;
    float m_Length = 0.0f;
    float m_SinceLastEvent = 0.0f;
    float m_NextEventDelay = 0.0f;
    std::size_t m_CurrentEvent = 0;
    std::vector<RecordedEvent> m_Events;
    std::vector<std::uint8_t> m_StartSave;
    CameraTrack m_Camera;
    std::string m_Name;
    float m_PlaybackSpeed = 1.0f;
    bool m_Seeking = false;
    bool m_CameraFollow = true;
    bool m_CameraEdit = false;
    bool m_Autoplay = false;
    bool m_SkipPausedStretches = true;
    bool m_ShowAll = false;
    bool m_ShowAllAllowed = false;
    bool m_LoadingStartSave = false;
    bool m_LoadedGameMultiplayer = false;
    std::int32_t m_LastActionId = 0;
    int m_StepCharacter = -1;
    // While playing: the character named by the last step mark, whose step takes the next
    // message, and the messages waiting for the steps of their characters (character, event);
    // AfterStepsMark stands for the end of the frame.
    int m_MarkedStep = -1;
    std::vector<std::pair<int, std::size_t>> m_StepMessages;
    // The held walk steps of this frame (character, answer), in the order they were held.
    std::vector<std::pair<int, bool>> m_HeldSteps;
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
// Called by the load of a save that was a record's start save: playback begins.
void ContinueRecordPlayback();

}  // namespace w9
